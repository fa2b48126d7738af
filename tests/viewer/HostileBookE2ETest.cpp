// A hostile book, end to end: books crafted to reach the disk, the network,
// other schemes and programs, and to hang the page, are compiled with
// folivo-cli and opened in a reader window under Xvfb (run_hostile.sh). A
// small HTTP server on 127.0.0.1 stands for the internet and notes every
// request it gets, so "nothing was sent" is seen from the outside.
//
// Environment: FOLIVO_CLI, FOLIVO_STUB (the reader program), FOLIVO_E2E_SHOTS
// (a folder for screenshots, optional).

#include "reading/IndexScheduler.h"
#include "reading/ReaderBook.h"
#include "ui/NetworkNotice.h"
#include "ui/ReaderPage.h"
#include "ui/ReaderSetup.h"
#include "ui/ReaderWindow.h"
#include "ui/RequestGuard.h"
#include "ui/SearchPanel.h"

#include "E2EScreenshot.h"
#include "HostilePages.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QLabel>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <algorithm>
#include <csignal>
#include <memory>

using namespace folivo;
using namespace folivo::reader;

namespace {

constexpr int kTimeout = 30000;
constexpr const char* kDiskSecret = "DISK-SECRET-4711";
constexpr const char* kWebSecret = "WEB-SECRET-0815";

// The internet: answers every request and keeps its first line. It sends no
// CORS headers, as a site that never heard of the book would not.
class Internet final : public QObject {
public:
    Internet()
    {
        server_.listen(QHostAddress::LocalHost);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Answer(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    quint16 Port() const { return server_.serverPort(); }
    QString Base() const { return QStringLiteral("http://127.0.0.1:%1").arg(Port()); }
    QStringList requests;

private:
    void Answer(QTcpSocket* socket)
    {
        const QByteArray head = socket->readAll();
        if (socket->property("answered").toBool())
            return;
        socket->setProperty("answered", true);
        const QByteArray line = head.left(head.indexOf("\r\n"));
        const QByteArray path = line.split(' ').value(1);
        requests.append(QString::fromLatin1(path));
        QByteArray body;
        QByteArray type = "text/html";
        if (path.endsWith(".png")) {
            QImage picture(40, 40, QImage::Format_RGB32);
            picture.fill(Qt::red);
            QBuffer buffer(&body);
            buffer.open(QIODevice::WriteOnly);
            picture.save(&buffer, "PNG");
            type = "image/png";
        } else if (path.endsWith(".js")) {
            body = "window.remoteScriptRan = true;";
            type = "text/javascript";
        } else {
            body = QByteArray("<title>remote</title><p>") + kWebSecret;
        }
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: " + type + "\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
    }
    QTcpServer server_;
};

bool Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QVariant RunScript(QWebEnginePage* page, const QString& script)
{
    QVariant result;
    bool answered = false;
    page->runJavaScript(script, QWebEngineScript::MainWorld, [&](const QVariant& value) {
        result = value;
        answered = true;
    });
    if (!QTest::qWaitFor([&] { return answered; }, kTimeout))
        qWarning("no answer from the page: %s", qPrintable(script));
    return result;
}

using folivo::reader::test::Screenshot;

} // namespace

class HostileBookE2ETest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir work_;
    Internet internet_;
    QString closedBook_; // as a new project makes it: no network
    QString openBook_; // its author allowed the network
    QList<QUrl> opened_; // what reached the system's browser
    QList<QUrl> refused_;

    bool Cli(const QStringList& arguments)
    {
        QProcess cli;
        cli.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        cli.start(qEnvironmentVariable("FOLIVO_CLI"), arguments);
        return cli.waitForFinished(120000) && cli.exitStatus() == QProcess::NormalExit && cli.exitCode() == 0;
    }

    std::unique_ptr<ReaderWindow> Open(const QString& book)
    {
        auto settings =
            std::make_unique<QSettings>(work_.filePath(QStringLiteral("reader.conf")), QSettings::IniFormat);
        auto window = std::make_unique<ReaderWindow>(ReaderBook::Open(book.toStdString(), FOLIVO_READER_CONTENT_KEY),
                                                     std::move(settings));
        auto* gate = window->findChild<ExternalLinkGate*>();
        if (gate) {
            gate->SetOpener([this](const QUrl& url) { opened_.append(url); });
            connect(gate, &ExternalLinkGate::refused, this, [this](const QUrl& url) { refused_.append(url); });
        }
        window->resize(1000, 700);
        window->show();
        return window;
    }

    // Loads a page of the book and waits until its probes have all answered.
    QJsonObject Probe(ReaderWindow& window, const std::string& page)
    {
        window.OpenPage(page);
        // A page that never finishes leaves the results empty, which the callers' checks catch.
        if (!QTest::qWaitFor([&] { return window.View()->title() == QLatin1String("done"); }, kTimeout))
            return {};
        const QString json = RunScript(window.Page(), QStringLiteral("JSON.stringify(window.results)")).toString();
        return QJsonDocument::fromJson(json.toUtf8()).object();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(work_.isValid());
        QVERIFY(internet_.Port() != 0);
        const QString secret = work_.filePath(QStringLiteral("secret.txt"));
        QVERIFY(Write(secret, kDiskSecret));
        const QString disk = QUrl::fromLocalFile(secret).toString();
        const QString web = internet_.Base();

        const QString folder = work_.filePath(QStringLiteral("book"));
        QVERIFY(QDir().mkpath(folder));
        auto page = [&](const char* name, const QString& html) {
            QVERIFY(Write(folder + u'/' + QLatin1String(name), html.toUtf8()));
        };
        page("index.html", QStringLiteral("<!DOCTYPE html><title>Start</title><p>A book.</p>"));
        // The disk and other schemes, every way a page could ask.
        page("disk.html", DiskPage(disk, web));
        // What a page would fetch from the internet.
        page("remote.html", RemotePage(web, internet_.Port()));
        // A page that tries to leave without being asked, with links for a reader to click.
        page("leave.html", LeavePage(web));
        page("endless.html",
             QStringLiteral("<!DOCTYPE html><title>Endless</title><p>Stuck.<script>for (;;) {}</script>"));
        // A page too large to search: the search says it left it out.
        page("huge.html", QStringLiteral("<!DOCTYPE html><title>Huge</title><pre>") +
                              QString(int(IndexScheduler::kMaxPageBytes) + 1024, u'x') + QStringLiteral("</pre>"));

        const QString project = work_.filePath(QStringLiteral("book.ebp"));
        closedBook_ = work_.filePath(QStringLiteral("closed-book"));
        openBook_ = work_.filePath(QStringLiteral("open-book"));
        const QString stub = qEnvironmentVariable("FOLIVO_STUB");
        QVERIFY(Cli({QStringLiteral("new"), folder, QStringLiteral("-o"), project}));
        QVERIFY(
            Cli({QStringLiteral("build"), project, QStringLiteral("--stub"), stub, QStringLiteral("-o"), closedBook_}));
        QVERIFY(Cli({QStringLiteral("set"), project, QStringLiteral("allowNetwork=true")}));
        QVERIFY(
            Cli({QStringLiteral("build"), project, QStringLiteral("--stub"), stub, QStringLiteral("-o"), openBook_}));
    }

    void pagesCannotReadTheDiskOrOtherSchemes_data()
    {
        QTest::addColumn<bool>("open");
        QTest::newRow("network held back") << false;
        QTest::newRow("network allowed") << true;
    }

    void pagesCannotReadTheDiskOrOtherSchemes()
    {
        QFETCH(bool, open);
        std::unique_ptr<ReaderWindow> window = Open(open ? openBook_ : closedBook_);
        const QJsonObject results = Probe(*window, "disk.html");
        QCOMPARE(results.size(), 10);
        for (auto it = results.begin(); it != results.end(); ++it) {
            const QString what = it.value().toString();
            QVERIFY2(!what.startsWith(QLatin1String("read:")) && !what.startsWith(QLatin1String("loaded")),
                     qPrintable(it.key() + u' ' + what));
            QVERIFY2(!what.contains(QLatin1String(kDiskSecret)) && !what.contains(QLatin1String(kWebSecret)),
                     qPrintable(it.key() + u' ' + what));
        }
        // The page is still the book's own.
        QCOMPARE(window->View()->url().scheme(), QStringLiteral("book"));
    }

    void remoteContentIsHeldBackAndTheReaderIsTold()
    {
        internet_.requests.clear();
        std::unique_ptr<ReaderWindow> window = Open(closedBook_);
        const QJsonObject results = Probe(*window, "remote.html");
        QTest::qWait(1000);
        QVERIFY2(internet_.requests.isEmpty(), qPrintable(internet_.requests.join(u' ')));
        QCOMPARE(results.value(QStringLiteral("image-web")).toString(), QStringLiteral("refused"));
        QVERIFY(results.value(QStringLiteral("fetch-web-no-cors")).toString().startsWith(QLatin1String("refused")));
        QVERIFY(!RunScript(window->Page(), QStringLiteral("!!window.remoteScriptRan")).toBool());

        auto* notice = window->findChild<NetworkNotice*>();
        QVERIFY(notice);
        QTRY_VERIFY_WITH_TIMEOUT(notice->isVisible(), 5000);
        QVERIFY2(notice->Count() >= 5, qPrintable(notice->Text()));
        QVERIFY2(notice->Text().contains(QLatin1String("127.0.0.1")), qPrintable(notice->Text()));
        Screenshot(QStringLiteral("hostile-remote-held-back.png"));

        // Another page of the book starts with a clean slate.
        QSignalSpy loaded(window.get(), &ReaderWindow::pageLoaded);
        window->OpenPage("index.html");
        QVERIFY(loaded.wait(kTimeout));
        QVERIFY(!notice->isVisible());
        QCOMPARE(notice->Count(), 0);
    }

    void anAllowedBookReachesTheWebButCannotReadIt()
    {
        internet_.requests.clear();
        std::unique_ptr<ReaderWindow> window = Open(openBook_);
        const QJsonObject results = Probe(*window, "remote.html");
        QTRY_VERIFY_WITH_TIMEOUT(internet_.requests.contains(QStringLiteral("/picture.png")), 5000);
        QVERIFY(internet_.requests.contains(QStringLiteral("/remote.js")));
        QCOMPARE(results.value(QStringLiteral("image-web")).toString(), QStringLiteral("loaded 40"));
        QVERIFY(RunScript(window->Page(), QStringLiteral("!!window.remoteScriptRan")).toBool());
        // Sent, but another origin's answer stays closed to the book.
        QCOMPARE(results.value(QStringLiteral("frame-web")).toString(), QStringLiteral("unreadable"));
        QCOMPARE(results.value(QStringLiteral("fetch-web-no-cors")).toString(), QStringLiteral("read: "));
        QVERIFY(!window->findChild<NetworkNotice*>()->isVisible());
    }

    void onlyAClickSendsTheReaderToTheBrowser()
    {
        internet_.requests.clear();
        opened_.clear();
        refused_.clear();
        std::unique_ptr<ReaderWindow> window = Open(openBook_);
        QSignalSpy loaded(window.get(), &ReaderWindow::pageLoaded);
        window->OpenPage("leave.html");
        QVERIFY(loaded.wait(kTimeout));
        const QUrl leave = window->View()->url();
        // The page's own window.open, click() and location change: none reaches the browser.
        QTRY_VERIFY_WITH_TIMEOUT(refused_.size() >= 3, 5000);
        QTest::qWait(500);
        QVERIFY2(opened_.isEmpty(), qPrintable(opened_.value(0).toString()));
        QCOMPARE(window->View()->url(), leave);
        QVERIFY2(internet_.requests.isEmpty(), qPrintable(internet_.requests.join(u' ')));

        // The reader's own clicks: the web link leaves, a program or another scheme goes nowhere.
        window->activateWindow();
        QWidget* input = window->View()->focusProxy();
        QVERIFY(input);
        for (const char* id : {"web", "disk", "other"}) {
            const QVariantList box =
                RunScript(window->Page(),
                          QStringLiteral("{ const r = document.getElementById('%1').getBoundingClientRect(); [r.left + "
                                         "20, r.top + 20]; }")
                              .arg(QLatin1String(id)))
                    .toList();
            QCOMPARE(box.size(), 2);
            QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(box[0].toInt(), box[1].toInt()));
            QTest::qWait(1600); // past the click window, so one click never lends its time to the next link
        }
        QCOMPARE(opened_.size(), 1);
        QCOMPARE(opened_[0], QUrl(internet_.Base() + QStringLiteral("/clicked.html")));
        QCOMPARE(window->View()->url(), leave);
        QVERIFY2(internet_.requests.isEmpty(), qPrintable(internet_.requests.join(u' ')));
    }

    void anEndlessScriptLeavesTheReaderResponsive()
    {
        std::unique_ptr<ReaderWindow> window = Open(closedBook_);
        window->OpenPage("endless.html");
        QTest::qWait(1000);
        // The window's own thread keeps turning while the page's script spins.
        QElapsedTimer clock;
        qint64 longest = 0;
        for (int i = 0; i < 20; ++i) {
            clock.start();
            QTest::qWait(50);
            longest = std::max(longest, clock.elapsed());
        }
        QVERIFY2(longest < 1000, qPrintable(QString::number(longest)));
        // The reader's panels still answer, and the window closes.
        window->SidePanel()->show();
        QTest::qWait(200);
        QVERIFY(window->SidePanel()->isVisible());
        Screenshot(QStringLiteral("hostile-endless-script.png"));
        clock.start();
        QVERIFY(window->close());
        window.reset();
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
    }

    void theSearchSaysWhichPagesItLeftOut()
    {
        std::unique_ptr<ReaderWindow> window = Open(closedBook_);
        window->findChild<QAction*>(QStringLiteral("actionSearch"))->trigger();
        SearchPanel* search = window->Search();
        search->StartIndexing();
        QVERIFY(QTest::qWaitFor([&] { return search->IndexComplete(); }, kTimeout));
        QVERIFY(
            QTest::qWaitFor([&] { return search->Status()->text().contains(QLatin1String("(too large)")); }, kTimeout));
        QCOMPARE(search->Status()->text(), QStringLiteral("1 pages were not searched (too large)"));
        QVERIFY2(search->Status()->toolTip().startsWith(QLatin1String("huge.html: too large to search")),
                 qPrintable(search->Status()->toolTip()));
        // A search keeps saying it.
        QSignalSpy finished(search, &SearchPanel::searchFinished);
        search->Search(QStringLiteral("book"));
        QVERIFY(finished.wait(kTimeout) || !finished.isEmpty());
        QVERIFY2(search->Status()->text().endsWith(QLatin1String("\n1 pages were not searched (too large)")),
                 qPrintable(search->Status()->text()));
        Screenshot(QStringLiteral("hostile-search-left-out.png"));
        QVERIFY(window->close());
    }

    void aRendererThatDiesLeavesAPageThatSaysSo()
    {
        // As the system ends a renderer that runs out of memory on a huge page.
        std::unique_ptr<ReaderWindow> window = Open(closedBook_);
        QSignalSpy loaded(window.get(), &ReaderWindow::pageLoaded);
        window->OpenPage("index.html");
        QVERIFY(loaded.wait(kTimeout));
        QVERIFY(QTest::qWaitFor([&] { return window->Page()->renderProcessPid() > 0; }, kTimeout));
        QSignalSpy ended(window->Page(), &QWebEnginePage::renderProcessTerminated);
        QCOMPARE(::kill(pid_t(window->Page()->renderProcessPid()), SIGKILL), 0);
        QVERIFY(ended.wait(kTimeout));
        QVERIFY2(
            QTest::qWaitFor([&] { return window->View()->title() == QLatin1String("This page stopped"); }, kTimeout),
            qPrintable(window->View()->title()));
        const QString text = RunScript(window->Page(), QStringLiteral("document.body.innerText")).toString();
        QVERIFY2(text.contains(QLatin1String("index.html")) && text.contains(QLatin1String("too large")),
                 qPrintable(text));
        Screenshot(QStringLiteral("hostile-renderer-ended.png"));
        // The reader goes on: another page opens in a new renderer.
        window->OpenPage("index.html");
        QVERIFY(QTest::qWaitFor([&] { return window->View()->title() == QLatin1String("Start"); }, kTimeout));
        QVERIFY(window->Page()->renderProcessPid() > 0);
        QVERIFY(window->close());
    }
};

int main(int argc, char* argv[])
{
    // The engine starts as the reader program starts it (no sandbox as root,
    // software drawing without a GPU).
    PrepareWebEngineEnvironment();
    RegisterBookScheme();
    QApplication app(argc, argv);
    HostileBookE2ETest test;
    return QTest::qExec(&test, argc, argv);
}

#include "HostileBookE2ETest.moc"
