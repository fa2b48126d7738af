/*
 * Checks the text form of a table of contents in both directions: reading an outline into a tree,
 * and writing a tree as an outline. Each line is one entry, indented two spaces per level, with
 * its title and, after " | ", its path. The tests pair the two directions, so text must survive a
 * trip through the tree and awkward paths a trip through the text. Faulty text must raise a
 * FormatError naming the line and leave the tree unchanged.
 */
#include "project/TocOutline.h"

#include "io/Error.h"

#include <gtest/gtest.h>

namespace folivo {
namespace {

TEST(TocOutline, ReadsAndWritesTheSameText)
{
    // In the text itself a title writes '|' as \|, a backslash as \\, a line break as \n and a
    // leading blank as a backslash before the blank, so it is not taken for indentation. A blank
    // inside a path needs nothing.
    const std::string outline = "eBook\n"
                                "  Welcome | index.html\n"
                                "  Part 1\n"
                                "    A \\| B \\\\ C | part1\\a.htm\n"
                                "      Deeper | part1\\a b.htm\n"
                                "    \\ \\ Two blanks\\nand a break\n"
                                "  Last | z.html#place\n";
    TocTree toc;
    TocFromOutline(toc, outline, "t.txt");
    EXPECT_EQ(TocToOutline(toc), outline);
    const Tree& t = toc.Nodes();
    ASSERT_EQ(t.TopLevelCount(), 1u);
    const TreeNode* part = t.TopLevel(0)->Child(1);
    EXPECT_EQ(part->Value(TocColumn::Toc).Text(), "Part 1");
    EXPECT_TRUE(part->Value(TocColumn::ResPath).IsText()) << "a grouping entry has an empty path";
    EXPECT_EQ(part->Child(0)->Value(TocColumn::Toc).Text(), "A | B \\ C");
    EXPECT_EQ(part->Child(0)->Child(0)->Value(TocColumn::ResPath).Text(), "part1\\a b.htm");
    EXPECT_EQ(part->Child(1)->Value(TocColumn::Toc).Text(), "  Two blanks\nand a break");
    EXPECT_TRUE(t.TopLevel(0)->Value(TocColumn::ResPath).IsUnset()) << "a root has no path, as the editor makes it";
    EXPECT_EQ(MeasureToc(toc).Entries, 7u);
    EXPECT_EQ(MeasureToc(toc).Depth, 4u);

    // Line ends of either kind and blank lines are taken.
    TocTree crlf;
    TocFromOutline(crlf, "eBook\r\n\r\n  A | a.htm\r\n", "t.txt");
    EXPECT_EQ(TocToOutline(crlf), "eBook\n  A | a.htm\n");
}

// Paths are written as they are ('\' between folders) unless that would not
// read back the same: a page named with a line break once turned 5 entries
// into 6 and two roots.
TEST(TocOutline, PathsThatWouldNotReadBackAreQuoted)
{
    TocTree toc;
    toc.Clear("eBook");
    TreeNode* root = toc.Root();
    // The last path stays unquoted: outside quotes the backslash in dir\new is plain text, and a
    // quote matters only as the first character.
    const std::vector<std::string> paths {"line\nbreak.html", "cr\rhere.htm", "\"quoted\".html",
                                          " lead.htm",        "trail.htm ",   "dir\\new\\a \"b\".html"};
    for (const std::string& path : paths)
        toc.Nodes().Append(root, {"T\tab", path});
    const std::string outline = TocToOutline(toc);
    EXPECT_EQ(outline, "eBook\n"
                       "  T\\tab | \"line\\nbreak.html\"\n"
                       "  T\\tab | \"cr\\rhere.htm\"\n"
                       "  T\\tab | \"\\\"quoted\\\".html\"\n"
                       "  T\\tab | \" lead.htm\"\n"
                       "  T\\tab | \"trail.htm \"\n"
                       "  T\\tab | dir\\new\\a \"b\".html\n");
    TocTree back;
    TocFromOutline(back, outline, "t.txt");
    // The root plus six paths; a line break leaking into the text would change this count.
    EXPECT_EQ(MeasureToc(back).Entries, 1 + paths.size());
    for (size_t i = 0; i < paths.size(); ++i) {
        EXPECT_EQ(back.Root()->Child(i)->Value(TocColumn::ResPath).Text(), paths[i]);
        EXPECT_EQ(back.Root()->Child(i)->Value(TocColumn::Toc).Text(), "T\tab");
    }
}

TEST(TocOutline, BadLinesAreNamedAndLeaveTheTableAsItWas)
{
    // Lines are counted from 1. Three spaces are no whole level, while four right below the root
    // are two levels at once, so each gets its own message.
    const struct {
        const char* text;
        const char* says;
    } cases[] = {
        {"eBook\n   A | a.htm\n", "line 2: indentation of 3 spaces"},
        {"eBook\n    A | a.htm\n", "line 2: indented more than one level"},
        {"  eBook\n", "line 1: indented more than one level"},
        {"eBook\n\tA | a.htm\n", "line 2: indent with spaces"},
        {"eBook\n  | a.htm\n", "line 2: an entry needs a title"},
        {"eBook\n  A|B | a.htm\n", "line 2: a '|' in a title"},
        {"eBook\n  A \\q\n", "line 2: unknown escape \\q"},
        {"eBook\n  A \\", "line 2: a title ends in a lone"},
        {"eBook\n  A | a.htm\nSecond root\n", "line 3: a second top-level entry"},
        {"eBook\n  A | \"a.htm\n", "line 2: a quoted path needs its closing quote"},
        {"eBook\n  A | \"a.htm\" x\n", "line 2: text after a quoted path"},
        {"eBook\n  A | \"a\\q.htm\"\n", "line 2: unknown escape \\q in a quoted path"},
        {"eBook\n  A | a\rb.htm\n", "line 2: a path cannot hold a carriage return"},
    };
    TocTree toc;
    // A table with content of its own, so that a half-finished read would show.
    toc.Clear("Kept");
    for (const auto& c : cases) {
        try {
            TocFromOutline(toc, c.text, "toc.txt");
            ADD_FAILURE() << c.text;
        } catch (const FormatError& e) {
            // Position 0 requires the message to start with the quoted file name and the line;
            // what follows the listed words is open.
            EXPECT_EQ(std::string(e.what()).find(std::string("\"toc.txt\" ") + c.says), 0u) << e.what();
        }
        EXPECT_EQ(TocToOutline(toc), "Kept\n");
    }
}

} // namespace
} // namespace folivo
