#include "CliSupport.h"

#include "io/AtomicFile.h"
#include "io/Paths.h"
#include "localization/LanguageChoice.h"
#include "localization/MessageTable.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <pthread.h>
#include <thread>

namespace folivo::cli {

namespace {

std::atomic<bool> g_interrupted {false};

} // namespace

void WatchInterrupt()
{
    // One thread waits for the signals, so that ending at once can take
    // locks: a second Ctrl+C, SIGTERM or SIGHUP first removes the temporary
    // file of a book or project being written, then ends the program as the
    // signal would have. Every other thread inherits the blocked mask; this
    // runs before any thread is started.
    sigset_t signals;
    sigemptyset(&signals);
    for (int sig : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&signals, sig);
    ::pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::thread([signals] {
        for (;;) {
            int sig = 0;
            if (::sigwait(&signals, &sig) != 0)
                continue;
            if (sig == SIGINT && !g_interrupted.exchange(true))
                continue; // the first Ctrl+C: the command stops at its next safe point
            RemovePendingTemporaryFiles();
            ::signal(sig, SIG_DFL);
            sigset_t only;
            sigemptyset(&only);
            sigaddset(&only, sig);
            ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
            ::raise(sig);
            std::_Exit(128 + sig);
        }
    }).detach();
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
    static const TMultiLang translator = ProgramTranslator(ProgramDir(), UserLanguageFile());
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

} // namespace folivo::cli
