// End-to-end test of the reader: copying, printing and the files a page view cannot show.
// See ReaderE2EFixture.h for the books it reads.

#include "ReaderE2EFixture.h"

#include "E2EScreenshot.h"
#include "container/ResFileAccess.h"
#include "project/AppInfo.h"
#include "reading/SearchHighlight.h"
#include "ui/BookFileSaver.h"
#include "ui/NetworkNotice.h"
#include "ui/PagePrinter.h"
#include "ui/PageScripts.h"
#include "ui/ReaderWindow.h"

#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPageLayout>
#include <QPageSize>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace folivo;
using namespace folivo::reader;
using namespace folivo::reader::test;

namespace {

// Qt Test runs the slots in the order they stand here, and they share two long-lived windows:
// window_ on the sample book and the one FilesWindow() makes on first use. A slot that uses the
// files window starts by opening the start page again, because an earlier slot may have left it
// elsewhere, as the PDF test does.
class ReaderE2EFilesTest : public ReaderE2EFixture {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(settingsDir_.isValid());
        // A check that fails inside the helper returns only from the helper, but Qt Test still
        // counts it against initTestCase and then skips the test slots.
        OpenSampleWindow();
    }

    void copyIsRefusedWhenTheBookForbidsIt()
    {
        QVERIFY2(!window_->Switches().copy, "the sample book is expected to forbid copying (AllowCopy 0)");
        // No menu, toolbar or page menu offers copying.
        QVERIFY(!window_->findChild<QAction*>(QStringLiteral("actionCopy")));
        const QString copyText = QString::fromStdString(window_->Texts().Message("RM_COPY"));
        // The page menu is built for this check alone and is not shown; the unique_ptr owns it, so
        // the actions collected from it below are valid only within this slot.
        std::unique_ptr<QMenu> pageMenu(window_->CreatePageMenu(nullptr));
        std::vector<QAction*> offered = AllMenuActions(window_->menuBar()->actions());
        const std::vector<QAction*> inPageMenu = AllMenuActions(pageMenu->actions());
        offered.insert(offered.end(), inPageMenu.begin(), inPageMenu.end());
        // Guards the loop below: with no actions collected it would compare nothing and pass.
        QVERIFY(offered.size() > 5);
        // text() returns a copy, so taking out the & that marks a shortcut letter leaves the
        // action itself as it was.
        for (QAction* action : offered)
            QVERIFY2(action->text().remove(u'&') != copyText, qPrintable(action->text()));

        // Neither the keyboard nor the page's own copy command reach the clipboard.
        TryToCopy(*window_);
        // A refused copy sends no signal to wait for, so a fixed pause gives a late one time to
        // reach the clipboard before the sentinel is checked.
        QTest::qWait(1000);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("sentinel"));
        // Goes further than the clipboard check: neither the select-all action nor the script's
        // selection may leave any text selected.
        QVERIFY(window_->Page()->selectedText().isEmpty());
    }

    void copyWorksWhenTheBookAllowsIt()
    {
        // The same book with AllowCopy set in its MenuOption record: the
        // steps that copied nothing above now copy the page's text, which
        // shows that they would have caught a leak.
        QTemporaryDir dir;
        const QString copy = dir.filePath(QStringLiteral("copyable"));
        QVERIFY(QFile::copy(bookPath_, copy));
        {
            // The block ends the life of the stream and its access object before MakeWindow opens
            // the same file.
            FileStream file(copy.toStdString(), FileStream::Mode::ReadWrite);
            TResFileAccess access(file);
            // The index has to be read before FindEntry can locate the MenuOption record to patch.
            QVERIFY(access.ReadIndex() != 0);
            // Print, copy and view source on.
            file.SetPosition(access.Index().FindEntry(entry::MenuOption).DataOffset + 1);
            // Writing starts at offset 1 of the record, so the three bytes land on offsets 1, 2
            // and 3: print, copy and view source in that order. Offset 0 keeps its value.
            const uint8_t on[3] = {1, 1, 1};
            file.Write(on, 3);
        }
        window_->hide();
        std::unique_ptr<ReaderWindow> window = MakeWindow(copy);
        QVERIFY(window->Switches().copy);
        for (const char* name : {"actionCopy", "actionPrint", "actionViewSource"})
            QVERIFY2(window->findChild<QAction*>(QLatin1String(name)), name);
        // The spy has to exist before the page is opened, or a quick load could go unseen.
        QSignalSpy loaded(window.get(), &ReaderWindow::pageLoaded);
        window->ShowAsBookWants();
        window->OpenStartPage();
        QVERIFY(WaitForLoad(loaded));

        // TryToCopy first puts its sentinel on the clipboard, so page text found there afterwards
        // must come from this window.
        TryToCopy(*window);
        // The first 16 characters are enough to recognise the page. Both sides have their white
        // space simplified, so line breaks in the file or the copied text make no difference.
        const QString opening = VisibleTextOnDisk(window->Book().StartPath()).left(16);
        // An empty string is contained in every text, so without this the clipboard check would
        // prove nothing.
        QVERIFY(!opening.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(QGuiApplication::clipboard()->text().simplified().contains(opening), 5000);

        // View source shows the page as the book holds it.
        window->findChild<QAction*>(QStringLiteral("actionViewSource"))->trigger();
        auto* source = window->findChild<QPlainTextEdit*>(QStringLiteral("sourceText"));
        QVERIFY(source);
        QCOMPARE(source->toPlainText(), SourceFile(window->Book().StartPath()));
        // Closes the window before the temporary folder holding its book is removed.
        window.reset();
        window_->show();
    }

    void fetchReadsABookFile()
    {
        ReaderWindow& window = FilesWindow();
        QVERIFY(Open(window, window.Book().StartPath()));
        // The expected bytes come from the source folder. FilesSourceBytes gives an empty array
        // for a file it cannot open, which is caught here rather than compared later.
        const QByteArray json = FilesSourceBytes(QStringLiteral("data.json"));
        QVERIFY(!json.isEmpty());
        // Run by the page itself (its own script world), as a book's script would; the answer goes into the DOM.
        auto pageFetch = [&](const QString& call) {
            // RunScript works in a script world apart from the page's, so the call is put into a
            // new script element, which runs in the page's own world; the DOM is common to both.
            // The old answer is deleted first, or the polling below could take it for the new one.
            // The call lands inside a double-quoted string, so it may use single quotes only.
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
                    fetched =
                        RunScript(window.Page(), QStringLiteral("document.body.dataset.fetched || ''")).toString();
                    return !fetched.isEmpty();
                },
                5000);
            // An answer has five parts: ok, status, content type, body and address. A rejected
            // call gives the single part "failed: ..." and a timeout a single empty one, so
            // callers check for five before indexing. A bar inside the body would add parts.
            return fetched.split(u'|');
        };
        const QStringList parts = pageFetch(QStringLiteral("fetch('data.json')"));
        QVERIFY2(parts.size() == 5, qPrintable(parts.join(u'|')));
        QCOMPARE(parts[0], QStringLiteral("true"));
        QCOMPARE(parts[1], QStringLiteral("200"));
        QVERIFY2(parts[2].startsWith(QStringLiteral("application/json")), qPrintable(parts[2]));
        QCOMPARE(parts[3], QString::fromUtf8(json));
        // The relative name is resolved against the address of the start page, so the request
        // stays within the book's own scheme.
        QCOMPARE(parts[4], QStringLiteral("book://ebook/data.json"));
        // A Request object and HEAD work too.
        const QStringList head = pageFetch(QStringLiteral("fetch(new Request('data.json', {method: 'HEAD'}))"));
        // split() keeps empty parts, so the missing body of a HEAD answer still counts as one of
        // the five.
        QVERIFY2(head.size() == 5, qPrintable(head.join(u'|')));
        QCOMPARE(head[1], QStringLiteral("200"));
        QCOMPARE(head[3], QString());

        // A file the book does not have is a 404 to fetch() and to XMLHttpRequest, with the problem page as body.
        const QStringList missing = pageFetch(QStringLiteral("fetch('no-such.json')"));
        // fetch() rejects only when no response arrives; a 404 resolves with ok set to false, so
        // it too comes back in five parts.
        QVERIFY2(missing.size() == 5, qPrintable(missing.join(u'|')));
        QCOMPARE(missing[0], QStringLiteral("false"));
        QCOMPARE(missing[1], QStringLiteral("404"));
        QCOMPARE(missing[2], QStringLiteral("text/html; charset=utf-8"));
        QVERIFY2(missing[3].contains(QStringLiteral("Page not in this book")), qPrintable(missing[3]));
        // Wraps the request in an object with the members of a fetch response that pageFetch
        // reads. The status part also carries the status text, and the body part carries the list
        // of all response headers, which is what parts[3] is searched for below.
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
        // Both spies are set up before the click, so neither a quick load nor a quick refusal is
        // missed.
        QSignalSpy refused(window.FileSaver(), &BookFileSaver::notSaved);
        QSignalSpy loaded(&window, &ReaderWindow::pageLoaded);
        RunScript(window.Page(), QStringLiteral("document.getElementById('to-pdf').click(); 1"));
        QVERIFY(WaitForLoad(loaded));
        QCOMPARE(window.CurrentPath(), std::string("leaflet.pdf"));
        // The third argument of pageLoaded tells whether the load succeeded; Open() reads the same
        // one.
        QVERIFY(loaded.last().at(2).toBool());
        // Shown by the engine's PDF viewer, not handed on as a file to save.
        QTRY_VERIFY_WITH_TIMEOUT(
            RunScript(window.Page(),
                      QStringLiteral("document.querySelector('embed[type=\"application/pdf\"]') !== null"))
                .toBool(),
            5000);
        // A hand-over to the file saver could come after the viewer appears, so the check that
        // there was none waits two seconds.
        QTest::qWait(2000);
        QVERIFY(refused.isEmpty());
        // The engine's viewer is no remote content: nothing of it is held back, and the page is drawn.
        QVERIFY2(window.findChild<NetworkNotice*>()->Count() == 0,
                 qPrintable(window.findChild<NetworkNotice*>()->Text()));
        // The embed element exists before the viewer has painted, so the view is grabbed again and
        // again until something light shows.
        QTRY_VERIFY_WITH_TIMEOUT(HasLightPixels(window.View()->grab().toImage()), 5000);
        Screenshot(QStringLiteral("reader-pdf.png"));
    }

    void filesTheViewCannotShowAreSavedOnlyWhereTheBookAllows()
    {
        ReaderWindow& window = FilesWindow();
        QVERIFY(!window.Switches().copy);
        QVERIFY(Open(window, window.Book().StartPath()));
        QStringList told;
        // The first callback stands in for the file dialog and answers with an empty path, the
        // second collects the messages, so no real dialog stops the test.
        window.FileSaver()->SetDialogs(
            {[](const QString&) { return QString(); }, [&told](const QString& text) { told << text; }});
        QSignalSpy refused(window.FileSaver(), &BookFileSaver::notSaved);
        RunScript(window.Page(), QStringLiteral("document.getElementById('to-zip').click(); 1"));
        QVERIFY(refused.wait(kLoadTimeout));
        QCOMPARE(told.size(), 1);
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
            // Only offset 2, the copy switch, is set here; the print and view source bytes on
            // either side keep the values of the book.
            file.SetPosition(access.Index().FindEntry(entry::MenuOption).DataOffset + 2);
            const uint8_t on = 1;
            file.Write(&on, 1);
        }
        std::unique_ptr<ReaderWindow> copyable = MakeWindow(copy);
        QVERIFY(copyable->Switches().copy);
        copyable->ShowAsBookWants();
        QVERIFY(Open(*copyable, copyable->Book().StartPath()));
        QString suggested;
        // The chosen name differs from the suggested one on purpose: finding the bytes in saved.gz
        // shows that the answer of the dialog decides where the file goes.
        copyable->FileSaver()->SetDialogs({[&](const QString& name) {
                                               suggested = name;
                                               return dir.filePath(QStringLiteral("saved.gz"));
                                           },
                                           [&told](const QString& text) { told << text; }});
        QSignalSpy saved(copyable->FileSaver(), &BookFileSaver::saved);
        RunScript(copyable->Page(), QStringLiteral("document.getElementById('to-gz').click(); 1"));
        QVERIFY(saved.wait(kLoadTimeout));
        QVERIFY2(suggested.endsWith(QStringLiteral("/notes.txt.gz")), qPrintable(suggested));
        QFile written(dir.filePath(QStringLiteral("saved.gz")));
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), FilesSourceBytes(QStringLiteral("notes.txt.gz")));
        // The one message is still the refusal from the first half; a successful save adds none.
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
        // The result comes later through the finished signal, whose first argument tells whether
        // the PDF was written.
        window.Printer()->PrintToPdf(
            pdf, QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15)));
        QVERIFY(finished.wait(kLoadTimeout));
        QVERIFY(finished.takeFirst().at(0).toBool());
        // Text stays text, and a page of text is small.
        QProcess text;
        // The lone dash sends the text to standard output. If pdftotext cannot be started,
        // waitForFinished returns false and the test fails here.
        text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(30000));
        // Simplifying joins the lines, so a phrase that the layout breaks over two lines is still
        // found.
        const QString printed = QString::fromUtf8(text.readAllStandardOutput()).simplified();
        QVERIFY2(printed.contains(QStringLiteral("quince marmalade")), qPrintable(printed));
        QVERIFY2(printed.contains(QStringLiteral("Files of every kind")), qPrintable(printed));
        QVERIFY2(QFileInfo(pdf).size() < 200 * 1024, qPrintable(QString::number(QFileInfo(pdf).size())));
        // No yellow of the marks on paper.
        QProcess picture;
        // With -singlefile only the first page is drawn and no page number is added to the name,
        // so the result is page.png. At 60 dots per inch an A4 page is about 496 by 702 pixels,
        // few enough to visit one by one.
        picture.start(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-png"),
                       QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("page"))});
        QVERIFY(picture.waitForFinished(30000));
        const QImage page(dir.filePath(QStringLiteral("page.png")));
        // A missing picture has no pixels, and the count below would then be 0 and pass.
        QVERIFY(!page.isNull());
        int yellow = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) {
                const QColor c = page.pixelColor(x, y);
                // The comparison adds 1 or 0. Pure yellow (255, 255, 0) counts; white (255, 255,
                // 255) does not, as its blue is not below 120.
                yellow += c.red() > 200 && c.green() > 200 && c.blue() < 120;
            }
        QCOMPARE(yellow, 0);
        // The page on screen was never touched: its marks are still there.
        QVERIFY(RunScript(window.Page(), CountHitsScript()).toInt() >= 2);
    }

    // Runs even when a test slot has failed. It closes the windows while externalLinks_, which
    // their link handlers write to, still exists.
    void cleanupTestCase() { CloseWindows(); }
};

} // namespace

// Returns what qExec returns: 0 when all tests passed, otherwise a value above 0.
int folivo::reader::test::RunFilesTests(int argc, char* argv[])
{
    ReaderE2EFilesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ReaderE2EFilesTest.moc"
