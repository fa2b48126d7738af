// End-to-end test of the reader: the contents, the keyword index, find in page and the window.
// See ReaderE2EFixture.h for the books it reads.

#include "ReaderE2EFixture.h"

#include "E2EScreenshot.h"
#include "io/Paths.h"
#include "ui/DesktopTheme.h"
#include "ui/DisplayText.h"
#include "ui/FindBar.h"
#include "ui/KeywordPanel.h"
#include "ui/ReaderWindow.h"
#include "ui/SearchPanel.h"
#include "ui/TocPanel.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QTreeWidgetItemIterator>

#include <algorithm>

using namespace folivo;
using namespace folivo::reader;
using namespace folivo::reader::test;

namespace {

// Qt Test runs the slots in the order they are declared, and they share the files window. The
// first test expects the contents as they stand at opening, unscrolled and with the start page
// selected, so it must stay ahead of those that click and scroll. Later tests open the page they
// need before looking at it.
class ReaderE2EContentsTest : public ReaderE2EFixture {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A failure in initTestCase keeps the other tests from running, so no window is opened
        // without a usable settings directory.
        QVERIFY(settingsDir_.isValid());
        OpenSampleWindow();
    }

    void tocOpensAtTheTopWithTheStartPageSelected()
    {
        window_->hide();
        ReaderWindow& window = FilesWindow();
        TocPanel* toc = window.Toc();
        QVERIFY(toc && toc->isVisible());
        // With nothing to scroll, the scroll bar would be at 0 whatever the panel did, and the
        // next check would prove nothing.
        QVERIFY2(toc->verticalScrollBar()->maximum() > 0, "the table of contents is expected to need scrolling");
        QCOMPARE(toc->verticalScrollBar()->value(), 0);
        QVERIFY(toc->currentItem());
        // An item keeps its page's path in the role after Qt::UserRole. It is put into lower case
        // first because StartPath returns lower case.
        QCOMPARE(LowerAscii(toc->currentItem()->data(0, Qt::UserRole + 1).toString().toStdString()),
                 window.Book().StartPath());
        // The title as the reader sees it; the book keeps it decoded, as Auto TOC read it.
        QCOMPARE(toc->currentItem()->text(0), QStringLiteral("Files \u2014 a test book <one>"));
        const auto& entries = window.Book().Toc();
        QVERIFY(std::any_of(entries.begin(), entries.end(),
                            [](const TocEntry& e) { return e.Title == "Files \u2014 a test book <one>"; }));
        Screenshot(QStringLiteral("reader-toc-at-start.png"));
    }

    // A contents entry that names a place ("long.html#part-5") opens its
    // page there; another place on the page shown moves there in place.
    void tocEntryOpensItsPlaceOnThePage()
    {
        ReaderWindow& window = FilesWindow();
        QVERIFY(Open(window, window.Book().StartPath()));
        TocPanel* toc = window.Toc();
        QVERIFY(toc);
        // The side panel has to be showing, or the clicks below would have no visible item to land
        // on.
        window.findChild<QAction*>(QStringLiteral("actionToc"))->setChecked(true);
        // Looks for the whole title at any depth and gives null if it is missing, so the check
        // below can report that before anything is dereferenced.
        const auto item = [toc](const QString& title) {
            const QList<QTreeWidgetItem*> found = toc->findItems(title, Qt::MatchExactly | Qt::MatchRecursive);
            return found.isEmpty() ? nullptr : found.first();
        };
        const auto top = [&window](const char* id) { return PlaceTop(window.Page(), QLatin1String(id)); };
        QTreeWidgetItem* five = item(QStringLiteral("Part five"));
        QTreeWidgetItem* two = item(QStringLiteral("Part two"));
        QVERIFY2(five && two, "run_e2e.sh adds the two entries with a place to the files book");
        QCOMPARE(five->data(0, Qt::UserRole + 1).toString(), QStringLiteral("long.html#part-5"));

        // A click needs a point inside the viewport, so the item is scrolled into view before its
        // rectangle is asked for.
        toc->scrollToItem(five);
        // The spy is set up before the click so that a quick load cannot be missed.
        QSignalSpy loaded(&window, &ReaderWindow::pageLoaded);
        QTest::mouseClick(toc->viewport(), Qt::LeftButton, {}, toc->visualItemRect(five).center());
        QVERIFY(WaitForLoad(loaded));
        QCOMPARE(window.CurrentPath(), std::string("long.html"));
        // The jump to the place may come after the load is reported, so the position is polled.
        // Less than 40 from the top of the view counts as arrived.
        QTRY_VERIFY_WITH_TIMEOUT(std::abs(top("part-5")) < 40, 5000);
        // Shows that the page really moved, and that part five was not simply near the top from
        // the start.
        QVERIFY(RunScript(window.Page(), QStringLiteral("window.scrollY")).toInt() > 500);
        QCOMPARE(toc->currentItem(), five); // the entry chosen stays marked, not the page's first
        Screenshot(QStringLiteral("reader-toc-place.png"));

        // The page stays; the view moves to the other place on it.
        RunScript(window.Page(), QStringLiteral("window.kept = 1; 1"));
        toc->scrollToItem(two);
        QTest::mouseClick(toc->viewport(), Qt::LeftButton, {}, toc->visualItemRect(two).center());
        QTRY_VERIFY_WITH_TIMEOUT(std::abs(top("part-2")) < 40, 5000);
        QCOMPARE(window.CurrentPath(), std::string("long.html"));
        // A variable set on the page's window is lost when the page loads again. That it is still
        // 1 proves that the view moved within the same document.
        QCOMPARE(RunScript(window.Page(), QStringLiteral("window.kept")).toInt(), 1);
        QCOMPARE(toc->currentItem(), two);
    }

    // The contents: the root named after the book, the entry of the page
    // shown found again, everything opened and closed at once.
    void contentsSyncExpandAndCollapse()
    {
        ReaderWindow& window = FilesWindow();
        TocPanel* toc = window.Toc();
        QVERIFY(toc);
        QCOMPARE(toc->topLevelItemCount(), 1);
        QCOMPARE(toc->topLevelItem(0)->text(0), window.windowTitle());

        QVERIFY(Open(window, "more\\page-07.html"));
        toc->CollapseAllAction()->trigger();
        // Collapsing everything leaves the root open, as otherwise the whole contents would shrink
        // to a single line.
        QVERIFY(toc->topLevelItem(0)->isExpanded());
        // The selection is moved to the root so that syncing has to find the page's entry, select
        // it and open the branches above it.
        toc->setCurrentItem(toc->topLevelItem(0));
        window.findChild<QAction*>(QStringLiteral("actionSyncToc"))->trigger();
        QCOMPARE(window.SideTabs()->currentWidget(), toc);
        QVERIFY(toc->currentItem());
        QCOMPARE(toc->currentItem()->data(0, Qt::UserRole + 1).toString().toLower(),
                 QStringLiteral("more\\page-07.html"));
        // Walks up to the root: one closed ancestor would be enough to hide the selected entry.
        for (QTreeWidgetItem* parent = toc->currentItem()->parent(); parent; parent = parent->parent())
            QVERIFY(parent->isExpanded());
        QVERIFY(toc->viewport()->rect().contains(toc->visualItemRect(toc->currentItem()).center()));

        toc->ExpandAllAction()->trigger();
        // An entry without children has nothing to open, so it passes either way.
        for (QTreeWidgetItemIterator it(toc); *it; ++it)
            QVERIFY((*it)->childCount() == 0 || (*it)->isExpanded());
        Screenshot(QStringLiteral("reader-toc-synced.png"));
        toc->CollapseAllAction()->trigger();
        // After collapsing, an item should be open exactly when it has children and no parent,
        // which leaves the root alone.
        for (QTreeWidgetItemIterator it(toc); *it; ++it)
            QCOMPARE((*it)->isExpanded(), (*it)->childCount() > 0 && !(*it)->parent());
    }

    // The keyword index names the book's titles and headings; typing
    // filters it, Return opens the heading's place.
    void keywordIndexOpensTheHeadingsPlace()
    {
        ReaderWindow& window = FilesWindow();
        QVERIFY(Open(window, window.Book().StartPath()));
        window.findChild<QAction*>(QStringLiteral("actionToc"))->setChecked(true);
        KeywordPanel* keywords = window.Keywords();
        QTabBar* tabs = window.SideTabs()->tabBar();
        const int tab = window.SideTabs()->indexOf(keywords);
        // indexOf gives -1 when the panel is not among the tabs, and the click below needs a real
        // tab.
        QVERIFY(tab >= 0);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
        QCOMPARE(window.SideTabs()->currentWidget(), keywords);
        // The keywords depend on the search index, so that has to be complete first. The panel
        // then needs time to fill its list, which counts as done once the status text no longer
        // holds an en dash.
        QTRY_VERIFY_WITH_TIMEOUT(window.Search()->IndexComplete(), kLoadTimeout);
        QTRY_VERIFY_WITH_TIMEOUT(
            !keywords->findChild<QLabel*>(QStringLiteral("keywordStatus"))->text().contains(u'\u2013'), kLoadTimeout);
        const QStringList all = ListTexts(keywords->List());
        QVERIFY(all.contains(QStringLiteral("A long page")));
        QVERIFY(all.contains(QStringLiteral("Section 8")));
        QVERIFY(all.indexOf(QStringLiteral("Section 2")) < all.indexOf(QStringLiteral("Section 8")));

        keywords->Edit()->setFocus();
        QTest::keyClicks(keywords->Edit(), QStringLiteral("SECTION 5"));
        // Typing in capitals selects the entry in mixed case, so the filter ignores letter case.
        QCOMPARE(keywords->List()->currentIndex().data().toString(), QStringLiteral("Section 5"));
        Screenshot(QStringLiteral("reader-keywords.png"));
        QSignalSpy loaded(&window, &ReaderWindow::pageLoaded);
        // Return acts on the selected keyword without the focus leaving the edit field, and opens
        // the page at the heading, not at its top.
        QTest::keyClick(keywords->Edit(), Qt::Key_Return);
        QVERIFY(WaitForLoad(loaded));
        QCOMPARE(window.CurrentPath(), std::string("long.html"));
        QTRY_VERIFY_WITH_TIMEOUT(std::abs(PlaceTop(window.Page(), QStringLiteral("part-5"))) < 40, 5000);
    }

    // F11 fills the screen and gives the window back; the page menu copies a link to the place in view.
    void fullScreenAndCopyLink()
    {
        ReaderWindow& window = FilesWindow();
        QAction* full = window.findChild<QAction*>(QStringLiteral("actionFullScreen"));
        QVERIFY(full);
        QCOMPARE(full->shortcut(), QKeySequence(Qt::Key_F11));
        full->trigger();
        // The window system carries out the change in its own time, so the state is polled after
        // both triggers.
        QTRY_VERIFY_WITH_TIMEOUT(window.isFullScreen(), 5000);
        full->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!window.isFullScreen(), 5000);

        QVERIFY(Open(window, "long.html"));
        RunScript(window.Page(), QStringLiteral("document.getElementById('part-5').scrollIntoView(); 1"));
        QTRY_VERIFY_WITH_TIMEOUT(RunScript(window.Page(), QStringLiteral("window.scrollY")).toInt() > 500, 5000);
        // A known text goes onto the clipboard first, so that a link left by something else cannot
        // pass for the one copied here.
        QGuiApplication::clipboard()->setText(QStringLiteral("sentinel"));
        // The menu has the window as its parent but is owned here. Deleting it first takes it off
        // the parent's list of children, so the window does not delete it a second time.
        std::unique_ptr<QMenu> menu(window.CreatePageMenu(&window));
        // findChild sees actions that are children of the menu. An action that belongs to another
        // object and was merely added to the menu is found through actions() instead, hence the
        // loop.
        QAction* copyLink = menu->findChild<QAction*>(QStringLiteral("actionCopyLink"));
        if (!copyLink)
            for (QAction* action : menu->actions())
                if (action->objectName() == QLatin1String("actionCopyLink"))
                    copyLink = action;
        QVERIFY(copyLink);
        copyLink->trigger();
        // The link ends in "#part-5", the place scrolled to above, though the page was opened
        // without one.
        QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::clipboard()->text(), QStringLiteral("book://ebook/long.html#part-5"),
                                  5000);
    }

    void findInPageCountsItsMatchesAndEscapeCloses()
    {
        ReaderWindow& window = FilesWindow();
        QVERIFY(Open(window, "long.html"));
        window.View()->setFocus();
        // The web view hands its input to an inner widget, its focus proxy, so the key press must
        // be sent there to be treated like real typing.
        QTest::keyClick(window.View()->focusProxy(), Qt::Key_F, Qt::ControlModifier);
        FindBar* bar = window.Finder();
        QTRY_VERIFY(bar->isVisible());
        QVERIFY(bar->Edit()->hasFocus());
        QSignalSpy found(bar, &FindBar::matchesFound);
        QTest::keyClicks(bar->Edit(), QStringLiteral("section 3,"));
        // Searches may run after single letters, so earlier results can arrive with other totals.
        // The test waits until the latest one reports 12 matches; the comma is part of the term
        // and keeps out "section 3" with a further digit behind it.
        QTRY_VERIFY_WITH_TIMEOUT(!found.isEmpty() && found.last().at(1).toInt() == 12, 5000);
        QCOMPARE(found.last().at(0).toInt(), 1);
        // Old results are dropped so that the next one seen must come from pressing Return, which
        // moves from match 1 to match 2.
        found.clear();
        QTest::keyClick(bar->Edit(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!found.isEmpty(), 5000);
        QCOMPARE(found.last().at(0).toInt(), 2);
        QVERIFY(bar->CountLabel()->text().contains(QStringLiteral("12")));
        Screenshot(QStringLiteral("reader-find.png"));
        QTest::keyClick(bar->Edit(), Qt::Key_Escape);
        QVERIFY(!bar->isVisible());
    }

    void listsShowTitlesWithTheirReferencesResolved()
    {
        // Titles are stored with their character references. Brackets that come from references
        // must survive as text, so "<no title>" may not be taken for a tag, and runs of spaces and
        // line breaks shrink to one space and go at both ends.
        const std::vector<std::pair<const char*, QString>> cases = {
            {"Files &#8212; a book", QStringLiteral("Files \u2014 a book")},
            {"&lt;no title&gt;", QStringLiteral("<no title>")},
            {"Fish &amp; Chips &#x4E2D;", QStringLiteral("Fish & Chips \u4E2D")},
            {"a < b &amp; c", QStringLiteral("a < b & c")}, // a bare '<' is no tag
            {"  plain\n title  ", QStringLiteral("plain title")},
            {"", QString()},
        };
        for (const auto& [stored, shown] : cases)
            QCOMPARE(DisplayText(std::string_view(stored)), shown);
    }

    void darkDesktopsAreRecognised()
    {
        // The first argument is a theme name, where ":dark" marks the dark variant; the second is
        // the text of a settings file. Either is enough on its own: the preference set to true, or
        // a theme name ending in "-Dark".
        QVERIFY(GtkPrefersDark(QStringLiteral("Adwaita:dark"), {}));
        QVERIFY(GtkPrefersDark({}, QStringLiteral("[Settings]\ngtk-application-prefer-dark-theme = true\n")));
        QVERIFY(GtkPrefersDark({}, QStringLiteral("[Settings]\ngtk-theme-name=Arc-Dark\n")));
        QVERIFY(!GtkPrefersDark(QStringLiteral("Adwaita"),
                                QStringLiteral("[Settings]\ngtk-application-prefer-dark-theme=0\n")));
        // Without any information the desktop counts as light.
        QVERIFY(!GtkPrefersDark({}, {}));
        // The application's own dark palette must be recognised as dark by the same check that is
        // used on the desktop's.
        QVERIFY(IsDarkPalette(DarkPalette()));
        QVERIFY(!IsDarkPalette(QApplication::style()->standardPalette()));
    }

    // Qt Test calls this after the last test even if some failed, so the windows are closed while
    // the application object still exists.
    void cleanupTestCase() { CloseWindows(); }
};

} // namespace

// The arguments are passed on so that Qt Test's own options work, such as naming a single test to
// run. The result is zero when all tests pass.
int folivo::reader::test::RunContentsTests(int argc, char* argv[])
{
    ReaderE2EContentsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ReaderE2EContentsTest.moc"
