#pragma once

// A program folder, a settings file and scripted dialogs of a test's own, and
// a main window started on them as the program starts it.
#include "shell/LeftBar.h"
#include "shell/LinkLabel.h"
#include "shell/MainWindow.h"

#include "io/WriteLog.h"
#include "Screenshots.h"
#include "ScriptedDialogs.h"
#include "TempDir.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStackedWidget>
#include <QTest>

#include <filesystem>
#include <memory>

namespace folivo::gui::test {

// A file's bytes; empty when it cannot be read.
inline QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class MainWindowFixture {
public:
    folivo::test::TempDir dir;
    ScriptedDialogs dialogs;

    MainWindowFixture()
    {
        std::filesystem::create_directories(dir / "program/languages");
        std::filesystem::copy(FOLIVO_SOURCE_DIR "/data/program/languages", dir / "program/languages",
                              std::filesystem::copy_options::recursive);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, Q(dir / "config"));
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, Q(dir / "config"));
        // The core's per-user choices (language, About defaults) beside them.
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(dir / "config"));
        // No network unless a test asks for the check.
        WriteSettings("[Settings]\nCheckNewVersion=0\n");
        folivo::SetCommandLine(std::vector<std::string> {});
        folivo::SetLogFileName(dir / "program/log.txt");
        book = dir.Write("book/index.htm", "<html><head><title>Home</title></head><body>Hi</body></html>");
        dir.Write("book/pages/a.htm", "<html><head><title>A</title></head><body>A</body></html>");
        bookFolder = Q(dir / "book");
    }
    ~MainWindowFixture() { folivo::SetCommandLine(std::vector<std::string> {}); }

    static QString Q(const std::string& text) { return QString::fromStdString(text); }
    QString ProgramDir() const { return Q(dir / "program") + '/'; }
    QString Path(const std::string& name) const { return Q(dir / name); }
    void WriteSettings(const std::string& text) const { dir.Write("config/Tarnel/Folivo.conf", text); }

    TFrmMain::Options Options() const
    {
        TFrmMain::Options options;
        options.programDir = ProgramDir();
        options.registerFileType = false;
        options.upgradeUrl = QStringLiteral("http://127.0.0.1:9/inf/upgrade.php?production=folivo&ver=");
        return options;
    }

    std::unique_ptr<TFrmMain> Start(const TFrmMain::Options& options)
    {
        auto window = std::make_unique<TFrmMain>(options);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            qFatal("the main window never showed");
        return window;
    }
    std::unique_ptr<TFrmMain> Start() { return Start(Options()); }

    // New, with the source folder chosen in the folder dialog ("" cancels it);
    // returns once the folder has been scanned.
    static bool WaitForFolder(TFrmMain& window, const std::string& folder)
    {
        return QTest::qWaitFor([&] { return window.Project().Records.Source.SourceDir().rfind(folder, 0) == 0; },
                               10000);
    }
    bool NewWithFolder(TFrmMain& window)
    {
        dialogs.FileNames.push_back(bookFolder);
        window.NewCommand();
        return WaitForFolder(window, bookFolder.toStdString());
    }

    // The caption without its unsaved-changes placeholder.
    static QString Caption(const TFrmMain& window) { return window.windowTitle().remove(QStringLiteral("[*]")); }
    static int Page(const TFrmMain& window) { return window.PageControl()->currentIndex(); }

    std::string book;
    QString bookFolder;
};

} // namespace folivo::gui::test
