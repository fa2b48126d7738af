#pragma once

#include "TempDir.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace folivo::test {

inline const std::string kCliPath = FOLIVO_PROGRAM_DIR "folivo-cli";

struct CliResult {
    int status = -1; // exit status; 128 + signal when killed
    std::string out;
    std::string err;
};

// Starts folivo-cli with its output and errors going to files.
inline pid_t SpawnCli(const std::vector<std::string>& args, const std::string& outPath, const std::string& errPath)
{
    std::vector<std::string> all = {kCliPath};
    all.insert(all.end(), args.begin(), args.end());
    // The pointers lead into the strings of all, which must not change or go away before the fork.
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(err, STDERR_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    // The caller has to pass this to WaitForExit, or the ended child stays a zombie.
    return pid;
}

inline int WaitForExit(pid_t pid)
{
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child killed by signal 9 gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Waits until the started folivo-cli handles `sig` itself (read from /proc:
// it catches it, or blocks it for the thread that waits for it), so a signal sent next meets the program's handling and
// not the default one of a process still starting up, as happens on a loaded machine or under a sanitizer. False when
// it has ended or never got there in time.
inline bool WaitUntilHandling(pid_t pid, int sig, std::chrono::seconds limit = std::chrono::seconds(60))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    const std::string status = "/proc/" + std::to_string(pid) + "/status";
    const std::string exe = "/proc/" + std::to_string(pid) + "/exe";
    while (std::chrono::steady_clock::now() < end) {
        char target[4096] = {};
        const ssize_t n = ::readlink(exe.c_str(), target, sizeof target - 1);
        const bool started = n > 0 && std::string(target, static_cast<size_t>(n)).ends_with("folivo-cli");
        std::ifstream in(status);
        if (!in)
            return false; // reaped: it has ended
        for (std::string line; started && std::getline(in, line);) {
            if (line.rfind("State:", 0) == 0 && line.find('Z') != std::string::npos)
                return false;
            const bool mask = line.rfind("SigCgt:", 0) == 0 || line.rfind("SigBlk:", 0) == 0;
            if (mask && (std::stoull(line.substr(7), nullptr, 16) >> (sig - 1) & 1u))
                return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

// Runs folivo-cli to its end; `scratch` holds the captured output.
inline CliResult RunCli(const std::vector<std::string>& args, const TempDir& scratch)
{
    // The names are fixed, so the next run in the same folder overwrites them.
    const std::string outPath = scratch / "cli.out";
    const std::string errPath = scratch / "cli.err";
    CliResult r;
    r.status = WaitForExit(SpawnCli(args, outPath, errPath));
    r.out = ReadText(outPath);
    r.err = ReadText(errPath);
    return r;
}

} // namespace folivo::test
