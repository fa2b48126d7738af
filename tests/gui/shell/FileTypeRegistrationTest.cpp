// The per-user association of "*.ebp": the files written below a temporary
// XDG_DATA_HOME, checked with the freedesktop tools themselves.
#include "shell/FileTypeRegistration.h"

#include "TempDir.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using folivo::gui::FileTypeRegistration;
using folivo::gui::QuoteExecArgument;

namespace {

// Runs a tool; answers its exit code and output, or -1 when it is not installed.
std::pair<int, QString> Run(const QString& tool, const QStringList& arguments)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return {-1, {}};
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    process.waitForFinished(30000);
    return {process.exitCode(), QString::fromLocal8Bit(process.readAll())};
}

} // namespace

class FileTypeRegistrationTest : public QObject {
    Q_OBJECT

    folivo::test::TempDir dir_;

    QString DataHome() const { return QString::fromStdString(dir_ / "data"); }

private slots:
    void initTestCase()
    {
        // Before the MIME database is first used, so it reads this folder.
        qputenv("XDG_DATA_HOME", DataHome().toLocal8Bit());
    }

    void quoting_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("exec");
        QTest::newRow("plain") << "/opt/folivo/folivo"
                               << "\"/opt/folivo/folivo\"";
        QTest::newRow("spaces") << "/home/a b/folivo"
                                << "\"/home/a b/folivo\"";
        // Each reserved character gets a backslash, and the file's own escaping doubles it.
        QTest::newRow("reserved") << "/x/a\"b$c`d\\e"
                                  << "\"/x/a\\\\\"b\\\\$c\\\\`d\\\\\\\\e\"";
        QTest::newRow("percent") << "/x/100%/folivo"
                                 << "\"/x/100%%/folivo\"";
    }
    void quoting()
    {
        QFETCH(QString, path);
        QFETCH(QString, exec);
        QCOMPARE(QuoteExecArgument(path), exec);
    }

    void registersTheTypeForAProgramInAFolderWithSpaces()
    {
        const QString program = QString::fromStdString(dir_.Write("program folder/folivo", "#!/bin/sh\n"));
        QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner);
        const FileTypeRegistration registration {program, DataHome(), true};
        QVERIFY(registration.Register());
        QVERIFY(QFileInfo(registration.MimePackagePath()).isFile());
        QVERIFY(QFileInfo(registration.DesktopEntryPath()).isFile());
        QVERIFY(registration.DesktopEntry().contains(QString("Exec=\"%1\" %f").arg(program)));

        const auto [validateCode, validateOutput] = Run("desktop-file-validate", {registration.DesktopEntryPath()});
        if (validateCode == -1)
            QSKIP("desktop-file-validate is not installed (package desktop-file-utils)");
        QVERIFY2(validateCode == 0 && validateOutput.trimmed().isEmpty(), qPrintable(validateOutput));

        // update-mime-database has built the cache: the type is known by its glob.
        QFile globs(DataHome() + "/mime/globs2");
        QVERIFY2(globs.open(QIODevice::ReadOnly), "update-mime-database made no cache");
        QVERIFY(globs.readAll().contains("application/x-folivo-project:*.ebp"));
        QCOMPARE(QMimeDatabase().mimeTypeForFile("book.ebp", QMimeDatabase::MatchExtension).name(),
                 QString("application/x-folivo-project"));
        // update-desktop-database has listed the program for the type.
        QFile cache(DataHome() + "/applications/mimeinfo.cache");
        QVERIFY2(cache.open(QIODevice::ReadOnly), "update-desktop-database made no cache");
        QVERIFY(cache.readAll().contains("application/x-folivo-project=folivo.desktop;"));
    }

    void anUnchangedRegistrationWritesNothing()
    {
        const FileTypeRegistration registration {"/opt/folivo/folivo", DataHome() + "/again", true};
        QVERIFY(registration.Register());
        const QDateTime written = QFileInfo(registration.DesktopEntryPath()).lastModified();
        QVERIFY(!registration.Register());
        QCOMPARE(QFileInfo(registration.DesktopEntryPath()).lastModified(), written);
        // A moved program is registered afresh.
        const FileTypeRegistration moved {"/opt/folivo2/folivo", DataHome() + "/again", true};
        QVERIFY(moved.Register());
    }

    void anInstalledFolivoTakesOverTheAssociation()
    {
        const QString home = DataHome() + "/installed";
        const FileTypeRegistration fromBuild {"/home/a/folivo/build/bin/folivo", home, true};
        QVERIFY(fromBuild.Register());

        // The package's desktop entry in a system data folder: the per-user
        // copies go, so the menu and the file type lead to the installed program.
        const QString system = QString::fromStdString(
            dir_.Write("system/applications/example.tarnel.folivo.desktop", "[Desktop Entry]\n"));
        FileTypeRegistration installed {
            "/usr/lib/folivo/folivo", home, true, {DataHome() + "/nothing", QFileInfo(system).absolutePath() + "/.."}};
        QVERIFY(installed.InstalledBySystem());
        QVERIFY(installed.Register());
        QVERIFY(!QFileInfo::exists(installed.MimePackagePath()));
        QVERIFY(!QFileInfo::exists(installed.DesktopEntryPath()));
        QFile cache(home + "/applications/mimeinfo.cache");
        if (cache.open(QIODevice::ReadOnly))
            QVERIFY(!cache.readAll().contains("folivo.desktop"));
        QVERIFY(!installed.Register());
        QVERIFY(!QFileInfo::exists(installed.DesktopEntryPath()));
    }

    void aFolderThatCannotBeWrittenIsIgnored()
    {
        const QString blocked = QString::fromStdString(dir_.Write("blocked", "a file, not a folder"));
        const FileTypeRegistration registration {"/opt/folivo/folivo", blocked, true};
        QVERIFY(!registration.Register());
    }
};

QTEST_GUILESS_MAIN(FileTypeRegistrationTest)
#include "FileTypeRegistrationTest.moc"
