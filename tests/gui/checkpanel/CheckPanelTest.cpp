// The book check in the main window: Check Book lists what it finds, a
// double click shows the file or the TOC entry, and a compile of a book with
// errors asks first while a clean book compiles at once.
#include "../shell/MainWindowFixture.h"

#include "checkpanel/CheckCommand.h"
#include "checkpanel/CheckPanel.h"
#include "models/SourceTreeModel.h"
#include "models/TocTreeModel.h"
#include "pages/SourcePage.h"
#include "project/TocTree.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QSet>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

#include <filesystem>
#include <functional>

using namespace folivo;
using namespace folivo::gui;
using namespace folivo::gui::test;
namespace fs = std::filesystem;

namespace {

// A book with one link to a missing page (line 3 of index.htm) and, once
// AddBrokenTocEntry has run, one TOC entry to a missing page.
struct BrokenBook : MainWindowFixture {
    // The whole book goes to disk here, before a test calls Start or NewWithFolder, so extra pages
    // can still be added between construction and opening.
    BrokenBook()
    {
        dir.Write("program/interface.dll", std::string(4096, 'S'));
        dir.Write("broken/index.htm", "<html><head><title>Home</title></head><body>\n"
                                      "<a href=\"pages/a.htm\">A</a>\n"
                                      "<a href=\"pages/missing.htm\">gone</a>\n"
                                      "</body></html>");
        // Both links that resolve, index to a.htm and a.htm back to index, keep this page free of
        // findings, so the missing page is the one broken target.
        dir.Write("broken/pages/a.htm", "<html><head><title>A</title></head><body>"
                                        "<a href=\"../index.htm\">home</a></body></html>");
        // Points the base fixture at the broken book in place of its own default, which the
        // clean-book test keeps.
        bookFolder = Path("broken");
    }

    // Answers the entry's creation index.
    static size_t AddBrokenTocEntry(TFrmMain& window)
    {
        ProjectFile& project = window.Project();
        project.Records.Source.SetEnableToc(true);
        TocTree& toc = project.Toc;
        // An existing root is reused and one is created only when the tree is empty, so the two
        // entries below have a parent either way.
        TreeNode* root = toc.Root() ? toc.Root() : toc.AddTocRoot("ebook");
        TreeNode* good = toc.Child(root, "A");
        // This target exists on disk, so of the two entries only "Gone" is reported, which is why
        // the group heading later counts (1).
        toc.Nodes().SetValue(good, TocColumn::ResPath, std::string("pages\\a.htm"));
        TreeNode* gone = toc.Child(root, "Gone");
        toc.Nodes().SetValue(gone, TocColumn::ResPath, std::string("pages\\gone.htm"));
        // The values were set on the tree directly, so the project is told once, after the last of
        // them.
        project.NotifyChanged();
        // The index, unlike a row position, can be compared with the finding's TocEntry and turned
        // back into the node with NodeAt.
        return toc.Nodes().CreationIndex(gone);
    }

    std::string Output(TFrmMain& window) const { return window.Project().Records.Source.OutputFile(); }
};

// Walks two levels, group headings and the findings below them, and answers the first finding of
// the kind in list order, or null. Page rows below a grouped finding are not visited; they share
// their parent's finding, so a match is always the finding's own row.
QTreeWidgetItem* FindingItem(TfrmCheck& panel, FindingKind kind)
{
    QTreeWidget* list = panel.Findings();
    for (int g = 0; g < list->topLevelItemCount(); ++g) {
        QTreeWidgetItem* group = list->topLevelItem(g);
        for (int i = 0; i < group->childCount(); ++i) {
            const Finding* finding = panel.FindingOf(group->child(i));
            if (finding && finding->Kind == kind)
                return group->child(i);
        }
    }
    return nullptr;
}

void DoubleClick(QTreeWidget* list, QTreeWidgetItem* item)
{
    // The item must be scrolled into view first, because the click goes to a point on the viewport
    // and a row outside it has no usable place there.
    list->scrollToItem(item);
    const QPoint at = list->visualItemRect(item).center();
    // A Qt item view reports a double click only for the item it last saw pressed, so a plain
    // click on the same point comes first, as with a real mouse.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

// Looks the action up by object name through all submenus, so the tests find it whatever language
// the menu texts are in.
QAction* MenuItem(TFrmMain& window, const char* name) { return window.MainMenu()->findChild<QAction*>(name); }

// Checks the book through the menu and waits for the check to end: its
// panel, or null when none came or the check did not end in time.
TfrmCheck* CheckedPanel(TFrmMain& window)
{
    MenuItem(window, "CheckBook1")->trigger();
    TfrmCheck* panel = window.Check()->Panel();
    // With no panel the wait is skipped. Otherwise qWaitFor keeps the event loop turning for up to
    // 20 seconds, which the check needs to deliver its report.
    if (!panel || !QTest::qWaitFor([&] { return !window.Check()->Running(); }, 20000))
        return nullptr;
    return panel;
}

// The disk path of the file selected in the source tree.
QString SelectedFile(TFrmMain& window)
{
    auto* view = window.Pages().source->findChild<QTreeView*>("tvlSource");
    const QModelIndex current = view->currentIndex();
    // The path is read from its own column of the current row, whichever column is current. With
    // nothing selected the index is invalid and the answer is an empty string.
    return current.sibling(current.row(), SourceTreeModel::RealPath).data().toString();
}

const TreeNode* SelectedTocEntry(TFrmMain& window)
{
    auto* view = window.Pages().source->findChild<QTreeView*>("tvlToc");
    // The cast relies on the view holding the TOC model itself, with no proxy in between.
    return static_cast<TocTreeModel*>(view->model())->NodeOf(view->currentIndex());
}

// Runs `act` on the modal check panel once it is up and no longer busy, and
// notes every time a check panel was shown.
struct PanelWatch : QObject {
    // Used up by one report: the timer clears it before calling it, so a test sets it again for
    // each panel it expects.
    std::function<void(TfrmCheck&)> OnReport;
    // Counts over the whole life of the watch and is not reset between compiles, so a second panel
    // makes it 2.
    int Shown = 0;
    bool SawBusy = false;
    QTimer timer;

    PanelWatch()
    {
        // A filter on the application sees the events of every widget, so a panel is noticed even
        // if it closes between two timer ticks. Qt drops the filter when this object is destroyed.
        qApp->installEventFilter(this);
        timer.setInterval(5);
        // A modal panel blocks the test's own code inside the compile command, but its nested
        // event loop still fires timers. That is how the test gets to act on the panel and let the
        // command return.
        connect(&timer, &QTimer::timeout, this, [this] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* panel = qobject_cast<TfrmCheck*>(w);
                // The panel opened by Check Book is not modal and is passed over; only the one
                // that asks before a compile is acted on.
                if (!panel || !panel->isVisible() || !panel->isModal())
                    continue;
                // While the bar shows, the check is still running and the list is not ready, so
                // the panel is left for a later tick.
                if (panel->findChild<QProgressBar*>("proBusy")->isVisible()) {
                    SawBusy = true;
                    continue;
                }
                if (OnReport) {
                    auto act = std::move(OnReport);
                    // Cleared before the call, since the action may turn the event loop and let
                    // this timer fire again. The explicit null is needed because a moved-from
                    // std::function has no specified state.
                    OnReport = nullptr;
                    act(*panel);
                }
            }
        });
        timer.start();
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<TfrmCheck*>(watched))
            ++Shown;
        // False lets the event go on to its receiver; the watch only counts.
        return false;
    }
};

// The program speaks this language file from its start.
void SpeakFrom(MainWindowFixture& f, const QString& file)
{
    // Must run before Start, as the setting is read when the program comes up.
    QFile list(f.ProgramDir() + "languages/language.ini");
    // The text is read before the file is opened for writing, because opening it with Truncate
    // empties it.
    QByteArray text = ReadAll(list.fileName());
    text.replace("Current=English.ini", "Current=" + file.toUtf8());
    // On failure QVERIFY returns from this helper only; the failure is recorded against the
    // running test.
    QVERIFY(list.open(QIODevice::WriteOnly | QIODevice::Truncate));
    list.write(text);
}

// The access keys of the panel's buttons: each has one, none shares it.
QStringList ButtonKeyFaults(const TfrmCheck& panel)
{
    // Collects the texts of the offending buttons rather than a yes or no, so a failed comparison
    // with the empty list names them. Of two buttons sharing a key, the later one is listed.
    QStringList faults;
    QSet<QString> taken;
    for (const QPushButton* b : panel.findChildren<QPushButton*>()) {
        // The key comes from the ampersand in the text: "&Cancel" and "关闭(&C)" both give Alt+C,
        // and a text without one gives an empty string.
        const QString key = QKeySequence::mnemonic(b->text()).toString();
        if (key.isEmpty() || taken.contains(key))
            faults << b->text();
        taken.insert(key);
    }
    return faults;
}

} // namespace

// Qt Test runs each private slot as a test of its own, and the class holds no state between them.
// Where a test has a fixture and a window, the fixture is declared first, so the window is
// destroyed before the book folder it works on.
class CheckPanelTest : public QObject {
    Q_OBJECT

private slots:
    void checkBookListsFindingsAndShowsWhereTheyPoint()
    {
        BrokenBook f;
        auto window = f.Start();
        // Nothing to check without a source folder, as nothing to compile.
        MenuItem(*window, "CheckBook1")->trigger();
        // The command returns without making a panel, so there is no empty one to close.
        QVERIFY(!window->Check()->Panel());

        QVERIFY(f.NewWithFolder(*window));
        const size_t gone = BrokenBook::AddBrokenTocEntry(*window);
        MenuItem(*window, "CheckBook1")->trigger();
        TfrmCheck* panel = window->Check()->Panel();
        QVERIFY(panel);
        QVERIFY(panel->isVisible());
        QVERIFY(!panel->isModal());
        // The report comes from the worker through the event loop: busy until then.
        QVERIFY(panel->findChild<QProgressBar*>("proBusy")->isVisible());
        // Nothing is listed until the report arrives, so an empty list beside the busy bar does
        // not yet mean a clean book.
        QCOMPARE(panel->Findings()->topLevelItemCount(), 0);
        QVERIFY(QTest::qWaitFor([&] { return !window->Check()->Running(); }, 20000));
        QVERIFY(!panel->findChild<QProgressBar*>("proBusy")->isVisible());

        QTreeWidgetItem* link = FindingItem(*panel, FindingKind::MissingTarget);
        QTreeWidgetItem* entry = FindingItem(*panel, FindingKind::TocMissing);
        QVERIFY(link);
        QVERIFY(entry);
        QCOMPARE(panel->Report().Count(Severity::Error), size_t(2));
        QCOMPARE(link->text(0), "index.htm:3");
        QCOMPARE(link->text(1), "pages/missing.htm");
        QVERIFY(!link->icon(0).isNull());
        QCOMPARE(link->parent()->text(0), "Links to missing files (1)");
        QCOMPARE(entry->parent()->text(0), "TOC entries to missing files (1)");
        // The finding carries the creation index that AddBrokenTocEntry answered, which ties it to
        // this entry and not merely to its title.
        QCOMPARE(*panel->FindingOf(entry)->TocEntry, gone);
        QVERIFY(panel->findChild<QLabel*>("lblCounts")->text().startsWith("2 errors, "));
        QVERIFY(panel->findChild<QPushButton*>("btnClose"));
        SaveScreenshot(panel, "check-panel");

        // The link's page, from another sheet and behind a filter that hides it.
        window->PageControl()->setCurrentIndex(TfrmShell::tbAbout);
        auto* filter = window->Pages().source->findChild<QLineEdit*>("edtFilter");
        // index.htm does not match this filter, so the double click can select it only by clearing
        // the filter, which the checks below confirm.
        filter->setText("a.htm");
        DoubleClick(panel->Findings(), link);
        QCOMPARE(f.Page(*window), int(TfrmShell::tbBasic));
        QVERIFY(filter->text().isEmpty());
        QCOMPARE(SelectedFile(*window), f.Path("broken/index.htm"));

        DoubleClick(panel->Findings(), entry);
        // Compares node addresses, so an entry with the same title elsewhere would not pass.
        QCOMPARE(SelectedTocEntry(*window), window->Project().Toc.Nodes().NodeAt(gone));
        SaveScreenshot(window.get(), "check-selected");
        // A group heading points nowhere.
        window->PageControl()->setCurrentIndex(TfrmShell::tbAbout);
        // The sheet was just set to About, so staying there shows that the click on the heading
        // did nothing.
        DoubleClick(panel->Findings(), link->parent());
        QCOMPARE(f.Page(*window), int(TfrmShell::tbAbout));

        // A second run reuses the one panel.
        window->ToolBar()->findChild<QToolButton*>("btnCheckBook")->click();
        // The same pointer proves reuse. The rows found earlier are not touched after this, since
        // the new run fills the list again.
        QCOMPARE(window->Check()->Panel(), panel);
        QVERIFY(QTest::qWaitFor([&] { return !window->Check()->Running(); }, 20000));
        QCOMPARE(panel->Report().Count(Severity::Error), size_t(2));

        // A new project's panel would point into the old one: it goes.
        f.dialogs.Answers.push_back(QMessageBox::No); // the save question
        f.dialogs.FileNames.push_back(""); // no folder for the new project
        window->NewCommand();
        // The panel need not be gone when the command returns, so the event loop gets up to five
        // seconds to remove it.
        QVERIFY(QTest::qWaitFor([&] { return !window->Check()->Panel(); }, 5000));
    }

    // A file the build could not take heads the list, named, and leads to
    // the file in the tree.
    void missingFileHeadsTheListAndLeadsToTheFile()
    {
        BrokenBook f;
        // The link's target is never written, so the folder holds an entry named logo.png that
        // cannot be read.
        fs::create_symlink(f.Path("nowhere.png").toStdString(), f.Path("broken/pages/logo.png").toStdString());
        auto window = f.Start();
        QVERIFY(f.NewWithFolder(*window));
        TfrmCheck* panel = CheckedPanel(*window);
        QVERIFY(panel);

        QTreeWidgetItem* missing = FindingItem(*panel, FindingKind::MissingFile);
        QVERIFY(missing);
        // The order of groups is part of what is tested: this one stands above the broken link
        // that the book also has.
        QCOMPARE(panel->Findings()->topLevelItem(0), missing->parent());
        QCOMPARE(missing->parent()->text(0), "Missing or unreadable files (1)");
        QCOMPARE(missing->text(1), f.Path("broken/pages/logo.png"));
        QVERIFY(missing->text(2).startsWith("\"pages/logo.png\" is a symbolic link to"));
        SaveScreenshot(panel, "check-missing-file");
        DoubleClick(panel->Findings(), missing);
        QCOMPARE(SelectedFile(*window), f.Path("broken/pages/logo.png"));
    }

    // A missing page linked from many pages is one finding with its count;
    // its pages open below it, each leading to its file.
    void aTargetMissedFromManyPagesIsOneFinding()
    {
        BrokenBook f;
        for (int i = 1; i <= 7; ++i)
            f.dir.Write("broken/pages/p" + std::to_string(i) + ".htm",
                        "<title>P" + std::to_string(i) +
                            "</title>\n<a href=missing.htm>1</a> <a href=../index.htm>h</a>\n"
                            "<a href=missing.htm#x>2</a>");
        auto window = f.Start();
        QVERIFY(f.NewWithFolder(*window));
        TfrmCheck* panel = CheckedPanel(*window);
        QVERIFY(panel);

        QTreeWidgetItem* link = FindingItem(*panel, FindingKind::MissingTarget);
        QVERIFY(link);
        QCOMPARE(link->parent()->text(0), "Links to missing files (1)");
        // References with and without "#x" count towards one target, because the fragment is no
        // part of the file.
        QCOMPARE(panel->FindingOf(link)->Count, size_t(15));
        QVERIFY(link->text(2).startsWith("\"pages/missing.htm\" is not in the book: 15 references on 8 pages, first"));
        QVERIFY(!link->isExpanded());
        // One row for each listed page and one for the rest. With 8 pages and "3 other pages" in
        // the last row, kFindingPlaces is 5 here.
        QCOMPARE(link->childCount(), int(kFindingPlaces) + 1);
        QCOMPARE(link->child(0)->text(0), "index.htm:3");
        QCOMPARE(link->child(1)->text(0), "pages/p1.htm:2");
        QCOMPARE(link->child(1)->text(1), "2 references");
        QCOMPARE(link->child(int(kFindingPlaces))->text(0), "... and 3 other pages");
        // A page row shares the finding of its parent, so where a double click leads depends on
        // the row and not on the finding alone.
        QCOMPARE(panel->FindingOf(link->child(1)), panel->FindingOf(link));
        link->setExpanded(true);
        SaveScreenshot(panel, "check-grouped");

        DoubleClick(panel->Findings(), link->child(1));
        QCOMPARE(SelectedFile(*window), f.Path("broken/pages/p1.htm"));
        DoubleClick(panel->Findings(), link);
        // The finding's own row leads to the first place, index.htm, although a page row was used
        // just before.
        QCOMPARE(SelectedFile(*window), f.Path("broken/index.htm"));
        DoubleClick(panel->Findings(), link->child(int(kFindingPlaces))); // the count of the rest leads nowhere
        QCOMPARE(SelectedFile(*window), f.Path("broken/index.htm"));
    }

    // Qt Test pairs this with the test of the same name without "_data" and runs that once per
    // row; QFETCH and QTEST read the columns by name.
    void findingsAndCountsSpeakTheAuthorsLanguage_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("counts");
        QTest::addColumn<QString>("rest");
        QTest::addColumn<QString>("close");
        QTest::newRow("German")
            << "German.ini"
            << "Verweise auf fehlende Dateien (1)"
            << "„pages/missing.htm“ ist nicht im Buch: 15 Verweise auf 8 Seiten, zuerst index.htm:3, "
               "pages/p1.htm:2 (2 dort), pages/p2.htm:2 (2 dort)"
            << "Inhaltseintrag „Gone“: „pages/gone.htm“ ist nicht im Buch"
            << "2 Fehler, "
            << "... und 3 weitere Seiten"
            << "&Schließen";
        // The nine pages are index.htm, a.htm and the seven written by the test. The two errors
        // are the grouped link and the TOC entry, so the 15 references count as one. This wording
        // puts the pages first, which is why the summary is searched and not compared from its
        // start.
        QTest::newRow("Chinese") << "SimplifiedChinese.ini"
                                 << "指向缺失文件的链接 (1)"
                                 << "“pages/missing.htm”不在电子书中：8 个页面中有 15 处引用，首先是 index.htm:3、"
                                    "pages/p1.htm:2（该处 2 处）、pages/p2.htm:2（该处 2 处）"
                                 << "目录条目“Gone”：“pages/gone.htm”不在电子书中"
                                 << "9 个页面中有 2 个错误"
                                 << "……以及另外 3 个页面"
                                 << "关闭(&C)";
    }

    // The panel in the author's language: its findings (grouped ones with
    // their counts and pages), the summary, its headings and buttons.
    void findingsAndCountsSpeakTheAuthorsLanguage()
    {
        QFETCH(QString, file);
        BrokenBook f;
        for (int i = 1; i <= 7; ++i)
            f.dir.Write("broken/pages/p" + std::to_string(i) + ".htm",
                        "<title>P" + std::to_string(i) +
                            "</title>\n<a href=missing.htm>1</a> <a href=../index.htm>h</a>\n"
                            "<a href=missing.htm#x>2</a>");
        // Comes before Start, so the window is built in the chosen language from the outset and no
        // switch is involved.
        SpeakFrom(f, file);
        auto window = f.Start();
        QVERIFY(f.NewWithFolder(*window));
        BrokenBook::AddBrokenTocEntry(*window);
        TfrmCheck* panel = CheckedPanel(*window);
        QVERIFY(panel);

        QTreeWidgetItem* link = FindingItem(*panel, FindingKind::MissingTarget);
        QTreeWidgetItem* entry = FindingItem(*panel, FindingKind::TocMissing);
        QVERIFY(link);
        QVERIFY(entry);
        QTEST(link->parent()->text(0), "group");
        QFETCH(QString, message);
        // Only the beginning is compared, and on failure the real text is printed.
        QVERIFY2(link->text(2).startsWith(message), qPrintable(link->text(2)));
        QCOMPARE(link->toolTip(2), link->text(2));
        QTEST(entry->text(2), "entry");
        QTEST(link->child(int(kFindingPlaces))->text(0), "rest");
        // The English words stay with the finding, for the command line.
        QVERIFY(panel->FindingOf(link)->Message.starts_with("\"pages/missing.htm\" is not in the book: 15 references"));
        QFETCH(QString, counts);
        const QString summary = panel->findChild<QLabel*>("lblCounts")->text();
        QVERIFY2(summary.contains(counts), qPrintable(summary));
        QTEST(panel->findChild<QPushButton*>("btnClose")->text(), "close");
        // These checks only ask that the English wording is gone, so they hold for every language
        // row without a column of their own.
        QVERIFY(!panel->Findings()->headerItem()->text(2).contains("Message"));
        QVERIFY(!panel->Findings()->toolTip().isEmpty());
        QVERIFY(!panel->Findings()->toolTip().startsWith("Double-click"));
        QCOMPARE(ButtonKeyFaults(*panel), QStringList());
        link->setExpanded(true);
        SaveScreenshot(panel, "check-panel-" + QFileInfo(file).baseName());

        // Built only to read its buttons, and never shown. This mode has Compile Anyway, which
        // needs its own check for clashing keys. As a local it is destroyed before the window that
        // is its parent.
        TfrmCheck before(window->Lang(), TfrmCheck::Mode::BeforeCompile, window.get());
        QCOMPARE(ButtonKeyFaults(before), QStringList());
        QVERIFY(!before.findChild<QPushButton*>("btnCompileAnyway")->text().contains("Compile"));
        QVERIFY(!before.findChild<QPushButton*>("btnCompileAnyway")->toolTip().isEmpty());
    }

    // Another language chosen while the panel is open: it speaks it at once.
    void anOpenPanelSpeaksTheLanguageChosen()
    {
        BrokenBook f;
        auto window = f.Start();
        QVERIFY(f.NewWithFolder(*window));
        TfrmCheck* panel = CheckedPanel(*window);
        QVERIFY(panel);
        QTreeWidgetItem* link = FindingItem(*panel, FindingKind::MissingTarget);
        QVERIFY(link);
        QCOMPARE(link->text(2), "link \"pages/missing.htm\": \"pages/missing.htm\" is not in the book");

        QAction* german = nullptr;
        // The file name in the action's data identifies the language, whatever the label says.
        for (QAction* item : window->MainMenu()->findChild<QMenu*>("languageL1")->actions())
            if (item->data().toString() == "German.ini")
                german = item;
        QVERIFY(german);
        german->trigger();
        QCOMPARE(window->Check()->Panel(), panel);
        // The row is looked up again, as the switch may have rebuilt the list and the earlier
        // pointer must not be relied on.
        link = FindingItem(*panel, FindingKind::MissingTarget);
        QVERIFY(link);
        QCOMPARE(link->text(2), "Verweis „pages/missing.htm“: „pages/missing.htm“ ist nicht im Buch");
        QCOMPARE(link->parent()->text(0), "Verweise auf fehlende Dateien (1)");
        // One error and not two: this test adds no broken TOC entry.
        QVERIFY(panel->findChild<QLabel*>("lblCounts")->text().startsWith("1 Fehler, "));
        QCOMPARE(panel->Findings()->headerItem()->text(0), "Seite");
        QCOMPARE(panel->findChild<QPushButton*>("btnClose")->text(), "&Schließen");
        QCOMPARE(panel->windowTitle(), QString::fromStdString(window->Lang().Translate("Check Book")));
        // Without this, the comparison above would also pass if the title had no translation and
        // both sides were English.
        QVERIFY(panel->windowTitle() != "Check Book");
    }

    // A project whose folder is gone has one finding, not one per file.
    void aGoneSourceFolderIsOneFinding()
    {
        BrokenBook f;
        auto window = f.Start();
        QVERIFY(f.NewWithFolder(*window));
        // Renamed after the project has taken in its files, so it still lists files that can no
        // longer be found.
        fs::rename(f.Path("broken").toStdString(), f.Path("moved").toStdString());
        TfrmCheck* panel = CheckedPanel(*window);
        QVERIFY(panel);
        // Counts findings of all kinds, so neither the listed files nor their links may add any.
        QCOMPARE(panel->Report().Findings.size(), size_t(1));
        QCOMPARE(panel->Findings()->topLevelItemCount(), 1);
        QCOMPARE(panel->Findings()->topLevelItem(0)->text(0), "Source Folder (1)");
        QCOMPARE(FindingItem(*panel, FindingKind::SourceFolder)->text(2),
                 "the source folder \"" + f.Path("broken") + "\" does not exist");
        SaveScreenshot(panel, "check-folder-gone");
    }

    // The panel stays clear of the window whose lists it points into.
    void thePanelSitsBesideTheWindow()
    {
        const QSize wanted(720, 420);
        const QSize least = TfrmCheck::kMinimumSide;
        // In the first case 800 pixels are free on the right, enough for 720, so the panel starts
        // at x 800 and takes the window's height. In the fourth the right side has none and below
        // has 100, so it covers the corner at half the screen's width: 1280 - 640 = 640 and 1000 -
        // 420 = 580. In the last it ends at the window's left edge, 1000 - 720 = 280, and at the
        // screen's bottom, 1000 - 240 = 760.
        const struct {
            QRect window, screen, expected;
        } cases[] = {
            {{0, 0, 800, 600}, {0, 0, 1600, 1000}, {800, 0, 720, 600}}, // room on the right
            {{700, 50, 800, 600}, {0, 0, 1600, 1000}, {0, 50, 700, 600}}, // more on the left, narrowed to it
            {{0, 0, 1200, 300}, {0, 0, 1280, 1000}, {0, 300, 720, 420}}, // neither side: below
            {{0, 0, 1280, 900}, {0, 0, 1280, 1000}, {640, 580, 640, 420}}, // no room: the lower right corner
            {{1000, 900, 300, 200}, {0, 0, 1600, 1000}, {280, 760, 720, 240}}, // kept on the screen, no lower than it
        };
        for (const auto& c : cases) {
            const QRect place = TfrmCheck::BesideRect(c.window, wanted, c.screen);
            QCOMPARE(place, c.expected);
            QVERIFY(c.screen.contains(place));
            // The least width gives way on a narrow screen, where half the screen is enough.
            QVERIFY(place.width() >= std::min(least.width(), c.screen.width() / 2));
        }
    }

    void selectingAPathTakesEitherSeparatorAndAnyCase()
    {
        BrokenBook f;
        auto window = f.Start();
        QVERIFY(f.NewWithFolder(*window));
        TfrmSource* source = window->Pages().source;
        const struct {
            const char* path;
            const char* selected; // below the book folder; nullptr: not found
        } cases[] = {{"pages\\a.htm", "broken/pages/a.htm"},
                     {"PAGES/A.HTM", "broken/pages/a.htm"},
                     {"Index.htm", "broken/index.htm"},
                     {"pages", nullptr}, // a folder is no page
                     {"pages\\missing.htm", nullptr}};
        for (const auto& c : cases) {
            // Remembered so that a path not found can be shown to leave the selection as it was,
            // not cleared.
            const QString before = SelectedFile(*window);
            QCOMPARE(source->SelectBookPath(c.path), c.selected != nullptr);
            QCOMPARE(SelectedFile(*window), c.selected ? f.Path(c.selected) : before);
        }
        // Creation indexes run from 0 to Count() - 1, so Count() is the first one without an entry
        // and must be refused.
        QVERIFY(!source->SelectTocEntry(window->Project().Toc.Nodes().Count()));
    }

    void compileOfABrokenBookAsksFirst()
    {
        BrokenBook f;
        auto window = f.Start();
        QVERIFY(f.NewWithFolder(*window));
        BrokenBook::AddBrokenTocEntry(*window);
        const std::string output = f.Output(*window);

        // Cancel: nothing is compiled, nothing more is asked.
        PanelWatch watch;
        QStringList buttons;
        size_t listed = 0;
        // Runs inside CompileCommandRun, from the watch's timer. What the later checks need is
        // copied into locals, because the panel is dismissed at the end of this call.
        watch.OnReport = [&](TfrmCheck& panel) {
            listed = panel.Report().Findings.size();
            QVERIFY(FindingItem(panel, FindingKind::MissingTarget));
            for (QPushButton* b : panel.findChildren<QPushButton*>())
                buttons << b->objectName() + '=' + b->text();
            SaveScreenshot(&panel, "check-before-compile");
            panel.findChild<QPushButton*>("btnCancel")->click();
        };
        // Returns only after the panel has been answered, so the checks below see the finished
        // outcome.
        window->CompileCommandRun();
        QCOMPARE(watch.Shown, 1);
        // At least the broken link and the TOC entry; findings of lower severity may add to them.
        QVERIFY(listed >= 2);
        // Sorted so that the comparison does not depend on the order in which the buttons were
        // created.
        buttons.sort();
        QCOMPARE(buttons, (QStringList {"btnCancel=&Cancel", "btnCompileAnyway=Compile &Anyway"}));
        QVERIFY(!fs::exists(output));
        QVERIFY(f.dialogs.Questions.isEmpty());

        // Compile Anyway: the book is built and the usual question follows.
        f.dialogs.Answers.push_back(QMessageBox::No);
        // Set again because the first report used up the earlier action.
        watch.OnReport = [](TfrmCheck& panel) { panel.findChild<QPushButton*>("btnCompileAnyway")->click(); };
        window->CompileCommandRun();
        // The count goes on from the first compile: one panel for each of the two.
        QCOMPARE(watch.Shown, 2);
        QVERIFY(fs::exists(output));
        // The first compile asked nothing, so this one question belongs to the second and takes
        // the queued No.
        QCOMPARE(f.dialogs.Questions.size(), 1);
    }

    void cleanBookCompilesWithoutThePanel()
    {
        // The plain fixture keeps its own book, which has no errors, so the compile has nothing to
        // ask about beforehand.
        MainWindowFixture f;
        f.dir.Write("program/interface.dll", std::string(4096, 'S'));
        auto window = f.Start();
        QVERIFY(f.NewWithFolder(*window));
        const std::string output = window->Project().Records.Source.OutputFile();
        PanelWatch watch;
        f.dialogs.Answers.push_back(QMessageBox::No);
        window->CompileCommandRun();
        // The watch counts show events, so even a panel that opened and closed at once would be
        // noticed.
        QCOMPARE(watch.Shown, 0);
        QVERIFY(fs::exists(output));
        QCOMPARE(f.dialogs.Questions.size(), 1);
    }
};

// Supplies main with a QApplication. The moc output is included after it because a Q_OBJECT class
// defined in a .cpp file needs its generated code in the same translation unit.
QTEST_MAIN(CheckPanelTest)
#include "CheckPanelTest.moc"
