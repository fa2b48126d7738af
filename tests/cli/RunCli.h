/*
 * Runs folivo-cli as a child process and returns its exit status with what it printed. RunCli
 * starts it through SpawnCli, waits in WaitForExit and then reads the two files the child wrote; a
 * test that needs the running process can call the first two steps itself.
 */
#pragma once

#include "TempDir.h"

#include <fcntl.h>
#include <string>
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
