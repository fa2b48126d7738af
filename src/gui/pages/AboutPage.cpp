#include "pages/AboutPage.h"

#include "io/Guid.h"
#include "project/ProjectFile.h"

#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>

namespace folivo::gui {

namespace {

const QDate kDayZero(1899, 12, 30);
constexpr double kMsecsPerDay = 86400000.0;

} // namespace

QDateTime DateTimeFromRecord(double value)
{
    if (!std::isfinite(value) || std::fabs(value) > 3.0e6)
        value = 0;
    const double day = std::floor(value);
    const int msecs = int(std::lround((value - day) * kMsecsPerDay));
    return QDateTime(kDayZero.addDays(qint64(day)), QTime(0, 0)).addMSecs(msecs);
}

double DateTimeToRecord(const QDateTime& value)
{
    return double(kDayZero.daysTo(value.date())) + value.time().msecsSinceStartOfDay() / kMsecsPerDay;
}

QString MiscForRecord(const QString& memoText)
{
    QString text = memoText;
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    const qsizetype max = qsizetype(AboutInfo::kMiscMaxText);
    if (text.size() <= max)
        return text;
    qsizetype cut = max;
    // Never inside a surrogate pair nor between the two halves of a line break.
    if (text.at(cut - 1).isHighSurrogate() || (text.at(cut - 1) == u'\r' && text.at(cut) == u'\n'))
        --cut;
    return text.left(cut);
}

QString MiscForMemo(const QString& recordText)
{
    QString text = recordText;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

TfrmAbout::TfrmAbout(QWidget* parent) : ProjectPage(parent)
{
    setObjectName("TfrmAbout");
    auto* group = new QGroupBox("About Dialog", this);
    group->setObjectName("grpAbout");
    auto* grid = new QGridLayout(group);
    int row = 0;
    // A label and its control, or its row of controls.
    const auto addRow = [&](const char* labelName, const char* text, QWidget* control, QLayout* controls = nullptr) {
        auto* label = new QLabel(text, group);
        label->setObjectName(labelName);
        label->setBuddy(control);
        grid->addWidget(label, row, 0, Qt::AlignTop);
        if (controls)
            grid->addLayout(controls, row, 1);
        else
            grid->addWidget(control, row, 1);
        ++row;
    };
    const auto makeEdit = [group](const char* name) {
        auto* edit = new QLineEdit(group);
        edit->setObjectName(name);
        return edit;
    };
    edtAuthor_ = makeEdit("edtAuthor");
    edtHomePage_ = makeEdit("edtHomePage");
    edteMail_ = makeEdit("edteMail");
    edtCopyRight_ = makeEdit("edtCopyRight");
    calBuildTime_ = new QDateTimeEdit(group);
    calBuildTime_->setObjectName("calBuildTime");
    calBuildTime_->setCalendarPopup(true);
    calBuildTime_->setDisplayFormat("yyyy-MM-dd");
    edteBookId_ = makeEdit("edteBookId");
    edteBookId_->setReadOnly(true);
    btnNewId_ = new QPushButton("New ID", group);
    btnNewId_->setObjectName("btnNewId");
    edtMisc_ = new QPlainTextEdit(group);
    edtMisc_->setObjectName("edtMisc");
    edtMisc_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    addRow("lblAuthor", "Author", edtAuthor_);
    addRow("lblHomePage", "Website", edtHomePage_);
    addRow("lbleMail", "eMail", edteMail_);
    addRow("lblCopyRight", "Copyright", edtCopyRight_);
    auto* timeRow = new QHBoxLayout;
    timeRow->addWidget(calBuildTime_);
    timeRow->addStretch(1);
    addRow("lblBuildTime", "Build Time", calBuildTime_, timeRow);
    auto* idRow = new QHBoxLayout;
    idRow->addWidget(edteBookId_, 1);
    idRow->addWidget(btnNewId_);
    addRow("lbleBookId", "eBook ID", edteBookId_, idRow);
    addRow("lblMisc", "Other Information", edtMisc_);
    grid->setRowStretch(row - 1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MakeHeader("About Dialog"));
    layout->addWidget(group, 1);

    // Short fields keep what the record keeps: 255 bytes.
    const auto bindShort = [this](QLineEdit* edit, void (AboutInfo::*set)(std::string_view)) {
        connect(edit, &QLineEdit::textEdited, this, [this, edit, set](const QString& text) {
            const QString fitted = FitShortString(text);
            if (fitted != text)
                edit->setText(fitted);
            (Project().Records.About.*set)(ToUtf8(fitted));
        });
    };
    bindShort(edtAuthor_, &AboutInfo::SetAuthor);
    bindShort(edtHomePage_, &AboutInfo::SetHomePage);
    bindShort(edteMail_, &AboutInfo::SetEMail);
    bindShort(edtCopyRight_, &AboutInfo::SetCopyRight);
    connect(calBuildTime_, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime& value) {
        if (!showing_ && Bound())
            Project().Records.About.SetBuildTime(DateTimeToRecord(value));
    });
    connect(btnNewId_, &QPushButton::clicked, this, &TfrmAbout::NewBookId);
    connect(edtMisc_, &QPlainTextEdit::textChanged, this, &TfrmAbout::MiscEdited);
    setEnabled(false);
}

void TfrmAbout::Bind(ProjectFile& project, const TMultiLang& lang)
{
    setEnabled(true);
    Follow(project, lang);
}

void TfrmAbout::ShowProject()
{
    const AboutInfo& about = Project().Records.About;
    showing_ = true;
    edtAuthor_->setText(QString::fromStdString(about.Author()));
    edtHomePage_->setText(QString::fromStdString(about.HomePage()));
    edteMail_->setText(QString::fromStdString(about.EMail()));
    edtCopyRight_->setText(QString::fromStdString(about.CopyRight()));
    edteBookId_->setText(QString::fromStdString(about.BookId()));
    calBuildTime_->setDateTime(DateTimeFromRecord(about.BuildTime()));
    edtMisc_->setPlainText(MiscForMemo(QString::fromStdString(about.Misc())));
    showing_ = false;
}

void TfrmAbout::NewBookId()
{
    const std::string id = NewGuidString();
    Project().Records.About.SetBookId(id);
    edteBookId_->setText(QString::fromStdString(id));
}

void TfrmAbout::MiscEdited()
{
    if (showing_)
        return;
    const QString memo = edtMisc_->toPlainText();
    const QString stored = MiscForRecord(memo);
    const QString shown = MiscForMemo(stored);
    if (shown != memo) {
        // Typed or pasted past the record's end: the memo keeps what the record keeps.
        const QSignalBlocker block(edtMisc_);
        edtMisc_->setPlainText(shown);
        edtMisc_->moveCursor(QTextCursor::End);
    }
    Project().Records.About.SetMisc(ToUtf8(stored));
}

} // namespace folivo::gui
