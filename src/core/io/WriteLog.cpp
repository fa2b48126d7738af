/*
 * Appends time-stamped lines to a trace log when the recorded command line begins with the debug
 * switch. The arguments and the chosen file name sit in one state behind one mutex, which the file
 * writes share. That mutex is not recursive, so WriteLog asks for the switch and the path first,
 * builds the line, and takes the lock only for the file itself.
 */
#include "io/WriteLog.h"

#include "io/Error.h"
#include "io/Paths.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace folivo {

namespace {

// A function-local static is built on first use, so logging also works from the initialisers of
// other static objects.
std::mutex& LogMutex()
{
    static std::mutex m;
    return m;
}

struct LogState {
    std::vector<std::string> arguments;
    std::string fileName;
    // Tells a name that was set, even an empty one, from none set.
    bool fileNameSet = false;
};

LogState& State()
{
    static LogState s;
    return s;
}

} // namespace

void SetCommandLine(std::vector<std::string> arguments)
{
    std::lock_guard lock(LogMutex());
    State().arguments = std::move(arguments);
}

void SetCommandLine(int argc, char** argv)
{
    std::vector<std::string> args;
    // Skips argv[0], the program's name, so that the first element is the argument LoggingEnabled
    // tests.
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    SetCommandLine(std::move(args));
}

void SetLogFileName(std::string path)
{
    std::lock_guard lock(LogMutex());
    State().fileName = std::move(path);
    State().fileNameSet = true;
}

std::string DefaultLogFileName(const std::string& programDir, const std::string& installedProgramDir,
                               bool programDirWritable, const std::string& stateDir)
{
    // Folders are compared as plain text and "log.txt" is joined on directly, so each must end
    // with its separator: "/opt/f/" gives "/opt/f/log.txt".
    const bool installed = !installedProgramDir.empty() && programDir == installedProgramDir;
    return (programDirWritable && !installed ? programDir : stateDir) + "log.txt";
}

std::string DefaultLogFileName()
{
    const std::string programDir = ProgramDir();
    return DefaultLogFileName(programDir, InstalledProgramDir(), ::access(programDir.c_str(), W_OK) == 0,
                              UserStateDir());
}

std::string LogFileName()
{
    {
        std::lock_guard lock(LogMutex());
        if (State().fileNameSet)
            return State().fileName;
    }
    return DefaultLogFileName();
}

namespace {

// The log file, its folder made first when it is the user's state folder
// (missing on many systems until something writes there).
std::string LogFileForWriting()
{
    const std::string path = LogFileName();
    if (path.rfind(UserStateDir(), 0) == 0)
        CreatePrivateFolders(ExtractFileDir(path));
    return path;
}

} // namespace

bool LoggingEnabled()
{
    std::lock_guard lock(LogMutex());
    const auto& args = State().arguments;
    return !args.empty() && LowerAscii(args.front()) == "/debug";
}

std::string FormatLogTimestamp(long long ms)
{
    // 1234 ms splits into second 1 and the final "234".
    std::time_t secs = std::time_t(ms / 1000);
    std::tm local {};
    ::localtime_r(&secs, &local);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d %03d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, int(ms % 1000));
    return buf;
}

void WriteLog(std::string_view text)
{
    if (!LoggingEnabled())
        return;
    const std::string path = LogFileForWriting();
    using namespace std::chrono;
    long long ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    std::string line = FormatLogTimestamp(ms);
    line += ' ';
    line.append(text);
    line += "\r\n";

    // One call at a time: open, append the whole line, close.
    std::lock_guard lock(LogMutex());
    // O_APPEND puts each write at the file's current end, even when another program has added
    // lines since the open.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0)
        throw IoError("Cannot open the log file \"" + path + "\": " + std::strerror(errno));
    struct stat before {};
    const bool sized = ::fstat(fd, &before) == 0;
    size_t done = 0;
    // A write may take fewer bytes than asked: after 50 of 80, the next call offers the remaining
    // 30.
    while (done < line.size()) {
        ssize_t n = ::write(fd, line.data() + done, line.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // Saved at once, because ftruncate and close may change errno before the message is
            // built.
            int err = errno;
            // A full disk may take part of the line: the log keeps whole
            // lines, unless another program appended meanwhile.
            struct stat now {};
            // With 1000 bytes before and 50 of this line written, a size of 1050 proves the tail
            // is ours and is cut back to 1000; any other size is left alone.
            if (done > 0 && sized && ::fstat(fd, &now) == 0 && uint64_t(now.st_size) == uint64_t(before.st_size) + done)
                (void)::ftruncate(fd, before.st_size);
            ::close(fd);
            throw IoError("Cannot write the log file \"" + path + "\": " + std::strerror(err));
        }
        done += size_t(n);
    }
    ::close(fd);
}

} // namespace folivo
