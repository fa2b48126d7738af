// Every writer against a disk that refuses more bytes: the file-size limit
// (RLIMIT_FSIZE) makes the system's own writes fail after N bytes, so the
// real code runs to the real error. For N across each whole write the
// promise is the same: a clear error naming the file, the earlier file
// whole, no temporary file left; and with room for every byte, success.
// Each write runs in a child process, which alone carries the limit.

#include "book/CompileProject.h"
#include "io/Error.h"
#include "io/Stream.h"
#include "io/WriteLog.h"
#include "localization/IniFile.h"
#include "project/ProjectDocument.h"
#include "project/ProjectFile.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <random>
#include <set>
#include <utility>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace folivo {
namespace {

namespace fs = std::filesystem;
using test::ReadText;
using test::TempDir;

struct Outcome {
    bool ok = false;
    std::string error; // what the writer raised
};

// In the child: writes past `limit` bytes of any file fail with EFBIG
// instead of ending the process.
void LimitFileSize(uint64_t limit)
{
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit r {rlim_t(limit), rlim_t(limit)};
    ::setrlimit(RLIMIT_FSIZE, &r);
}

// In the parent: everything the child wrote to the pipe, then how it ended.
std::pair<std::string, int> ReadUntilExit(int readFd, pid_t pid)
{
    std::string said;
    char buf[512];
    for (ssize_t n; (n = ::read(readFd, buf, sizeof buf)) > 0;)
        said.append(buf, size_t(n));
    ::close(readFd);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return {said, status};
}

// Runs `write` in a child process whose files may not grow past `limit` bytes.
Outcome RunLimited(uint64_t limit, const std::function<void()>& write)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        throw std::runtime_error("pipe failed");
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        LimitFileSize(limit);
        std::string error;
        try {
            write();
        } catch (const std::exception& e) {
            error = std::string("!") + e.what();
        }
        (void)::write(pipeFds[1], error.data(), error.size());
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    const auto [said, status] = ReadUntilExit(pipeFds[0], pid);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {false, "the writer died (status " + std::to_string(status) + ")"};
    if (said.empty())
        return {true, {}};
    return {false, said.substr(1)};
}

// Limits across a write of `size` bytes: every count near the start and
// the end, and even steps between.
std::vector<uint64_t> LimitsAcross(uint64_t size)
{
    std::set<uint64_t> limits;
    for (uint64_t n = 0; n < 16 && n < size; ++n) {
        limits.insert(n);
        limits.insert(size - 1 - n);
    }
    for (uint64_t k = 0; k < 48; ++k)
        limits.insert(size * k / 48);
    return {limits.begin(), limits.end()};
}

std::set<std::string> Names(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        names.insert(fs::relative(e.path(), folder).string());
    return names;
}

// Runs a writer at every limit across its write: it must fail naming the
// target with the earlier file whole and nothing added beside it, until it
// has room for all `size` bytes.
void ExpectWholeOrNothing(const std::string& target, uint64_t size, const std::function<void()>& write,
                          const std::function<void()>& expectWritten)
{
    const std::string folder = fs::path(target).parent_path().string();
    const std::string earlier = ReadText(target);
    const std::set<std::string> before = Names(folder);
    for (const uint64_t limit : LimitsAcross(size)) {
        SCOPED_TRACE("room for " + std::to_string(limit) + " of " + std::to_string(size) + " bytes");
        const Outcome out = RunLimited(limit, write);
        ASSERT_FALSE(out.ok);
        EXPECT_NE(out.error.find("\"" + target + "\""), std::string::npos) << out.error;
        EXPECT_NE(out.error.find(std::strerror(EFBIG)), std::string::npos) << out.error;
        ASSERT_EQ(ReadText(target), earlier);
        ASSERT_EQ(Names(folder), before);
    }
    const Outcome out = RunLimited(size, write);
    ASSERT_TRUE(out.ok) << out.error;
    EXPECT_EQ(Names(folder), before);
    expectWritten();
}

class FailingWrites : public ::testing::Test {
protected:
    TempDir dir;
};

TEST_F(FailingWrites, ProjectSave)
{
    ProjectFile project("eBook");
    for (int i = 0; i < 40; ++i)
        dir.Write("src/page" + std::to_string(i) + ".htm", "<title>" + std::to_string(i) + "</title>");
    project.ChooseSourceFolder(dir / "src");
    project.Records.About.SetAuthor("New Author");
    const ProjectRecords records = project.Collect();
    const Bytes bytes = ProjectFileBytes(records);
    const std::string target = dir.Write("projects/book.ebp", "EARLIER PROJECT");

    ExpectWholeOrNothing(
        target, bytes.size(), [&] { SaveProjectFile(target, records); },
        [&] { EXPECT_EQ(ReadFileBytes(target), bytes); });
}

TEST_F(FailingWrites, LanguageFileSave)
{
    IniFile ini = IniFile::Parse("[Language]\r\nCurrent=Deutsch.ini\r\n");
    for (int i = 0; i < 200; ++i)
        ini.WriteString("Texts", "Key" + std::to_string(i), "Value number " + std::to_string(i));
    const std::string text = ini.ToText();
    const std::string target = dir.Write("languages/language.ini", "[Language]\r\nCurrent=English.ini\r\n");

    ExpectWholeOrNothing(
        target, text.size(), [&] { ini.Save(target); }, [&] { EXPECT_EQ(ReadText(target), text); });
}

TEST_F(FailingWrites, BookBuild)
{
    std::mt19937 random(14);
    std::string noise(200000, ' ');
    for (char& c : noise)
        c = char(random());
    dir.Write("src/index.html", "<html><title>Home</title></html>");
    dir.Write("src/noise.bin", noise);
    for (int i = 0; i < 30; ++i)
        dir.Write("src/part/page" + std::to_string(i) + ".htm", std::string(3000 + i, char('a' + i % 26)));
    const std::string stub = dir.Write("stub/interface.dll", "MZ" + std::string(5000, 'S'));
    const std::string language = dir.Write("stub/English.ini", "[Language]\r\neBook=Book\r\n");
    const std::string target = dir.Write("out/Book", "EARLIER BOOK");

    ProjectFile project("eBook");
    project.ChooseSourceFolder(dir / "src");
    project.Records.Source.SetOutputFile(target);
    CompileInputs in = GatherCompileInputs(project.Collect(), project.Files);
    in.StubPath = stub;
    in.LanguagePath = language;
    in.Threads = 2;
    const auto build = [&] {
        const CompileOutcome outcome = CompileProject(in, {});
        if (outcome.Result != CompileResult::Done)
            throw Error(outcome.Message);
    };

    // The book as it is written when nothing fails.
    ASSERT_TRUE(RunLimited(RLIM_INFINITY, build).ok);
    const Bytes book = ReadFileBytes(target);
    dir.Write("out/Book", "EARLIER BOOK");

    ExpectWholeOrNothing(target, book.size(), build, [&] { EXPECT_EQ(ReadFileBytes(target), book); });
}

// Extract writes many files, none atomically: on a failure it removes every
// file and folder it made and keeps what was there. The limit is per file,
// so it runs across the largest file of the book.
TEST_F(FailingWrites, Extract)
{
    std::mt19937 random(41);
    std::string noise(120000, ' ');
    for (char& c : noise)
        c = char(random());
    dir.Write("src/index.html", "<html><title>Home</title></html>");
    dir.Write("src/a/b/noise.bin", noise);
    dir.Write("src/a/page.htm", std::string(5000, 'p'));
    const std::string stub = dir.Write("stub/interface.dll", "MZ" + std::string(5000, 'S'));
    const std::string language = dir.Write("stub/English.ini", "[Language]\r\neBook=Book\r\n");
    const std::string book = dir / "Book";
    ProjectFile project("eBook");
    project.ChooseSourceFolder(dir / "src");
    project.Records.Source.SetOutputFile(book);
    CompileInputs in = GatherCompileInputs(project.Collect(), project.Files);
    in.StubPath = stub;
    in.LanguagePath = language;
    ASSERT_EQ(CompileProject(in, {}).Result, CompileResult::Done);

    const std::string target = dir / "out";
    dir.Write("out/keep.txt", "KEEP");
    const std::string cli = FOLIVO_PROGRAM_DIR "folivo-cli";
    const auto extract = [&](uint64_t limit) {
        // The messages come through a pipe: a file would be limited too.
        int pipeFds[2];
        if (::pipe(pipeFds) != 0)
            throw std::runtime_error("pipe failed");
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::dup2(pipeFds[1], STDERR_FILENO);
            ::dup2(pipeFds[1], STDOUT_FILENO);
            ::close(pipeFds[0]);
            ::close(pipeFds[1]);
            LimitFileSize(limit);
            ::execl(cli.c_str(), cli.c_str(), "extract", book.c_str(), target.c_str(), nullptr);
            ::_exit(127);
        }
        ::close(pipeFds[1]);
        const auto [said, status] = ReadUntilExit(pipeFds[0], pid);
        return std::make_pair(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), said);
    };
    const std::set<std::string> before = Names(target);
    for (const uint64_t limit : LimitsAcross(noise.size())) {
        SCOPED_TRACE("room for " + std::to_string(limit) + " bytes per file");
        const auto [status, err] = extract(limit);
        ASSERT_EQ(status, 1) << err;
        EXPECT_NE(err.find("\"" + target + "/"), std::string::npos) << err;
        EXPECT_NE(err.find(std::strerror(EFBIG)), std::string::npos) << err;
        ASSERT_EQ(Names(target), before);
        EXPECT_EQ(ReadText(target + "/keep.txt"), "KEEP");
    }
    const auto [status, err] = extract(noise.size());
    ASSERT_EQ(status, 0) << err;
    EXPECT_EQ(ReadText(target + "/a/b/noise.bin"), noise);
}

TEST_F(FailingWrites, LogAppend)
{
    const std::string target = dir.Write("program/log.txt", "2026-01-01 00:00:00 000 earlier line\r\n");
    const std::string text(300, 'x');
    const size_t lineSize = 24 + text.size() + 2; // time stamp, space, text, CR LF
    const size_t earlierSize = ReadText(target).size();
    const auto append = [&] {
        SetLogFileName(target);
        SetCommandLine(std::vector<std::string> {"/debug"});
        WriteLog(text);
    };
    const std::string earlier = ReadText(target);
    for (const uint64_t room : LimitsAcross(lineSize)) {
        SCOPED_TRACE("room for " + std::to_string(room) + " of " + std::to_string(lineSize) + " bytes");
        const Outcome out = RunLimited(earlierSize + room, append);
        ASSERT_FALSE(out.ok);
        EXPECT_NE(out.error.find("\"" + target + "\""), std::string::npos) << out.error;
        ASSERT_EQ(ReadText(target), earlier) << "no part of a line is left";
    }
    const Outcome out = RunLimited(earlierSize + lineSize, append);
    ASSERT_TRUE(out.ok) << out.error;
    const std::string now = ReadText(target);
    EXPECT_EQ(now.substr(0, earlier.size()), earlier);
    EXPECT_EQ(now.substr(earlier.size() + 24), text + "\r\n");
}

} // namespace
} // namespace folivo
