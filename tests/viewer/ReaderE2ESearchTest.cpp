// End-to-end test of the reader: the search panel on both books.
// See ReaderE2EFixture.h for the books it reads.

#include "ReaderE2EFixture.h"

#include "E2EScreenshot.h"
#include "io/Paths.h"
#include "reading/ReaderBook.h"
#include "reading/ReaderState.h"
#include "reading/SearchHighlight.h"
#include "ui/ReaderWindow.h"
#include "ui/SearchPanel.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <map>
#include <set>

using namespace folivo;
using namespace folivo::reader;
using namespace folivo::reader::test;

namespace {

// The first two tests search the sample book in window_, the others the book behind FilesWindow().
// Slots run in the order they stand and share these windows, so a test that changes a lasting
// setting, such as the titles tick, has to put it back for the next one.
class ReaderE2ESearchTest : public ReaderE2EFixture {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(settingsDir_.isValid());
        OpenSampleWindow();
    }

    void searchHitOpensTheRightPage()
    {
        const ReaderBook& book = window_->Book();
        // A word of at least seven letters that only one searchable page holds, asked for in capitals.
        std::map<std::string, QString> pages;
        // Maps each HTML page to its case-folded text on disk. The query is picked from these
        // texts, so the expected page is known without asking the reader's own index.
        for (const TResIdxEntry& entry : book.Entries())
            if (ReaderBook::IsSearchable(entry) && ExtractFileExt(entry.EntryName).starts_with(".htm"))
                pages[entry.EntryName] = VisibleTextOnDisk(entry.EntryName).toCaseFolded();
        // With a single page every word would belong to one page and the search would prove
        // nothing.
        QVERIFY(pages.size() >= 2);
        QString query;
        std::string expected;
        for (const auto& [path, text] : pages) {
            // A hit on the page already shown could not prove that the click opened anything, so
            // that page and the start page are passed over.
            if (path == ShownPath() || path == book.StartPath())
                continue;
            for (const QString& word : text.split(QRegularExpression(QStringLiteral("\\W+")), Qt::SkipEmptyParts)) {
                if (word.size() < 7)
                    continue;
                // contains() looks for the letters anywhere, so "picture" also counts as held by a
                // page that has just "pictures". That is stricter than whole words and leaves a
                // query that can match one page, however the search treats parts of words.
                const auto holders = std::count_if(pages.begin(), pages.end(),
                                                   [&](const auto& page) { return page.second.contains(word); });
                if (holders == 1) {
                    // The pages were folded to lower case, so asking in capitals shows that the
                    // search ignores case.
                    query = word.toUpper();
                    expected = path;
                    break;
                }
            }
            if (!query.isEmpty())
                break;
        }
        QVERIFY2(!query.isEmpty(), "no word of the sample pages tells one page from the others");

        SearchPanel* search = window_->Search();
        window_->findChild<QAction*>(QStringLiteral("actionSearch"))->trigger();
        QCOMPARE(window_->SideTabs()->currentWidget(), search);
        QSignalSpy finished(search, &SearchPanel::searchFinished);
        QTest::keyClicks(search->Edit(), query);
        QTest::keyClick(search->Edit(), Qt::Key_Return);
        QVERIFY(finished.wait(kLoadTimeout));
        // The signal's first argument is the number of pages found; the list must agree with it.
        QCOMPARE(finished.takeFirst().at(0).toInt(), 1);
        QListWidget* results = search->Results();
        QCOMPARE(results->count(), 1);
        QCOMPARE(results->item(0)->text(), TitleOnDisk(expected));

        // Both spies are set before the click, so that neither the load nor the marking can slip
        // by unseen.
        QSignalSpy loaded(window_.get(), &ReaderWindow::pageLoaded);
        QSignalSpy highlighted(window_.get(), &ReaderWindow::hitsHighlighted);
        QTest::mouseClick(results->viewport(), Qt::LeftButton, {}, results->visualItemRect(results->item(0)).center());
        QVERIFY(WaitForLoad(loaded));
        QCOMPARE(ShownPath(), expected);
        // The marking may have been reported already while the load was awaited. wait() sees just
        // new signals, so the list of recorded ones has the last word.
        QVERIFY(highlighted.wait(kLoadTimeout) || !highlighted.isEmpty());
        QVERIFY(highlighted.takeFirst().at(0).toInt() >= 1);
        const QString marked =
            RunScript(window_->Page(),
                      QStringLiteral(
                          "Array.from(document.querySelectorAll('mark.folivo-hit')).map(m => m.textContent).join('|')"))
                .toString();
        // The page keeps its own spelling inside the marks, so both sides are folded before they
        // are compared.
        QVERIFY2(marked.toCaseFolded().contains(query.toCaseFolded()), qPrintable(marked));
        Screenshot(QStringLiteral("reader-search.png"));
    }

    void searchByPhraseFindsAndMarksWholeWords()
    {
        const ReaderBook& book = window_->Book();
        // A phrase of the sample that starts with a one-letter word, such as "a book":
        // quoted, it must find the pages holding the two words side by side, and
        // mark them there, never a lone letter inside another word.
        auto wordsOf = [](const QString& text) {
            // Folds the case and cuts at everything that is not a letter, digit or underscore. The
            // texts from disk and the marked text at the end go through the same cut, so they can
            // be compared word by word.
            return text.toCaseFolded().split(QRegularExpression(QStringLiteral("[^\\w]+")), Qt::SkipEmptyParts);
        };
        std::map<std::string, QString> texts;
        for (const TResIdxEntry& entry : book.Entries())
            if (ReaderBook::IsSearchable(entry) && ExtractFileExt(entry.EntryName).starts_with(".htm"))
                texts[entry.EntryName] = VisibleTextOnDisk(entry.EntryName);
        QString phrase;
        for (const auto& [path, text] : texts) {
            const QStringList words = wordsOf(text);
            // The first fitting pair in path order wins: once the phrase is set, the inner loop
            // ends at once for the pages that follow. The second word needs four letters or more.
            for (qsizetype k = 0; k + 1 < words.size() && phrase.isEmpty(); ++k)
                if (words[k].size() == 1 && words[k + 1].size() >= 4)
                    phrase = words[k] + u' ' + words[k + 1];
        }
        QVERIFY2(!phrase.isEmpty(), "no phrase of the sample starts with a one-letter word");
        // For the phrase "a book" this takes "A book" and "a, book", but not "extra book", where a
        // letter stands before the "a", nor "a bookmark", where one follows the "k". Unicode
        // properties make accented letters count as letters in these checks.
        const QRegularExpression onPage(
            QStringLiteral("(?<!\\w)") + phrase.section(u' ', 0, 0) + QStringLiteral("\\W+") +
                phrase.section(u' ', 1, 1) + QStringLiteral("(?!\\w)"),
            QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
        // The pages that must be found come from the files on disk alone.
        std::set<std::string> expected;
        for (const auto& [path, text] : texts)
            if (text.contains(onPage))
                expected.insert(path);
        QVERIFY(!expected.empty());

        SearchPanel* search = window_->Search();
        // The book's search has a key of its own, apart from find in the page.
        window_->activateWindow();
        // Key events for a shortcut count on the window being the active one, so the test waits
        // for that before it presses the keys.
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        QTest::keyClick(window_.get(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(window_->SideTabs()->currentWidget(), search);
        // Focus is polled because the typing below is meant for the box the shortcut has just
        // focused.
        QTRY_COMPARE(QApplication::focusWidget(), search->Edit());
        QSignalSpy finished(search, &SearchPanel::searchFinished);
        // The quotation marks ask for the phrase; without them the two words could stand anywhere
        // on a page.
        QTest::keyClicks(search->Edit(), u'"' + phrase.toUpper() + u'"');
        QTest::keyClick(search->Edit(), Qt::Key_Return);
        QVERIFY(finished.wait(kLoadTimeout) || !finished.isEmpty());
        QListWidget* results = search->Results();
        std::set<std::string> found;
        for (int row = 0; row < results->count(); ++row)
            found.insert(results->item(row)->data(Qt::UserRole + 1).toString().toStdString());
        // Files of other kinds can be searched too, but the expected set was built from HTML
        // pages, so the rest is dropped before comparing.
        std::erase_if(found, [](const std::string& path) { return !ExtractFileExt(path).starts_with(".htm"); });
        QCOMPARE(found, expected);

        const std::string target = *expected.begin();
        QListWidgetItem* item = nullptr;
        for (int row = 0; row < results->count() && !item; ++row)
            if (results->item(row)->data(Qt::UserRole + 1).toString().toStdString() == target)
                item = results->item(row);
        QVERIFY(item);
        // The row's rectangle is relative to the viewport, so the row must be scrolled into view
        // before its centre can be clicked.
        results->scrollToItem(item);
        QSignalSpy loaded(window_.get(), &ReaderWindow::pageLoaded);
        QSignalSpy highlighted(window_.get(), &ReaderWindow::hitsHighlighted);
        QTest::mouseClick(results->viewport(), Qt::LeftButton, {}, results->visualItemRect(item).center());
        QVERIFY(WaitForLoad(loaded));
        QCOMPARE(ShownPath(), target);
        QVERIFY(highlighted.wait(kLoadTimeout) || !highlighted.isEmpty());
        // One match of the phrase counts once, although it has two words; the number must equal
        // the matches of the expression in the page's text.
        const int count = highlighted.takeFirst().at(0).toInt();
        int onDisk = 0;
        for (QRegularExpressionMatchIterator it = onPage.globalMatch(texts[target]); it.hasNext(); it.next())
            ++onDisk;
        QCOMPARE(count, onDisk);
        // Everything marked, put together, is the phrase that many times.
        const QString marked =
            RunScript(window_->Page(),
                      QStringLiteral(
                          "Array.from(document.querySelectorAll('mark.folivo-hit')).map(m => m.textContent).join('')"))
                .toString();
        // A lone letter marked elsewhere on the page would add to the joined text and make it
        // differ from the repeated phrase.
        QCOMPARE(wordsOf(marked).join(u' '), QStringList(count, phrase).join(u' '));
        Screenshot(QStringLiteral("reader-search-phrase.png"));
    }

    // A search without accents finds and marks the words written with them.
    void searchIgnoresAccentsAndMarksTheWordsAsWritten()
    {
        ReaderWindow& window = FilesWindow();
        // Starts away from long.html, so that the click on the result brings a page load to wait
        // for.
        QVERIFY(Open(window, window.Book().StartPath()));
        SearchPanel* search = window.Search();
        window.findChild<QAction*>(QStringLiteral("actionSearch"))->trigger();
        QSignalSpy finished(search, &SearchPanel::searchFinished);
        search->Search(QStringLiteral("CAFE naive strasse"));
        // The search can answer while the index is still being built. The test waits for an answer
        // and a complete index, then polls the list until it has settled on its one row.
        QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty() && search->IndexComplete(), kLoadTimeout);
        QTRY_COMPARE_WITH_TIMEOUT(search->Results()->count(), 1, kLoadTimeout);
        QCOMPARE(search->Results()->item(0)->data(Qt::UserRole + 1).toString(), QStringLiteral("long.html"));
        QSignalSpy highlighted(&window, &ReaderWindow::hitsHighlighted);
        QSignalSpy loaded(&window, &ReaderWindow::pageLoaded);
        QTest::mouseClick(search->Results()->viewport(), Qt::LeftButton, {},
                          search->Results()->visualItemRect(search->Results()->item(0)).center());
        QVERIFY(WaitForLoad(loaded));
        QVERIFY(highlighted.wait(kLoadTimeout) || !highlighted.isEmpty());
        // One mark for each of the three words.
        QCOMPARE(highlighted.takeFirst().at(0).toInt(), 3);
        // querySelectorAll() goes in document order, so this checks the order on the page as well
        // as the spelling: "CAFE" marks "café", and "strasse" marks "Straße", whose ß folds to ss.
        QCOMPARE(
            RunScript(window.Page(),
                      QStringLiteral(
                          "Array.from(document.querySelectorAll('mark.folivo-hit')).map(m => m.textContent).join('|')"))
                .toString(),
            QStringLiteral("caf\u00E9|na\u00EFve|Stra\u00DFe"));
    }

    // Each row says how often its page holds the query; the tick keeps to titles.
    void searchCountsHitsAndKeepsToTitlesWhenTicked()
    {
        ReaderWindow& window = FilesWindow();
        SearchPanel* search = window.Search();
        window.findChild<QAction*>(QStringLiteral("actionSearch"))->trigger();
        // Counts are exact only once each page has been read into the index.
        QTRY_VERIFY_WITH_TIMEOUT(search->IndexComplete(), kLoadTimeout);
        auto rows = [search](const QString& query) {
            QSignalSpy finished(search, &SearchPanel::searchFinished);
            search->Search(query);
            // A search that never answers returns a row of its own, so it cannot be taken for the
            // empty list of a search without results.
            if (!finished.wait(kLoadTimeout) && finished.isEmpty())
                return QStringList {QStringLiteral("no answer")};
            QStringList shown;
            // A row becomes its path and its count as shown, such as "long.html 8 hits".
            for (int row = 0; row < search->Results()->count(); ++row)
                shown.push_back(search->Results()->item(row)->data(Qt::UserRole + 1).toString() + u' ' +
                                search->Results()->item(row)->data(Qt::UserRole + 6).toString());
            return shown;
        };
        // "paragraph 7" stands in eight sections of the long page; the title says "long page".
        QCOMPARE(rows(QStringLiteral("\"paragraph 7\"")), QStringList {QStringLiteral("long.html 8 hits")});
        QCOMPARE(rows(QStringLiteral("quince")), QStringList {QStringLiteral("index.html 1 hit")});
        // Clicks near the left edge, where the box and its label are; the middle of a wide check
        // box can be empty space that does not react.
        QTest::mouseClick(search->TitlesOnly(), Qt::LeftButton, {}, QPoint(8, search->TitlesOnly()->height() / 2));
        QVERIFY(search->TitlesOnly()->isChecked());
        QCOMPARE(rows(QStringLiteral("\"paragraph 7\"")), QStringList {});
        // Its title names it; the count is still the page's (title, heading, 96 paragraphs).
        QCOMPARE(rows(QStringLiteral("long")), QStringList {QStringLiteral("long.html 98 hits")});
        Screenshot(QStringLiteral("reader-search-titles.png"));
        // The window is shared, and the next test looks for a word in the text of a page, which a
        // tick left on would hide.
        search->TitlesOnly()->setChecked(false);
    }

    // The last searches drop down beside the box, and are kept for the book.
    void searchHistoryOffersTheLastQueries()
    {
        ReaderWindow& window = FilesWindow();
        SearchPanel* search = window.Search();
        window.findChild<QAction*>(QStringLiteral("actionSearch"))->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(search->IndexComplete(), kLoadTimeout);
        QSignalSpy finished(search, &SearchPanel::searchFinished);
        search->Edit()->clear();
        QTest::keyClicks(search->Edit(), QStringLiteral("marmalade"));
        // Return makes the typed word a finished search, which is what puts it into the history.
        QTest::keyClick(search->Edit(), Qt::Key_Return);
        QVERIFY(finished.wait(kLoadTimeout) || !finished.isEmpty());
        search->Edit()->clear();
        QTest::keyClicks(search->Edit(), QStringLiteral("quin")); // typed, never asked for in full
        search->Search(QStringLiteral("section"));
        // One answer for "marmalade" and one for "section"; the menu is read after both.
        QTRY_VERIFY_WITH_TIMEOUT(finished.size() >= 2, kLoadTimeout);
        QVERIFY(search->History()->isEnabled());
        QMenu* menu = search->History()->menu();
        // Set before the click, because an open menu can keep mouseClick() from returning until
        // something closes it.
        QTimer::singleShot(300, menu, [menu] {
            Screenshot(QStringLiteral("reader-search-history.png"));
            menu->close();
        });
        QTest::mouseClick(search->History(), Qt::LeftButton);
        QStringList offered;
        for (QAction* action : menu->actions())
            offered.push_back(action->text());
        // The newest search comes first. Just the first two are compared, since earlier searches
        // in this window may follow them.
        QCOMPARE(offered.mid(0, 2), (QStringList {QStringLiteral("section"), QStringLiteral("marmalade")}));
        QVERIFY(!offered.contains(QStringLiteral("quin")));
        finished.clear();
        // The second entry is "marmalade". Choosing it must fill the box and search again, which
        // also moves it to the front of the history, as the settings show below.
        menu->actions().at(1)->trigger();
        QCOMPARE(search->Edit()->text(), QStringLiteral("marmalade"));
        QVERIFY(finished.wait(kLoadTimeout) || !finished.isEmpty());
        QCOMPARE(search->Results()->count(), 1);
        // Kept with the book's other state, for the next time it is opened.
        QSettings settings(settingsDir_.filePath(QStringLiteral("reader.conf")), QSettings::IniFormat);
        QCOMPARE(ReaderState(settings, window.Book().Settings().About.BookId()).SearchHistory().front(),
                 QStringLiteral("marmalade"));
    }

    void cleanupTestCase() { CloseWindows(); }
};

} // namespace

int folivo::reader::test::RunSearchTests(int argc, char* argv[])
{
    // The test object lives on the stack here, so its members are gone when the function returns,
    // before the next class of tests begins.
    ReaderE2ESearchTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ReaderE2ESearchTest.moc"
