// End-to-end test of the reader on a book compiled from samples/ by
// folivo-cli (run_e2e.sh compiles it and runs this under Xvfb). Expectations
// come from the sample pages on disk, not from the reader's own code.
//
// Environment: FOLIVO_E2E_BOOK (the compiled book), FOLIVO_E2E_SOURCE (the
// sample folder it was compiled from).

#include "reading/BookUrl.h"
#include "container/ResFileAccess.h"
#include "reading/ReaderBook.h"
#include "reading/ReaderState.h"
#include "reading/SearchHighlight.h"
#include "reading/SearchIndex.h"
#include "io/Paths.h"
#include "project/AppInfo.h"
#include "ui/BookFileSaver.h"
#include "ui/BookmarkPanel.h"
#include "ui/DesktopTheme.h"
#include "ui/DisplayText.h"
#include "ui/FindBar.h"
#include "ui/NetworkNotice.h"
#include "ui/PagePrinter.h"
#include "ui/PageScripts.h"
#include "ui/ReaderPage.h"
#include "ui/ReaderSetup.h"
#include "ui/KeywordPanel.h"
#include "ui/ReaderWindow.h"
#include "ui/SearchPanel.h"
#include "ui/TocPanel.h"

#include "E2EScreenshot.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDockWidget>
#include <QEventLoop>
#include <QFile>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QListView>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidgetItemIterator>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

using namespace folivo;
using namespace folivo::reader;

namespace {

// In milliseconds, the longest wait for loads, scripts and searches. A wait ends as soon as its
// signal comes, so the full time is spent when something fails to happen.
constexpr int kLoadTimeout = 30000;

// Whether a picture of the page view shows anything light: a PDF's white
// page on the viewer's dark ground, for one.
bool HasLightPixels(const QImage& picture)
{
    // One known pixel format, so that the colours read the same whatever format the grab came in.
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    // Looks at every fourth pixel both ways, one in sixteen. That is plenty for a white page,
    // though a speck smaller than four pixels can be missed.
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            if (qGray(image.pixel(x, y)) > 200)
                return true;
    // A null picture has no rows and ends here too, so a failed grab counts as dark.
    return false;
}

// Reads the source of a page from the sample folder as UTF-8, so that expectations rest on the
// files and not on the reader. The path must be in lower case, as the book has it: just the name
// on disk is folded below. A path without a file gives an empty string, which is why callers check
// for emptiness.
QString SourceFile(const std::string& bookPath)
{
    std::string relative = bookPath;
    std::replace(relative.begin(), relative.end(), '\\', '/');
    // Book paths are lower case; find the file on disk in its own case.
    const std::filesystem::path root = qEnvironmentVariable("FOLIVO_E2E_SOURCE").toStdString();
    // Walks the folder anew for each call and stops at the first match. For "chapters\one.html" it
    // looks for "chapters/one.html" and also finds "Chapters/One.html".
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const std::string rel = std::filesystem::relative(entry.path(), root).generic_string();
        if (LowerAscii(rel) == relative) {
            QFile file(QString::fromStdString(entry.path().string()));
            file.open(QIODevice::ReadOnly);
            return QString::fromUtf8(file.readAll());
        }
    }
    return {};
}

// The title between the tags, with line breaks and runs of spaces made into single spaces: "A\n
// book" gives "A book". The short match stops at the first closing tag, and a page without a title
// gives an empty string. Character references stay as they are written.
QString TitleOnDisk(const std::string& bookPath)
{
    static const QRegularExpression title(QStringLiteral("<title>(.*?)</title>"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    return title.match(SourceFile(bookPath)).captured(1).simplified();
}

// A rough text of the page for picking search words. Tags become spaces, so "one</p><p>two" gives
// "one two" and not "onetwo"; the last step folds the extra spaces away. Character references are
// not resolved.
QString VisibleTextOnDisk(const std::string& bookPath)
{
    QString text = SourceFile(bookPath);
    // Has to come before the tags are stripped, or the contents of scripts, styles and the title
    // would be left behind as text. The back reference pairs each opening tag with a closing tag
    // of the same name.
    text.remove(
        QRegularExpression(QStringLiteral("<(script|style|title)[^>]*>.*?</\\1>"),
                           QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption));
    text.replace(QRegularExpression(QStringLiteral("<[^>]*>")), QStringLiteral(" "));
    return text.simplified();
}

// Makes the engine's asynchronous call look like a plain one: a local event loop runs until the
// callback brings the value. The script runs in the application's world, which shares the page's
// DOM but not its script variables. Without an answer in time the result is an invalid QVariant,
// which reads as 0, false or an empty string.
QVariant RunScript(QWebEnginePage* page, const QString& script)
{
    QVariant result;
    QEventLoop loop;
    page->runJavaScript(script, QWebEngineScript::ApplicationWorld, [&](const QVariant& value) {
        result = value;
        loop.quit();
    });
    // Ends the loop if no answer comes, so that a script that hangs fails its test and does not
    // stop the whole run.
    QTimer::singleShot(kLoadTimeout, &loop, &QEventLoop::quit);
    loop.exec();
    return result;
}

using folivo::reader::test::Screenshot;

// The caller owns the book; MakeWindow() hands it straight on to the window it builds.
std::unique_ptr<ReaderBook> OpenBook(const QString& path)
{
    return ReaderBook::Open(path.toStdString(), FOLIVO_READER_CONTENT_KEY);
}

// Reads the first column of the model and not the widget's painted rows, so entries scrolled out
// of view are included.
QStringList ListTexts(const QAbstractItemView* view)
{
    QStringList texts;
    for (int row = 0; row < view->model()->rowCount(); ++row)
        texts.push_back(view->model()->index(row, 0).data().toString());
    return texts;
}

// Flattens menus of any depth. An action with a submenu is listed itself and then followed by what
// is inside it, so a command tucked away in a submenu is found as well.
std::vector<QAction*> AllMenuActions(const QList<QAction*>& actions)
{
    std::vector<QAction*> all;
    for (QAction* action : actions) {
        all.push_back(action);
        if (action->menu()) {
            const std::vector<QAction*> inner = AllMenuActions(action->menu()->actions());
            all.insert(all.end(), inner.begin(), inner.end());
        }
    }
    return all;
}

} // namespace

// Drives real windows over two books: window_ shows the sample book, files_ the book with files of
// many kinds. The slots run in the order they stand and share these windows, the clipboard and the
// settings file, so a test starts from the page, panel and bookmarks left by those before it. The
// tests on the files book hide the sample window first, and the zoom test near the end drops
// files_ and shows window_ again.
class ReaderE2ETest : public QObject {
    Q_OBJECT

private:
    QString bookPath_;
    // Holds the settings file for the windows of this run, away from the user's own. It stands
    // before the windows, so it is destroyed after them and the folder is still there while they
    // close.
    QTemporaryDir settingsDir_;
    std::unique_ptr<ReaderWindow> window_;
    // Made by FilesWindow() when a test first asks for it, and again if it has been reset.
    std::unique_ptr<ReaderWindow> files_;
    // Addresses the windows would have handed to the desktop, in the order they were followed.
    QList<QUrl> externalLinks_;

    // Each window gets a settings object of its own on the same file. A second window on the same
    // book therefore finds what the first one kept, which the zoom test uses to play a restart.
    std::unique_ptr<ReaderWindow> MakeWindow(const QString& path)
    {
        auto settings =
            std::make_unique<QSettings>(settingsDir_.filePath(QStringLiteral("reader.conf")), QSettings::IniFormat);
        auto window = std::make_unique<ReaderWindow>(OpenBook(path), std::move(settings));
        // Records the address in place of opening a browser or mail program. The window is a
        // member or a local of a test, so this object outlives the callback.
        window->Page()->SetExternalOpener([this](const QUrl& url) { externalLinks_.push_back(url); });
        return window;
    }

    // Opens the page and waits until the view has loaded it.
    bool WaitForLoad(QSignalSpy& spy) { return spy.wait(kLoadTimeout) || !spy.isEmpty(); }

    // Speaks of the sample window alone; tests on the files book ask their own window for its
    // path.
    std::string ShownPath() const { return window_->CurrentPath(); }

    // Everything a reader could do to copy a page's text: select all, the copy
    // keys, the page's own copy command.
    void TryToCopy(ReaderWindow& window)
    {
        // A known text, so that an untouched clipboard can be told from an emptied or overwritten
        // one.
        QGuiApplication::clipboard()->setText(QStringLiteral("sentinel"));
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.View()->setFocus();
        // Selects in two ways, by the engine's own command and by a script in the page, because a
        // book that blocks one might still let the other through.
        window.View()->triggerPageAction(QWebEnginePage::SelectAll);
        RunScript(window.Page(), QStringLiteral("window.getSelection().selectAllChildren(document.body); 1"));
        // The select command is handled by the engine in its own time, so the keys wait a moment
        // for the selection.
        QTest::qWait(300);
        QWidget* input = window.View()->focusProxy();
        QVERIFY(input);
        // Three routes to the clipboard follow: Ctrl+C, the older Ctrl+Insert, and the copy
        // command run in the page. Each would replace the sentinel if it got through.
        QTest::keyClick(input, Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(input, Qt::Key_Insert, Qt::ControlModifier);
        RunScript(window.Page(), QStringLiteral("document.execCommand('copy')"));
    }

private slots:
    // Runs before the other slots; if a check fails here, Qt Test skips the rest, which could not
    // work without a window.
    void initTestCase()
    {
        bookPath_ = qEnvironmentVariable("FOLIVO_E2E_BOOK");
        QVERIFY2(QFile::exists(bookPath_), "FOLIVO_E2E_BOOK names no file");
        QVERIFY(settingsDir_.isValid());
        window_ = MakeWindow(bookPath_);
        // The spy is there before the page is asked for, so a quick load cannot be missed.
        QSignalSpy loaded(window_.get(), &ReaderWindow::pageLoaded);
        window_->ShowAsBookWants();
        window_->OpenStartPage();
        QVERIFY(WaitForLoad(loaded));
    }

    // Compares with the page initTestCase() opened, so it has to stay ahead of the tests that go
    // elsewhere.
    void showsTheBooksTitleAndStartPage()
    {
        const ReaderBook& book = window_->Book();
        const std::string start = book.StartPath();
        QVERIFY(!start.empty());
        // Where the book sets no title of its own, the window is named after the start page, whose
        // title is read from disk. An empty title is ruled out next, as two empty strings would
        // match.
        const QString title = book.Settings().Viewer.DefaultTitle()
                                ? TitleOnDisk(start)
                                : QString::fromStdString(book.Settings().Viewer.Title());
        QVERIFY(!title.isEmpty());
        QCOMPARE(window_->windowTitle(), title);
        QCOMPARE(ShownPath(), start);
        QCOMPARE(window_->View()->title(), TitleOnDisk(start));
    }

    void stylesAndPicturesComeFromTheBook()
    {
        // A page of the sample with a picture, opened by its path in capitals.
        std::string withPicture;
        // The page is known by its source on disk: the last HTML entry whose file has an img tag
        // is taken.
        for (const TResIdxEntry& entry : window_->Book().Entries())
            if (ExtractFileExt(entry.EntryName).starts_with(".htm") && SourceFile(entry.EntryName).contains(u"<img"))
                withPicture = entry.EntryName;
        QVERIFY2(!withPicture.empty(), "no sample page shows a picture");
        QSignalSpy loaded(window_.get(), &ReaderWindow::pageLoaded);
        // The book's paths are in lower case, so a request in capitals loads the page only if the
        // lookup folds the case.
        window_->OpenPage(UpperAscii(withPicture));
        QVERIFY(WaitForLoad(loaded));
        QCOMPARE(window_->View()->title(), TitleOnDisk(withPicture));
        // Counts the rules in the style sheets and not the sheets, since a link to a sheet that
        // failed to load can still be listed. The sheet may arrive after the page, hence the poll.
        QTRY_VERIFY_WITH_TIMEOUT(
            RunScript(window_->Page(),
                      QStringLiteral("Array.from(document.styleSheets).reduce((n, s) => n + s.cssRules.length, 0)"))
                    .toInt() > 0,
            5000);
        // A broken picture is complete but has a natural width of 0, so both are asked for. Until
        // they hold for each picture the script gives false, read as 0; after that, the number of
        // pictures.
        QTRY_VERIFY_WITH_TIMEOUT(
            RunScript(window_->Page(), QStringLiteral("Array.from(document.images).every(i => i.complete && "
                                                      "i.naturalWidth > 0) && document.images.length"))
                    .toInt() > 0,
            5000);
    }

    void tocClickOpensItsPage()
    {
        TocPanel* toc = window_->Toc();
        QVERIFY2(toc, "the sample book has no table of contents");
        // The panel must be on screen to be clicked. Setting the check opens it and leaves it
        // alone if it is open.
        window_->findChild<QAction*>(QStringLiteral("actionToc"))->setChecked(true);
        QVERIFY(window_->SidePanel()->isVisible());
        // The first entry with a page other than the one shown.
        QTreeWidgetItem* target = nullptr;
        std::string targetPath;
        // The path of an entry sits in the role after Qt::UserRole. It is folded because the path
        // shown is in lower case, and an entry without a page has an empty one.
        for (QTreeWidgetItemIterator it(toc); *it && !target; ++it) {
            const std::string path = LowerAscii((*it)->data(0, Qt::UserRole + 1).toString().toStdString());
            if (!path.empty() && path != ShownPath() && ExtractFileExt(path).starts_with(".htm")) {
                target = *it;
                targetPath = path;
            }
        }
        QVERIFY(target);
        // The click goes to a point in the viewport, so the entry must be scrolled there before
        // its rectangle is taken.
        toc->scrollToItem(target);
        QSignalSpy loaded(window_.get(), &ReaderWindow::pageLoaded);
        QTest::mouseClick(toc->viewport(), Qt::LeftButton, {}, toc->visualItemRect(target).center());
        QVERIFY(WaitForLoad(loaded));
        QCOMPARE(ShownPath(), targetPath);
        QCOMPARE(window_->View()->title(), TitleOnDisk(targetPath));
        Screenshot(QStringLiteral("reader-toc.png"));
    }

    void searchHitOpensTheRightPage()
    {
        const ReaderBook& book = window_->Book();
        // A word of at least seven letters that only one searchable page holds, asked for in capitals.
        std::map<std::string, QString> pages;
        // The text of each HTML page that can be searched, folded, keyed by its path. It is used
        // to choose the query and to know the one page that must answer it.
        for (const TResIdxEntry& entry : book.Entries())
            if (ReaderBook::IsSearchable(entry) && ExtractFileExt(entry.EntryName).starts_with(".htm"))
                pages[entry.EntryName] = VisibleTextOnDisk(entry.EntryName).toCaseFolded();
        QVERIFY(pages.size() >= 2);
        QString query;
        std::string expected;
        for (const auto& [path, text] : pages) {
            // The click has to lead to another page, or the load awaited below would prove little.
            if (path == ShownPath() || path == book.StartPath())
                continue;
            for (const QString& word : text.split(QRegularExpression(QStringLiteral("\\W+")), Qt::SkipEmptyParts)) {
                if (word.size() < 7)
                    continue;
                // Counts the pages that have the word anywhere, also inside a longer one. Exactly
                // one holder means that the search can have one result, whether it matches whole
                // words or parts.
                const auto holders = std::count_if(pages.begin(), pages.end(),
                                                   [&](const auto& page) { return page.second.contains(word); });
                if (holders == 1) {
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
        // Watches from before the typing, so that the answer to the Return key is caught.
        QSignalSpy finished(search, &SearchPanel::searchFinished);
        QTest::keyClicks(search->Edit(), query);
        QTest::keyClick(search->Edit(), Qt::Key_Return);
        QVERIFY(finished.wait(kLoadTimeout));
        // The first argument is the number of pages found, which has to agree with the rows
        // counted below.
        QCOMPARE(finished.takeFirst().at(0).toInt(), 1);
        QListWidget* results = search->Results();
        QCOMPARE(results->count(), 1);
        QCOMPARE(results->item(0)->text(), TitleOnDisk(expected));

        QSignalSpy loaded(window_.get(), &ReaderWindow::pageLoaded);
        QSignalSpy highlighted(window_.get(), &ReaderWindow::hitsHighlighted);
        QTest::mouseClick(results->viewport(), Qt::LeftButton, {}, results->visualItemRect(results->item(0)).center());
        QVERIFY(WaitForLoad(loaded));
        QCOMPARE(ShownPath(), expected);
        // wait() notices just the signals that come after it is called. If the marks were reported
        // during the load, the second condition finds them in the spy's list.
        QVERIFY(highlighted.wait(kLoadTimeout) || !highlighted.isEmpty());
        QVERIFY(highlighted.takeFirst().at(0).toInt() >= 1);
        const QString marked =
            RunScript(window_->Page(),
                      QStringLiteral(
                          "Array.from(document.querySelectorAll('mark.folivo-hit')).map(m => m.textContent).join('|')"))
                .toString();
        // The query was in capitals and the marks keep the page's spelling, so both are folded.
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
            // The same cut serves the text from disk and the text of the marks, so punctuation and
            // line breaks do not count as differences.
            return text.toCaseFolded().split(QRegularExpression(QStringLiteral("[^\\w]+")), Qt::SkipEmptyParts);
        };
        std::map<std::string, QString> texts;
        for (const TResIdxEntry& entry : book.Entries())
            if (ReaderBook::IsSearchable(entry) && ExtractFileExt(entry.EntryName).starts_with(".htm"))
                texts[entry.EntryName] = VisibleTextOnDisk(entry.EntryName);
        QString phrase;
        for (const auto& [path, text] : texts) {
            const QStringList words = wordsOf(text);
            // Needs two neighbours, so the loop stops one word short of the end, and a page with
            // fewer than two words gives none. The second word has at least four letters, to be
            // more telling than a pair of short words.
            for (qsizetype k = 0; k + 1 < words.size() && phrase.isEmpty(); ++k)
                if (words[k].size() == 1 && words[k + 1].size() >= 4)
                    phrase = words[k] + u' ' + words[k + 1];
        }
        QVERIFY2(!phrase.isEmpty(), "no phrase of the sample starts with a one-letter word");
        // The look-behind and look-ahead hold the phrase to whole words. With "a book" the page
        // text "a - book" matches, "via book" does not because of the "i" before the "a", and "a
        // books" does not because of the "s". The words were cut from folded text, so the case is
        // ignored here.
        const QRegularExpression onPage(
            QStringLiteral("(?<!\\w)") + phrase.section(u' ', 0, 0) + QStringLiteral("\\W+") +
                phrase.section(u' ', 1, 1) + QStringLiteral("(?!\\w)"),
            QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
        std::set<std::string> expected;
        for (const auto& [path, text] : texts)
            if (text.contains(onPage))
                expected.insert(path);
        QVERIFY(!expected.empty());

        SearchPanel* search = window_->Search();
        // The book's search has a key of its own, apart from find in the page.
        window_->activateWindow();
        // Without the active window the shortcut may not be delivered, so the test does not go on
        // before the window manager has agreed.
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        QTest::keyClick(window_.get(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(window_->SideTabs()->currentWidget(), search);
        QTRY_COMPARE(QApplication::focusWidget(), search->Edit());
        QSignalSpy finished(search, &SearchPanel::searchFinished);
        // Quoted and in capitals: the quotation marks make it a phrase, the capitals check that
        // case does not matter there either.
        QTest::keyClicks(search->Edit(), u'"' + phrase.toUpper() + u'"');
        QTest::keyClick(search->Edit(), Qt::Key_Return);
        QVERIFY(finished.wait(kLoadTimeout) || !finished.isEmpty());
        QListWidget* results = search->Results();
        std::set<std::string> found;
        for (int row = 0; row < results->count(); ++row)
            found.insert(results->item(row)->data(Qt::UserRole + 1).toString().toStdString());
        // The index may hold text files and others besides; the expected set has HTML pages alone,
        // so the two are brought to the same ground.
        std::erase_if(found, [](const std::string& path) { return !ExtractFileExt(path).starts_with(".htm"); });
        QCOMPARE(found, expected);

        // The set is sorted, so this is the same page in each run.
        const std::string target = *expected.begin();
        QListWidgetItem* item = nullptr;
        for (int row = 0; row < results->count() && !item; ++row)
            if (results->item(row)->data(Qt::UserRole + 1).toString().toStdString() == target)
                item = results->item(row);
        QVERIFY(item);
        results->scrollToItem(item);
        QSignalSpy loaded(window_.get(), &ReaderWindow::pageLoaded);
        QSignalSpy highlighted(window_.get(), &ReaderWindow::hitsHighlighted);
        QTest::mouseClick(results->viewport(), Qt::LeftButton, {}, results->visualItemRect(item).center());
        QVERIFY(WaitForLoad(loaded));
        QCOMPARE(ShownPath(), target);
        QVERIFY(highlighted.wait(kLoadTimeout) || !highlighted.isEmpty());
        const int count = highlighted.takeFirst().at(0).toInt();
        int onDisk = 0;
        for (QRegularExpressionMatchIterator it = onPage.globalMatch(texts[target]); it.hasNext(); it.next())
            ++onDisk;
        // The reader reports one hit for each time the phrase stands on the page, not one for each
        // word.
        QCOMPARE(count, onDisk);
        // Everything marked, put together, is the phrase that many times.
        const QString marked =
            RunScript(window_->Page(),
                      QStringLiteral(
                          "Array.from(document.querySelectorAll('mark.folivo-hit')).map(m => m.textContent).join('')"))
                .toString();
        // Compares what the marks cover with the phrase itself. A single letter marked inside some
        // other word would show up here as extra text.
        QCOMPARE(wordsOf(marked).join(u' '), QStringList(count, phrase).join(u' '));
        Screenshot(QStringLiteral("reader-search-phrase.png"));
    }

    void missingPagesSayTheyAreNotInTheBook()
    {
        QSignalSpy loaded(window_.get(), &ReaderWindow::pageLoaded);
        window_->OpenPage("chapters\\no-such-page.html");
        QVERIFY(WaitForLoad(loaded));
        // The reader answers an unknown path with a page of its own and reports it as loaded, so
        // the title is what tells it from a real one.
        QCOMPARE(window_->View()->title(), QStringLiteral("Page not in this book"));
        // The reader goes on: back to the start page.
        QSignalSpy again(window_.get(), &ReaderWindow::pageLoaded);
        window_->OpenStartPage();
        QVERIFY(WaitForLoad(again));
        QCOMPARE(ShownPath(), window_->Book().StartPath());
    }

    void filesOfTheDiskAreRefused()
    {
        // The address before the attempt; a refusal must leave the view where it is.
        const QUrl shown = window_->View()->url();
        const QString disk =
            QStringLiteral("file://") + qEnvironmentVariable("FOLIVO_E2E_SOURCE") + QStringLiteral("/index.html");
        window_->Page()->load(QUrl(disk));
        // There may be no signal for something that does not happen, so time is given for a wrong
        // load to show itself.
        QTest::qWait(1500);
        QCOMPARE(window_->View()->url(), shown);
        // Nor may a page of the book pull a picture from the disk, even one the book holds too.
        QString picture;
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(qEnvironmentVariable("FOLIVO_E2E_SOURCE").toStdString()))
            if (entry.path().extension() == ".png")
                picture = QString::fromStdString(entry.path().string());
        QVERIFY2(!picture.isEmpty(), "the sample has no .png picture");
        // The script block keeps its constant to itself, and the 1 at the end is a value the call
        // can hand back, which a DOM node is not.
        RunScript(window_->Page(), QStringLiteral("{ const i = document.createElement('img'); i.id = 'disk';"
                                                  "i.src = 'file://%1'; document.body.appendChild(i); } 1")
                                       .arg(picture));
        QTest::qWait(1500);
        // A picture that was held back has no size, so its natural width is 0.
        QCOMPARE(RunScript(window_->Page(), QStringLiteral("document.getElementById('disk').naturalWidth")).toInt(), 0);
    }

    void webAndMailLinksLeaveTheReader()
    {
        // Links recorded by earlier tests would upset the counts and the indexes below.
        externalLinks_.clear();
        const QUrl shown = window_->View()->url();
        // A link put at the top of the page and clicked with the mouse, as a reader would.
        for (const char* href : {"https://www.example.org/x", "mailto:someone@example.org"}) {
            const qsizetype before = externalLinks_.size();
            // Lays the link over the top left corner, fixed and above the page's own content, so
            // that a click at a known point hits it wherever the page is scrolled.
            RunScript(
                window_->Page(),
                QStringLiteral(
                    "{ const a = document.createElement('a'); a.href = '%1'; a.textContent = 'outside';"
                    "a.style = "
                    "'position:fixed;left:0;top:0;width:200px;height:60px;display:block;z-index:99;background:#ff0';"
                    "document.body.appendChild(a); } 1")
                    .arg(QLatin1String(href)));
            // Apart in time and place, so that the two clicks do not make a double click.
            QTest::qWait(800);
            // Mouse events go to the widget that takes the view's input. The first click is at x
            // 40 and the second at x 100, within the 200 pixels of the link.
            QTest::mouseClick(window_->View()->focusProxy(), Qt::LeftButton, {}, QPoint(40 + 60 * int(before), 30));
            QTRY_COMPARE_WITH_TIMEOUT(externalLinks_.size(), before + 1, 5000);
            // Takes the link away again, so that the next one is the only one under the mouse. The
            // selector goes by the style attribute, which the script gave it.
            RunScript(window_->Page(),
                      QStringLiteral("document.querySelectorAll('a[style]').forEach(a => a.remove()); 1"));
        }
        QCOMPARE(externalLinks_.size(), 2);
        QCOMPARE(externalLinks_[0], QUrl(QStringLiteral("https://www.example.org/x")));
        QCOMPARE(externalLinks_[1], QUrl(QStringLiteral("mailto:someone@example.org")));
        QCOMPARE(window_->View()->url(), shown);
    }

    void bookmarksAreKeptForTheBook()
    {
        const std::string here = ShownPath();
        BookmarkPanel* panel = window_->Bookmarks();
        // The test measures the growth, so bookmarks from earlier do not disturb it.
        const size_t before = panel->Store().Items().size();
        QSignalSpy added(window_.get(), &ReaderWindow::bookmarkAdded);
        window_->findChild<QAction*>(QStringLiteral("actionAddBookmark"))->trigger();
        QVERIFY(added.wait(kLoadTimeout) || !added.isEmpty());
        QCOMPARE(window_->SideTabs()->currentWidget(), panel);
        QCOMPARE(panel->Store().Items().size(), before + 1);
        // New bookmarks are added at the end, which makes the old count the row of the new one in
        // the click below.
        QCOMPARE(panel->Store().Items().back().path, here);
        QCOMPARE(panel->List()->count(), int(before + 1));
        // Kept in the settings under the book's ID.
        QSettings settings(settingsDir_.filePath(QStringLiteral("reader.conf")), QSettings::IniFormat);
        // Reads the settings file through a store of its own, to see that the bookmark has been
        // kept and is filed under this book.
        QCOMPARE(BookmarkStore(settings, window_->Book().Settings().About.BookId()).Items().size(), before + 1);

        window_->OpenPage("no-such-page.html");
        QSignalSpy loaded(window_.get(), &ReaderWindow::pageLoaded);
        QListWidgetItem* item = panel->List()->item(int(before));
        QTest::mouseClick(panel->List()->viewport(), Qt::LeftButton, {}, panel->List()->visualItemRect(item).center());
        QTRY_COMPARE_WITH_TIMEOUT(ShownPath(), here, kLoadTimeout);
    }

    void aboutBoxShowsTheBooksInformation()
    {
        const AboutInfo& about = window_->Book().Settings().About;
        QString shown;
        // trigger() must have shown and closed the box by the time it returns, as `shown` is
        // checked straight after. The timer runs inside the dialog's event loop, and accept()
        // there is what lets trigger() come back.
        QTimer::singleShot(500, this, [&] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (widget->objectName() == QLatin1String("aboutDialog") && widget->isVisible()) {
                    for (const QLabel* label : widget->findChildren<QLabel*>())
                        shown += label->text() + u'\n';
                    Screenshot(QStringLiteral("reader-about.png"));
                    static_cast<QDialog*>(widget)->accept();
                }
        });
        window_->findChild<QAction*>(QStringLiteral("actionAbout"))->trigger();
        // The labels hold marked-up text, so an author "A & B" stands there as "A &amp; B" and is
        // looked for in that form. A field the book leaves empty passes.
        for (const std::string& field : {about.Author(), about.BookId(), about.EMail(), about.CopyRight()})
            QVERIFY2(shown.contains(QString::fromStdString(field).toHtmlEscaped()),
                     qPrintable(QString::fromStdString(field)));
        // The captions come from the window's own texts, so the test holds in whichever language
        // the reader shows.
        for (const char* key : {"bkAuthorName", "bkHomePage", "bkeMail", "bkCopyRight", "bkBuildTime", "MSG_BOOK_SN"})
            QVERIFY(shown.contains(QString::fromStdString(window_->Texts().Message(key))));
    }

    void copyIsRefusedWhenTheBookForbidsIt()
    {
        QVERIFY2(!window_->Switches().copy, "the sample book is expected to forbid copying (AllowCopy 0)");
        // No menu, toolbar or page menu offers copying.
        QVERIFY(!window_->findChild<QAction*>(QStringLiteral("actionCopy")));
        const QString copyText = QString::fromStdString(window_->Texts().Message("RM_COPY"));
        // Made without a parent, so the pointer owns the menu and deletes it at the end of the
        // test.
        std::unique_ptr<QMenu> pageMenu(window_->CreatePageMenu(nullptr));
        std::vector<QAction*> offered = AllMenuActions(window_->menuBar()->actions());
        const std::vector<QAction*> inPageMenu = AllMenuActions(pageMenu->actions());
        offered.insert(offered.end(), inPageMenu.begin(), inPageMenu.end());
        // The loop below would pass on an empty list, so there must be a fair number of actions to
        // look through.
        QVERIFY(offered.size() > 5);
        // The ampersand marks the shortcut letter: "&Copy" has to be read as "Copy" to be
        // recognised.
        for (QAction* action : offered)
            QVERIFY2(action->text().remove(u'&') != copyText, qPrintable(action->text()));

        // Neither the keyboard nor the page's own copy command reach the clipboard.
        TryToCopy(*window_);
        // A copy could reach the clipboard late, so the test waits before it calls the clipboard
        // unchanged.
        QTest::qWait(1000);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("sentinel"));
        // Both attempts to select must have come to nothing, not just the copying.
        QVERIFY(window_->Page()->selectedText().isEmpty());
    }

    void copyWorksWhenTheBookAllowsIt()
    {
        // The same book with AllowCopy set in its MenuOption record: the
        // steps that copied nothing above now copy the page's text, which
        // shows that they would have caught a leak.
        QTemporaryDir dir;
        // The change is made in a copy in a temporary folder; the other tests still need the book
        // with copying off.
        const QString copy = dir.filePath(QStringLiteral("copyable"));
        QVERIFY(QFile::copy(bookPath_, copy));
        {
            // The braces end the life of the stream before the window opens the file, so the new
            // bytes are written out and the file is free.
            FileStream file(copy.toStdString(), FileStream::Mode::ReadWrite);
            TResFileAccess access(file);
            // The index has to be read before an entry can be looked up in it; 0 means that none
            // was found.
            QVERIFY(access.ReadIndex() != 0);
            // Print, copy and view source on.
            file.SetPosition(access.Index().FindEntry(entry::MenuOption).DataOffset + 1);
            const uint8_t on[3] = {1, 1, 1};
            file.Write(on, 3);
        }
        // Puts the sample window out of the way, so that activation and the keys go to the new
        // one.
        window_->hide();
        std::unique_ptr<ReaderWindow> window = MakeWindow(copy);
        QVERIFY(window->Switches().copy);
        // The actions exist in the window when the book allows them, in contrast to the test
        // above, where actionCopy could not be found.
        for (const char* name : {"actionCopy", "actionPrint", "actionViewSource"})
            QVERIFY2(window->findChild<QAction*>(QLatin1String(name)), name);
        QSignalSpy loaded(window.get(), &ReaderWindow::pageLoaded);
        window->ShowAsBookWants();
        window->OpenStartPage();
        QVERIFY(WaitForLoad(loaded));

        TryToCopy(*window);
        // The first sixteen characters of the page's text are enough to know it by. The clipboard
        // is simplified below, since line breaks there differ from those in the file.
        const QString opening = VisibleTextOnDisk(window->Book().StartPath()).left(16);
        QVERIFY(!opening.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(QGuiApplication::clipboard()->text().simplified().contains(opening), 5000);

        // View source shows the page as the book holds it.
        window->findChild<QAction*>(QStringLiteral("actionViewSource"))->trigger();
        auto* source = window->findChild<QPlainTextEdit*>(QStringLiteral("sourceText"));
        QVERIFY(source);
        // Compared with the file on disk in full, so a page changed for display, by added scripts
        // for example, would be noticed.
        QCOMPARE(source->toPlainText(), SourceFile(window->Book().StartPath()));
        // Closes the window on the copied book before the sample window returns, and before the
        // temporary folder is removed.
        window.reset();
        window_->show();
    }

private:
    // The book of e2e-files/: files of every kind, a long page, a long table of contents.
    ReaderWindow& FilesWindow()
    {
        // Opens the book at the first call and returns the same window after that, so pages,
        // bookmarks and searches carry over between tests. After files_.reset() the next call
        // starts afresh.
        if (!files_) {
            files_ = MakeWindow(qEnvironmentVariable("FOLIVO_E2E_FILES_BOOK"));
            QSignalSpy loaded(files_.get(), &ReaderWindow::pageLoaded);
            files_->ShowAsBookWants();
            files_->OpenStartPage();
            // A helper that returns a reference cannot report a failed check, so the result is
            // left aside; most tests open a page with Open() next, which does report it.
            loaded.wait(kLoadTimeout);
        }
        // A test may have closed the window or opened another over it, so it is shown and
        // activated at each call.
        files_->show();
        files_->activateWindow();
        return *files_;
    }

    // Opens a page and says whether it really loaded: the third argument of pageLoaded is the
    // success of the load. The wait needs a signal sent after OpenPage() has returned, and false
    // also stands for a load that took too long.
    bool Open(ReaderWindow& window, const std::string& path)
    {
        QSignalSpy loaded(&window, &ReaderWindow::pageLoaded);
        window.OpenPage(path);
        return loaded.wait(kLoadTimeout) && loaded.last().at(2).toBool();
    }

    // The raw bytes of a file the book was built from, with no decoding, for comparing what the
    // reader hands out. A file that cannot be read gives an empty array.
    QByteArray FilesSourceBytes(const QString& name)
    {
        QFile file(qEnvironmentVariable("FOLIVO_E2E_FILES_SOURCE") + u'/' + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    // The first test on the files book, so it sees the contents as they are when the window opens.
    // A test put before it could leave the tree scrolled or another entry chosen.
    void tocOpensAtTheTopWithTheStartPageSelected()
    {
        window_->hide();
        ReaderWindow& window = FilesWindow();
        TocPanel* toc = window.Toc();
        QVERIFY(toc && toc->isVisible());
        // If the whole tree fitted into the panel, the scroll bar would be at 0 in any case and
        // the next check would say nothing.
        QVERIFY2(toc->verticalScrollBar()->maximum() > 0, "the table of contents is expected to need scrolling");
        QCOMPARE(toc->verticalScrollBar()->value(), 0);
        QVERIFY(toc->currentItem());
        QCOMPARE(LowerAscii(toc->currentItem()->data(0, Qt::UserRole + 1).toString().toStdString()),
                 window.Book().StartPath());
        // The title as the reader sees it; the book keeps it decoded, as Auto TOC read it.
        QCOMPARE(toc->currentItem()->text(0), QStringLiteral("Files \u2014 a test book <one>"));
        const auto& entries = window.Book().Toc();
        // Looks at the stored entry as well as at the tree. It must hold the dash and the angle
        // brackets themselves, not their character references, or the tree alone might be doing
        // the decoding.
        QVERIFY(std::any_of(entries.begin(), entries.end(),
                            [](const TocEntry& e) { return e.Title == "Files \u2014 a test book <one>"; }));
        Screenshot(QStringLiteral("reader-toc-at-start.png"));
    }

    void bookmarkReturnsToItsPlace()
    {
        ReaderWindow& window = FilesWindow();
        QVERIFY(Open(window, "long.html"));
        RunScript(window.Page(), QStringLiteral("document.getElementById('part-5').scrollIntoView(); 1"));
        // The heading of part 5 lies well down the page, so more than 500 pixels means that the
        // scroll has happened.
        QTRY_VERIFY_WITH_TIMEOUT(RunScript(window.Page(), QStringLiteral("window.scrollY")).toInt() > 500, 5000);
        QSignalSpy added(&window, &ReaderWindow::bookmarkAdded);
        window.findChild<QAction*>(QStringLiteral("actionAddBookmark"))->trigger();
        QVERIFY(added.wait(kLoadTimeout) || !added.isEmpty());
        const Bookmark& mark = window.Bookmarks()->Store().Items().back();
        QCOMPARE(mark.path, std::string("long.html"));
        // The bookmark keeps the id of the section and not a number of pixels, so the place can be
        // found again in a window of another size.
        QCOMPARE(mark.anchor, std::string("part-5"));
        // Named after the section in view, not the page.
        QCOMPARE(mark.title, QStringLiteral("Section 5"));
        // A bit further down, in the same section: the section's place, marked already.
        const size_t marked = window.Bookmarks()->Store().Items().size();
        RunScript(window.Page(), QStringLiteral("window.scrollBy(0, 200); 1"));
        // The heading sat at the top and the page moved on by 200, so it should be near -200; -100
        // leaves room for a first position that was a little lower.
        QTRY_VERIFY_WITH_TIMEOUT(
            RunScript(window.Page(), QStringLiteral("document.getElementById('part-5').getBoundingClientRect().top"))
                    .toDouble() < -100,
            5000);
        // Forgets the signal of the first bookmark, so that the next check waits for the second
        // attempt.
        added.clear();
        window.findChild<QAction*>(QStringLiteral("actionAddBookmark"))->trigger();
        // The signal comes even where the place is marked already; the unchanged count tells that
        // no second bookmark was stored.
        QVERIFY(added.wait(kLoadTimeout) || !added.isEmpty());
        QCOMPARE(window.Bookmarks()->Store().Items().size(), marked);
        // Renamed in place with F2.
        QListWidget* marks = window.Bookmarks()->List();
        // The new bookmark is in the last row. The row must be current and the list must have the
        // focus for F2 to start editing it.
        marks->setCurrentRow(marks->count() - 1);
        marks->setFocus();
        QTest::keyClick(marks, Qt::Key_F2);
        QLineEdit* editor = marks->findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("Where I stopped"));
        QTest::keyClick(editor, Qt::Key_Return);
        // The new title has to reach the store and not stop at the text of the row, which is
        // checked after it.
        QTRY_COMPARE_WITH_TIMEOUT(window.Bookmarks()->Store().Items().back().title, QStringLiteral("Where I stopped"),
                                  5000);
        QCOMPARE(marks->item(marks->count() - 1)->text(), QStringLiteral("Where I stopped"));
        Screenshot(QStringLiteral("reader-bookmark-renamed.png"));

        // Goes to another page first; from long.html itself the click might just scroll, and no
        // load would follow.
        QVERIFY(Open(window, window.Book().StartPath()));
        QListWidget* list = window.Bookmarks()->List();
        QSignalSpy loaded(&window, &ReaderWindow::pageLoaded);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(list->count() - 1)).center());
        QVERIFY(WaitForLoad(loaded));
        QCOMPARE(window.CurrentPath(), std::string("long.html"));
        // Near the top edge, up to 40 pixels above or below. Polled, because the page scrolls to
        // the place some time after it has loaded.
        QTRY_VERIFY_WITH_TIMEOUT(
            std::abs(RunScript(window.Page(),
                               QStringLiteral("document.getElementById('part-5').getBoundingClientRect().top"))
                         .toDouble()) < 40,
            5000);
        QVERIFY(RunScript(window.Page(), QStringLiteral("window.scrollY")).toInt() > 500);
    }

    // A contents entry that names a place ("long.html#part-5") opens its
    // page there; another place on the page shown moves there in place.
    void tocEntryOpensItsPlaceOnThePage()
    {
        ReaderWindow& window = FilesWindow();
        QVERIFY(Open(window, window.Book().StartPath()));
        TocPanel* toc = window.Toc();
        QVERIFY(toc);
        window.findChild<QAction*>(QStringLiteral("actionToc"))->setChecked(true);
        // Finds an entry by its exact title at any depth of the tree, or gives nullptr, which the
        // check below turns into a clear message.
        const auto item = [toc](const QString& title) {
            const QList<QTreeWidgetItem*> found = toc->findItems(title, Qt::MatchExactly | Qt::MatchRecursive);
            return found.isEmpty() ? nullptr : found.first();
        };
        // How far the element is from the top edge of the view, in pixels: about 0 once the page
        // has been scrolled to it, negative when it lies above.
        const auto top = [&window](const char* id) {
            return RunScript(window.Page(), QStringLiteral("document.getElementById('%1').getBoundingClientRect().top")
                                                .arg(QLatin1String(id)))
                .toDouble();
        };
        QTreeWidgetItem* five = item(QStringLiteral("Part five"));
        QTreeWidgetItem* two = item(QStringLiteral("Part two"));
        QVERIFY2(five && two, "run_e2e.sh adds the two entries with a place to the files book");
        // The place is part of the path kept with the entry, behind the "#".
        QCOMPARE(five->data(0, Qt::UserRole + 1).toString(), QStringLiteral("long.html#part-5"));

        toc->scrollToItem(five);
        QSignalSpy loaded(&window, &ReaderWindow::pageLoaded);
        QTest::mouseClick(toc->viewport(), Qt::LeftButton, {}, toc->visualItemRect(five).center());
        QVERIFY(WaitForLoad(loaded));
        QCOMPARE(window.CurrentPath(), std::string("long.html"));
        QTRY_VERIFY_WITH_TIMEOUT(std::abs(top("part-5")) < 40, 5000);
        QVERIFY(RunScript(window.Page(), QStringLiteral("window.scrollY")).toInt() > 500);
        QCOMPARE(toc->currentItem(), five); // the entry chosen stays marked, not the page's first
        Screenshot(QStringLiteral("reader-toc-place.png"));

        // The page stays; the view moves to the other place on it.
        RunScript(window.Page(), QStringLiteral("window.kept = 1; 1"));
        toc->scrollToItem(two);
        QTest::mouseClick(toc->viewport(), Qt::LeftButton, {}, toc->visualItemRect(two).center());
        QTRY_VERIFY_WITH_TIMEOUT(std::abs(top("part-2")) < 40, 5000);
        QCOMPARE(window.CurrentPath(), std::string("long.html"));
        QCOMPARE(RunScript(window.Page(), QStringLiteral("window.kept")).toInt(), 1);
        QCOMPARE(toc->currentItem(), two);
    }

    // A search without accents finds and marks the words written with them.
    void searchIgnoresAccentsAndMarksTheWordsAsWritten()
    {
        ReaderWindow& window = FilesWindow();
        // Begins on another page than long.html, so the click on the result has a load to wait
        // for.
        QVERIFY(Open(window, window.Book().StartPath()));
        SearchPanel* search = window.Search();
        window.findChild<QAction*>(QStringLiteral("actionSearch"))->trigger();
        QSignalSpy finished(search, &SearchPanel::searchFinished);
        search->Search(QStringLiteral("CAFE naive strasse"));
        // Answers may come from an index that is still growing. Once the index is complete the
        // list is polled, because the search may be answered anew for the pages added since.
        QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty() && search->IndexComplete(), kLoadTimeout);
        QTRY_COMPARE_WITH_TIMEOUT(search->Results()->count(), 1, kLoadTimeout);
        QCOMPARE(search->Results()->item(0)->data(Qt::UserRole + 1).toString(), QStringLiteral("long.html"));
        QSignalSpy highlighted(&window, &ReaderWindow::hitsHighlighted);
        QSignalSpy loaded(&window, &ReaderWindow::pageLoaded);
        QTest::mouseClick(search->Results()->viewport(), Qt::LeftButton, {},
                          search->Results()->visualItemRect(search->Results()->item(0)).center());
        QVERIFY(WaitForLoad(loaded));
        QVERIFY(highlighted.wait(kLoadTimeout) || !highlighted.isEmpty());
        // Three words, each found once, give three marks.
        QCOMPARE(highlighted.takeFirst().at(0).toInt(), 3);
        // The marks come in the order of the page and keep its letters. "strasse" has seven
        // letters and "Straße" six, so the marking cannot simply count letters of the query.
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
        // The counts are compared as exact numbers, so the whole book has to be in the index
        // first.
        QTRY_VERIFY_WITH_TIMEOUT(search->IndexComplete(), kLoadTimeout);
        // Runs one search and returns its rows as the path and the count shown. The spy is made
        // anew for each query, so an answer to the one before is not taken for this one.
        auto rows = [search](const QString& query) {
            QSignalSpy finished(search, &SearchPanel::searchFinished);
            search->Search(query);
            // Tells a search that was never answered from one that found nothing, which returns an
            // empty list.
            if (!finished.wait(kLoadTimeout) && finished.isEmpty())
                return QStringList {QStringLiteral("no answer")};
            QStringList shown;
            for (int row = 0; row < search->Results()->count(); ++row)
                shown.push_back(search->Results()->item(row)->data(Qt::UserRole + 1).toString() + u' ' +
                                search->Results()->item(row)->data(Qt::UserRole + 6).toString());
            return shown;
        };
        // "paragraph 7" stands in eight sections of the long page; the title says "long page".
        QCOMPARE(rows(QStringLiteral("\"paragraph 7\"")), QStringList {QStringLiteral("long.html 8 hits")});
        // One hit is written "1 hit" and several "8 hits"; the two queries cover both forms.
        QCOMPARE(rows(QStringLiteral("quince")), QStringList {QStringLiteral("index.html 1 hit")});
        // Eight pixels from the left and half way down is on the box itself; the widget may be
        // much wider than its label, and its middle need not take clicks.
        QTest::mouseClick(search->TitlesOnly(), Qt::LeftButton, {}, QPoint(8, search->TitlesOnly()->height() / 2));
        QVERIFY(search->TitlesOnly()->isChecked());
        // The phrase stands in the text of long.html but not in its title, so nothing is left.
        QCOMPARE(rows(QStringLiteral("\"paragraph 7\"")), QStringList {});
        // Its title names it; the count is still the page's (title, heading, 96 paragraphs).
        QCOMPARE(rows(QStringLiteral("long")), QStringList {QStringLiteral("long.html 98 hits")});
        Screenshot(QStringLiteral("reader-search-titles.png"));
        // Takes the tick out again: the next test needs "marmalade" to be found in the text of a
        // page.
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
        // Keys are added to what the box holds, so the query of an earlier test is cleared first.
        search->Edit()->clear();
        QTest::keyClicks(search->Edit(), QStringLiteral("marmalade"));
        QTest::keyClick(search->Edit(), Qt::Key_Return);
        QVERIFY(finished.wait(kLoadTimeout) || !finished.isEmpty());
        search->Edit()->clear();
        QTest::keyClicks(search->Edit(), QStringLiteral("quin")); // typed, never asked for in full
        search->Search(QStringLiteral("section"));
        // Waits for the answers to both searches, so that the history is in its final order when
        // the menu is read.
        QTRY_VERIFY_WITH_TIMEOUT(finished.size() >= 2, kLoadTimeout);
        QVERIFY(search->History()->isEnabled());
        QMenu* menu = search->History()->menu();
        // Must be set before the click: while the menu is open mouseClick() may not return, and
        // then nothing below could close it. With the menu as context the timer is dropped if the
        // menu goes first.
        QTimer::singleShot(300, menu, [menu] {
            Screenshot(QStringLiteral("reader-search-history.png"));
            menu->close();
        });
        QTest::mouseClick(search->History(), Qt::LeftButton);
        QStringList offered;
        for (QAction* action : menu->actions())
            offered.push_back(action->text());
        // Newest first: "section" was asked for after "marmalade". Searches of earlier tests may
        // follow, so two entries are compared.
        QCOMPARE(offered.mid(0, 2), (QStringList {QStringLiteral("section"), QStringLiteral("marmalade")}));
        QVERIFY(!offered.contains(QStringLiteral("quin")));
        finished.clear();
        // Triggers the older of the two. It fills the box, searches at once and becomes the newest
        // entry, which is why the stored history has it at the front.
        menu->actions().at(1)->trigger();
        QCOMPARE(search->Edit()->text(), QStringLiteral("marmalade"));
        QVERIFY(finished.wait(kLoadTimeout) || !finished.isEmpty());
        QCOMPARE(search->Results()->count(), 1);
        // Kept with the book's other state, for the next time it is opened.
        QSettings settings(settingsDir_.filePath(QStringLiteral("reader.conf")), QSettings::IniFormat);
        QCOMPARE(ReaderState(settings, window.Book().Settings().About.BookId()).SearchHistory().front(),
                 QStringLiteral("marmalade"));
    }

    // The contents: the root named after the book, the entry of the page
    // shown found again, everything opened and closed at once.
    void contentsSyncExpandAndCollapse()
    {
        ReaderWindow& window = FilesWindow();
        TocPanel* toc = window.Toc();
        QVERIFY(toc);
        // The book has a single root, and the other entries hang below it.
        QCOMPARE(toc->topLevelItemCount(), 1);
        QCOMPARE(toc->topLevelItem(0)->text(0), window.windowTitle());

        QVERIFY(Open(window, "more\\page-07.html"));
        // Folds the tree up, so that the synchronising has branches to open again; the root stays
        // open, or the panel would show just one line.
        toc->CollapseAllAction()->trigger();
        QVERIFY(toc->topLevelItem(0)->isExpanded());
        // Moves the selection away from the page's entry, so that finding it current afterwards is
        // the work of the action.
        toc->setCurrentItem(toc->topLevelItem(0));
        window.findChild<QAction*>(QStringLiteral("actionSyncToc"))->trigger();
        QCOMPARE(window.SideTabs()->currentWidget(), toc);
        QVERIFY(toc->currentItem());
        QCOMPARE(toc->currentItem()->data(0, Qt::UserRole + 1).toString().toLower(),
                 QStringLiteral("more\\page-07.html"));
        // Goes up from the entry to the root; one closed branch on the way would hide the entry.
        for (QTreeWidgetItem* parent = toc->currentItem()->parent(); parent; parent = parent->parent())
            QVERIFY(parent->isExpanded());
        // Open branches are not enough: the entry must also have been scrolled into the visible
        // part.
        QVERIFY(toc->viewport()->rect().contains(toc->visualItemRect(toc->currentItem()).center()));

        toc->ExpandAllAction()->trigger();
        // Entries without children have nothing to open, so they are left out of the check.
        for (QTreeWidgetItemIterator it(toc); *it; ++it)
            QVERIFY((*it)->childCount() == 0 || (*it)->isExpanded());
        Screenshot(QStringLiteral("reader-toc-synced.png"));
        toc->CollapseAllAction()->trigger();
        // After folding, an entry may be open just if it has children and no parent, which means
        // the root.
        for (QTreeWidgetItemIterator it(toc); *it; ++it)
            QCOMPARE((*it)->isExpanded(), (*it)->childCount() > 0 && !(*it)->parent());
    }

    // F11 fills the screen and gives the window back; the page menu copies a link to the place in view.
    void fullScreenAndCopyLink()
    {
        ReaderWindow& window = FilesWindow();
        QAction* full = window.findChild<QAction*>(QStringLiteral("actionFullScreen"));
        QVERIFY(full);
        QCOMPARE(full->shortcut(), QKeySequence(Qt::Key_F11));
        full->trigger();
        // The window manager carries out the change in its own time, so the state is polled in
        // both directions.
        QTRY_VERIFY_WITH_TIMEOUT(window.isFullScreen(), 5000);
        full->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!window.isFullScreen(), 5000);

        QVERIFY(Open(window, "long.html"));
        // Scrolls to a known section, whose id has to turn up in the copied link.
        RunScript(window.Page(), QStringLiteral("document.getElementById('part-5').scrollIntoView(); 1"));
        QTRY_VERIFY_WITH_TIMEOUT(RunScript(window.Page(), QStringLiteral("window.scrollY")).toInt() > 500, 5000);
        QGuiApplication::clipboard()->setText(QStringLiteral("sentinel"));
        std::unique_ptr<QMenu> menu(window.CreatePageMenu(&window));
        // findChild() sees just the objects that belong to the menu. An action owned by the window
        // can be listed in the menu without being its child, so the list of actions is gone
        // through as well.
        QAction* copyLink = menu->findChild<QAction*>(QStringLiteral("actionCopyLink"));
        if (!copyLink)
            for (QAction* action : menu->actions())
                if (action->objectName() == QLatin1String("actionCopyLink"))
                    copyLink = action;
        QVERIFY(copyLink);
        copyLink->trigger();
        // The link has the book's scheme, the page and the section in view. It may be copied
        // although this book forbids copying its text, since the address is not the text.
        QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::clipboard()->text(), QStringLiteral("book://ebook/long.html#part-5"),
                                  5000);
    }

    // The keyword index names the book's titles and headings; typing
    // filters it, Return opens the heading's place.
    void keywordIndexOpensTheHeadingsPlace()
    {
        ReaderWindow& window = FilesWindow();
        QVERIFY(Open(window, window.Book().StartPath()));
        // Opens the side panel, because the tab clicked below has to be visible.
        window.findChild<QAction*>(QStringLiteral("actionToc"))->setChecked(true);
        KeywordPanel* keywords = window.Keywords();
        QTabBar* tabs = window.SideTabs()->tabBar();
        // -1 would mean that the panel is not among the tabs, and the rectangle of such a tab
        // could not be clicked.
        const int tab = window.SideTabs()->indexOf(keywords);
        QVERIFY(tab >= 0);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
        QCOMPARE(window.SideTabs()->currentWidget(), keywords);
        // The keywords are taken once the pages have been read, so the index is awaited before the
        // list.
        QTRY_VERIFY_WITH_TIMEOUT(window.Search()->IndexComplete(), kLoadTimeout);
        // Waits until the status line no longer shows an en dash, the sign used here for a list
        // that is not filled yet.
        QTRY_VERIFY_WITH_TIMEOUT(
            !keywords->findChild<QLabel*>(QStringLiteral("keywordStatus"))->text().contains(u'\u2013'), kLoadTimeout);
        const QStringList all = ListTexts(keywords->List());
        QVERIFY(all.contains(QStringLiteral("A long page")));
        QVERIFY(all.contains(QStringLiteral("Section 8")));
        // The entries come in order, so section 2 has to stand before section 8.
        QVERIFY(all.indexOf(QStringLiteral("Section 2")) < all.indexOf(QStringLiteral("Section 8")));

        keywords->Edit()->setFocus();
        QTest::keyClicks(keywords->Edit(), QStringLiteral("SECTION 5"));
        // Typing in capitals must find the heading and make it the current row, as Return opens
        // that row.
        QCOMPARE(keywords->List()->currentIndex().data().toString(), QStringLiteral("Section 5"));
        Screenshot(QStringLiteral("reader-keywords.png"));
        QSignalSpy loaded(&window, &ReaderWindow::pageLoaded);
        QTest::keyClick(keywords->Edit(), Qt::Key_Return);
        QVERIFY(WaitForLoad(loaded));
        QCOMPARE(window.CurrentPath(), std::string("long.html"));
        // The heading itself is at the top of the view, so Return led to the place and not just to
        // the page.
        QTRY_VERIFY_WITH_TIMEOUT(
            std::abs(RunScript(window.Page(),
                               QStringLiteral("document.getElementById('part-5').getBoundingClientRect().top"))
                         .toDouble()) < 40,
            5000);
    }

    void fetchReadsABookFile()
    {
        ReaderWindow& window = FilesWindow();
        QVERIFY(Open(window, window.Book().StartPath()));
        // The file as it went into the book, to be compared with the body the page receives.
        const QByteArray json = FilesSourceBytes(QStringLiteral("data.json"));
        QVERIFY(!json.isEmpty());
        // Run by the page itself (its own script world), as a book's script would; the answer goes into the DOM.
        auto pageFetch = [&](const QString& call) {
            RunScript(window.Page(),
                      QStringLiteral(
                          "delete document.body.dataset.fetched; { const s = document.createElement('script'); "
                          "s.textContent = \""
                          "%1.then(r => r.text().then(t => document.body.dataset.fetched = "
                          "[r.ok, r.status, r.headers.get('content-type'), t, r.url].join('|')),"
                          " e => document.body.dataset.fetched = 'failed: ' + e);\"; document.head.appendChild(s); } 1")
                          .arg(call));
            QString fetched;
            // A page that never answers leaves `fetched` empty, which the checks below report.
            (void)QTest::qWaitFor(
                [&] {
                    // Asks for the attribute again and again, because the promise is settled after
                    // the script element has run.
                    fetched =
                        RunScript(window.Page(), QStringLiteral("document.body.dataset.fetched || ''")).toString();
                    return !fetched.isEmpty();
                },
                5000);
            return fetched.split(u'|');
        };
        // The relative address is resolved against the page, so the last part shows the full
        // address in the book's scheme.
        const QStringList parts = pageFetch(QStringLiteral("fetch('data.json')"));
        QVERIFY2(parts.size() == 5, qPrintable(parts.join(u'|')));
        QCOMPARE(parts[0], QStringLiteral("true"));
        QCOMPARE(parts[1], QStringLiteral("200"));
        QVERIFY2(parts[2].startsWith(QStringLiteral("application/json")), qPrintable(parts[2]));
        QCOMPARE(parts[3], QString::fromUtf8(json));
        QCOMPARE(parts[4], QStringLiteral("book://ebook/data.json"));
        // A Request object and HEAD work too.
        const QStringList head = pageFetch(QStringLiteral("fetch(new Request('data.json', {method: 'HEAD'}))"));
        QVERIFY2(head.size() == 5, qPrintable(head.join(u'|')));
        QCOMPARE(head[1], QStringLiteral("200"));
        QCOMPARE(head[3], QString());

        // A file the book does not have is a 404 to fetch() and to XMLHttpRequest, with the problem page as body.
        const QStringList missing = pageFetch(QStringLiteral("fetch('no-such.json')"));
        QVERIFY2(missing.size() == 5, qPrintable(missing.join(u'|')));
        QCOMPARE(missing[0], QStringLiteral("false"));
        QCOMPARE(missing[1], QStringLiteral("404"));
        QCOMPARE(missing[2], QStringLiteral("text/html; charset=utf-8"));
        QVERIFY2(missing[3].contains(QStringLiteral("Page not in this book")), qPrintable(missing[3]));
        // Wraps the request in an object shaped like a fetch() response, so that pageFetch() can
        // read it. The status carries its text, as in "404 Not Found", and the body part is filled
        // with the response headers, which are checked below for a header of the reader's own.
        const QStringList xhr = pageFetch(QStringLiteral(
            "new Promise(done => { const x = new XMLHttpRequest(); x.open('GET', 'no-such.json');"
            " x.onload = () => done({ok: false, status: x.status + ' ' + x.statusText,"
            " headers: {get: n => x.getResponseHeader(n)}, text: () => Promise.resolve(x.getAllResponseHeaders()),"
            " url: x.responseURL}); x.send(); })"));
        QVERIFY2(xhr.size() == 5, qPrintable(xhr.join(u'|')));
        QCOMPARE(xhr[1], QStringLiteral("404 Not Found"));
        QCOMPARE(xhr[2], QStringLiteral("text/html; charset=utf-8"));
        QVERIFY2(!xhr[3].contains(QStringLiteral("folivo-status")), qPrintable(xhr[3]));
        // The files that are there still answer 200 to a plain XMLHttpRequest.
        const QStringList present = pageFetch(QStringLiteral(
            "new Promise(done => { const x = new XMLHttpRequest(); x.open('GET', 'data.json');"
            " x.onload = () => done({ok: true, status: x.status, headers: {get: n => x.getResponseHeader(n)},"
            " text: () => Promise.resolve(''), url: x.responseURL}); x.send(); })"));
        QVERIFY2(present.size() == 5, qPrintable(present.join(u'|')));
        QCOMPARE(present[1], QStringLiteral("200"));
    }

    void pdfLinkShowsThePdf()
    {
        ReaderWindow& window = FilesWindow();
        QVERIFY(Open(window, window.Book().StartPath()));
        // Set before the click, to catch the PDF if it were handed to the file saver.
        QSignalSpy refused(window.FileSaver(), &BookFileSaver::notSaved);
        QSignalSpy loaded(&window, &ReaderWindow::pageLoaded);
        RunScript(window.Page(), QStringLiteral("document.getElementById('to-pdf').click(); 1"));
        QVERIFY(WaitForLoad(loaded));
        QCOMPARE(window.CurrentPath(), std::string("leaflet.pdf"));
        // The third argument says that the load succeeded; the path alone would also change for a
        // page that failed.
        QVERIFY(loaded.last().at(2).toBool());
        // Shown by the engine's PDF viewer, not handed on as a file to save.
        QTRY_VERIFY_WITH_TIMEOUT(
            RunScript(window.Page(),
                      QStringLiteral("document.querySelector('embed[type=\"application/pdf\"]') !== null"))
                .toBool(),
            5000);
        // Nothing announces that a file was not passed on, so the test waits two seconds before it
        // looks at the spy.
        QTest::qWait(2000);
        QVERIFY(refused.isEmpty());
        // The engine's viewer is no remote content: nothing of it is held back, and the page is drawn.
        QVERIFY2(window.findChild<NetworkNotice*>()->Count() == 0,
                 qPrintable(window.findChild<NetworkNotice*>()->Text()));
        // The viewer's ground is dark, so light pixels appear when the white page has been drawn.
        // An embed element alone would not show that.
        QTRY_VERIFY_WITH_TIMEOUT(HasLightPixels(window.View()->grab().toImage()), 5000);
        Screenshot(QStringLiteral("reader-pdf.png"));
    }

    void filesTheViewCannotShowAreSavedOnlyWhereTheBookAllows()
    {
        ReaderWindow& window = FilesWindow();
        // The first half of the test rests on a book that forbids copying.
        QVERIFY(!window.Switches().copy);
        QVERIFY(Open(window, window.Book().StartPath()));
        QStringList told;
        // Replaces both dialogs: the first function is asked where to save and answers with a
        // path, the second receives the messages. Real dialogs would wait for a user who is not
        // there.
        window.FileSaver()->SetDialogs(
            {[](const QString&) { return QString(); }, [&told](const QString& text) { told << text; }});
        QSignalSpy refused(window.FileSaver(), &BookFileSaver::notSaved);
        RunScript(window.Page(), QStringLiteral("document.getElementById('to-zip').click(); 1"));
        QVERIFY(refused.wait(kLoadTimeout));
        QCOMPARE(told.size(), 1);
        // The message has to name the file and give the reason.
        QVERIFY2(told[0].contains(QStringLiteral("data.zip")) && told[0].contains(QStringLiteral("does not allow")),
                 qPrintable(told[0]));

        // The same book with copying allowed saves the file the reader names, byte for byte.
        QTemporaryDir dir;
        const QString copy = dir.filePath(QStringLiteral("files-copyable"));
        QVERIFY(QFile::copy(qEnvironmentVariable("FOLIVO_E2E_FILES_BOOK"), copy));
        {
            FileStream file(copy.toStdString(), FileStream::Mode::ReadWrite);
            TResFileAccess access(file);
            QVERIFY(access.ReadIndex() != 0);
            // Sets the third byte of the record, the one for copying; the test with the sample
            // book writes the bytes for print, copy and view source from the second byte on. The
            // print and view source settings stay as the book has them.
            file.SetPosition(access.Index().FindEntry(entry::MenuOption).DataOffset + 2);
            const uint8_t on = 1;
            file.Write(&on, 1);
        }
        // Opened after the block above has ended and the stream is gone, so the window reads the
        // changed byte.
        std::unique_ptr<ReaderWindow> copyable = MakeWindow(copy);
        QVERIFY(copyable->Switches().copy);
        copyable->ShowAsBookWants();
        QVERIFY(Open(*copyable, copyable->Book().StartPath()));
        QString suggested;
        // Remembers the name the reader suggests and answers with another one, so that the test
        // also sees that the answer is followed.
        copyable->FileSaver()->SetDialogs({[&](const QString& name) {
                                               suggested = name;
                                               return dir.filePath(QStringLiteral("saved.gz"));
                                           },
                                           [&told](const QString& text) { told << text; }});
        QSignalSpy saved(copyable->FileSaver(), &BookFileSaver::saved);
        RunScript(copyable->Page(), QStringLiteral("document.getElementById('to-gz').click(); 1"));
        QVERIFY(saved.wait(kLoadTimeout));
        // The suggestion is a whole path, so the slash makes sure that the file name is complete.
        QVERIFY2(suggested.endsWith(QStringLiteral("/notes.txt.gz")), qPrintable(suggested));
        QFile written(dir.filePath(QStringLiteral("saved.gz")));
        QVERIFY(written.open(QIODevice::ReadOnly));
        // Compares the bytes with the source file: an archive unpacked on the way or altered as
        // text would differ.
        QCOMPARE(written.readAll(), FilesSourceBytes(QStringLiteral("notes.txt.gz")));
        // Still the one message from the refusal; saving went through without a word.
        QCOMPARE(told.size(), 1);
    }

    void printingKeepsTheTextAndLeavesOutTheSearchMarks()
    {
        ReaderWindow& window = FilesWindow();
        QVERIFY(window.Switches().print);
        QVERIFY(Open(window, window.Book().StartPath()));
        // Marked as a search would mark it; the marks are painted yellow on screen.
        QVERIFY(RunScript(window.Page(), SearchHighlightScript({QStringLiteral("quince"), QStringLiteral("files")}))
                    .toInt() >= 2);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
        QSignalSpy finished(window.Printer(), &PagePrinter::finished);
        window.Printer()->PrintToPdf(
            pdf, QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15)));
        // The file is complete when the signal comes, and its first argument says whether the
        // printing succeeded.
        QVERIFY(finished.wait(kLoadTimeout));
        QVERIFY(finished.takeFirst().at(0).toBool());
        // Text stays text, and a page of text is small.
        QProcess text;
        // With "-" as its target pdftotext writes to standard output. The tool has to be installed
        // where the tests run, as does pdftoppm below.
        text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(30000));
        const QString printed = QString::fromUtf8(text.readAllStandardOutput()).simplified();
        // The text can be read back only if it was printed as text; a page printed as a picture
        // would give nothing. Both phrases contain a marked word, so the marks must not have taken
        // their words with them.
        QVERIFY2(printed.contains(QStringLiteral("quince marmalade")), qPrintable(printed));
        QVERIFY2(printed.contains(QStringLiteral("Files of every kind")), qPrintable(printed));
        // The limit is 204800 bytes, with the size itself printed if it is passed.
        QVERIFY2(QFileInfo(pdf).size() < 200 * 1024, qPrintable(QString::number(QFileInfo(pdf).size())));
        // No yellow of the marks on paper.
        QProcess picture;
        // Draws the page at 60 dots to the inch, about 496 by 702 pixels for A4, few enough to
        // look at each one. With -singlefile the name is page.png, without a page number.
        picture.start(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-png"),
                       QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("page"))});
        QVERIFY(picture.waitForFinished(30000));
        const QImage page(dir.filePath(QStringLiteral("page.png")));
        // A picture that could not be read has no pixels and would count as free of yellow.
        QVERIFY(!page.isNull());
        int yellow = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) {
                const QColor c = page.pixelColor(x, y);
                // Adds 1 for a pixel strong in red and green and weak in blue: (255, 255, 0)
                // counts, white with its blue of 255 does not.
                yellow += c.red() > 200 && c.green() > 200 && c.blue() < 120;
            }
        QCOMPARE(yellow, 0);
        // On screen the marks are back.
        QTRY_COMPARE_WITH_TIMEOUT(
            RunScript(window.Page(), QStringLiteral("document.getElementById('folivo-print-plain') === null")).toBool(),
            true, 5000);
        // The marks themselves were not removed for the printing, so they can still be counted.
        QVERIFY(RunScript(window.Page(), CountHitsScript()).toInt() >= 2);
    }

    void findInPageCountsItsMatchesAndEscapeCloses()
    {
        ReaderWindow& window = FilesWindow();
        QVERIFY(Open(window, "long.html"));
        window.View()->setFocus();
        // The key is sent to the widget that has the page's input, to show that the shortcut works
        // while the reader is in the page.
        QTest::keyClick(window.View()->focusProxy(), Qt::Key_F, Qt::ControlModifier);
        FindBar* bar = window.Finder();
        QTRY_VERIFY(bar->isVisible());
        // The focus must be in the box already, so that a reader can type straight after the
        // shortcut.
        QVERIFY(bar->Edit()->hasFocus());
        QSignalSpy found(bar, &FindBar::matchesFound);
        QTest::keyClicks(bar->Edit(), QStringLiteral("section 3,"));
        // The arguments are the current match and the total. Matches may be reported while the
        // text is still being typed, so the test waits for the report with 12. The page has 96
        // paragraphs in eight sections, thus 12 in section 3; the comma is typed to tell them from
        // the heading "Section 3".
        QTRY_VERIFY_WITH_TIMEOUT(!found.isEmpty() && found.last().at(1).toInt() == 12, 5000);
        QCOMPARE(found.last().at(0).toInt(), 1);
        found.clear();
        // Return goes on to the next match, so the current one changes from 1 to 2 while the total
        // stays.
        QTest::keyClick(bar->Edit(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!found.isEmpty(), 5000);
        QCOMPARE(found.last().at(0).toInt(), 2);
        QVERIFY(bar->CountLabel()->text().contains(QStringLiteral("12")));
        Screenshot(QStringLiteral("reader-find.png"));
        QTest::keyClick(bar->Edit(), Qt::Key_Escape);
        QVERIFY(!bar->isVisible());
    }

    void zoomNextPageAndTheLastPlaceAreKeptForTheBook()
    {
        ReaderWindow& window = FilesWindow();
        QVERIFY(Open(window, window.Book().StartPath()));
        // Next and previous follow the table of contents.
        const std::vector<TocEntry>& toc = window.Book().Toc();
        std::vector<std::string> order;
        // Works out the order of pages to expect: each path once, in lower case, where it first
        // appears. Contents of "A.html", "b.zip", "a.html" and "C.html" give "a.html" and
        // "c.html", since archives cannot be shown as pages.
        for (const TocEntry& e : toc)
            if (!e.ResPath.empty() && ExtractFileExt(e.ResPath) != ".zip" && ExtractFileExt(e.ResPath) != ".gz" &&
                std::find(order.begin(), order.end(), LowerAscii(e.ResPath)) == order.end())
                order.push_back(LowerAscii(e.ResPath));
        const auto start = std::find(order.begin(), order.end(), window.Book().StartPath());
        // There must be a page after the start page for the step forward and back.
        QVERIFY(start != order.end() && start + 1 != order.end());
        QSignalSpy loaded(&window, &ReaderWindow::pageLoaded);
        window.View()->setFocus();
        // The key goes to the page's input widget and must reach the window's shortcut from there.
        QTest::keyClick(window.View()->focusProxy(), Qt::Key_PageDown, Qt::ControlModifier);
        QVERIFY(WaitForLoad(loaded));
        QCOMPARE(window.CurrentPath(), *(start + 1));
        window.findChild<QAction*>(QStringLiteral("actionPreviousPage"))->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(window.CurrentPath(), *start, kLoadTimeout);

        window.View()->setFocus();
        QTest::keyClick(window.View()->focusProxy(), Qt::Key_Equal, Qt::ControlModifier);
        QTest::keyClick(window.View()->focusProxy(), Qt::Key_Equal, Qt::ControlModifier);
        // The zoom after two steps; the same number is expected of the next window and of the page
        // drawn in it.
        QTRY_COMPARE_WITH_TIMEOUT(window.View()->zoomFactor(), 1.25, 3000);
        QVERIFY(Open(window, "long.html"));
        RunScript(window.Page(), QStringLiteral("document.getElementById('part-7').scrollIntoView(); 1"));
        // Leaves a short time for the new place to be noticed, since it is the place at closing
        // that is to be kept.
        QTest::qWait(300);
        // A size of its own, so that finding it in the next window cannot be chance.
        window.resize(900, 700);
        window.close();

        // The next start of the same book: the same zoom, size and place.
        std::unique_ptr<ReaderWindow> again = MakeWindow(qEnvironmentVariable("FOLIVO_E2E_FILES_BOOK"));
        // Checked before the window is shown: the zoom is taken from the settings when the window
        // is made.
        QCOMPARE(again->View()->zoomFactor(), 1.25);
        again->ShowAsBookWants();
        QCOMPARE(again->size(), QSize(900, 700));
        QSignalSpy reopened(again.get(), &ReaderWindow::pageLoaded);
        // Opens the last place if there is one, where the other tests use OpenStartPage() and
        // begin at the front of the book.
        again->OpenFirstPage();
        QVERIFY(WaitForLoad(reopened));
        QCOMPARE(again->CurrentPath(), std::string("long.html"));
        QCOMPARE(again->View()->url().fragment(), QStringLiteral("part-7"));
        // The page itself is drawn at that zoom.
        QTRY_COMPARE_WITH_TIMEOUT(RunScript(again->Page(), QStringLiteral("window.devicePixelRatio")).toDouble(), 1.25,
                                  5000);
        // Back to 1.0, so that the zoom kept for the book is the plain one again.
        again->findChild<QAction*>(QStringLiteral("actionZoomReset"))->trigger();
        QCOMPARE(again->State().Zoom(), 1.0);
        again.reset();
        // Ends the window behind the reference `window`, which must not be used after this line.
        files_.reset();
        window_->show();
    }

    void listsShowTitlesWithTheirReferencesResolved()
    {
        // Pairs of a title as stored and as shown. References are resolved after tags are dealt
        // with, so "&lt;no title&gt;" comes out with its angle brackets and is not dropped as a
        // tag; runs of spaces and line breaks become one space.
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
        // Two sources are asked, a theme name and the text of a GTK settings file, and either is
        // enough: the ending ":dark", the preference set to true, or a theme name such as
        // "Arc-Dark". A plain name with the preference at 0 is light, and so is having neither.
        QVERIFY(GtkPrefersDark(QStringLiteral("Adwaita:dark"), {}));
        QVERIFY(GtkPrefersDark({}, QStringLiteral("[Settings]\ngtk-application-prefer-dark-theme = true\n")));
        QVERIFY(GtkPrefersDark({}, QStringLiteral("[Settings]\ngtk-theme-name=Arc-Dark\n")));
        QVERIFY(!GtkPrefersDark(QStringLiteral("Adwaita"),
                                QStringLiteral("[Settings]\ngtk-application-prefer-dark-theme=0\n")));
        QVERIFY(!GtkPrefersDark({}, {}));
        // The palette the reader uses for dark desktops must be recognised as dark by its own
        // check, and the standard one of the style as light.
        QVERIFY(IsDarkPalette(DarkPalette()));
        QVERIFY(!IsDarkPalette(QApplication::style()->standardPalette()));
    }

    void cleanupTestCase()
    {
        // Closes the windows while the application and the settings folder still exist; left to
        // the destructor of this object, they would go in the order of the members.
        files_.reset();
        window_.reset();
    }
};

int main(int argc, char* argv[])
{
    // Without the engine's sandbox wherever the tests run; otherwise the
    // engine starts as the reader program starts it.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // The environment is read when the engine starts, so it has to be set before anything of the
    // engine is used.
    PrepareWebEngineEnvironment();
    // Qt WebEngine wants custom schemes registered before the application object is created;
    // later, book addresses would not be treated as the scheme intends.
    RegisterBookScheme();
    QApplication app(argc, argv);
    ReaderE2ETest test;
    // The exit status is the number of failed tests, so 0 tells the calling script that all went
    // well.
    return QTest::qExec(&test, argc, argv);
}

#include "ReaderE2ETest.moc"
