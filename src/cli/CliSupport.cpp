#include "CliSupport.h"

#include "io/Paths.h"
#include "localization/MessageTable.h"
#include "project/Records.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>

namespace folivo::cli {

namespace {

std::atomic<bool> g_interrupted {false};

extern "C" void OnInterrupt(int) { g_interrupted.store(true); }

} // namespace

void WatchInterrupt()
{
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    action.sa_flags = SA_RESETHAND; // a second Ctrl+C ends the program at once
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
}

bool Interrupted() { return g_interrupted.load(); }

std::string AbsolutePath(const std::string& path)
{
    std::string out = std::filesystem::absolute(path).lexically_normal().string();
    while (out.size() > 1 && out.back() == '/')
        out.pop_back();
    return out;
}

const TMultiLang& Translator()
{
    static const TMultiLang translator(ProgramDir() + "languages/language.ini", DefaultMessageTable());
    return translator;
}

std::string BookText() { return Translator().Translate("ebook"); }

std::string FormatSize(uint64_t bytes)
{
    if (bytes < 1024)
        return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    const char* units[] = {"KB", "MB", "GB", "TB"};
    double value = double(bytes) / 1024;
    size_t unit = 0;
    while (value >= 1024 && unit + 1 < std::size(units)) {
        value /= 1024;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", value, units[unit]);
    return text;
}

std::string FormatDateTime(double dateTime, bool isoSeparator)
{
    const std::tm t = FromDateTime(dateTime);
    char text[32];
    std::strftime(text, sizeof text, isoSeparator ? "%Y-%m-%dT%H:%M:%S" : "%Y-%m-%d %H:%M:%S", &t);
    return text;
}

} // namespace folivo::cli
