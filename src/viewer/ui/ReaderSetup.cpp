#include "ui/ReaderSetup.h"

#include "reading/BookUrl.h"
#include "reading/EngineFlags.h"

#include <QByteArray>
#include <QList>
#include <QWebEngineUrlScheme>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>
#include <unistd.h>

namespace folivo::reader {

namespace {

struct HeldMessage {
    QtMsgType type;
    // The context's strings are literals of the toolkit and outlive us.
    const char* file;
    int line;
    const char* function;
    const char* category;
    QString text;
};

QtMessageHandler previousHandler = nullptr;
// The X platform was told to load no GL: its complaint that it cannot make a
// GL context then says only what was asked for.
bool glLeftOut = false;
QList<HeldMessage>* heldMessages = nullptr;

void WatchDisplay(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg) {
        // The only fatal message while the application object is made is
        // the platform's: no window system to talk to.
        std::fprintf(stderr, "%s\n", kNeedsDisplay);
        std::fflush(stderr);
        std::_Exit(1);
    }
    if (glLeftOut && text.contains(QLatin1String("Cannot create platform OpenGL context")))
        return;
    heldMessages->append({type, context.file, context.line, context.function, context.category, text});
}

// A GPU the engine can render with shows up as a render node (a software
// display such as Xvfb has none behind it).
bool HaveRenderNode()
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error))
        if (entry.path().filename().string().starts_with("renderD"))
            return true;
    return false;
}

} // namespace

bool DisplayNamed()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

DisplayWatch::DisplayWatch()
{
    heldMessages = new QList<HeldMessage>;
    previousHandler = qInstallMessageHandler(WatchDisplay);
}

DisplayWatch::~DisplayWatch()
{
    qInstallMessageHandler(previousHandler);
    for (const HeldMessage& message : std::as_const(*heldMessages)) {
        const QMessageLogContext context(message.file, message.line, message.function, message.category);
        if (previousHandler)
            previousHandler(message.type, context, message.text);
        else
            qt_message_output(message.type, context, message.text);
    }
    delete std::exchange(heldMessages, nullptr);
}

std::string OwnProgramPath()
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : self.string();
}

void PrepareWebEngineEnvironment()
{
    // Chromium refuses to start its sandbox as root (containers, some kiosk
    // setups run everything as root); there the page view runs without it
    // rather than not at all. The pages shown come only from the book itself.
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");

    EngineSituation situation;
    situation.givenFlags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").toStdString();
    situation.gpu = HaveRenderNode();
    situation.sandboxOff = qEnvironmentVariable("QTWEBENGINE_DISABLE_SANDBOX") == QLatin1String("1") ||
                           situation.givenFlags.find("--no-sandbox") != std::string::npos;
    situation.platform = qgetenv("QT_QPA_PLATFORM").toStdString();
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", QByteArray::fromStdString(EngineFlags(situation)));
    for (const auto& [name, value] : ToolkitSettings(situation))
        if (!qEnvironmentVariableIsSet(name.c_str())) {
            qputenv(name.c_str(), QByteArray::fromStdString(value));
            if (name == "QT_XCB_GL_INTEGRATION")
                glLeftOut = true;
        }
}

void RegisterBookScheme()
{
    QWebEngineUrlScheme scheme(QByteArray::fromStdString(std::string(kBookScheme)));
    // A host gives the book one origin, so relative links, scripts and
    // storage behave as on a web site; secure, so pages may use the APIs a
    // web site served over https may use. Not a "local" scheme: local pages
    // may not load each other's files while disk files are refused.
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(scheme);
}

} // namespace folivo::reader
