/*
 * Lets the author edit the reader window's title, icon, splash screen, network permission, size
 * and position. A user's action goes through Edit() into the project's record, and where the
 * record may keep something other than what was given, the handler reads it back and shows that.
 * ShowProject carries the data the other way, with showing_ raised so that the spin boxes do not
 * write back what they are being given. ApplyRules then greys out what the ticked boxes and chosen
 * buttons make irrelevant; it reads the widgets alone, so it has to run after they change. The
 * page stays disabled until Bind gives it a project.
 */
#include "pages/ViewerPage.h"

#include "common/Dialogs.h"
#include "edit/ProjectEdit.h"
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

// What a box lets be typed: past the range the core clamps, when the box is
// left, rather than the box refusing the digit (1280 must not become 128).
constexpr int kTypedMax = 99999;

// The parent's style supplies the icon and the parent owns the label. The fixed size equals the
// size asked of the icon, so a layout cannot stretch the picture's cell.
QLabel* MakePicture(QWidget* parent, const char* name, QStyle::StandardPixmap icon)
{
    auto* picture = new QLabel(parent);
    picture->setObjectName(name);
    picture->setFixedSize(32, 32);
    picture->setPixmap(parent->style()->standardIcon(icon).pixmap(32, 32));
    return picture;
}

} // namespace

// The three groups must be built before ApplyRules runs: it reads and sets widgets from all of
// them, and those pointers have no value until the Build methods assign them.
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

    // The local variable "style" hides QWidget::style(), hence the explicit this->. The pixmap is
    // kept so that the preview can fall back to it without asking the style again.
    defaultIcon_ = this->style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32);
    ShowDefaultIcon();
    ApplyRules();
    // With no project there is nothing to edit; Bind lifts this.
    setEnabled(false);
}

// The check boxes are connected through clicked, which Qt emits for the user's clicks but not for
// setChecked, so ShowProject can set them without writing to the record. The two path fields are
// read-only: a path gets in through the Browse buttons, where the file is checked first.
void TfrmViewer::BuildStyleGroup(QGroupBox* group)
{
    chkTitle_ = Named(new QCheckBox("Viewer T&itle", group), "chkTitle");
    edtTitle_ = Named(new QLineEdit(group), "edtTitle");
    chkIcon_ = Named(new QCheckBox("Viewer I&con", group), "chkIcon");
    edtIcon_ = Named(new QLineEdit(group), "edtIcon");
    edtIcon_->setReadOnly(true);
    imgIcon_ = Named(new QLabel(group), "imgIcon");
    imgIcon_->setFixedSize(32, 32);
    btnIcon_ = Named(new QPushButton("&Browse", group), "btnIcon");
    chkSplash_ = Named(new QCheckBox("S&plash Screen", group), "chkSplash");
    edtSplash_ = Named(new QLineEdit(group), "edtSplash");
    edtSplash_->setReadOnly(true);
    btnSplash_ = Named(new QPushButton("Brow&se", group), "btnSplash");
    chkNetwork_ = Named(new QCheckBox("Allow &Remote Content", group), "chkNetwork");
    // One line: a text with a line break cannot be a key of the language file.
    chkNetwork_->setToolTip("Pages may load pictures, frames and data from the internet; "
                            "when off, the reader holds such content back and says so.");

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
    // The text fields' column takes the spare width, while captions, preview and buttons keep
    // their own.
    grid->setColumnStretch(1, 1);
    auto* row = new QHBoxLayout(group);
    row->addWidget(MakePicture(group, "imgStyle", QStyle::SP_DesktopIcon), 0, Qt::AlignTop);
    row->addLayout(grid, 1);

    connect(chkTitle_, &QCheckBox::clicked, this, [this](bool on) {
        Edit().SetTitleShown(on);
        ApplyRules();
    });
    // The record may keep a different text than the one typed, so it is read back. The field is
    // rewritten only on a difference, because setText moves the cursor to the end and would
    // disturb typing in the middle. setText does not emit textEdited, so this handler does not
    // call itself.
    connect(edtTitle_, &QLineEdit::textEdited, this, [this](const QString& text) {
        Tell(Edit().SetTitle(ToUtf8(text)));
        const QString stored = FromUtf8(Project().Records.Viewer.Title());
        if (stored != text)
            edtTitle_->setText(stored);
    });
    connect(chkIcon_, &QCheckBox::clicked, this, &TfrmViewer::IconTicked);
    connect(btnIcon_, &QPushButton::clicked, this, &TfrmViewer::BrowseIcon);
    connect(chkSplash_, &QCheckBox::clicked, this, [this](bool on) {
        Edit().SetSplashShown(on);
        ApplyRules();
    });
    connect(btnSplash_, &QPushButton::clicked, this, &TfrmViewer::BrowseSplash);
    connect(chkNetwork_, &QCheckBox::clicked, this, [this](bool on) { Edit().SetAllowNetwork(on); });
}

// The box reports to the record by two routes: valueChanged while typing and editingFinished on
// leaving. Typing 1280 into an emptied box sends 1, 12, 128 and 1280, and the answers to these are
// dropped so that no message appears halfway through a number.
QSpinBox* TfrmViewer::MakeSpinBox(QWidget* parent, const char* name, WindowNumber which)
{
    auto* box = Named(new QSpinBox(parent), name);
    box->setRange(0, kTypedMax);
    // The record follows every keystroke (a save in mid-typing keeps the
    // number); the box shows the stored value, and the clamp is said, once
    // the author leaves it.
    connect(box, &QSpinBox::valueChanged, this, [this, which](int value) {
        if (!showing_ && Bound())
            Edit().SetWindowNumber(which, value);
    });
    // Qt emits this on Enter as well as on loss of focus, so it can run when the number has not
    // changed.
    connect(box, &QSpinBox::editingFinished, this, [this, box, which] {
        if (!Bound())
            return;
        Tell(Edit().SetWindowNumber(which, box->value()));
        const ViewerOption& viewer = Project().Records.Viewer;
        // Top is the fall-through: a further WindowNumber value would need its own branch here, or
        // the box would show the top edge.
        const int stored = which == WindowNumber::Width  ? viewer.Width()
                         : which == WindowNumber::Height ? viewer.Height()
                         : which == WindowNumber::Left   ? viewer.Left()
                                                         : viewer.Top();
        // The flag keeps this setValue from passing through the valueChanged handler and storing
        // the number a second time.
        showing_ = true;
        box->setValue(stored);
        showing_ = false;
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
    // The entries of "numbers" go label, box, label, box, filling columns 0 to 3 of the second
    // row. Column 4 stays empty and takes the spare width, which holds the controls to the left.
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

    // A button group is exclusive by default, so with the first choice checked here one button
    // stays on, and clicking it again does not clear it. Callers therefore pass their "Default"
    // button first.
    auto* buttons = new QButtonGroup(group);
    for (QRadioButton* choice : choices)
        buttons->addButton(choice);
    choices[0]->setChecked(true);
    return buttons;
}

} // namespace

void TfrmViewer::BuildSizeGroup(QGroupBox* group)
{
    rdoDefaultSize_ = Named(new QRadioButton("&Default", group), "rdoDefaultSize");
    rdoFullScreen_ = Named(new QRadioButton("F&ull Screen", group), "rdoFullScreen");
    rdoCustomizeSize_ = Named(new QRadioButton("Custo&mize", group), "rdoCustomizeSize");
    edtWidth_ = MakeSpinBox(group, "edtWidth", WindowNumber::Width);
    edtHeight_ = MakeSpinBox(group, "edtHeight", WindowNumber::Height);
    // These starting values do reach the valueChanged handler, where the Bound() test drops them
    // since no project is there yet. ShowProject replaces them with the record's numbers.
    edtWidth_->setValue(800);
    edtHeight_->setValue(600);
    auto* lblWidth = Named(new QLabel(" Width", group), "lblWidth");
    auto* lblHeight = Named(new QLabel("Height", group), "lblHeight");
    QButtonGroup* buttons = LayOutChoices(group, MakePicture(group, "imgSize", QStyle::SP_TitleBarMaxButton),
                                          {rdoDefaultSize_, rdoFullScreen_, rdoCustomizeSize_},
                                          {lblWidth, edtWidth_, lblHeight, edtHeight_});
    // buttonClicked answers to the user alone; the setChecked calls in LayOutChoices and
    // ShowProject do not trigger it.
    connect(buttons, &QButtonGroup::buttonClicked, this, &TfrmViewer::SizeChosen);
}

// Works as BuildSizeGroup does, with Left and Top behind the X and Y boxes. The group as a whole
// is also switched off by ApplyRules while Full Screen is chosen.
void TfrmViewer::BuildPositionGroup(QGroupBox* group)
{
    rdoDefaultPos_ = Named(new QRadioButton("Def&ault", group), "rdoDefaultPos");
    rdoScreenCenter_ = Named(new QRadioButton("Screen Ce&nter", group), "rdoScreenCenter");
    rdoCustomizePos_ = Named(new QRadioButton("Customi&ze", group), "rdoCustomizePos");
    edtX_ = MakeSpinBox(group, "edtX", WindowNumber::Left);
    edtY_ = MakeSpinBox(group, "edtY", WindowNumber::Top);
    edtX_->setValue(100);
    edtY_->setValue(100);
    auto* lblX = Named(new QLabel("X", group), "lblX");
    auto* lblY = Named(new QLabel("Y", group), "lblY");
    QButtonGroup* buttons =
        LayOutChoices(group, MakePicture(group, "imgPosition", QStyle::SP_ArrowRight),
                      {rdoDefaultPos_, rdoScreenCenter_, rdoCustomizePos_}, {lblX, edtX_, lblY, edtY_});
    connect(buttons, &QButtonGroup::buttonClicked, this, &TfrmViewer::PositionChosen);
}

// Ends the disabled state the constructor set, then hands over to the base page.
void TfrmViewer::Bind(ProjectFile& project, const TMultiLang& lang)
{
    setEnabled(true);
    Follow(project, lang);
}

QCheckBox* TfrmViewer::SplashBox() const { return chkSplash_; }
QCheckBox* TfrmViewer::IconBox() const { return chkIcon_; }

// Changes no record, only what can be used. Qt keeps a child's own enabled flag beneath a disabled
// parent: with Full Screen and a customized position, X and Y are grey because their group is, and
// they come back by themselves when another size is chosen.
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
    // Without the flag, setting X below would send the shown number, which may have been brought
    // into range, back into the project as if the author had typed it.
    showing_ = true;
    // The record's flags are the negatives of the boxes: DefaultTitle() true means the title box
    // is unticked, and NoNetwork() true means remote content is not allowed.
    chkTitle_->setChecked(!viewer.DefaultTitle());
    chkIcon_->setChecked(!viewer.DefaultIcon());
    chkSplash_->setChecked(!viewer.NoSplash());
    chkNetwork_->setChecked(!viewer.NoNetwork());
    edtTitle_->setText(FromUtf8(viewer.Title()));
    edtIcon_->setText(FromUtf8(viewer.IconFile()));
    edtSplash_->setText(FromUtf8(viewer.SplashFile()));
    edtX_->setValue(viewer.Left());
    edtY_->setValue(viewer.Top());
    edtHeight_->setValue(viewer.Height());
    edtWidth_->setValue(viewer.Width());
    (viewer.DefaultSize()  ? rdoDefaultSize_
     : viewer.FullScreen() ? rdoFullScreen_
                           : rdoCustomizeSize_)
        ->setChecked(true);
    (viewer.DefaultPos()     ? rdoDefaultPos_
     : viewer.ScreenCenter() ? rdoScreenCenter_
                             : rdoCustomizePos_)
        ->setChecked(true);
    showing_ = false;
    // Opening a project never stops over the preview: an icon that cannot
    // be read just leaves the default picture.
    const bool custom = chkIcon_->isChecked() && !edtIcon_->text().isEmpty();
    // The file is read only when the box is ticked and a path is present; in the other cases the
    // default picture is set straight away.
    if (!custom || !ShowIcon(edtIcon_->text()))
        ShowDefaultIcon();
    // Needed here because setChecked does not emit clicked, so none of the handlers that call
    // ApplyRules has run.
    ApplyRules();
}

// The default picture is set first, so that each way out, whether unticked, without a path or with
// a file that fails the check, leaves a valid preview. Unticking does not clear the path field.
void TfrmViewer::IconTicked(bool on)
{
    Edit().SetIconShown(on);
    ApplyRules();
    ShowDefaultIcon();
    // A copy of the path, so that SetIconFile is not handed a string belonging to the record it
    // changes.
    const std::string path = Project().Records.Viewer.IconFile();
    if (!on || path.empty())
        return;
    // The file may have gone bad since it was chosen: the same check as
    // when choosing it, and the box ticked either way.
    ProjectFile& project = Project();
    if (Try([&] { Edit().SetIconFile(path); }))
        ShowIcon(FromUtf8(project.Records.Viewer.IconFile()));
}

// A cancelled dialog gives an empty path and leaves record, field and preview as they were, and so
// does a file for which Try answers false.
void TfrmViewer::BrowseIcon()
{
    const QString path = AppDialogs().OpenFileName(this, QString(), QFileInfo(edtIcon_->text()).path(), "ICON (*.ico)");
    if (path.isEmpty() || !Try([&] { Edit().SetIconFile(ToUtf8(path)); }))
        return;
    // Shows the path as the record holds it, which need not be spelled as the dialog gave it.
    const QString stored = FromUtf8(Project().Records.Viewer.IconFile());
    edtIcon_->setText(stored);
    if (!ShowIcon(stored))
        ShowDefaultIcon();
}

// Same order as BrowseIcon: pick, check and store, then show the stored path. The field is left
// alone on cancel or failure.
void TfrmViewer::BrowseSplash()
{
    const QString path = AppDialogs().OpenFileName(this, QString(), QFileInfo(edtSplash_->text()).path(),
                                                   "jpg (*.jpg);;jpg (*.jpeg);;bmp (*.bmp)");
    // Not previewed, but a picture the compile could not read is named now
    // rather than at the end of a compile.
    if (path.isEmpty() || !Try([&] { Edit().SetSplashFile(ToUtf8(path)); }))
        return;
    edtSplash_->setText(FromUtf8(Project().Records.Viewer.SplashFile()));
}

// Reads the buttons instead of taking the clicked one as an argument; the group is exclusive, so
// when neither of the first two is checked the choice is Custom. The width and height are not sent
// from here, since the spin boxes store their own.
void TfrmViewer::SizeChosen()
{
    Edit().ChooseWindowSize(rdoDefaultSize_->isChecked()  ? WindowSize::Default
                            : rdoFullScreen_->isChecked() ? WindowSize::FullScreen
                                                          : WindowSize::Custom);
    ApplyRules();
}

// The counterpart of SizeChosen, again with Custom as the remaining case.
void TfrmViewer::PositionChosen()
{
    Edit().ChooseWindowPosition(rdoDefaultPos_->isChecked()     ? WindowPosition::Default
                                : rdoScreenCenter_->isChecked() ? WindowPosition::ScreenCenter
                                                                : WindowPosition::Custom);
    ApplyRules();
}

bool TfrmViewer::ShowIcon(const QString& path)
{
    QImageReader reader(path, "ico");
    // With detection off, the reader goes by the "ico" format alone, so a picture of another
    // format that merely bears the .ico ending fails instead of being shown.
    reader.setAutoDetectImageFormat(false);
    const QImage icon = reader.read();
    // The preview is not touched on failure. Callers either set the default picture beforehand, as
    // IconTicked does, or on a false answer.
    if (icon.isNull())
        return false;
    // Keeps the proportions and also enlarges: 48 by 24 becomes 32 by 16, and 16 by 16 becomes 32
    // by 32.
    imgIcon_->setPixmap(QPixmap::fromImage(icon.scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    return true;
}

void TfrmViewer::ShowDefaultIcon() { imgIcon_->setPixmap(defaultIcon_); }

} // namespace folivo::gui
