#include "project/ContentsPageToc.h"

#include "edit/SourceGlob.h"
#include "io/Error.h"
#include "project/ProjectFile.h"
#include "project/TocOutline.h"

#include "TempDir.h"

#include <gtest/gtest.h>

namespace folivo {
namespace {

class ContentsPageTocTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir.Write("src/index.html", "<title>Home</title>");
        dir.Write("src/guide/contents.html", kContents);
        dir.Write("src/guide/one.html", "<title>One</title>");
        dir.Write("src/guide/deep/two.htm", "<title>Two</title>");
        dir.Write("src/notes.txt", "x");
        dir.Write("src/pic.png", "x");
        dir.Write("src/Big Page.html", "<TITLE>Big</TITLE>");
        dir.Write("outside.html", "x");
        project.ChooseSourceFolder(dir / "src");
        folder = project.Records.Source.SourceDir();
    }

    // A contents page with a navigation list (fewer links) beside the
    // real one, relative links, fragments, entities and a link that leaves
    // the book.
    static constexpr const char* kContents = R"(<!DOCTYPE html>
<html><head><title>Contents</title></head><body>
<ul class="nav"><li><a href="../index.html">Home</a></li></ul>
<div class="toc">
 <ul>
  <li><a href="one.html">Chapter&nbsp;<b>One</b></a>
   <ol>
    <li><a href="one.html#s1">Section 1</a></li>
    <li><a href="deep/two.htm?x=1#s2">Section   2</a>
     <ul><li><a href="../Big%20Page.html">Big one</a></li></ul>
    </li>
   </ol>
  </li>
  <li>Appendices
   <ul>
    <li><a href="#top">This page</a></li>
    <li><a href="http://example.com/a.html">Elsewhere</a></li>
    <li><a href="../notes.txt">Notes</a></li>
   </ul>
  </li>
  <li><a href="../../outside.html">Outside</a>
   <ul><li><a href="https://example.com/">Web</a></li></ul>
  </li>
 </ul>
 <ul><li><a href="../pic.png"></a></li></ul>
</div>
</body></html>)";

    TreeNode* MatchFirst(const std::string& path) { return MatchSourceFiles(project.Files, folder, path).front(); }

    test::TempDir dir;
    ProjectFile project {"eBook"};
    std::string folder;
};

TEST_F(ContentsPageTocTest, MirrorsTheNestedListsOfLinks)
{
    const ContentsPageResult r = BuildContentsPageToc(project.Files, folder, "eBook", "Guide/Contents.html");
    EXPECT_EQ(TocToOutline(r.Toc), "eBook\n"
                                   "  Chapter\xC2\xA0One | guide\\one.html\n"
                                   "    Section 1 | guide\\one.html\n"
                                   "    Section 2 | guide\\deep\\two.htm\n"
                                   "      Big one | big page.html\n"
                                   "  Appendices\n"
                                   "    This page | guide\\contents.html\n"
                                   "    Notes | notes.txt\n"
                                   "  pic.png | pic.png\n");
    ASSERT_EQ(r.Skipped.size(), 3u);
    EXPECT_EQ(r.Skipped[0], "\"http://example.com/a.html\" is not a file of the book (1 link)");
    EXPECT_NE(r.Skipped[1].find("outside.html"), std::string::npos);
}

TEST_F(ContentsPageTocTest, OnlyIncludedFilesCount)
{
    project.Files.ClickInclude(MatchFirst("notes.txt"));
    const ContentsPageResult r = BuildContentsPageToc(project.Files, folder, "eBook", "guide/contents.html");
    EXPECT_EQ(TocToOutline(r.Toc).find("Notes"), std::string::npos);
    EXPECT_THROW(BuildContentsPageToc(project.Files, folder, "eBook", "notes.txt"), Error);
    EXPECT_THROW(BuildContentsPageToc(project.Files, folder, "eBook", "missing.html"), Error);
    // A page without a list of links.
    EXPECT_THROW(BuildContentsPageToc(project.Files, folder, "eBook", "index.html"), FormatError);
}

TEST_F(ContentsPageTocTest, PagesOnlyLeavesOutOtherFilesAndEmptyFolders)
{
    EXPECT_EQ(TocToOutline(BuildPagesOnlyToc(project.Files, folder, "eBook")),
              "eBook\n"
              "  deep\n"
              "    Two | guide\\deep\\two.htm\n"
              "  guide\n"
              "    Contents | guide\\contents.html\n"
              "    One | guide\\one.html\n"
              "  Big | big page.html\n"
              "  Home | index.html\n");
}

} // namespace
} // namespace folivo
