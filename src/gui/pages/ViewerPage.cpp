#include "pages/ViewerPage.h"

#include "common/Dialogs.h"
#include "project/ProjectFile.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

#include <array>

namespace folivo::gui {

namespace {

constexpr int kPageMax = 1024;

QLabel* MakePicture(QWidget* parent, const char* name, QStyle::StandardPixmap icon)
{
    auto* picture = new QLabel(parent);
    picture->setObjectName(name);
    picture->setFixedSize(32, 32);
    picture->setPixmap(parent->style()->standardIcon(icon).pixmap(32, 32));
    return picture;
}

template <class W>
W* Named(W* widget, const char* name)
{
    widget->setObjectName(name);
    return widget;
}

// Reads a picture of the given format; the error names the file.
QImage ReadPicture(const QString& path, const QByteArray& format, const char* what, QString* error)
{
    QImageReader reader(path, format);
    reader.setAutoDetectImageFormat(format.isEmpty());
    QImage image = reader.read();
    if (image.isNull() && error)
        *error = QString("The %1 \"%2\" cannot be read: %3").arg(what, path, reader.errorString());
    return image;
}

} // namespace

TfrmViewer::TfrmViewer(QWidget* parent) : ProjectPage(parent)
{
    setObjectName("TfrmViewer");
    auto* style = Named(new QGroupBox("Viewer Style", this), "grpStyle");
    auto* size = Named(new QGroupBox("Window Size", this), "grpSize");
    grpPosition_ = Named(new QGroupBox("Window Position", this), "grpPosition");
    BuildStyleGroup(style);
    BuildSizeGroup(size);
    BuildPositionGroup(grpPosition_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MakeHeader("Viewer Style"));
    layout->addWidget(style);
    layout->addWidget(size);
    layout->addWidget(grpPosition_);
    layout->addStretch(1);

    defaultIcon_ = this->style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32);
    ShowDefaultIcon();
    ApplyRules();
    setEnabled(false);
}

void TfrmViewer::BuildStyleGroup(QGroupBox* group)
{
    chkTitle_ = Named(new QCheckBox("Viewer Title", group), "chkTitle");
    edtTitle_ = Named(new QLineEdit(group), "edtTitle");
    chkIcon_ = Named(new QCheckBox("Viewer Icon", group), "chkIcon");
    edtIcon_ = Named(new QLineEdit(group), "edtIcon");
    edtIcon_->setReadOnly(true);
    imgIcon_ = Named(new QLabel(group), "imgIcon");
    imgIcon_->setFixedSize(32, 32);
    btnIcon_ = Named(new QPushButton("Browse", group), "btnIcon");
    chkSplash_ = Named(new QCheckBox("Splash Screen", group), "chkSplash");
    edtSplash_ = Named(new QLineEdit(group), "edtSplash");
    edtSplash_->setReadOnly(true);
    btnSplash_ = Named(new QPushButton("Browse", group), "btnSplash");
    chkNetwork_ = Named(new QCheckBox("Allow Remote Content", group), "chkNetwork");
    chkNetwork_->setToolTip("Pages may load pictures, frames and data from the internet.\n"
                            "Off: the reader holds such content back and says so.");

    auto* grid = new QGridLayout;
    grid->addWidget(chkTitle_, 0, 0);
    grid->addWidget(edtTitle_, 0, 1, 1, 3);
    grid->addWidget(chkIcon_, 1, 0);
    grid->addWidget(edtIcon_, 1, 1);
    grid->addWidget(imgIcon_, 1, 2);
    grid->addWidget(btnIcon_, 1, 3);
    grid->addWidget(chkSplash_, 2, 0);
    grid->addWidget(edtSplash_, 2, 1, 1, 2);
    grid->addWidget(btnSplash_, 2, 3);
    grid->addWidget(chkNetwork_, 3, 0, 1, 4, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);
    auto* row = new QHBoxLayout(group);
    row->addWidget(MakePicture(group, "imgStyle", QStyle::SP_DesktopIcon), 0, Qt::AlignTop);
    row->addLayout(grid, 1);

    connect(chkTitle_, &QCheckBox::clicked, this, [this](bool on) {
        Project().Records.Viewer.SetDefaultTitle(!on);
        ApplyRules();
    });
    connect(edtTitle_, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString fitted = FitShortString(text);
        if (fitted != text)
            edtTitle_->setText(fitted);
        Project().Records.Viewer.SetTitle(ToUtf8(fitted));
    });
    connect(chkIcon_, &QCheckBox::clicked, this, &TfrmViewer::IconTicked);
    connect(btnIcon_, &QPushButton::clicked, this, &TfrmViewer::BrowseIcon);
    connect(chkSplash_, &QCheckBox::clicked, this, [this](bool on) {
        Project().Records.Viewer.SetNoSplash(!on);
        ApplyRules();
    });
    connect(btnSplash_, &QPushButton::clicked, this, &TfrmViewer::BrowseSplash);
    connect(chkNetwork_, &QCheckBox::clicked, this,
            [this](bool on) { Project().Records.Viewer.SetNoNetwork(!on); });
}

QSpinBox* TfrmViewer::MakeSpinBox(QWidget* parent, const char* name, void (ViewerOption::*set)(int32_t))
{
    auto* box = Named(new QSpinBox(parent), name);
    box->setRange(0, kPageMax);
    // A typed value past the range is clamped when the box loses the focus.
    box->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    connect(box, &QSpinBox::valueChanged, this, [this, set](int value) {
        if (!showing_ && Bound())
            (Project().Records.Viewer.*set)(value);
    });
    return box;
}

namespace {

// The size and the position groups share one shape: a picture, the three
// choices in a row, and the two numbers of "Customize" under them. Answers
// the group the choices form.
QButtonGroup* LayOutChoices(QGroupBox* group, QLabel* picture, const std::array<QRadioButton*, 3>& choices,
                            const std::array<QWidget*, 4>& numbers)
{
    auto* grid = new QGridLayout;
    for (int column = 0; column < 3; ++column)
        grid->addWidget(choices[column], 0, column);
    grid->addWidget(numbers[0], 1, 0, Qt::AlignRight);
    grid->addWidget(numbers[1], 1, 1);
    grid->addWidget(numbers[2], 1, 2, Qt::AlignRight);
    grid->addWidget(numbers[3], 1, 3);
    grid->setColumnStretch(4, 1);
    auto* row = new QHBoxLayout(group);
    row->addWidget(picture, 0, Qt::AlignTop);
    row->addLayout(grid, 1);

    auto* buttons = new QButtonGroup(group);
    for (QRadioButton* choice : choices)
        buttons->addButton(choice);
    choices[0]->setChecked(true);
    return buttons;
}

} // namespace

void TfrmViewer::BuildSizeGroup(QGroupBox* group)
{
    rdoDefaultSize_ = Named(new QRadioButton("Default", group), "rdoDefaultSize");
    rdoFullScreen_ = Named(new QRadioButton("Full Screen", group), "rdoFullScreen");
    rdoCustomizeSize_ = Named(new QRadioButton("Customize", group), "rdoCustomizeSize");
    edtWidth_ = MakeSpinBox(group, "edtWidth", &ViewerOption::SetWidth);
    edtHeight_ = MakeSpinBox(group, "edtHeight", &ViewerOption::SetHeight);
    edtWidth_->setValue(800);
    edtHeight_->setValue(600);
    auto* lblWidth = Named(new QLabel(" Width", group), "lblWidth");
    auto* lblHeight = Named(new QLabel("Height", group), "lblHeight");
    QButtonGroup* buttons =
        LayOutChoices(group, MakePicture(group, "imgSize", QStyle::SP_TitleBarMaxButton),
                      {rdoDefaultSize_, rdoFullScreen_, rdoCustomizeSize_}, {lblWidth, edtWidth_, lblHeight, edtHeight_});
    connect(buttons, &QButtonGroup::buttonClicked, this, &TfrmViewer::SizeChosen);
}

void TfrmViewer::BuildPositionGroup(QGroupBox* group)
{
    rdoDefaultPos_ = Named(new QRadioButton("Default", group), "rdoDefaultPos");
    rdoScreenCenter_ = Named(new QRadioButton("Screen Center", group), "rdoScreenCenter");
    rdoCustomizePos_ = Named(new QRadioButton("Customize", group), "rdoCustomizePos");
    edtX_ = MakeSpinBox(group, "edtX", &ViewerOption::SetLeft);
    edtY_ = MakeSpinBox(group, "edtY", &ViewerOption::SetTop);
    edtX_->setValue(100);
    edtY_->setValue(100);
    auto* lblX = Named(new QLabel("X", group), "lblX");
    auto* lblY = Named(new QLabel("Y", group), "lblY");
    QButtonGroup* buttons =
        LayOutChoices(group, MakePicture(group, "imgPosition", QStyle::SP_ArrowRight),
                      {rdoDefaultPos_, rdoScreenCenter_, rdoCustomizePos_}, {lblX, edtX_, lblY, edtY_});
    connect(buttons, &QButtonGroup::buttonClicked, this, &TfrmViewer::PositionChosen);
}

void TfrmViewer::Bind(ProjectFile& project, const TMultiLang& lang)
{
    setEnabled(true);
    Follow(project, lang);
}

QCheckBox* TfrmViewer::SplashBox() const { return chkSplash_; }
QCheckBox* TfrmViewer::IconBox() const { return chkIcon_; }

void TfrmViewer::ApplyRules()
{
    edtTitle_->setEnabled(chkTitle_->isChecked());
    edtIcon_->setEnabled(chkIcon_->isChecked());
    btnIcon_->setEnabled(chkIcon_->isChecked());
    edtSplash_->setEnabled(chkSplash_->isChecked());
    btnSplash_->setEnabled(chkSplash_->isChecked());
    const bool customSize = rdoCustomizeSize_->isChecked();
    edtWidth_->setEnabled(customSize);
    edtHeight_->setEnabled(customSize);
    grpPosition_->setEnabled(!rdoFullScreen_->isChecked());
    const bool customPos = rdoCustomizePos_->isChecked();
    edtX_->setEnabled(customPos);
    edtY_->setEnabled(customPos);
}

void TfrmViewer::ShowProject()
{
    // One radio button per group, the record's "Default" winning, and the
    // numbers within the page's range.
    const ViewerOption viewer = ViewerOptionAsShown(Project().Records.Viewer);
    showing_ = true;
    chkTitle_->setChecked(!viewer.DefaultTitle());
    chkIcon_->setChecked(!viewer.DefaultIcon());
    chkSplash_->setChecked(!viewer.NoSplash());
    chkNetwork_->setChecked(!viewer.NoNetwork());
    edtTitle_->setText(QString::fromStdString(viewer.Title()));
    edtIcon_->setText(QString::fromStdString(viewer.IconFile()));
    edtSplash_->setText(QString::fromStdString(viewer.SplashFile()));
    edtX_->setValue(viewer.Left());
    edtY_->setValue(viewer.Top());
    edtHeight_->setValue(viewer.Height());
    edtWidth_->setValue(viewer.Width());
    (viewer.DefaultSize() ? rdoDefaultSize_ : viewer.FullScreen() ? rdoFullScreen_ : rdoCustomizeSize_)
        ->setChecked(true);
    (viewer.DefaultPos() ? rdoDefaultPos_ : viewer.ScreenCenter() ? rdoScreenCenter_ : rdoCustomizePos_)
        ->setChecked(true);
    showing_ = false;
    // Opening a project never stops over the preview: an icon that cannot
    // be read just leaves the default picture.
    const bool custom = chkIcon_->isChecked() && !edtIcon_->text().isEmpty();
    if (!custom || !ShowIcon(edtIcon_->text(), nullptr))
        ShowDefaultIcon();
    ApplyRules();
}

void TfrmViewer::IconTicked(bool on)
{
    Project().Records.Viewer.SetDefaultIcon(!on);
    ApplyRules();
    ShowDefaultIcon();
    QString error;
    if (on && !edtIcon_->text().isEmpty() && !ShowIcon(edtIcon_->text(), &error))
        ShowError(this, error);
}

void TfrmViewer::BrowseIcon()
{
    const QString path = AppDialogs().OpenFileName(this, QString(), QFileInfo(edtIcon_->text()).path(),
                                                   "ICON (*.ico)");
    if (path.isEmpty())
        return;
    QString error;
    if (!ShowIcon(path, &error)) {
        ShowError(this, error);
        return;
    }
    edtIcon_->setText(path);
    Project().Records.Viewer.SetIconFile(ToUtf8(path));
}

void TfrmViewer::BrowseSplash()
{
    const QString path = AppDialogs().OpenFileName(this, QString(), QFileInfo(edtSplash_->text()).path(),
                                                   "jpg (*.jpg);;jpg (*.jpeg);;bmp (*.bmp)");
    if (path.isEmpty())
        return;
    // Not previewed, but a damaged picture is named now rather than when
    // the book is compiled.
    QString error;
    if (ReadPicture(path, QByteArray(), "splash picture", &error).isNull()) {
        ShowError(this, error);
        return;
    }
    edtSplash_->setText(path);
    Project().Records.Viewer.SetSplashFile(ToUtf8(path));
}

void TfrmViewer::SizeChosen()
{
    ViewerOption& viewer = Project().Records.Viewer;
    viewer.SetDefaultSize(rdoDefaultSize_->isChecked());
    viewer.SetFullScreen(rdoFullScreen_->isChecked());
    ApplyRules();
}

void TfrmViewer::PositionChosen()
{
    ViewerOption& viewer = Project().Records.Viewer;
    viewer.SetDefaultPos(rdoDefaultPos_->isChecked());
    viewer.SetScreenCenter(rdoScreenCenter_->isChecked());
    ApplyRules();
}

bool TfrmViewer::ShowIcon(const QString& path, QString* error)
{
    const QImage icon = ReadPicture(path, "ico", "icon", error);
    if (icon.isNull())
        return false;
    imgIcon_->setPixmap(QPixmap::fromImage(icon.scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    return true;
}

void TfrmViewer::ShowDefaultIcon() { imgIcon_->setPixmap(defaultIcon_); }

} // namespace folivo::gui
