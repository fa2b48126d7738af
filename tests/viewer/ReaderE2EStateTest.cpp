// End-to-end test of the reader: bookmarks, zoom and the last place, kept for the book.
// See ReaderE2EFixture.h for the books it reads.

#include "ReaderE2EFixture.h"

#include "E2EScreenshot.h"
#include "io/Paths.h"
#include "ui/BookmarkPanel.h"
#include "ui/ReaderWindow.h"

#include <QLineEdit>
#include <QListWidget>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using namespace folivo;
using namespace folivo::reader;
using namespace folivo::reader::test;

namespace {

// The slots run in the order they stand. The zoom test comes last because it closes the files
// window and drops it; a test put after it would start without the place and scroll position the
// others build on.
class ReaderE2EStateTest : public ReaderE2EFixture {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(settingsDir_.isValid());
        OpenSampleWindow();
    }

    void bookmarksAreKeptForTheBook()
    {
        const std::string here = ShownPath();
        BookmarkPanel* panel = window_->Bookmarks();
        // Counting from what is there already keeps the test right if the book has bookmarks from
        // before.
        const size_t before = panel->Store().Items().size();
        QSignalSpy added(window_.get(), &ReaderWindow::bookmarkAdded);
        window_->findChild<QAction*>(QStringLiteral("actionAddBookmark"))->trigger();
        QVERIFY(added.wait(kLoadTimeout) || !added.isEmpty());
        QCOMPARE(window_->SideTabs()->currentWidget(), panel);
        QCOMPARE(panel->Store().Items().size(), before + 1);
        // A new bookmark goes to the end, so its row in the list is the old count, which the click
        // below relies on.
        QCOMPARE(panel->Store().Items().back().path, here);
        QCOMPARE(panel->List()->count(), int(before + 1));
        // Kept in the settings under the book's ID.
        QSettings settings(settingsDir_.filePath(QStringLiteral("reader.conf")), QSettings::IniFormat);
        // Builds a second store from the settings file, so the count shows what was written and
        // not just what the panel holds.
        QCOMPARE(BookmarkStore(settings, window_->Book().Settings().About.BookId()).Items().size(), before + 1);

        window_->OpenPage("no-such-page.html");
        QSignalSpy loaded(window_.get(), &ReaderWindow::pageLoaded);
        QListWidgetItem* item = panel->List()->item(int(before));
        QTest::mouseClick(panel->List()->viewport(), Qt::LeftButton, {}, panel->List()->visualItemRect(item).center());
        QTRY_COMPARE_WITH_TIMEOUT(ShownPath(), here, kLoadTimeout);
    }

    void bookmarkReturnsToItsPlace()
    {
        ReaderWindow& window = FilesWindow();
        QVERIFY(Open(window, "long.html"));
        RunScript(window.Page(), QStringLiteral("document.getElementById('part-5').scrollIntoView(); 1"));
        // Some way down the page proves that the scroll has taken effect; a bookmark made at the
        // top would name another place.
        QTRY_VERIFY_WITH_TIMEOUT(RunScript(window.Page(), QStringLiteral("window.scrollY")).toInt() > 500, 5000);
        QSignalSpy added(&window, &ReaderWindow::bookmarkAdded);
        window.findChild<QAction*>(QStringLiteral("actionAddBookmark"))->trigger();
        QVERIFY(added.wait(kLoadTimeout) || !added.isEmpty());
        const Bookmark& mark = window.Bookmarks()->Store().Items().back();
        QCOMPARE(mark.path, std::string("long.html"));
        QCOMPARE(mark.anchor, std::string("part-5"));
        // Named after the section in view, not the page.
        QCOMPARE(mark.title, QStringLiteral("Section 5"));
        // A bit further down, in the same section: the section's place, marked already.
        const size_t marked = window.Bookmarks()->Store().Items().size();
        RunScript(window.Page(), QStringLiteral("window.scrollBy(0, 200); 1"));
        // After 200 pixels more the heading lies about 200 above the top edge, so anything under
        // -100 shows that the view has moved.
        QTRY_VERIFY_WITH_TIMEOUT(PlaceTop(window.Page(), QStringLiteral("part-5")) < -100, 5000);
        // The signal from the first bookmark has to go, or the check below would pass without a
        // second one.
        added.clear();
        window.findChild<QAction*>(QStringLiteral("actionAddBookmark"))->trigger();
        QVERIFY(added.wait(kLoadTimeout) || !added.isEmpty());
        // Adding the same place again reports back with the signal but leaves the list at its
        // length.
        QCOMPARE(window.Bookmarks()->Store().Items().size(), marked);
        // Renamed in place with F2.
        QListWidget* marks = window.Bookmarks()->List();
        marks->setCurrentRow(marks->count() - 1);
        marks->setFocus();
        QTest::keyClick(marks, Qt::Key_F2);
        // The list creates its line editor when editing starts, as its own child, so it can be
        // looked for just after F2.
        QLineEdit* editor = marks->findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("Where I stopped"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(window.Bookmarks()->Store().Items().back().title, QStringLiteral("Where I stopped"),
                                  5000);
        QCOMPARE(marks->item(marks->count() - 1)->text(), QStringLiteral("Where I stopped"));
        Screenshot(QStringLiteral("reader-bookmark-renamed.png"));

        // Leaves long.html first, so that the click on the bookmark has to load the page again and
        // not just scroll.
        QVERIFY(Open(window, window.Book().StartPath()));
        QListWidget* list = window.Bookmarks()->List();
        QSignalSpy loaded(&window, &ReaderWindow::pageLoaded);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(list->count() - 1)).center());
        QVERIFY(WaitForLoad(loaded));
        QCOMPARE(window.CurrentPath(), std::string("long.html"));
        // Within 40 pixels of the top edge either way, because the page may settle a little off
        // the exact place.
        QTRY_VERIFY_WITH_TIMEOUT(std::abs(PlaceTop(window.Page(), QStringLiteral("part-5"))) < 40, 5000);
        QVERIFY(RunScript(window.Page(), QStringLiteral("window.scrollY")).toInt() > 500);
    }

    void zoomNextPageAndTheLastPlaceAreKeptForTheBook()
    {
        ReaderWindow& window = FilesWindow();
        QVERIFY(Open(window, window.Book().StartPath()));
        // Next and previous follow the table of contents.
        const std::vector<TocEntry>& toc = window.Book().Toc();
        std::vector<std::string> order;
        // Builds the page order to expect: each page once, in lower case, at its first place in
        // the contents. Entries "A.html", "b.zip", "a.html", "C.html" give "a.html", "c.html",
        // since archives are no pages to turn to.
        for (const TocEntry& e : toc)
            if (!e.ResPath.empty() && ExtractFileExt(e.ResPath) != ".zip" && ExtractFileExt(e.ResPath) != ".gz" &&
                std::find(order.begin(), order.end(), LowerAscii(e.ResPath)) == order.end())
                order.push_back(LowerAscii(e.ResPath));
        const auto start = std::find(order.begin(), order.end(), window.Book().StartPath());
        // The start page must have a page after it, or there is nothing to turn to and start + 1
        // could not be read.
        QVERIFY(start != order.end() && start + 1 != order.end());
        QSignalSpy loaded(&window, &ReaderWindow::pageLoaded);
        window.View()->setFocus();
        QTest::keyClick(window.View()->focusProxy(), Qt::Key_PageDown, Qt::ControlModifier);
        QVERIFY(WaitForLoad(loaded));
        QCOMPARE(window.CurrentPath(), *(start + 1));
        window.findChild<QAction*>(QStringLiteral("actionPreviousPage"))->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(window.CurrentPath(), *start, kLoadTimeout);

        window.View()->setFocus();
        QTest::keyClick(window.View()->focusProxy(), Qt::Key_Equal, Qt::ControlModifier);
        QTest::keyClick(window.View()->focusProxy(), Qt::Key_Equal, Qt::ControlModifier);
        // Two presses must end at 1.25, the value the next window is asked for.
        QTRY_COMPARE_WITH_TIMEOUT(window.View()->zoomFactor(), 1.25, 3000);
        QVERIFY(Open(window, "long.html"));
        RunScript(window.Page(), QStringLiteral("document.getElementById('part-7').scrollIntoView(); 1"));
        // Gives the window a moment to take note of the new place before it is closed.
        QTest::qWait(300);
        window.resize(900, 700);
        window.close();

        // The next start of the same book: the same zoom, size and place.
        std::unique_ptr<ReaderWindow> again = MakeWindow(qEnvironmentVariable("FOLIVO_E2E_FILES_BOOK"));
        QCOMPARE(again->View()->zoomFactor(), 1.25);
        again->ShowAsBookWants();
        QCOMPARE(again->size(), QSize(900, 700));
        QSignalSpy reopened(again.get(), &ReaderWindow::pageLoaded);
        again->OpenFirstPage();
        QVERIFY(WaitForLoad(reopened));
        QCOMPARE(again->CurrentPath(), std::string("long.html"));
        // The place comes back as the fragment of the address, the id of the section last in view.
        QCOMPARE(again->View()->url().fragment(), QStringLiteral("part-7"));
        // The page itself is drawn at that zoom.
        QTRY_COMPARE_WITH_TIMEOUT(RunScript(again->Page(), QStringLiteral("window.devicePixelRatio")).toDouble(), 1.25,
                                  5000);
        again->findChild<QAction*>(QStringLiteral("actionZoomReset"))->trigger();
        QCOMPARE(again->State().Zoom(), 1.0);
        again.reset();
        // Drops the window that `window` refers to, so the reference must not be used from here
        // on.
        files_.reset();
        window_->show();
    }

    void cleanupTestCase() { CloseWindows(); }
};

} // namespace

int folivo::reader::test::RunStateTests(int argc, char* argv[])
{
    // One object serves the whole class, so what initTestCase() sets up holds for all its tests.
    ReaderE2EStateTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ReaderE2EStateTest.moc"
