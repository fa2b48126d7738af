#include "io/Text.h"

#include <gtest/gtest.h>

using namespace folivo;

TEST(Text, Utf16RoundTripIncludingSurrogatePairs)
{
    const std::string text = "A\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80"; // A é 中 😀
    std::u16string u = Utf8ToUtf16(text);
    EXPECT_EQ(u, (std::u16string {u'A', u'\u00e9', u'\u4e2d', char16_t(0xD83D), char16_t(0xDE00)}));
    EXPECT_EQ(Utf16ToUtf8(u), text);
    EXPECT_EQ(Utf8ToUtf16("\xFF"), std::u16string(1, char16_t(0xFFFD)));
}

TEST(Text, SplitLinesLikeATextList)
{
    using V = std::vector<std::string>;
    EXPECT_EQ(SplitLines(""), V {});
    EXPECT_EQ(SplitLines("a\r\nb\rc\nd"), (V {"a", "b", "c", "d"}));
    EXPECT_EQ(SplitLines("a\r\n"), V {"a"});
    EXPECT_EQ(SplitLines("\n\n"), (V {"", ""}));
}

TEST(Text, TrimAndReplace)
{
    EXPECT_EQ(Trim("\t a b \r\n"), "a b");
    EXPECT_EQ(TrimSpaces("\t a "), "\t a");
    EXPECT_EQ(ReplaceAll("x&quot;y&quot;", "&quot;", "\""), "x\"y\"");
}
