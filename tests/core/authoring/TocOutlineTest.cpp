#include "project/TocOutline.h"

#include "io/Error.h"

#include <gtest/gtest.h>

namespace folivo {
namespace {

TEST(TocOutline, ReadsAndWritesTheSameText)
{
    const std::string outline = "eBook\n"
                                "  Welcome | index.html\n"
                                "  Part 1\n"
                                "    A \\| B \\\\ C | part1\\a.htm\n"
                                "      Deeper | part1\\a b.htm\n"
                                "    \\ \\ Two blanks\\nand a break\n"
                                "  Last | z.html\n"
                                "Second root\n";
    TocTree toc;
    TocFromOutline(toc, outline, "t.txt");
    EXPECT_EQ(TocToOutline(toc), outline);
    const Tree& t = toc.Nodes();
    ASSERT_EQ(t.TopLevelCount(), 2u);
    const TreeNode* part = t.TopLevel(0)->Child(1);
    EXPECT_EQ(part->Value(TocColumn::Toc).Text(), "Part 1");
    EXPECT_TRUE(part->Value(TocColumn::ResPath).IsText()) << "a grouping entry has an empty path";
    EXPECT_EQ(part->Child(0)->Value(TocColumn::Toc).Text(), "A | B \\ C");
    EXPECT_EQ(part->Child(0)->Child(0)->Value(TocColumn::ResPath).Text(), "part1\\a b.htm");
    EXPECT_EQ(part->Child(1)->Value(TocColumn::Toc).Text(), "  Two blanks\nand a break");
    EXPECT_TRUE(t.TopLevel(0)->Value(TocColumn::ResPath).IsUnset()) << "a root has no path, as the editor makes it";
    EXPECT_EQ(MeasureToc(toc).Entries, 8u);
    EXPECT_EQ(MeasureToc(toc).Depth, 4u);

    // Line ends of either kind and blank lines are taken.
    TocTree crlf;
    TocFromOutline(crlf, "eBook\r\n\r\n  A | a.htm\r\n", "t.txt");
    EXPECT_EQ(TocToOutline(crlf), "eBook\n  A | a.htm\n");
}

TEST(TocOutline, BadLinesAreNamedAndLeaveTheTableAsItWas)
{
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
    };
    TocTree toc;
    toc.Clear("Kept");
    for (const auto& c : cases) {
        try {
            TocFromOutline(toc, c.text, "toc.txt");
            ADD_FAILURE() << c.text;
        } catch (const FormatError& e) {
            EXPECT_EQ(std::string(e.what()).find(std::string("\"toc.txt\" ") + c.says), 0u) << e.what();
        }
        EXPECT_EQ(TocToOutline(toc), "Kept\n");
    }
}

} // namespace
} // namespace folivo
