// The first-argument dispatch and the program's own settings, without a window.
#include "shell/AppSettings.h"
#include "shell/CommandLine.h"

#include "io/Error.h"
#include "TempDir.h"

#include <QSettings>
#include <QTest>

using folivo::gui::AppSettings;
using folivo::gui::ParseStartRequest;
using folivo::gui::StartRequest;
using Kind = StartRequest::Kind;

// Checks how the first command-line argument picks the kind of start, and how settings are read,
// defaulted, rejected and stored. QSettings is pointed at a temporary folder once, before the
// first AppSettings exists, and the settings file is deleted before each test. A test therefore
// begins as on a first start, and writes its own file if it needs one. Results are checked through
// AppSettings and, for stored values, through a second QSettings on the same file.
class StartupSettingsTest : public QObject {
    Q_OBJECT

    folivo::test::TempDir dir_;

    // The folder and file name follow the QSettings layout on Unix, below the path set in
    // initTestCase; checkNewVersionIsWrittenOnFirstStart compares it with the name AppSettings
    // reports.
    QString SettingsFile() const { return QString::fromStdString(dir_ / "Tarnel/Folivo.conf"); }
    void WriteSettings(const std::string& text) const { dir_.Write("Tarnel/Folivo.conf", text); }

private slots:
    void initTestCase()
    {
        // setPath does not affect QSettings objects that already exist, so it has to come first;
        // otherwise the tests would touch the user's own settings.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(dir_.Path()));
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(dir_.Path()));
    }
    // Qt Test runs this before each test function and each data row. A failed remove, when there
    // is no file yet, is ignored.
    void init() { QFile::remove(SettingsFile()); }

    void firstArgument_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("withPath");
        // The name contains a space on purpose: passed whole it opens the project, while the
        // "split path" row passes it in two pieces.
        const QString project = QString::fromStdString(dir_.Write("my book.ebp", "x"));
        const QString folder = QString::fromStdString(dir_.Path());
        QTest::newRow("none") << QStringList {"folivo"} << int(Kind::Normal) << false;
        QTest::newRow("debug") << QStringList {"folivo", "/debug"} << int(Kind::Debug) << false;
        QTest::newRow("DeBuG") << QStringList {"folivo", "/DeBuG"} << int(Kind::Debug) << false;
        QTest::newRow("saveform") << QStringList {"folivo", "/SAVEFORM"} << int(Kind::SaveForm) << false;
        QTest::newRow("existing file") << QStringList {"folivo", project} << int(Kind::OpenProject) << true;
        // Only the first argument counts: a switch after a project does nothing.
        QTest::newRow("file then debug") << QStringList {"folivo", project, "/debug"} << int(Kind::OpenProject) << true;
        // The switch wins by its position; the project behind it is ignored, so the path stays
        // empty.
        QTest::newRow("debug then file") << QStringList {"folivo", "/debug", project} << int(Kind::Debug) << false;
        QTest::newRow("missing file") << QStringList {"folivo", folder + "/gone.ebp"} << int(Kind::Normal) << false;
        // The path exists but is a folder, so existence alone is not enough to open a project.
        QTest::newRow("folder") << QStringList {"folivo", folder} << int(Kind::Normal) << false;
        // A path with spaces split by a shell into pieces names no file.
        QTest::newRow("split path") << QStringList {"folivo", folder + "/my", "book.ebp"} << int(Kind::Normal) << false;
        // The switch must match as a whole word; a prefix match would start in debug mode here.
        QTest::newRow("other switch") << QStringList {"folivo", "/debugx"} << int(Kind::Normal) << false;
    }
    void firstArgument()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, kind);
        QFETCH(bool, withPath);
        const StartRequest request = ParseStartRequest(arguments);
        QCOMPARE(int(request.kind), kind);
        // at(1) is evaluated only when a path is expected, so the "none" row with its single
        // argument does not read past the list.
        QCOMPARE(request.path, withPath ? arguments.at(1) : QString());
    }

    void checkNewVersionIsWrittenOnFirstStart()
    {
        AppSettings settings;
        QCOMPARE(settings.FileName(), SettingsFile());
        QVERIFY(settings.CheckNewVersion());
        QSettings stored(SettingsFile(), QSettings::IniFormat);
        // Comparing the text pins the stored form: a bool written as "true" would fail.
        QCOMPARE(stored.value("Settings/CheckNewVersion").toString(), QString("1"));

        settings.SetCheckNewVersion(false);
        QVERIFY(!settings.CheckNewVersion());
        QCOMPARE(QSettings(SettingsFile(), QSettings::IniFormat).value("Settings/CheckNewVersion").toString(),
                 QString("0"));
    }

    void checkNewVersionOfWrongTypeRaisesNamingTheFile_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("text") << QByteArray("yes");
        // QSettings splits an unquoted value at commas, so this one arrives as a list and not as a
        // string.
        QTest::newRow("list") << QByteArray("1, 2");
        // A key that is present but empty is an error, unlike a missing key, which counts as on.
        QTest::newRow("empty") << QByteArray("");
    }
    void checkNewVersionOfWrongTypeRaisesNamingTheFile()
    {
        QFETCH(QByteArray, value);
        WriteSettings("[Settings]\nCheckNewVersion=" + value.toStdString() + "\n");
        try {
            AppSettings().CheckNewVersion();
            // Reached only if nothing was thrown. An exception of another type is not caught below
            // and fails the test as well.
            QFAIL("no error");
        } catch (const folivo::Error& e) {
            QVERIFY2(QString(e.what()).contains(SettingsFile()), e.what());
            QVERIFY2(QString(e.what()).contains("CheckNewVersion"), e.what());
        }
    }

    void otherNumbersCountAsOn()
    {
        // Any type error would throw, so 7 must be accepted as a number and, not being 0, mean on.
        WriteSettings("[Settings]\nCheckNewVersion=7\n");
        QVERIFY(AppSettings().CheckNewVersion());
    }

    void customValuesAndContentKey()
    {
        AppSettings settings;
        QVERIFY(!settings.ProductLink().has_value());
        QCOMPARE(settings.CustomInfo(), QString());
        QCOMPARE(settings.ContentKey(), std::string("mulbrow"));

        // The file is rewritten while the settings object is alive; the same getters must now
        // return the new values, so they may not keep the defaults from their first call.
        WriteSettings("[Custom]\nProductLink=https://books.example/\nCustomInfo=Licensed to the Library\n"
                      "[Settings]\nContentKey=otherkey\n");
        QCOMPARE(settings.ProductLink().value_or("none"), QString("https://books.example/"));
        QCOMPARE(settings.CustomInfo(), QString("Licensed to the Library"));
        QCOMPARE(settings.ContentKey(), std::string("otherkey"));
    }

    void recentProjectsDropMissingFilesAndKeepNewestFirst()
    {
        AppSettings settings;
        QVERIFY(settings.RecentProjects().isEmpty());
        QStringList paths;
        // Two files more than the list holds, so adding them in order must push out paths 0 and 1.
        for (int i = 0; i < AppSettings::kMaxRecentProjects + 2; ++i)
            paths << QString::fromStdString(dir_.Write("p" + std::to_string(i) + ".ebp", "x"));
        for (const QString& path : paths)
            settings.AddRecentProject(path);
        QStringList recent = settings.RecentProjects();
        QCOMPARE(recent.size(), AppSettings::kMaxRecentProjects);
        QCOMPARE(recent.first(), paths.last());

        // Path 5 is still listed at this point, provided kMaxRecentProjects is at least 4; with a
        // smaller limit the index would lie outside paths.
        settings.AddRecentProject(paths.at(5)); // again: moves to the top, no copy
        recent = settings.RecentProjects();
        QCOMPARE(recent.first(), paths.at(5));
        QCOMPARE(recent.count(paths.at(5)), 1);

        // Nothing is added after the removal, so the list itself must leave out files that no
        // longer exist when it is read.
        QFile::remove(paths.last());
        QVERIFY(!settings.RecentProjects().contains(paths.last()));
    }
};

// Creates only a QCoreApplication, so these tests run without a display.
QTEST_GUILESS_MAIN(StartupSettingsTest)
#include "StartupSettingsTest.moc"
