/*
 * Builds the About page and ties its controls to the project's About record. An edit goes from the
 * control to the core, and the text handlers then read the record back and correct the box if it
 * differs. ShowProject runs the other way, with showing_ raised so that the date box and the memo
 * do not write back what they are being shown. The page stays disabled until Bind gives it a
 * project, since the handlers reach for one. Two free functions convert between the record's day
 * count and Qt's date-time.
 */
#include "pages/AboutPage.h"

#include "edit/ProjectEdit.h"
#include "project/AboutDefaults.h"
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

// Day 0 of the record's count, so 2 is 1900-01-01.
const QDate kDayZero(1899, 12, 30);
constexpr double kMsecsPerDay = 86400000.0;

} // namespace

QDateTime DateTimeFromRecord(double value)
{
    // Infinity, NaN and anything beyond three million days, some 8,200 years either way, fall back
    // to day zero before the casts below could overflow.
    if (!std::isfinite(value) || std::fabs(value) > 3.0e6)
        value = 0;
    // Floor, not truncation, keeps the time of day positive before day zero: -0.25 becomes day -1
    // and 0.75 of a day, not day 0 and a negative time.
    const double day = std::floor(value);
    const int msecs = int(std::lround((value - day) * kMsecsPerDay));
    // The time is added to midnight rather than set as a QTime, because rounding can give a full
    // 86400000 ms; that runs over into the next day, where a QTime would be invalid.
    return QDateTime(kDayZero.addDays(qint64(day)), QTime(0, 0)).addMSecs(msecs);
}

double DateTimeToRecord(const QDateTime& value)
{
    // Whole days plus the clock time as a fraction: 1900-01-01 06:00 gives 2 + 0.25 = 2.25.
    return double(kDayZero.daysTo(value.date())) + value.time().msecsSinceStartOfDay() / kMsecsPerDay;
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
        // The buddy is the control itself even when a whole row of controls is placed beside the
        // label.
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
    btnNewId_ = new QPushButton("&New ID", group);
    btnNewId_->setObjectName("btnNewId");
    edtMisc_ = new QPlainTextEdit(group);
    edtMisc_->setObjectName("edtMisc");
    edtMisc_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab leaves the memo, as it leaves every other box of the page.
    edtMisc_->setTabChangesFocus(true);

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
    // addRow has already stepped past the memo, so row - 1 is the memo's row, which takes the
    // spare height; row itself is free for the button below.
    grid->setRowStretch(row - 1, 1);
    // The author's details fill every new project from then on, in the
    // window and in folivo-cli new alike.
    btnUseAsDefaults_ = new QPushButton("Use as &my defaults", group);
    btnUseAsDefaults_->setObjectName("btnUseAsDefaults");
    btnUseAsDefaults_->setToolTip("Fill every new project's About page with this author, website, eMail and copyright");
    grid->addWidget(btnUseAsDefaults_, row, 1, Qt::AlignRight);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MakeHeader("About Dialog"));
    layout->addWidget(group, 1);
    // Comes after all the controls are made, as it connects to each of them by its member pointer.
    ConnectEdits();
    setEnabled(false);
}

void TfrmAbout::ConnectEdits()
{
    // Each box shows what the record kept of what was typed.
    const auto bindShort = [this](QLineEdit* edit, AboutText which, std::string (AboutInfo::*get)() const) {
        // textEdited fires for the user's typing but not for setText, so neither ShowProject nor
        // the correction below calls this again. `which` and `get` must name the same field, or a
        // box would be overwritten with another's text.
        connect(edit, &QLineEdit::textEdited, this, [this, edit, which, get](const QString& text) {
            Tell(Edit().SetAboutText(which, ToUtf8(text)));
            const QString stored = FromUtf8((Project().Records.About.*get)());
            // Set only on a difference, since setText moves the cursor to the end and would
            // disturb typing in the middle.
            if (stored != text)
                edit->setText(stored);
        });
    };
    bindShort(edtAuthor_, AboutText::Author, &AboutInfo::Author);
    bindShort(edtHomePage_, AboutText::HomePage, &AboutInfo::HomePage);
    bindShort(edteMail_, AboutText::EMail, &AboutInfo::EMail);
    bindShort(edtCopyRight_, AboutText::CopyRight, &AboutInfo::CopyRight);
    connect(calBuildTime_, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime& value) {
        // dateTimeChanged also fires when the code sets the value, hence the flag; Bound() guards
        // Edit(), which has nothing to return before Follow.
        if (!showing_ && Bound())
            Edit().SetBuildTime(DateTimeToRecord(value));
    });
    connect(btnNewId_, &QPushButton::clicked, this, &TfrmAbout::NewBookId);
    connect(btnUseAsDefaults_, &QPushButton::clicked, this, &TfrmAbout::UseAsDefaults);
    connect(edtMisc_, &QPlainTextEdit::textChanged, this, &TfrmAbout::MiscEdited);
}

void TfrmAbout::Bind(ProjectFile& project, const TMultiLang& lang)
{
    setEnabled(true);
    Follow(project, lang);
}

void TfrmAbout::ShowProject()
{
    const AboutInfo& about = Project().Records.About;
    // Needed for the date box and the memo, whose signals fire on a set value too; without it,
    // showing a project would edit it.
    showing_ = true;
    edtAuthor_->setText(FromUtf8(about.Author()));
    edtHomePage_->setText(FromUtf8(about.HomePage()));
    edteMail_->setText(FromUtf8(about.EMail()));
    edtCopyRight_->setText(FromUtf8(about.CopyRight()));
    edteBookId_->setText(FromUtf8(about.BookId()));
    calBuildTime_->setDateTime(DateTimeFromRecord(about.BuildTime()));
    // The memo is filled through the same conversion MiscEdited compares with, so an untouched
    // text matches.
    edtMisc_->setPlainText(FromUtf8(MiscAsLines(about.Misc())));
    showing_ = false;
}

// The core makes and stores the ID and returns it; setting the read-only box merely shows it, as
// no handler listens there.
void TfrmAbout::NewBookId() { edteBookId_->setText(FromUtf8(Edit().NewBookId())); }

void TfrmAbout::UseAsDefaults()
{
    const std::string file = AboutDefaultsFile();
    // Try runs the closure before it returns, so holding file by reference is sound. If saving
    // throws, the error box appears and no notice is sent.
    if (Try([this, &file] { SaveAboutDefaults(Project().Records.About, file); }))
        emit noticed(Tr("Every new project now starts with these About details (kept in %1).").arg(FromUtf8(file)));
}

void TfrmAbout::MiscEdited()
{
    if (showing_)
        return;
    // The whole memo is handed over on each change, not just the typed part.
    const QString memo = edtMisc_->toPlainText();
    Tell(Edit().SetMisc(ToUtf8(memo)));
    const QString shown = FromUtf8(MiscAsLines(Project().Records.About.Misc()));
    if (shown != memo) {
        // Typed or pasted past the record's end: the memo keeps what the record keeps.
        const QSignalBlocker block(edtMisc_);
        edtMisc_->setPlainText(shown);
        // setPlainText puts the cursor at the start; without this, further typing would land
        // before the first character.
        edtMisc_->moveCursor(QTextCursor::End);
    }
}

} // namespace folivo::gui
