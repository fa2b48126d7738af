#include "CliFixture.h"

#include <chrono>
#include <csignal>
#include <thread>

namespace folivo {
namespace {

class CheckCommand : public test::CliFixture {
protected:
    void SetUp() override
    {
        CliFixture::SetUp();
        // Makes the project from the fixture's source pages and names `book` as its output;
        // nothing is built yet.
        ASSERT_EQ(Run({"new", source, "-o", project, "--output", book}).status, 0);
    }
};

TEST_F(CheckCommand, ExitsOneOnErrorsOnlyAndStopsABuild)
{
    // Notices and warnings alone pass: the fixture's pages link to nothing.
    test::CliResult r = Run({"check", project});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("0 errors"), std::string::npos) << r.out;

    dir.Write("book/index.html", "<title>Start</title>\n<a href='gone.html'>x</a> <a href='chapter1/intro.htm'>y</a>"
                                 " <a href='http://example.com/'>z</a>");
    r = Run({"check", project});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find(
                  "missing-target (error, 1):\n  index.html:2: link \"gone.html\": \"gone.html\" is not in the book\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("case-mismatch (notice, 1):"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("example.com"), std::string::npos) << r.out;
    EXPECT_NE(Run({"check", project, "--external"}).out.find("external (info, 1):"), std::string::npos);

    r = Run({"check", project, "--json"});
    EXPECT_EQ(r.status, 1);
    for (const char* field :
         {"\"format\": 1", "\"kind\": \"project\"", "\"error\": 1", "\"notice\": 1", "\"kind\": \"missing-target\"",
          "\"severity\": \"error\"", "\"line\": 2", "\"reference\": \"gone.html\"", "\"tocEntry\": null"})
        EXPECT_NE(r.out.find(field), std::string::npos) << field << "\n" << r.out;

    r = Run({"build", project, "--check", "--stub", stub});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("gone.html"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(book));
}

TEST_F(CheckCommand, ChecksACompiledBook)
{
    // The page is found but has no place called "nowhere". Building without --check still
    // succeeds, so the fault reaches the compiled book, where check must report it and exit with
    // 1.
    dir.Write("book/index.html", "<title>Start</title><a href='Chapter1/Intro.HTM#nowhere'>y</a>");
    ASSERT_EQ(Run({"build", project, "--stub", stub}).status, 0);
    const test::CliResult r = Run({"check", book, "--json"});
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE(r.out.find("\"kind\": \"book\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"kind\": \"missing-fragment\""), std::string::npos) << r.out;
}

// Exit status tells a book with errors (1) from a check that could not be
// made (3); paths are printed as the files are named; one target missed by
// many links is one finding, in the text and in the JSON.
TEST_F(CheckCommand, ExitStatusAndGroupedFindings)
{
    dir.Write("book/Chapter1/Intro.HTM", "<TITLE>Intro</TITLE>\n<a href='Gone.htm'>1</a>\n<a href='Gone.htm#x'>2</a>");
    dir.Write("book/index.html",
              "<title>Start</title>\n<a href='chapter1/gone.htm'>x</a> <a href='Chapter1/Intro.HTM'>y</a>");
    test::CliResult r = Run({"check", project});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(
        r.out.find("missing-target (error, 1):\n  Chapter1/Intro.HTM:2: \"Chapter1/Gone.htm\" is not in the book: "
                   "3 references on 2 pages, first Chapter1/Intro.HTM:2 (2 there), index.html:2\n"),
        std::string::npos)
        << r.out;
    r = Run({"check", project, "--json"});
    for (const char* field : {"\"page\": \"chapter1\\\\intro.htm\"", "\"path\": \"Chapter1/Intro.HTM\"", "\"count\": 3",
                              "\"pageCount\": 2", "\"places\": [", "\"count\": 2"})
        EXPECT_NE(r.out.find(field), std::string::npos) << field << "\n" << r.out;

    // Nothing to check: a file that is no project, a missing file, a book's wrong key.
    dir.Write("not-a-project.ebp", "hello");
    ASSERT_EQ(Run({"build", project, "--stub", stub}).status, 0);
    for (const std::vector<std::string>& args : {std::vector<std::string> {"check", dir / "not-a-project.ebp"},
                                                 std::vector<std::string> {"check", dir / "none.ebp"},
                                                 std::vector<std::string> {"check", book, "--key", "wrong"}}) {
        r = Run(args);
        EXPECT_EQ(r.status, 3) << args[1] << "\n" << r.out << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_EQ(r.err.rfind("folivo-cli: ", 0), 0u) << r.err;
    }
    EXPECT_EQ(Run({"check"}).status, 2);

    // A project whose folder is gone: one finding, an error.
    std::filesystem::rename(source, dir / "moved");
    r = Run({"check", project});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("source-folder (error, 1):\n  the source folder \"" + source + "\" does not exist\n"),
              std::string::npos)
        << r.out;
}

// The first Ctrl+C stops the check at once: no report, 130, as a build does.
TEST_F(CheckCommand, CtrlCStopsTheCheckAtOnce)
{
    std::string body;
    for (int j = 0; j < 2000; ++j)
        body +=
            "<p id=p" + std::to_string(j) + "><a href=\"p" + std::to_string(j % 100) + ".html#p1\">link</a> text</p>\n";
    for (int i = 0; i < 100; ++i)
        dir.Write("slow/p" + std::to_string(i) + ".html", "<title>P" + std::to_string(i) + "</title>" + body);
    const std::string slow = dir / "slow.ebp";
    ASSERT_EQ(Run({"new", dir / "slow", "-o", slow}).status, 0);
    // One core parses these pages in about a second; the signal comes long before.
    const pid_t pid = test::SpawnCli({"check", slow, "--no-cache", "--threads", "1"}, scratch / "o", scratch / "e");
    ASSERT_TRUE(test::WaitUntilHandling(pid, SIGINT)) << test::ReadText(scratch / "e");
    ::kill(pid, SIGINT);
    EXPECT_EQ(test::WaitForExit(pid), 130);
    EXPECT_EQ(test::ReadText(scratch / "o"), "");
    EXPECT_EQ(test::ReadText(scratch / "e"), "folivo-cli: check cancelled\n");
}

} // namespace
} // namespace folivo
