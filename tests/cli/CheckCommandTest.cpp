/*
 * Runs the check command on a project and on a built book, and compares its exit status and
 * reports with links planted in the start page. Each test begins with a new project made by SetUp,
 * then rewrites index.html with the faults it needs.
 */
#include "CliFixture.h"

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
    EXPECT_NE(r.out.find("missing-target (error, 1):\n  index.html:2: link \"gone.html\": \"gone.html\" is not in the book\n"),
              std::string::npos) << r.out;
    EXPECT_NE(r.out.find("case-mismatch (notice, 1):"), std::string::npos) << r.out;
    // A web link is listed just when --external asks for it.
    EXPECT_EQ(r.out.find("example.com"), std::string::npos) << r.out;
    EXPECT_NE(Run({"check", project, "--external"}).out.find("external (info, 1):"), std::string::npos);

    r = Run({"check", project, "--json"});
    EXPECT_EQ(r.status, 1);
    for (const char* field : {"\"format\": 1", "\"kind\": \"project\"", "\"error\": 1", "\"notice\": 1",
                              "\"kind\": \"missing-target\"", "\"severity\": \"error\"", "\"line\": 2",
                              "\"reference\": \"gone.html\"", "\"tocEntry\": null"})
        EXPECT_NE(r.out.find(field), std::string::npos) << field << "\n" << r.out;

    r = Run({"build", project, "--check", "--stub", stub});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("gone.html"), std::string::npos) << r.err;
    // The failed check must stop the build before a book is written.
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

} // namespace
} // namespace folivo
