// The new-version check: the reply rule as a table, and the whole check
// against a small HTTP server of the test's own on 127.0.0.1.
#include "shell/VersionCheck.h"

#include "TinyHttpServer.h"

#include <QSignalSpy>
#include <QTest>

using folivo::gui::NewVersionCheck;
using folivo::gui::NewVersionQuestion;
using folivo::gui::VersionQueryUrl;

namespace {
// $version is the placeholder that NewVersionQuestion fills with the version from the reply.
const QString kTemplate = QStringLiteral("Newer version ($version) was found, do you want to download?");
using folivo::gui::test::TinyHttpServer;
} // namespace

// Tests the decision and the network part of the check separately. The rule tests hand reply bytes
// straight to NewVersionQuestion and VersionQueryUrl; the others go through RunCheck, which drives
// a NewVersionCheck against a local server and collects the questions it signals. A check that has
// nothing to ask must still signal that it finished, since RunCheck waits for that.
class VersionCheckTest : public QObject {
    Q_OBJECT

    // Runs one check; answers the questions it raised.
    QStringList RunCheck(const QString& prefix)
    {
        NewVersionCheck check(prefix, "2.1", kTemplate);
        QSignalSpy found(&check, &NewVersionCheck::newVersionFound);
        // Both spies are attached before Start so that no signal is missed. wait counts only
        // signals emitted while it runs, so finished has to come from the event loop and not from
        // inside Start.
        QSignalSpy finished(&check, &NewVersionCheck::finished);
        check.Start();
        // QVERIFY cannot be used here: it returns without a value, and this function returns a
        // list.
        if (!finished.wait(10000))
            qFatal("the check never finished");
        QStringList questions;
        for (const auto& args : found)
            questions << args.at(0).toString();
        return questions;
    }

private slots:
    // Fixes the decimal point, so that "2.1" is a number whatever the machine's language is.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void replyRule_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("question"); // empty: no question
        const QString newer = "Newer version (2.2) was found, do you want to download?";
        QTest::newRow("newer") << QByteArray("2.2") << newer;
        QTest::newRow("newer with blank lines") << QByteArray("\r\n\r\n  2.2 \r\n\r\n") << newer;
        // The literal is split because a hex escape takes in all hex digits that follow: unsplit,
        // \x01 would swallow the first 2 of the version.
        QTest::newRow("control characters") << QByteArray("\t\x01"
                                                          "2.2\x1f\n")
                                            << newer;
        QTest::newRow("same") << QByteArray("2.1") << QString();
        // Versions compare as decimal numbers and not part by part: 2.10 equals 2.1, so it is not
        // newer.
        QTest::newRow("same, other spelling") << QByteArray("2.10") << QString();
        QTest::newRow("older") << QByteArray("2.0") << QString();
        QTest::newRow("much newer") << QByteArray("10") << "Newer version (10) was found, do you want to download?";
        QTest::newRow("empty") << QByteArray("") << QString();
        QTest::newRow("blank") << QByteArray(" \r\n ") << QString();
        QTest::newRow("error page") << QByteArray("<html><body>Not Found</body></html>") << QString();
        // The whole trimmed reply must be a number; a leading 2.2 is not enough.
        QTest::newRow("number and words") << QByteArray("2.2 beta") << QString();
    }
    void replyRule()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, question);
        QCOMPARE(NewVersionQuestion(reply, "2.1", kTemplate).value_or(QString()), question);
    }

    void everyPlaceholderIsReplacedCaseSensitively()
    {
        QCOMPARE(NewVersionQuestion("3", "2.1", "$version/$version/$Version").value_or(""), QString("3/3/$Version"));
    }

    void decimalSeparatorOfTheLocale()
    {
        const QLocale german(QLocale::German, QLocale::Germany);
        // The question repeats the version with the locale's comma.
        QCOMPARE(NewVersionQuestion("2,2", "2,1", "$version", german).value_or(""), QString("2,2"));
        // "2.1" is no number where the separator is a comma: no request at all.
        QVERIFY(!VersionQueryUrl("http://h/?ver=", "2.1", german).has_value());
        QCOMPARE(VersionQueryUrl("http://h/?ver=", "2.1", QLocale::c())->toString(), QString("http://h/?ver=2.1"));
        // The number is written afresh into the address, so the trailing zero of 2.10 is dropped.
        QCOMPARE(VersionQueryUrl("http://h/?ver=", "2.10", QLocale::c())->toString(), QString("http://h/?ver=2.1"));
    }

    void newerVersionFromTheSiteAsksOnce()
    {
        TinyHttpServer server;
        server.body = "\r\n\r\n2.2\r\n\r\n";
        QCOMPARE(RunCheck(server.Prefix()), QStringList {"Newer version (2.2) was found, do you want to download?"});
        // Comparing the whole list also proves that a single request was sent, with the version
        // appended to the prefix.
        QCOMPARE(server.requestLines, QList<QByteArray> {"GET /inf/upgrade.php?production=folivo&ver=2.1 HTTP/1.1"});
    }

    void nothingToAsk_data()
    {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("same version") << QByteArray("200 OK") << QByteArray("2.1");
        QTest::newRow("empty body") << QByteArray("200 OK") << QByteArray();
        // 9.9 would count as newer than 2.1, so only the error status can keep this row quiet.
        QTest::newRow("error status with a number") << QByteArray("500 Internal Server Error") << QByteArray("9.9");
        QTest::newRow("not found page") << QByteArray("404 Not Found") << QByteArray("<h1>Not Found</h1>");
    }
    void nothingToAsk()
    {
        QFETCH(QByteArray, status);
        QFETCH(QByteArray, body);
        TinyHttpServer server;
        server.status = status;
        server.body = body;
        QVERIFY(RunCheck(server.Prefix()).isEmpty());
        // Shows that the silence comes from the reply and not from a request that was never sent,
        // and that an error is not retried.
        QCOMPARE(server.requestLines.size(), 1);
    }

    void unreachableSiteIsSilent()
    {
        TinyHttpServer server;
        // Taken while the server still listens, so the address names a port that was really in
        // use.
        const QString prefix = server.Prefix();
        server.Close(); // the port now refuses connections
        QVERIFY(RunCheck(prefix).isEmpty());
        // The .invalid domain is reserved and does not resolve, so this covers a failed name
        // lookup, after the refused connection above.
        QVERIFY(RunCheck("http://no-such-host.invalid/inf/upgrade.php?ver=").isEmpty());
    }
};

// The QCoreApplication created here provides the event loop that the network requests and the
// spy's wait depend on.
QTEST_GUILESS_MAIN(VersionCheckTest)
#include "VersionCheckTest.moc"
