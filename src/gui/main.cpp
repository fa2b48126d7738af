// The desktop program: the splash, the main window with a new project, and
// the message loop. The first argument may name a project or a switch.
#include "io/Paths.h"
#include "io/WriteLog.h"
#include "localization/LanguageChoice.h"
#include "localization/MultiLang.h"
#include "shell/CommandLine.h"
#include "shell/MainWindow.h"
#include "shell/Skin.h"
#include "shell/Splash.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    folivo::SetCommandLine(argc, argv);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tarnel"));
    QApplication::setApplicationName(QStringLiteral("Folivo"));
    InitShellResources();

    using folivo::gui::StartRequest;
    const StartRequest request = folivo::gui::ParseStartRequest(QApplication::arguments());
    const QString programDir = QString::fromStdString(folivo::ProgramDir());

    auto* splash = new folivo::gui::TFrmSplash(programDir + QStringLiteral("splash.bmp"));
    splash->ShowNow(folivo::ProgramTranslator(programDir.toStdString(), folivo::UserLanguageFile()));

    folivo::gui::TFrmMain::Options options;
    options.programDir = programDir;
    options.authoringMode = request.kind == StartRequest::Kind::SaveForm;
    if (request.kind == StartRequest::Kind::OpenProject)
        options.startProject = request.path;
    folivo::gui::TFrmMain window(options);
    splash->close();
    delete splash;

    // For bench/gui_startup: report the time to the first shown window and quit.
    if (qEnvironmentVariableIsSet("FOLIVO_QUIT_WHEN_SHOWN")) {
        QObject::connect(&window, &folivo::gui::TFrmMain::firstShown, &app, [&sinceStart] {
            std::printf("shown %lld ms at %lld\n", static_cast<long long>(sinceStart.elapsed()),
                        static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
            std::fflush(stdout);
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        });
    }
    window.show();
    return app.exec();
}
