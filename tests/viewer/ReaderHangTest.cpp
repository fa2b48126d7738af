// A page whose script never ends, end to end: a book with such a page is
// compiled with folivo-cli and read in a reader window under Xvfb
// (run_hostile.sh). Back, Home and the contents must leave the page at once,
// the bar must offer to stop it, and the page that replaces it must keep the
// book's scripts (the fetch of book files, the copy guard).
//
// Environment: FOLIVO_CLI, FOLIVO_STUB (the reader program), FOLIVO_E2E_SHOTS
// (a folder for screenshots, optional).

#include "WindowTestMain.h"
#include "reading/ReaderBook.h"
#include "reading/ResponseWatch.h"
#include "ui/HangNotice.h"
#include "ui/PageWatchdog.h"
#include "ui/ReaderPage.h"
#include "ui/ReaderWindow.h"
#include "ui/TocPanel.h"

#include "E2EScreenshot.h"
#include "EventWait.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidgetItemIterator>
#include <QWebEngineHistory>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <cerrno>
#include <csignal>
#include <memory>

using namespace folivo;
using namespace folivo::reader;
using folivo::reader::test::Screenshot;
using folivo::reader::test::WaitUntil;

namespace {

constexpr int kTimeout = 30000;
// Leaving a page the watchdog knows to be silent takes the start of a new
// renderer and the load of a small page: some 80 ms here, with room for a
// busy machine (the engine itself would wait a quarter of a minute and more).
constexpr qint64 kAtOnceMs = 1000;

bool Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QVariant RunScript(QWebEnginePage* page, const QString& script, QWebEngineScript::ScriptWorldId world)
{
    QVariant result;
    bool answered = false;
    page->runJavaScript(script, world, [&](const QVariant& value) {
        result = value;
        answered = true;
    });
    if (!WaitUntil([&] { return answered; }, kTimeout))
        qWarning("no answer from the page: %s", qPrintable(script));
    return result;
}

bool Alive(qint64 pid) { return ::kill(pid_t(pid), 0) == 0 || errno != ESRCH; }

} // namespace

class ReaderHangTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir work_;
    QString book_;

    bool Cli(const QStringList& arguments)
    {
        QProcess cli;
        cli.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        cli.start(qEnvironmentVariable("FOLIVO_CLI"), arguments);
        return cli.waitForFinished(120000) && cli.exitStatus() == QProcess::NormalExit && cli.exitCode() == 0;
    }

    std::unique_ptr<ReaderWindow> Open()
    {
        auto settings =
            std::make_unique<QSettings>(work_.filePath(QStringLiteral("reader.conf")), QSettings::IniFormat);
        settings->clear();
        auto window = std::make_unique<ReaderWindow>(ReaderBook::Open(book_.toStdString(), FOLIVO_READER_CONTENT_KEY),
                                                     std::move(settings));
        window->resize(1000, 700);
        window->show();
        return window;
    }

    static bool Shows(ReaderWindow& window, const QString& title, int timeout = kTimeout)
    {
        return WaitUntil([&] { return window.View()->title() == title; }, timeout);
    }

    // Shows the page and has loaded it: a title shows before the page has
    // loaded, and what the test does next must not overtake the load.
    static bool Loaded(ReaderWindow& window, const QString& title)
    {
        return WaitUntil([&] { return window.View()->title() == title && !window.Page()->isLoading(); }, kTimeout);
    }

    // Opens the start page, the second page and then the endless one, whose
    // script has begun to spin once its title shows.
    // Answers how long the second page took, from asking to its title.
    static qint64 OpenEndlessAfterTwoPages(ReaderWindow& window)
    {
        window.OpenStartPage();
        if (!Loaded(window, QStringLiteral("Start")))
            return -1;
        QElapsedTimer clock;
        clock.start();
        window.OpenPage("second.html");
        if (!Loaded(window, QStringLiteral("Second")))
            return -1;
        const qint64 took = clock.elapsed();
        window.OpenPage("endless.html");
        return Shows(window, QStringLiteral("Endless")) ? took : -1;
    }

    static QWidget* Bar(ReaderWindow& window) { return window.findChild<HangNotice*>(); }

    // The book's scripts are in the page shown: a missing file is a 404 to
    // fetch(), and copying is refused.
    static void VerifyBookScripts(ReaderWindow& window)
    {
        QWebEnginePage* page = window.Page();
        // A page of the history shows its title before its document is there.
        QVERIFY(WaitUntil(
            [&] {
                return RunScript(page, QStringLiteral("location.protocol + document.readyState"),
                                 QWebEngineScript::MainWorld) == QStringLiteral("book:complete");
            },
            kTimeout));
        RunScript(page,
                  QStringLiteral("delete document.body.dataset.fetched; fetch('no-such.json').then("
                                 "r => document.body.dataset.fetched = String(r.status), "
                                 "e => document.body.dataset.fetched = 'failed'); 1"),
                  QWebEngineScript::MainWorld);
        QString fetched;
        QVERIFY(WaitUntil(
            [&] {
                fetched =
                    RunScript(page, QStringLiteral("document.body.dataset.fetched || ''"), QWebEngineScript::MainWorld)
                        .toString();
                return !fetched.isEmpty();
            },
            kTimeout));
        QCOMPARE(fetched, QStringLiteral("404"));
        const QString guarded =
            RunScript(
                page,
                QStringLiteral("{ const e = new Event('copy', {cancelable: true}); document.body.dispatchEvent(e);"
                               "  [e.defaultPrevented, getComputedStyle(document.body).userSelect].join(' '); }"),
                QWebEngineScript::MainWorld)
                .toString();
        QCOMPARE(guarded, QStringLiteral("true none"));
    }

    static QTreeWidgetItem* TocEntry(TocPanel* toc, const QString& path)
    {
        for (QTreeWidgetItemIterator it(toc); *it; ++it)
            if ((*it)->data(0, Qt::UserRole + 1).toString().compare(path, Qt::CaseInsensitive) == 0)
                return *it;
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(work_.isValid());
        const QString folder = work_.filePath(QStringLiteral("book"));
        QVERIFY(QDir().mkpath(folder));
        auto page = [&](const char* name, const QString& html) {
            QVERIFY(Write(folder + u'/' + QLatin1String(name), html.toUtf8()));
        };
        page("index.html", QStringLiteral("<!DOCTYPE html><title>Start</title><p>The start page.</p>"));
        page("second.html", QStringLiteral("<!DOCTYPE html><title>Second</title><p>A page that answers.</p>"));
        // Busy for a second while it loads, longer than a page being left may be silent.
        page("slow.html", QStringLiteral("<!DOCTYPE html><title>Slow</title><p>Slow to load.<script>"
                                         "const from = Date.now(); while (Date.now() - from < 1000) {}</script>"));
        page("endless.html",
             QStringLiteral("<!DOCTYPE html><title>Endless</title><p>Stuck.<script>while (true) {}</script>"));
        const QString project = work_.filePath(QStringLiteral("book.ebp"));
        book_ = work_.filePath(QStringLiteral("hang-book"));
        QVERIFY(Cli({QStringLiteral("new"), folder, QStringLiteral("-o"), project, QStringLiteral("--auto-toc"),
                     QStringLiteral("--show-toc"), QStringLiteral("--start-page"), QStringLiteral("index.html"),
                     QStringLiteral("--no-splash")}));
        QVERIFY(Cli({QStringLiteral("set"), project, QStringLiteral("allowCopy=false")}));
        QVERIFY(Cli({QStringLiteral("build"), project, QStringLiteral("--stub"), qEnvironmentVariable("FOLIVO_STUB"),
                     QStringLiteral("-o"), book_}));
    }

    void anEndlessScriptCannotHoldTheReader_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("noticed"); // the watchdog found the page silent before the reader left
        for (const bool noticed : {true, false})
            for (const char* way : {"Back", "Home", "contents"})
                QTest::addRow("%s, %s", way, noticed ? "page known silent" : "just after it loaded")
                    << QString::fromLatin1(way) << noticed;
    }

    void anEndlessScriptCannotHoldTheReader()
    {
        QFETCH(QString, way);
        QFETCH(bool, noticed);
        std::unique_ptr<ReaderWindow> window = Open();
        const qint64 pageLoad = OpenEndlessAfterTwoPages(*window);
        QVERIFY(pageLoad >= 0);
        const qint64 spinning = window->Page()->renderProcessPid();
        QVERIFY(spinning > 0);
        if (noticed)
            QTRY_VERIFY_WITH_TIMEOUT(Bar(*window)->isVisible(), kTimeout);

        QElapsedTimer clock;
        clock.start();
        QString expected;
        if (way == u"Back") {
            window->findChild<QAction*>(QStringLiteral("actionBack"))->trigger();
            expected = QStringLiteral("Second");
        } else if (way == u"Home") {
            window->findChild<QAction*>(QStringLiteral("actionHome"))->trigger();
            expected = QStringLiteral("Start");
        } else {
            TocPanel* toc = window->Toc();
            QVERIFY(toc && toc->isVisible());
            QTreeWidgetItem* entry = TocEntry(toc, QStringLiteral("second.html"));
            QVERIFY(entry);
            toc->scrollToItem(entry);
            QTest::mouseClick(toc->viewport(), Qt::LeftButton, {}, toc->visualItemRect(entry).center());
            expected = QStringLiteral("Second");
        }
        QVERIFY2(Shows(*window, expected), qPrintable(window->View()->title()));
        const qint64 took = clock.elapsed();
        // Known silent: a new renderer at once; otherwise once the page has not answered in time.
        const qint64 most = kAtOnceMs + (noticed ? 0 : ResponseWatch::kLeaveMs);
        QVERIFY2(took < most, qPrintable(QStringLiteral("%1 ms, a page takes %2 ms").arg(took).arg(pageLoad)));
        qInfo("left the endless page in %lld ms (a page takes %lld ms)", took, pageLoad);
        QVERIFY(!Bar(*window)->isVisible());
        // The spinning renderer is gone, the new page has the book's scripts,
        // and the history leads on from the pages before.
        QVERIFY(QTest::qWaitFor([&] { return !Alive(spinning); }, kTimeout));
        VerifyBookScripts(*window);
        QWebEngineHistory* history = window->View()->history();
        QVERIFY(history->canGoBack());
        if (way == u"Back") {
            QCOMPARE(history->backItem().title(), QStringLiteral("Start"));
            QVERIFY(history->canGoForward());
        } else {
            QCOMPARE(history->backItem().title(), QStringLiteral("Second"));
        }
        QVERIFY(window->close());
    }

    void theBarOffersToStopThePageOrToWait()
    {
        std::unique_ptr<ReaderWindow> window = Open();
        const qint64 pageLoad = OpenEndlessAfterTwoPages(*window);
        QVERIFY(pageLoad >= 0);
        auto* bar = window->findChild<HangNotice*>();
        QVERIFY(bar);
        QTRY_VERIFY_WITH_TIMEOUT(bar->isVisible(), kTimeout);
        Screenshot(QStringLiteral("hang-bar.png"));

        // Stop ends the page: a page says so, and Back goes to the page before.
        const qint64 spinning = window->Page()->renderProcessPid();
        QTest::mouseClick(bar->StopButton(), Qt::LeftButton);
        QVERIFY2(Shows(*window, QStringLiteral("This page was stopped"), int(kAtOnceMs)),
                 qPrintable(window->View()->title()));
        QVERIFY(!bar->isVisible());
        QVERIFY(QTest::qWaitFor([&] { return !Alive(spinning); }, kTimeout));
        const QString text =
            RunScript(window->Page(), QStringLiteral("document.body.innerText"), QWebEngineScript::MainWorld)
                .toString();
        QVERIFY2(text.contains(QLatin1String("endless.html")) && text.contains(QLatin1String("did not end")),
                 qPrintable(text));
        Screenshot(QStringLiteral("hang-stopped.png"));
        window->findChild<QAction*>(QStringLiteral("actionBack"))->trigger();
        QVERIFY(Shows(*window, QStringLiteral("Second")));
        VerifyBookScripts(*window);

        // Wait hides the bar while the page goes on spinning; leaving it still works at once.
        window->OpenPage("endless.html");
        QVERIFY(Shows(*window, QStringLiteral("Endless")));
        QTRY_VERIFY_WITH_TIMEOUT(bar->isVisible(), kTimeout);
        QTest::mouseClick(bar->WaitButton(), Qt::LeftButton);
        QVERIFY(!bar->isVisible());
        QTest::qWait(ResponseWatch::kUnresponsiveMs);
        QVERIFY(!bar->isVisible());
        QVERIFY(window->Watchdog()->Unresponsive());
        QCOMPARE(window->View()->title(), QStringLiteral("Endless"));
        QElapsedTimer clock;
        clock.start();
        window->findChild<QAction*>(QStringLiteral("actionHome"))->trigger();
        QVERIFY(Shows(*window, QStringLiteral("Start")));
        QVERIFY2(clock.elapsed() < kAtOnceMs, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(window->close());
    }

    void pagesThatAnswerKeepTheirRenderer()
    {
        std::unique_ptr<ReaderWindow> window = Open();
        window->OpenStartPage();
        QVERIFY(Loaded(*window, QStringLiteral("Start")));
        const QPointer<QWebEnginePage> page = window->Page();
        // Going to a page that keeps its renderer busy is no reason to replace it.
        for (const char* path : {"second.html", "slow.html", "second.html", "slow.html"}) {
            window->OpenPage(path);
            QVERIFY(Loaded(*window,
                           QLatin1String(path) == u"slow.html" ? QStringLiteral("Slow") : QStringLiteral("Second")));
            window->findChild<QAction*>(QStringLiteral("actionBack"))->trigger();
            QVERIFY(Loaded(*window, QStringLiteral("Start")));
        }
        QTest::qWait(ResponseWatch::kUnresponsiveMs + 500);
        // (A replaced page is deleted: it is not to be printed by a failing comparison.)
        QVERIFY(page && window->Page() == page);
        QVERIFY(!Bar(*window)->isVisible());
        QVERIFY(!window->Watchdog()->Unresponsive());
        VerifyBookScripts(*window);
        QVERIFY(window->close());
    }
};

int main(int argc, char* argv[]) { return folivo::reader::test::RunWindowSuite<ReaderHangTest>(argc, argv); }

#include "ReaderHangTest.moc"
