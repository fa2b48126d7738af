/*
 * Runs the toc command on a project and checks the table it stores, mostly through the indented
 * outline it prints: two spaces a level, then a title and, after a bar, the target. The table is
 * made from the files, from a contents page or from an outline, and read back in a separate run.
 * Refused input must leave the project file unchanged.
 */
#include "CliFixture.h"

namespace folivo {
namespace {

class TocCommand : public test::CliFixture {
protected:
    void SetUp() override
    {
        CliFixture::SetUp();
        // Written before new runs, so that the page is among the project's files. The capitals in
        // the link test that a target is found whatever its case.
        dir.Write("book/contents.htm", "<ul><li><a href='Chapter1/Intro.HTM#top'>The intro</a>"
                                       "<ul><li><a href='index.html'>Back</a></li></ul></li></ul>");
        ASSERT_EQ(Run({"new", source, "-o", project, "--output", book}).status, 0);
    }
};

TEST_F(TocCommand, MakesPrintsExportsAndImportsTheTable)
{
    EXPECT_EQ(Run({"toc", project}).out, "eBook\n");

    test::CliResult r = Run({"toc", project, "--pages-only"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Run({"get", project, "enableToc"}).out, "true\n");
    // The root counts: eBook, Chapter1, Intro, contents.htm and Start are five entries, and eBook,
    // Chapter1, Intro make the depth of three.
    EXPECT_EQ(r.out, "Table of contents: 5 entries, depth 3\n");
    EXPECT_EQ(Run({"toc", project}).out, "eBook\n  Chapter1\n    Intro | chapter1\\intro.htm\n"
                                         "  contents.htm | contents.htm\n  Start | index.html\n");

    r = Run({"toc", project, "--auto"});
    EXPECT_EQ(r.out, "Table of contents: 12 entries, depth 3\n") << Run({"toc", project}).out;

    // Each way of making the table enables it, as new --auto-toc does; a
    // contents page's entries keep the place their links name.
    ASSERT_EQ(Run({"set", project, "enableToc=false"}).status, 0);
    r = Run({"toc", project, "--from", "contents.htm"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Run({"get", project, "enableToc"}).out, "true\n");
    const std::string fromPage = "eBook\n  The intro | chapter1\\intro.htm#top\n    Back | index.html\n";
    EXPECT_EQ(Run({"toc", project, "--export"}).out, fromPage);

    // The exported outline, edited, goes back in.
    const std::string outline = dir / "toc.txt";
    ASSERT_EQ(Run({"toc", project, "--export", outline}).status, 0);
    EXPECT_EQ(test::ReadText(outline), fromPage);
    // Two spaces put the added line directly below the root, beside The intro.
    dir.Write("toc.txt", fromPage + "  Styles | styles\\main.css\n");
    r = Run({"toc", project, "--import", outline});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Run({"toc", project}).out, fromPage + "  Styles | styles\\main.css\n");
}

TEST_F(TocCommand, BadInputChangesNothing)
{
    // Starts from a filled table, so a refused command that cleared it would show in the
    // comparison.
    ASSERT_EQ(Run({"toc", project, "--auto"}).status, 0);
    const std::string before = test::ReadText(project);
    // The third line has five spaces, which falls between the levels at four and six.
    const std::string bad = dir.Write("bad.txt", "eBook\n  A | a.htm\n     B\n");
    const struct {
        std::vector<std::string> args;
        int status;
        std::string says;
    } cases[] = {
        {{"toc", project, "--import", bad}, 1, bad + "\" line 3: indentation of 5 spaces"},
        {{"toc", project, "--import", dir / "none.txt"}, 1, dir / "none.txt"},
        {{"toc", project, "--from", "Styles/Main.CSS"}, 1, "no list of links"},
        {{"toc", project, "--from", "gone.html"}, 1, "gone.html"},
        {{"toc", project, "--auto", "--pages-only"}, 2, "excludes"},
    };
    for (const auto& c : cases) {
        const test::CliResult r = Run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args.back() << "\n" << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(test::ReadText(project), before);
    }
}

} // namespace
} // namespace folivo
