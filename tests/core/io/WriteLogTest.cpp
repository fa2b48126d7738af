/*
 * Covers the log: when it is switched on, what a line looks like, and where the file is kept. The
 * command line decides whether WriteLog does anything, and the log's name decides where it writes;
 * both are settings of the whole process, so a test sets them before its first line. The location
 * tests check the choice between the program's folder and the user's state folder, partly by
 * changing environment variables that they put back at the end.
 */
#include "io/Paths.h"
#include "io/WriteLog.h"

#include "TempDir.h"

#include <gtest/gtest.h>
#include <regex>
#include <sys/stat.h>
#include <thread>

using namespace folivo;

// Points the log into a fresh temporary folder before each test, and clears the command line
// afterwards so that logging does not stay on for later tests.
class WriteLogTest : public ::testing::Test {
protected:
    void SetUp() override { SetLogFileName(dir / "log.txt"); }
    void TearDown() override { SetCommandLine(std::vector<std::string> {}); }
    test::TempDir dir;
};

TEST_F(WriteLogTest, DebugSwitchOnlyAsFirstArgumentInAnyCase)
{
    struct Case {
        std::vector<std::string> args;
        bool on;
    } cases[] = {
        {{}, false}, {{"/debug"}, true}, {{"/DeBuG"}, true}, {{"book.ebp", "/debug"}, false}, {{"/debugx"}, false},
    };
    for (const auto& c : cases) {
        SetCommandLine(c.args);
        EXPECT_EQ(LoggingEnabled(), c.on) << (c.args.empty() ? "" : c.args[0]);
    }
    // The file name set in SetUp is still in force, so only the missing switch can keep the file
    // from appearing.
    SetCommandLine(std::vector<std::string> {"x.ebp"});
    WriteLog("nothing");
    EXPECT_FALSE(std::filesystem::exists(dir / "log.txt")) << "without the switch the file is never touched";
}

TEST_F(WriteLogTest, LineFormatAndAppend)
{
    SetCommandLine(std::vector<std::string> {"/debug"});
    WriteLog("Compile Begin");
    WriteLog("two\r\nlines");
    const std::string text = test::ReadText(dir / "log.txt");
    // The whole file has to match, so the second call must append to the first. Each message ends
    // in CR LF, and a line break inside a message is kept without a new timestamp.
    const std::regex form("\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2} \\d{3} Compile Begin\r\n"
                          "\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2} \\d{3} two\r\nlines\r\n");
    EXPECT_TRUE(std::regex_match(text, form)) << text;
}

TEST_F(WriteLogTest, TimestampFields)
{
    // 2000-01-02 03:04:05.006 local time.
    std::tm t {};
    // tm_year counts from 1900 and tm_mon from 0, so 100 and 0 mean January 2000.
    t.tm_year = 100;
    t.tm_mon = 0;
    t.tm_mday = 2;
    t.tm_hour = 3;
    t.tm_min = 4;
    t.tm_sec = 5;
    // A negative value lets mktime find out whether daylight saving time applies, so the test
    // holds in any time zone.
    t.tm_isdst = -1;
    // mktime gives whole seconds; times 1000 plus 6 yields the milliseconds that the last field
    // shows as 006.
    long long ms = (long long)std::mktime(&t) * 1000 + 6;
    EXPECT_EQ(FormatLogTimestamp(ms), "2000-01-02 03:04:05 006");
}

TEST_F(WriteLogTest, TwoThreadsNeverMixInsideALine)
{
    SetCommandLine(std::vector<std::string> {"/debug"});
    // Each thread writes one letter only, so a line holding both, or too few of one, reveals mixed
    // writes.
    const std::string a(300, 'a'), b(300, 'b');
    std::thread t1([&] {
        for (int i = 0; i < 200; ++i)
            WriteLog(a);
    });
    std::thread t2([&] {
        for (int i = 0; i < 200; ++i)
            WriteLog(b);
    });
    t1.join();
    t2.join();
    std::istringstream in(test::ReadText(dir / "log.txt"));
    std::string line;
    int count = 0;
    while (std::getline(in, line)) {
        ++count;
        // Checked first, because substr throws if the line is shorter than its start.
        ASSERT_GE(line.size(), 25u);
        // The date and time take 19 characters, a space and the milliseconds 4, and one more space
        // makes 24. getline removes the LF but leaves the CR, which the comparison expects.
        std::string body = line.substr(24);
        EXPECT_TRUE(body == a + "\r" || body == b + "\r") << line.substr(0, 60);
    }
    // Two threads with 200 lines each; a lost line would show here even if the rest were whole.
    EXPECT_EQ(count, 400);
}

TEST_F(WriteLogTest, UnwritableLogRaises)
{
    SetCommandLine(std::vector<std::string> {"/debug"});
    // SetUp has already named a usable file, so this call has to come after it to take effect.
    SetLogFileName(dir / "missing/folder/log.txt");
    EXPECT_THROW(WriteLog("x"), std::exception);
}

TEST(LogLocation, ProgramFolderOnlyWhenItIsAWritableFolderOfItsOwn)
{
    const std::string build = "/home/a/folivo/build/bin/", installed = "/usr/lib/folivo/",
                      state = "/home/a/.local/state/folivo/";
    // The program's own folder is chosen only if it is writable and is not the installed one. An
    // empty installedDir matches no program folder, so the second case still logs beside the
    // program.
    struct Case {
        std::string programDir, installedDir;
        bool writable;
        std::string expected;
    } cases[] = {
        {build, installed, true, build + "log.txt"},      {build, "", true, build + "log.txt"},
        {build, installed, false, state + "log.txt"}, // a read-only copy
        {installed, installed, false, state + "log.txt"}, // the installed program
        {installed, installed, true, state + "log.txt"}, // ... run by root
    };
    for (const auto& c : cases)
        EXPECT_EQ(DefaultLogFileName(c.programDir, c.installedDir, c.writable, state), c.expected)
            << c.programDir << " writable " << c.writable;
}

TEST(LogLocation, StateFolderFollowsXdgStateHome)
{
    // Copied into strings because setenv may invalidate the pointer getenv returned. An unset
    // variable is saved as empty, and an empty one is unset again at the end.
    const std::string savedState = std::getenv("XDG_STATE_HOME") ? std::getenv("XDG_STATE_HOME") : "";
    const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("HOME", "/home/a", 1);
    struct Case {
        const char* state;
        std::string expected;
    } cases[] = {
        {"/var/tmp/state", "/var/tmp/state/folivo/"},
        {"relative/state", "/home/a/.local/state/folivo/"}, // not absolute: ignored, as the XDG rules say
        {nullptr, "/home/a/.local/state/folivo/"},
    };
    for (const auto& c : cases) {
        if (c.state)
            ::setenv("XDG_STATE_HOME", c.state, 1);
        else
            ::unsetenv("XDG_STATE_HOME");
        EXPECT_EQ(UserStateDir(), c.expected) << (c.state ? c.state : "unset");
    }
    savedState.empty() ? ::unsetenv("XDG_STATE_HOME") : ::setenv("XDG_STATE_HOME", savedState.c_str(), 1);
    savedHome.empty() ? ::unsetenv("HOME") : ::setenv("HOME", savedHome.c_str(), 1);
}

TEST_F(WriteLogTest, StateFolderIsMadeOnFirstLineForItsOwnerOnly)
{
    const std::string savedState = std::getenv("XDG_STATE_HOME") ? std::getenv("XDG_STATE_HOME") : "";
    ::setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
    // UserStateDir reads the environment when called, so the variable must be set before this
    // line.
    SetLogFileName(UserStateDir() + "log.txt");
    SetCommandLine(std::vector<std::string> {"/debug"});
    WriteLog("Compile Begin");
    EXPECT_NE(test::ReadText(dir / "state/folivo/log.txt").find("Compile Begin\r\n"), std::string::npos);
    for (const char* folder : {"state", "state/folivo"}) {
        struct stat st {};
        ASSERT_EQ(::stat((dir / folder).c_str(), &st), 0) << folder;
        // The mask drops the file type bits. Both levels were missing before the first line was
        // written, so both must come out as 0700, closed to group and others.
        EXPECT_EQ(st.st_mode & 0777, 0700u) << folder;
    }
    savedState.empty() ? ::unsetenv("XDG_STATE_HOME") : ::setenv("XDG_STATE_HOME", savedState.c_str(), 1);
}
