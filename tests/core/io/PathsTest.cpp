/*
 * Pins down the text rules for paths inside and outside a book, and the form of new book ids. Most
 * checks compare plain strings, but the ones about folders make real files in a temporary folder,
 * because the result there depends on what exists on disk. Paths on disk use '/', while stored
 * book paths use '\' and, when made relative to a base, lower case.
 */
#include "io/Guid.h"
#include "io/Paths.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>

using namespace folivo;

TEST(Paths, RelativeBookPathOfTheOverviewExample)
{
    // C:\Books\My\Pages\A.HTM against C:\Books\My\ gives pages\a.htm.
    EXPECT_EQ(RelativeBookPath("/Books/My/Pages/A.HTM", "/Books/My/"), "pages\\a.htm");
}

TEST(Paths, RelativeBookPathCases)
{
    test::TempDir dir;
    dir.Write("Sub/Intro.HTM", "");
    const std::string base = dir.Path(); // no trailing separator: AddSlashIfDir adds it
    // With an empty base nothing is cut off, so the expected result is the whole folder path in
    // stored form: lower case, with '\' throughout.
    std::string lowerBase = LowerAscii(dir.Path());
    std::replace(lowerBase.begin(), lowerBase.end(), '/', '\\');
    struct Case {
        std::string path, base, expected;
    } cases[] = {
        {dir.Path() + "/Sub/Intro.HTM", base, "sub\\intro.htm"},
        {dir.Path() + "/Sub/Intro.HTM", dir.Folder(), "sub\\intro.htm"},
        {"/elsewhere/File.TXT", base, "\\elsewhere\\file.txt"}, // base not in path: the whole path
        {dir.Path() + "/index.html", "", lowerBase + "\\index.html"},
        {"/A/b/A/B/c.htm", "/a/b/", "a\\b\\c.htm"}, // after the first occurrence of the base
    };
    for (const auto& c : cases)
        EXPECT_EQ(RelativeBookPath(c.path, c.base), c.expected) << c.path << " against " << c.base;
}

// A book path is shown with the platform's separator and stored with '\';
// a web address keeps its slashes.
TEST(Paths, BookPathsShownAndTyped)
{
    EXPECT_EQ(ShownBookPath("whatsnew\\c-api\\index.html#x"), "whatsnew/c-api/index.html#x");
    EXPECT_EQ(BookPathFromShown("whatsnew/c-api/index.html#x"), "whatsnew\\c-api\\index.html#x");
    EXPECT_EQ(BookPathFromShown(ShownBookPath("a\\b.htm")), "a\\b.htm");
    // The scheme in front marks an address, whose slashes must survive; the next case shows that
    // the scheme is recognised in mixed case too.
    EXPECT_EQ(BookPathFromShown("https://example.com/a/b.html"), "https://example.com/a/b.html");
    EXPECT_EQ(BookPathFromShown("MailTo:someone/x"), "MailTo:someone/x");
}

TEST(Paths, AddSlashIfDirOnlyForExistingFolders)
{
    // The function has to look at the disk: a folder gains one separator, a path already ending in
    // one gains no second, and a file or a missing name is returned unchanged.
    test::TempDir dir;
    dir.Write("file.txt", "x");
    EXPECT_EQ(AddSlashIfDir(dir.Path()), dir.Path() + "/");
    EXPECT_EQ(AddSlashIfDir(dir.Folder()), dir.Folder());
    EXPECT_EQ(AddSlashIfDir(dir / "file.txt"), dir / "file.txt");
    EXPECT_EQ(AddSlashIfDir(dir / "missing"), dir / "missing");
}

TEST(Paths, ExtensionFromTheLastDotOfTheName)
{
    // The last dot here belongs to the folder a.b, so the name c has no extension.
    EXPECT_EQ(ExtractFileExt("/a.b/c"), "");
    EXPECT_EQ(ExtractFileExt("/a/Page.HTM"), ".HTM");
    EXPECT_EQ(ExtractFileExt("x.tar.gz"), ".gz");
    EXPECT_EQ(ExtractFileName("/a/b/c.txt"), "c.txt");
    EXPECT_EQ(ExtractFileDir("/a/b/c.txt"), "/a/b");
    // A page is told by its extension alone, in any letter case.
    EXPECT_TRUE(IsPagePath("sub\\Page.HTM"));
    EXPECT_TRUE(IsPagePath("index.html"));
    EXPECT_FALSE(IsPagePath("page.html.gz"));
    EXPECT_FALSE(IsPagePath("html"));
    EXPECT_FALSE(IsPagePath("a.html/b"));
}

TEST(Paths, CaseFoldingTouchesAsciiLettersOnly)
{
    // The two UTF-8 bytes of Ä must pass through untouched; changing bytes above 127 one by one
    // would break the character.
    EXPECT_EQ(LowerAscii("ÄBC-Z"), "Äbc-z");
    EXPECT_EQ(UpperAscii("äbc"), "äBC");
    EXPECT_TRUE(EqualsIgnoreCase("SourceInfo", "sourceinfo"));
    EXPECT_FALSE(EqualsIgnoreCase("SourceInfo", "sourceinf"));
}

TEST(Guid, ThirtyEightCharactersInTheBookIdForm)
{
    // Lower-case digits in groups of 8, 4, 4, 4 and 12 make 32; four hyphens and two braces bring
    // the length to 38. The fixed 4 and the digit from 8 to b mark a random (version 4) UUID.
    const std::regex form("^\\{[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}\\}$");
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        std::string g = NewGuidString();
        EXPECT_TRUE(std::regex_match(g, form)) << g;
        seen.insert(g);
    }
    // The set drops duplicates, so 100 entries mean that no two ids were equal.
    EXPECT_EQ(seen.size(), 100u);
}
