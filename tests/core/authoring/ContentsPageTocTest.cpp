/*
 * Builds tables of contents for a small book on disk and compares them as outline text, one
 * indented line for each entry. The book is scanned in SetUp, and the builders work from that
 * scanned file tree, so a page written later counts only after project.Refresh(). A built table
 * comes with the list of links it had to skip, and adopting it into the project turns that list
 * into warnings. Other tests cover the order in which pages are offered and the table made from
 * pages alone.
 */
#include "project/ContentsPageToc.h"

#include "edit/ProjectEdit.h"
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
        // The sources mix pages, a text file and a picture, because some tables take every file
        // and others pages only.
        dir.Write("src/index.html", "<title>Home</title>");
        dir.Write("src/guide/contents.html", kContents);
        dir.Write("src/guide/one.html", "<title>One</title>");
        dir.Write("src/guide/deep/two.htm", "<title>Two</title>");
        dir.Write("src/notes.txt", "x");
        dir.Write("src/pic.png", "x");
        // The blank and the capitals are deliberate: links reach this page as Big%20Page.html, and
        // the table names it "big page.html".
        dir.Write("src/Big Page.html", "<TITLE>Big</TITLE>");
        // It exists on disk but lies beside src, so a link to it has a real target that is still
        // no file of the book.
        dir.Write("outside.html", "x");
        // The scan must come after the writes above, and the folder is read back from the project
        // only once it has been chosen.
        project.ChooseSourceFolder(dir / "src");
        folder = project.Records.Source.SourceDir();
    }

    // A contents page with a navigation list (fewer links) beside the
    // real one, relative links, fragments (kept) and a query (dropped),
    // entities and a link that leaves the book.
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

    // The path must match at least one file, since front() of an empty result is undefined.
    TreeNode* MatchFirst(const std::string& path) { return MatchSourceFiles(project.Files, folder, path).front(); }

    test::TempDir dir;
    ProjectFile project {"eBook"};
    std::string folder;
};

TEST_F(ContentsPageTocTest, MirrorsTheNestedListsOfLinks)
{
    // The page is asked for with capitals and a forward slash, though the tree knows it as
    // guide\contents.html; the lookup has to bridge both.
    const ContentsPageResult r = BuildContentsPageToc(project.Files, folder, "eBook", "Guide/Contents.html");
    // Links are resolved from the page's own folder: deep/two.htm?x=1#s2 in guide becomes
    // guide\deep\two.htm#s2, and ../Big%20Page.html becomes big page.html. Runs of blanks in a
    // title shrink to one, while &nbsp; stays a no-break space (C2 A0 in UTF-8). Appendices has no
    // link but stays as a grouping entry, and the picture's link without text takes the file name
    // as its title. The second list in the same div continues the first at top level.
    EXPECT_EQ(TocToOutline(r.Toc), "eBook\n"
                                   "  Chapter\xC2\xA0One | guide\\one.html\n"
                                   "    Section 1 | guide\\one.html#s1\n"
                                   "    Section 2 | guide\\deep\\two.htm#s2\n"
                                   "      Big one | big page.html\n"
                                   "  Appendices\n"
                                   "    This page | guide\\contents.html#top\n"
                                   "    Notes | notes.txt\n"
                                   "  pic.png | pic.png\n");
    // The two web addresses and the page outside src. "Outside" vanishes with its only child, as
    // neither leads into the book.
    ASSERT_EQ(r.Skipped.size(), 3u);
    // The number beside the target is how many links pointed to it.
    EXPECT_EQ(r.Skipped[0], (SkippedLink {"http://example.com/a.html", 1}));
    EXPECT_NE(r.Skipped[1].Target.find("outside.html"), std::string::npos);
}

// Contents as DocBook writes them: a <dl class="toc">, each <dt> an entry
// and the <dl> in the <dd> after it the entries below; beside it a longer
// list of tables must not win, nor a <dd> without its <dt> be lost.
TEST_F(ContentsPageTocTest, ReadsDocBookContents)
{
    // The page declares ISO-8859-1 and holds a U umlaut as the single byte DC. That byte sits in
    // an ordinary literal of its own because a raw string would keep \xDC as four characters.
    dir.Write("src/book.html", R"(<html><head><meta http-equiv="Content-Type" content="text/html; charset=ISO-8859-1">
<title>Buch</title></head><body>
<div class="toc"><p><b>Inhaltsverzeichnis</b></p>
<dl class="toc">
 <dt><span class="preface"><a href="guide/one.html">Vorwort</a></span></dt>
 <dd><dl>
  <dt><span class="section"><a href="guide/one.html#_haftung">1. Haftungsausschlu&szlig;</a></span></dt>
  <dt><span class="section"><a href="guide/one.html#%C3%BCber">2. )"
                               "\xDC"
                               R"(ber</a></span></dt>
 </dl></dd>
 <dt><span class="chapter"><a href="guide/deep/two.htm">1. Kapitel</a></span></dt>
 <dd><dl>
  <dt><a href="guide/deep/two.htm#a">1.1. A</a></dt>
  <dd><dl><dt><a href="guide/deep/two.htm#a1">1.1.1. Tief</a></dt></dl></dd>
 </dl></dd>
 <dt><span class="appendix">A. Anhang (ohne Link)</span></dt>
 <dd><dl><dt><a href="index.html#x">A.1. Home</a></dt></dl></dd>
 <dd><dl><dt><a href="notes.txt">Lose</a></dt></dl></dd>
 <dt><a href="http://example.com/">Fort</a></dt>
</dl></div>
<div class="list-of-tables"><dl>
 <dt>1. <a href="guide/one.html#t1">T1</a></dt><dt>2. <a href="guide/one.html#t2">T2</a></dt>
 <dt>3. <a href="guide/one.html#t3">T3</a></dt><dt>4. <a href="guide/one.html#t4">T4</a></dt>
 <dt>5. <a href="guide/one.html#t5">T5</a></dt>
</dl></div></body></html>)");
    // book.html was written after the scan in SetUp, so without this the tree would not know it.
    project.Refresh();
    const ContentsPageResult r = BuildContentsPageToc(project.Files, folder, "eBook", "book.html");
    // The byte DC arrives as UTF-8 C3 9C, yet the fragment #%C3%BCber stays exactly as the page
    // wrote it. "Lose", in a <dd> with no <dt> of its own, goes below the entry before it, A.
    // Anhang. The list of tables has five direct entries against four in the real contents, and
    // still none of them appears. The literal is split before "ber" because b and e are hex digits
    // and would join the escape.
    EXPECT_EQ(TocToOutline(r.Toc), "eBook\n"
                                   "  Vorwort | guide\\one.html\n"
                                   "    1. Haftungsausschlu\xC3\x9F | guide\\one.html#_haftung\n"
                                   "    2. \xC3\x9C"
                                   "ber | guide\\one.html#%C3%BCber\n"
                                   "  1. Kapitel | guide\\deep\\two.htm\n"
                                   "    1.1. A | guide\\deep\\two.htm#a\n"
                                   "      1.1.1. Tief | guide\\deep\\two.htm#a1\n"
                                   "  A. Anhang (ohne Link)\n"
                                   "    A.1. Home | index.html#x\n"
                                   "    Lose | notes.txt\n");
    ASSERT_EQ(r.Skipped.size(), 1u);
    EXPECT_EQ(r.Skipped[0], (SkippedLink {"http://example.com/", 1}));
}

// The window offers the pages to choose from with the likely contents
// pages first: by depth, then by how many links they hold.
TEST_F(ContentsPageTocTest, LikelyContentsPagesAreOfferedFirst)
{
    // Its three links put it ahead of index.html, which has none, though the name sorts later.
    // Depth still weighs more: index.html comes before guide\contents.html with its eleven links.
    dir.Write("src/toc.htm", "<a href=a>1</a><a href=b>2</a><a href=c>3</a>");
    dir.Write("src/guide/index.html", "<a href=a>1</a><a href=b>2</a><a href=c>3</a><a href=d>4</a>");
    dir.Write("src/a/b/index.html", "many links, but too deep to be likely");
    project.Refresh();
    EXPECT_EQ(
        ContentsPageChoices(project.Files, folder),
        (std::vector<std::string> {"toc.htm", "index.html", "guide\\contents.html", "guide\\index.html",
                                   "a\\b\\index.html", "big page.html", "guide\\deep\\two.htm", "guide\\one.html"}));
}

// The three sources of Auto TOC, one door each, and their adoption ticks the
// table on and says what a contents page left out.
TEST_F(ContentsPageTocTest, EachSourceIsMadeInOnePlaceAndAdoptionEnablesTheTable)
{
    EXPECT_EQ(TocToOutline(MakeToc(TocSource::PagesOnly, project.Files, folder, "eBook").Toc),
              TocToOutline(BuildPagesOnlyToc(project.Files, folder, "eBook")));
    project.AutoToc();
    // AutoToc fills the project's own table, which the EveryFile source must match entry for
    // entry.
    EXPECT_EQ(TocToOutline(MakeToc(TocSource::EveryFile, project.Files, folder, "eBook").Toc),
              TocToOutline(project.Toc));

    // AutoToc has left the table switched off, so the true value further down can only come from
    // the adoption.
    ASSERT_FALSE(project.Records.Source.EnableToc());
    ContentsPageResult made = MakeToc(TocSource::ContentsPage, project.Files, folder, "eBook", "guide/contents.html");
    // Taken before the move below, after which made can no longer be relied on to hold the table.
    const std::string outline = TocToOutline(made.Toc);
    const EditWarnings warnings = ProjectEdit(project).AdoptToc(std::move(made));
    EXPECT_TRUE(project.Records.Source.EnableToc());
    EXPECT_EQ(TocToOutline(project.Toc), outline);
    ASSERT_EQ(warnings.size(), 3u);
    EXPECT_EQ(warnings[0].Text, "skipped \"http://example.com/a.html\" is not a file of the book (1 link)");
    // The key keeps %1 where the text has the target filled in; the link count is part of both.
    EXPECT_EQ(warnings[0].Key, "skipped \"%1\" is not a file of the book (1 link)");

    // Past ten targets, the rest are counted.
    ContentsPageResult more = MakeToc(TocSource::ContentsPage, project.Files, folder, "eBook", "guide/contents.html");
    // Twelve targets give ten warnings of their own and one that sums up the other two, eleven in
    // all. The summary counts targets, not links, so it says 2 and not 4.
    more.Skipped.assign(12, SkippedLink {"x.html", 2});
    const EditWarnings many = ProjectEdit(project).AdoptToc(std::move(more));
    ASSERT_EQ(many.size(), 11u);
    EXPECT_EQ(many[0].Text, "skipped \"x.html\" is not a file of the book (2 links)");
    EXPECT_EQ(many[10].Text, "2 more link targets skipped");
}

TEST_F(ContentsPageTocTest, OnlyIncludedFilesCount)
{
    // notes.txt starts out included, as the first test shows, so one click takes it out.
    project.Files.ClickInclude(MatchFirst("notes.txt"));
    const ContentsPageResult r = BuildContentsPageToc(project.Files, folder, "eBook", "guide/contents.html");
    EXPECT_EQ(TocToOutline(r.Toc).find("Notes"), std::string::npos);
    // A file that exists but is no longer included is refused like one that was never there.
    EXPECT_THROW(BuildContentsPageToc(project.Files, folder, "eBook", "notes.txt"), Error);
    EXPECT_THROW(BuildContentsPageToc(project.Files, folder, "eBook", "missing.html"), Error);
    // A page without a list of links.
    EXPECT_THROW(BuildContentsPageToc(project.Files, folder, "eBook", "index.html"), FormatError);
}

TEST_F(ContentsPageTocTest, PagesOnlyLeavesOutOtherFilesAndEmptyFolders)
{
    // Titles come from each page's <title>, and notes.txt and pic.png are missing because they are
    // no pages. The folder deep stands beside guide rather than below it, and folders come before
    // the pages of the same level.
    EXPECT_EQ(TocToOutline(BuildPagesOnlyToc(project.Files, folder, "eBook")), "eBook\n"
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
