// The viewer style, viewer option and About pages through their widgets:
// the click rules, the clamped numbers, the icon preview and its errors,
// and every edit landing in the project's records.
#include "pages/AboutPage.h"
#include "pages/ViewerMenuPage.h"
#include "pages/ViewerPage.h"

#include "io/Paths.h"

#include "PageFixture.h"
#include "ScriptedDialogs.h"
#include "TempDir.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QImage>
#include <QImageWriter>
#include <QKeyEvent>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

using namespace folivo;
using namespace folivo::gui;
using folivo::gui::test::ScriptedDialogs;

namespace {

// Adds short helpers to the shared page fixture. The base depends on the template argument, so its
// members are not found by plain name; the using lines bring them in, and inherited templates are
// called through this->template.
template <class Page>
struct Fixture : gui::test::BoundPage<Page> {
    using Base = gui::test::BoundPage<Page>;
    using Base::dialogs;
    using Base::dir;
    using Base::lang;
    using Base::page;
    using Base::project;

    Fixture() : Base(QSize(760, 560)) {}
    // isEnabled() is also false when a parent widget is disabled, so a control greyed out along
    // with its group counts as disabled here.
    bool Enabled(const char* name) const { return this->template Get<QWidget>(name)->isEnabled(); }
    // Puts a record on the page without any click, the way a project change would. The record is
    // assigned before the notice goes out, because the page reads it in answer to that notice.
    void Show(const ViewerOption& viewer)
    {
        project.Records.Viewer = viewer;
        project.NotifyChanged();
    }
    // A real 32 x 32 icon file.
    std::string WriteIcon(const std::string& name, QColor colour) const
    {
        // One flat colour over the whole picture lets a test recognise the icon by a single pixel.
        QImage image(32, 32, QImage::Format_ARGB32);
        image.fill(colour);
        const std::string path = dir / name;
        QImageWriter writer(QString::fromStdString(path), "ico");
        // Stops the whole program on failure. QVERIFY is no use here: it leaves with a bare
        // return, which a function returning a string cannot have.
        if (!writer.write(image))
            qFatal("cannot write the icon: %s", qPrintable(writer.errorString()));
        return path;
    }
    // Converted to QImage because images compare by content, while QPixmap offers no such
    // comparison.
    QImage Preview() const { return this->template Get<QLabel>("imgIcon")->pixmap().toImage(); }
};

} // namespace

// Each slot builds its own Fixture, so clicks, scripted answers and messages do not carry over
// from one test to the next.
class ViewerPagesTest : public QObject {
    Q_OBJECT
private slots:
    void newProjectShowsDefaults();
    void recordWithBothSizeFlagsShowsDefault();
    void sizeAndPositionRules();
    void numbersAreClampedAndStored();
    void iconPreviewAndItsErrors();
    void openingNeverStopsOverThePreview();
    void splashChoice();
    void networkChoiceIsKeptInTheRecord();
    void titleIsCutWhereTheRecordCutsIt();
    void viewerOptionSwitches();
    void aboutFields();
    void aboutMiscGrowsAndIsCut();
};

// Checks the untouched page: defaults chosen, the boxes that depend on a choice disabled, and the
// position choices still open.
void ViewerPagesTest::newProjectShowsDefaults()
{
    Fixture<TfrmViewer> f;
    QVERIFY(f.Get<QRadioButton>("rdoDefaultSize")->isChecked());
    QVERIFY(f.Get<QRadioButton>("rdoDefaultPos")->isChecked());
    for (const char* box : {"chkTitle", "chkIcon", "chkSplash"})
        QVERIFY2(!f.Get<QCheckBox>(box)->isChecked(), box);
    for (const char* control :
         {"edtTitle", "edtIcon", "btnIcon", "edtSplash", "btnSplash", "edtWidth", "edtHeight", "edtX", "edtY"})
        QVERIFY2(!f.Enabled(control), control);
    QVERIFY(f.Enabled("rdoScreenCenter"));
    // The size boxes are disabled but already hold 800 x 600, so choosing a custom size starts
    // from usable numbers.
    QCOMPARE(f.Get<QSpinBox>("edtWidth")->value(), 800);
    QCOMPARE(f.Get<QSpinBox>("edtHeight")->value(), 600);
    QCOMPARE(f.page.IconBox(), f.Get<QCheckBox>("chkIcon"));
    QCOMPARE(f.page.SplashBox(), f.Get<QCheckBox>("chkSplash"));
    gui::test::SaveScreenshot(&f.page, "viewer-style-page");
}

// Feeds in a record that no sequence of clicks would give: two size flags set at once and numbers
// outside the range. The page has to settle on one choice and leave the record alone.
void ViewerPagesTest::recordWithBothSizeFlagsShowsDefault()
{
    Fixture<TfrmViewer> f;
    ViewerOption viewer;
    viewer.SetFullScreen(true);
    viewer.SetDefaultSize(true);
    viewer.SetScreenCenter(true);
    viewer.SetDefaultPos(false);
    viewer.SetDefaultTitle(false);
    viewer.SetTitle("My Book");
    viewer.SetWidth(2000);
    viewer.SetHeight(-5);
    f.Show(viewer);
    QVERIFY(f.Get<QRadioButton>("rdoDefaultSize")->isChecked());
    QVERIFY(f.Get<QRadioButton>("rdoScreenCenter")->isChecked());
    // Full Screen did not win, so the position group stays usable.
    QVERIFY(f.Enabled("rdoDefaultPos"));
    QVERIFY(!f.Enabled("edtX"));
    QVERIFY(f.Get<QCheckBox>("chkTitle")->isChecked());
    QVERIFY(f.Enabled("edtTitle"));
    QCOMPARE(f.Get<QLineEdit>("edtTitle")->text(), "My Book");
    // The boxes show the nearest number they can hold, 2000 as 1024 and -5 as 0. The record keeps
    // its own numbers, as the comparison at the end demands.
    QCOMPARE(f.Get<QSpinBox>("edtWidth")->value(), 1024);
    QCOMPARE(f.Get<QSpinBox>("edtHeight")->value(), 0);
    // Showing a record does not write it back.
    QVERIFY(f.project.Records.Viewer == viewer);
}

// Walks through the radio buttons with real clicks and checks two things after each: which
// controls can be used, and which flags the record holds.
void ViewerPagesTest::sizeAndPositionRules()
{
    Fixture<TfrmViewer> f;
    QTest::mouseClick(f.Get<QRadioButton>("rdoFullScreen"), Qt::LeftButton);
    QVERIFY(f.project.Records.Viewer.FullScreen());
    QVERIFY(!f.project.Records.Viewer.DefaultSize());
    // Full screen leaves nothing to position, so the whole group goes grey, its label and picture
    // included.
    for (const char* control : {"rdoDefaultPos", "rdoScreenCenter", "rdoCustomizePos", "lblX", "edtY", "imgPosition"})
        QVERIFY2(!f.Enabled(control), control);
    QVERIFY(!f.Enabled("edtWidth"));

    QTest::mouseClick(f.Get<QRadioButton>("rdoCustomizeSize"), Qt::LeftButton);
    QVERIFY(f.Enabled("edtWidth"));
    QVERIFY(f.Enabled("edtHeight"));
    // Leaving full screen frees the position group again, but edtX also needs its own radio
    // button, so it stays disabled until that one is clicked.
    QVERIFY(f.Enabled("rdoCustomizePos"));
    QVERIFY(!f.Enabled("edtX")); // position is still "Default"
    // A custom size has no flag of its own: it is the state where both other flags are off. The
    // custom position below is stored the same way.
    QVERIFY(!f.project.Records.Viewer.FullScreen() && !f.project.Records.Viewer.DefaultSize());

    QTest::mouseClick(f.Get<QRadioButton>("rdoCustomizePos"), Qt::LeftButton);
    QVERIFY(f.Enabled("edtX"));
    QVERIFY(f.Enabled("edtY"));
    QVERIFY(!f.project.Records.Viewer.DefaultPos() && !f.project.Records.Viewer.ScreenCenter());
    QTest::mouseClick(f.Get<QRadioButton>("rdoScreenCenter"), Qt::LeftButton);
    QVERIFY(!f.Enabled("edtX"));
    QVERIFY(f.project.Records.Viewer.ScreenCenter());
}

// Types into the four number boxes and follows each value to its field in the record, then tries
// the arrow keys at the upper end.
void ViewerPagesTest::numbersAreClampedAndStored()
{
    Fixture<TfrmViewer> f;
    // Both custom choices come first, since the number boxes are disabled without them and a
    // disabled box takes no focus.
    QTest::mouseClick(f.Get<QRadioButton>("rdoCustomizeSize"), Qt::LeftButton);
    QTest::mouseClick(f.Get<QRadioButton>("rdoCustomizePos"), Qt::LeftButton);
    // Focus events need an active window. Without it clearFocus would bring no focus-out, and the
    // typed number would not be settled.
    QApplication::setActiveWindow(&f.page);
    QStringList notices;
    QObject::connect(&f.page, &ProjectPage::noticed, [&](const QString& text) { notices << text; });

    // Each box typed into, and each lands in its own field: a typed value past
    // the range is clamped, not cut, when the box is left, and that is said.
    const struct {
        const char* box;
        const char* typed;
        int stored;
    } cases[] = {
        {"edtWidth", "1280", 1024},
        {"edtHeight", "640", 640},
        {"edtX", "77", 77},
        {"edtY", "1025", 1024},
    };
    for (const auto& c : cases) {
        auto* box = f.Get<QSpinBox>(c.box);
        box->setFocus();
        // The typed digits replace the old number instead of being added to it.
        box->selectAll();
        // A plain QSpinBox refuses the digit that would take it past its maximum, so 1280 would
        // stop at 128. The page must accept the whole number and bring it down to 1024 on leaving.
        QTest::keyClicks(box, c.typed);
        box->clearFocus(); // leaves the box
        QCOMPARE(box->value(), c.stored);
    }
    const ViewerOption v = f.project.Records.Viewer;
    QCOMPARE(v.Width(), 1024);
    QCOMPARE(v.Height(), 640);
    QCOMPARE(v.Left(), 77);
    QCOMPARE(v.Top(), 1024);
    // One notice for 1280 and one for 1025, none for the two values in range. They come in the
    // order of the cases, so the first is about the width.
    QCOMPARE(notices.size(), 2);
    QVERIFY(notices[0].contains("1280") && notices[0].contains("1024"));
    gui::test::SaveScreenshot(&f.page, "viewer-style-page-numbers");

    // Stepped past the end: the box stops at the record's end.
    auto* width = f.Get<QSpinBox>("edtWidth");
    width->setFocus();
    // The box already stands at 1024, so three steps up must leave it there and not wrap round to
    // the low end.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(width, Qt::Key_Up);
    width->clearFocus();
    QCOMPARE(width->value(), 1024);
    QCOMPARE(f.project.Records.Viewer.Width(), 1024);
}

// One fixture goes through the whole life of the icon choice, so each step relies on the path and
// preview left by the step before.
void ViewerPagesTest::iconPreviewAndItsErrors()
{
    Fixture<TfrmViewer> f;
    // Taken before any click, as the reference for every later check that the default picture is
    // back.
    const QImage defaultPreview = f.Preview();
    auto* box = f.page.IconBox();

    // Ticked with no path: box and button usable, the default picture stays.
    QTest::mouseClick(box, Qt::LeftButton);
    QVERIFY(f.Enabled("edtIcon") && f.Enabled("btnIcon"));
    QCOMPARE(f.Preview(), defaultPreview);
    // The tick alone clears DefaultIcon, even while no path has been chosen.
    QVERIFY(!f.project.Records.Viewer.DefaultIcon());

    // A good icon is shown and stored.
    const std::string red = f.WriteIcon("red.ico", Qt::red);
    // Queues the answer for the file dialog. It has to be there before the click, because the
    // click opens the dialog and the handler runs to its end before mouseClick returns.
    f.dialogs.FileNames.push_back(QString::fromStdString(red));
    QTest::mouseClick(f.Get<QPushButton>("btnIcon"), Qt::LeftButton);
    QCOMPARE(f.Get<QLineEdit>("edtIcon")->text(), QString::fromStdString(red));
    QCOMPARE(f.project.Records.Viewer.IconFile(), red);
    // The middle of the 32 x 32 icon, well away from any edge.
    QCOMPARE(f.Preview().pixelColor(16, 16), QColor(Qt::red));

    // A damaged one: one box naming the file; the old path and preview stay.
    const std::string damaged = f.dir.Write("damaged.ico", "not an icon at all");
    f.dialogs.FileNames.push_back(QString::fromStdString(damaged));
    QTest::mouseClick(f.Get<QPushButton>("btnIcon"), Qt::LeftButton);
    QCOMPARE(f.dialogs.Messages.size(), 1);
    QCOMPARE(f.dialogs.Messages[0].Icon, QMessageBox::Critical);
    QVERIFY(f.dialogs.Messages[0].Text.contains("damaged.ico"));
    // The file is tested before it is taken over, so a refused one changes neither record, text
    // nor preview.
    QCOMPARE(f.project.Records.Viewer.IconFile(), red);
    QCOMPARE(f.Get<QLineEdit>("edtIcon")->text(), QString::fromStdString(red));
    QCOMPARE(f.Preview().pixelColor(16, 16), QColor(Qt::red));

    // Unticked: the default picture; the path is kept, DefaultIcon set.
    QTest::mouseClick(box, Qt::LeftButton);
    QCOMPARE(f.Preview(), defaultPreview);
    QVERIFY(f.project.Records.Viewer.DefaultIcon());
    QCOMPARE(f.project.Records.Viewer.IconFile(), red);
    QVERIFY(!f.Enabled("btnIcon"));
    // Ticked again: the chosen icon comes back.
    QTest::mouseClick(box, Qt::LeftButton);
    QCOMPARE(f.Preview().pixelColor(16, 16), QColor(Qt::red));

    // Ticking with a path to a file that has gone bad since: the box, and
    // the default picture.
    f.project.Records.Viewer.SetIconFile(damaged);
    // Makes the page show the box as unticked after the notice, so that the next click ticks it
    // and loads the damaged file.
    f.project.Records.Viewer.SetDefaultIcon(true);
    f.project.NotifyChanged();
    // The message from the earlier refusal is still in the list; the count of one below is meant
    // for this click alone.
    f.dialogs.Messages.clear();
    QTest::mouseClick(box, Qt::LeftButton);
    QCOMPARE(f.dialogs.Messages.size(), 1);
    QCOMPARE(f.Preview(), defaultPreview);
    gui::test::SaveScreenshot(&f.page, "viewer-style-page-icon");
}

// The same kind of bad file that brings a message box when the user picks it must pass silently
// when it arrives with a record, or opening a project would halt on a dialog.
void ViewerPagesTest::openingNeverStopsOverThePreview()
{
    Fixture<TfrmViewer> f;
    const QImage defaultPreview = f.Preview();
    ViewerOption viewer = f.project.Records.Viewer;
    viewer.SetDefaultIcon(false);
    viewer.SetIconFile(f.dir.Write("bad.ico", "garbage"));
    f.Show(viewer);
    QVERIFY(f.dialogs.Messages.isEmpty());
    QCOMPARE(f.Preview(), defaultPreview);
    // The box follows the record and not the success of the preview, so the author's choice is
    // still visible and kept.
    QVERIFY(f.page.IconBox()->isChecked());

    // A good icon shown after the bad one proves that the failed load does not leave the preview
    // stuck on the default.
    viewer.SetIconFile(f.WriteIcon("blue.ico", Qt::blue));
    f.Show(viewer);
    QCOMPARE(f.Preview().pixelColor(16, 16), QColor(Qt::blue));
}

void ViewerPagesTest::splashChoice()
{
    Fixture<TfrmViewer> f;
    QTest::mouseClick(f.page.SplashBox(), Qt::LeftButton);
    // The flag says the opposite of the box: ticked means NoSplash is off.
    QVERIFY(!f.project.Records.Viewer.NoSplash());
    QVERIFY(f.Enabled("btnSplash"));

    // Refused when chosen, by the rules the compile reads it by: a damaged
    // picture, and a picture of another kind under a JPEG name.
    const std::string damaged = f.dir.Write("broken.jpg", "\xff\xd8 broken");
    QImage png(8, 8, QImage::Format_RGB32);
    png.fill(Qt::green);
    const std::string pngAsJpeg = f.dir / "photo.jpg";
    // The format is named outright, because Qt would otherwise go by the .jpg ending and write a
    // real JPEG.
    QVERIFY(png.save(QString::fromStdString(pngAsJpeg), "PNG"));
    // Both files are tried while no splash is set, so a refusal must leave the record and the text
    // box empty. Messages are cleared on each round to count one per file.
    for (const std::string& bad : {damaged, pngAsJpeg}) {
        f.dialogs.Messages.clear();
        f.dialogs.FileNames.push_back(QString::fromStdString(bad));
        QTest::mouseClick(f.Get<QPushButton>("btnSplash"), Qt::LeftButton);
        QCOMPARE(f.dialogs.Messages.size(), 1);
        QVERIFY(f.dialogs.Messages[0].Text.contains(QString::fromStdString(ExtractFileName(bad))));
        QVERIFY(f.project.Records.Viewer.SplashFile().empty());
        QVERIFY(f.Get<QLineEdit>("edtSplash")->text().isEmpty());
    }
    f.dialogs.Messages.clear();

    // FOLIVO_SOURCE_DIR must be a string literal supplied by the build, since it is joined to the
    // rest of the path at compile time.
    const QString good = QStringLiteral(FOLIVO_SOURCE_DIR "/samples/splash.jpg");
    f.dialogs.FileNames.push_back(good);
    QTest::mouseClick(f.Get<QPushButton>("btnSplash"), Qt::LeftButton);
    QCOMPARE(f.Get<QLineEdit>("edtSplash")->text(), good);
    QCOMPARE(QString::fromStdString(f.project.Records.Viewer.SplashFile()), good);
    f.dialogs.FileNames.push_back(QString()); // cancelled
    QTest::mouseClick(f.Get<QPushButton>("btnSplash"), Qt::LeftButton);
    // Cancelling keeps the earlier picture; it does not clear the path.
    QCOMPARE(QString::fromStdString(f.project.Records.Viewer.SplashFile()), good);
}

void ViewerPagesTest::networkChoiceIsKeptInTheRecord()
{
    // A new project holds remote content back; the box is the author's way out.
    Fixture<TfrmViewer> f;
    auto* box = f.Get<QCheckBox>("chkNetwork");
    // The record stores the refusal and the box shows the permission, so one is the reverse of the
    // other.
    QVERIFY(f.project.Records.Viewer.NoNetwork());
    QVERIFY(!box->isChecked());
    QTest::mouseClick(box, Qt::LeftButton);
    QVERIFY(!f.project.Records.Viewer.NoNetwork());
    // Looks at the collected bytes as well as the accessor, to pin where the flag is stored: byte
    // 791 is 0 with network allowed and 1 with it held back.
    QCOMPARE(f.project.Collect().Viewer.bytes[791], uint8_t(0));
    gui::test::SaveScreenshot(&f.page, "viewer-style-page-network");
    QTest::mouseClick(box, Qt::LeftButton);
    QCOMPARE(f.project.Collect().Viewer.bytes[791], uint8_t(1));

    // An older record (zero there) shows network allowed, as such books behave.
    ViewerOption older = f.project.Records.Viewer;
    older.SetNoNetwork(false);
    f.Show(older);
    QVERIFY(box->isChecked());
}

void ViewerPagesTest::titleIsCutWhereTheRecordCutsIt()
{
    Fixture<TfrmViewer> f;
    // The title box is disabled until this is ticked, and the tick also clears DefaultTitle,
    // checked at the end.
    QTest::mouseClick(f.Get<QCheckBox>("chkTitle"), Qt::LeftButton);
    auto* title = f.Get<QLineEdit>("edtTitle");
    // 130 two-byte letters: 260 bytes; the record keeps 127 of them.
    for (int i = 0; i < 130; ++i) {
        // Each event carries one letter as its text, so the limit is applied at every keystroke.
        // sendEvent delivers at once and takes no ownership, which is why the event can live on
        // the stack.
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(0x00e9)));
        QApplication::sendEvent(title, &key);
    }
    // 127 letters make 254 bytes in UTF-8 and one more would make 256. The cut falls between
    // letters, so no half letter is left in the box or the record.
    QCOMPARE(title->text(), QString(127, QChar(0x00e9)));
    QCOMPARE(QString::fromStdString(f.project.Records.Viewer.Title()), title->text());
    QVERIFY(!f.project.Records.Viewer.DefaultTitle());
}

// Tests both directions: a click must reach the record's bytes, and a record set from a number
// must reach the boxes.
void ViewerPagesTest::viewerOptionSwitches()
{
    Fixture<TfrmViewerMenu> f;
    auto* copy = f.Get<QCheckBox>("chkCopy");
    // A check box reacts on its indicator and text, not over its full width. The point near the
    // left edge hits it even when the layout has stretched the widget.
    QTest::mouseClick(copy, Qt::LeftButton, {}, QPoint(8, copy->height() / 2));
    QVERIFY(copy->isChecked());
    const MenuOption menu = MenuOptionAsShown(f.project.Records.Menu);
    // Copy is the third byte. The first is 1 here without any click.
    QCOMPARE(menu.bytes, (std::array<uint8_t, 4> {1, 0, 1, 0}));

    // The lowest byte comes first, so 0x01000101 gives 1, 1, 0, 1: print in the second byte, copy
    // off in the third, view source in the fourth.
    f.project.Records.Menu = MenuOption::FromValue(0x01000101); // print and view source
    f.project.NotifyChanged();
    QVERIFY(f.Get<QCheckBox>("chkPrint")->isChecked());
    QVERIFY(!f.Get<QCheckBox>("chkCopy")->isChecked());
    QVERIFY(f.Get<QCheckBox>("chkViewSource")->isChecked());
    f.project.Records.Menu = MenuOption::FromValue(0);
    f.project.NotifyChanged();
    for (const char* box : {"chkPrint", "chkCopy", "chkViewSource"})
        QVERIFY(!f.Get<QCheckBox>(box)->isChecked());
    // Even a record of all zeros is given back with 1 in the first byte, while the three switches
    // stay 0.
    QCOMPARE(MenuOptionAsShown(f.project.Records.Menu).bytes, (std::array<uint8_t, 4> {1, 0, 0, 0}));
    gui::test::SaveScreenshot(&f.page, "viewer-option-page");
}

void ViewerPagesTest::aboutFields()
{
    Fixture<TfrmAbout> f;
    auto* id = f.Get<QLineEdit>("edteBookId");
    QVERIFY(id->isReadOnly());
    // 32 hex digits, 4 hyphens and 2 braces make 38 characters.
    QCOMPARE(id->text().size(), 38);
    QCOMPARE(id->text(), QString::fromStdString(f.project.Records.About.BookId()));
    QCOMPARE(f.Get<QDateTimeEdit>("calBuildTime")->date(), QDate::currentDate());

    // A new ID only through its button.
    const QString old = id->text();
    QTest::mouseClick(f.Get<QPushButton>("btnNewId"), Qt::LeftButton);
    QVERIFY(id->text() != old);
    QCOMPARE(id->text().size(), 38);
    QCOMPARE(QString::fromStdString(f.project.Records.About.BookId()), id->text());

    // Emptied first, because typed letters would otherwise be added to the texts already there.
    for (const char* name : {"edtAuthor", "edteMail"})
        f.Get<QLineEdit>(name)->clear(); // a new project has the product's own texts
    QTest::keyClicks(f.Get<QLineEdit>("edtAuthor"), "Ann Author");
    QTest::keyClicks(f.Get<QLineEdit>("edteMail"), "ann@example.org");
    QCOMPARE(f.project.Records.About.Author(), "Ann Author");
    QCOMPARE(f.project.Records.About.EMail(), "ann@example.org");

    // The picker edits the date and keeps the time of day.
    const double stored = f.project.Records.About.BuildTime();
    // The build time counts days, and the fraction is the time of day: .75 stands for 18:00.
    const double timeOfDay = stored - std::floor(stored);
    auto* picker = f.Get<QDateTimeEdit>("calBuildTime");
    picker->setFocus();
    QTest::keyClick(picker, Qt::Key_Up); // the year, the first section
    // A year on is at least 365 days. Asking for more than 364 leaves room for small differences
    // in the fraction.
    QVERIFY(f.project.Records.About.BuildTime() > stored + 364);
    // Compared in whole seconds, 86400 to the day, since the fraction of a large double may differ
    // in its last bits after a conversion.
    QCOMPARE(
        std::round((f.project.Records.About.BuildTime() - std::floor(f.project.Records.About.BuildTime())) * 86400),
        std::round(timeOfDay * 86400));

    // A shown record: every field and the build time as stored.
    AboutInfo about;
    about.SetAuthor("Someone");
    about.SetBookId("{00000000-1111-2222-3333-444444444444}");
    about.SetBuildTime(45000.75); // 2023-03-15 18:00
    f.project.Records.About = about;
    f.project.NotifyChanged();
    QCOMPARE(f.Get<QLineEdit>("edtAuthor")->text(), "Someone");
    QCOMPARE(id->text(), "{00000000-1111-2222-3333-444444444444}");
    QCOMPARE(picker->dateTime(), QDateTime(QDate(2023, 3, 15), QTime(18, 0)));
    // Showing the record must not write it back, or a conversion by the picker could change the
    // stored time unnoticed.
    QVERIFY(f.project.Records.About == about);
    // The two conversions must undo each other exactly. Three quarters of a day has an exact
    // binary form, so a plain comparison is fair.
    QCOMPARE(DateTimeToRecord(DateTimeFromRecord(45000.75)), 45000.75);
    gui::test::SaveScreenshot(&f.page, "about-page");
}

void ViewerPagesTest::aboutMiscGrowsAndIsCut()
{
    Fixture<TfrmAbout> f;
    auto* misc = f.Get<QPlainTextEdit>("edtMisc");
    misc->setFocus();
    QTest::keyClicks(misc, "line one");
    QTest::keyClick(misc, Qt::Key_Return);
    QTest::keyClicks(misc, "line two");
    // Line breaks are stored as the record's CR LF and shown again as typed.
    QCOMPARE(f.project.Records.About.Misc(), "line one\r\nline two");
    // Makes the memo reload from the record. The CR LF pair must come back as one line break, not
    // two.
    f.project.NotifyChanged();
    QCOMPARE(misc->toPlainText(), "line one\nline two");

    // Pasted past the record's end: the memo keeps what the record keeps,
    // never half of a surrogate pair.
    const QString pair = QString::fromUcs4(U"\U0001F600");
    // The pair does not fit whole behind 5118 letters, so the text ends before it. "tail" goes
    // too: everything after the cut is dropped, with nothing moved up to fill the room left.
    misc->setPlainText(QString(5118, u'x') + pair + "tail");
    QCOMPARE(misc->toPlainText(), QString(5118, u'x'));
    // Memo and record must agree, so the author sees exactly what will be kept.
    QCOMPARE(QString::fromStdString(f.project.Records.About.Misc()), QString(5118, u'x'));
}

QTEST_MAIN(ViewerPagesTest)
#include "ViewerPagesTest.moc"
