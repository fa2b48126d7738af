#include "ui/ReaderSetup.h"

#include "book/BookUrl.h"

#include <QByteArray>
#include <QWebEngineUrlScheme>

#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace folivo::reader {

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
