#include "io/WriteLog.h"

#include "TempDir.h"

#include <gtest/gtest.h>
#include <regex>
#include <thread>

using namespace folivo;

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
    const std::regex form("\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2} \\d{3} Compile Begin\r\n"
                          "\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2} \\d{3} two\r\nlines\r\n");
    EXPECT_TRUE(std::regex_match(text, form)) << text;
}

TEST_F(WriteLogTest, TimestampFields)
{
    // 2000-01-02 03:04:05.006 local time.
    std::tm t {};
    t.tm_year = 100;
    t.tm_mon = 0;
    t.tm_mday = 2;
    t.tm_hour = 3;
    t.tm_min = 4;
    t.tm_sec = 5;
    t.tm_isdst = -1;
    long long ms = (long long)std::mktime(&t) * 1000 + 6;
    EXPECT_EQ(FormatLogTimestamp(ms), "2000-01-02 03:04:05 006");
}

TEST_F(WriteLogTest, TwoThreadsNeverMixInsideALine)
{
    SetCommandLine(std::vector<std::string> {"/debug"});
    const std::string a(300, 'a'), b(300, 'b');
    std::thread t1([&] { for (int i = 0; i < 200; ++i) WriteLog(a); });
    std::thread t2([&] { for (int i = 0; i < 200; ++i) WriteLog(b); });
    t1.join();
    t2.join();
    std::istringstream in(test::ReadText(dir / "log.txt"));
    std::string line;
    int count = 0;
    while (std::getline(in, line)) {
        ++count;
        ASSERT_GE(line.size(), 25u);
        std::string body = line.substr(24);
        EXPECT_TRUE(body == a + "\r" || body == b + "\r") << line.substr(0, 60);
    }
    EXPECT_EQ(count, 400);
}

TEST_F(WriteLogTest, UnwritableLogRaises)
{
    SetCommandLine(std::vector<std::string> {"/debug"});
    SetLogFileName(dir / "missing/folder/log.txt");
    EXPECT_THROW(WriteLog("x"), std::exception);
}
