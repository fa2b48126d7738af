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
    // A line break ends a line and does not start another: empty text has no lines, "a\r\n" has
    // one and "\n\n" has two empty ones. CR LF counts as a single break.
    EXPECT_EQ(SplitLines(""), V {});
    EXPECT_EQ(SplitLines("a\r\nb\rc\nd"), (V {"a", "b", "c", "d"}));
    EXPECT_EQ(SplitLines("a\r\n"), V {"a"});
    EXPECT_EQ(SplitLines("\n\n"), (V {"", ""}));
}

TEST(Text, TrimAndReplace)
{
    EXPECT_EQ(Trim("\t a b \r\n"), "a b");
    // TrimSpaces removes spaces only, so the leading tab stays, whereas Trim also takes tabs and
    // line ends.
    EXPECT_EQ(TrimSpaces("\t a "), "\t a");
    EXPECT_EQ(ReplaceAll("x&quot;y&quot;", "&quot;", "\""), "x\"y\"");
}

// The one rule the web help's text and the reader's search read references by.
TEST(Text, HtmlReferenceCharacter)
{
    const struct {
        const char* body;
        std::optional<char32_t> is;
    } cases[] = {
        {"amp", U'&'},          {"eacute", U'\u00E9'},      {"#233", U'\u00E9'},
        {"#xE9", U'\u00E9'},    {"#X1F600", U'\U0001F600'}, {"Amp", std::nullopt},
        {"#0", std::nullopt},   {"#xD800", std::nullopt},   {"#x110000", std::nullopt},
        {"#12a", std::nullopt}, {"#", std::nullopt},        {"nosuch", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HtmlReferenceCharacter(c.body), c.is) << c.body;
    std::string out;
    for (char32_t code : {U'a', U'\u00E9', U'\u20AC', U'\U0001F600'})
        AppendUtf8(out, code);
    EXPECT_EQ(out, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
}

// Safe as text and inside either kind of quoted attribute.
TEST(Text, EscapeHtml)
{
    EXPECT_EQ(EscapeHtml("a<b>&\"c\"'d' caf\xC3\xA9"), "a&lt;b&gt;&amp;&quot;c&quot;&#39;d&#39; caf\xC3\xA9");
    EXPECT_EQ(EscapeHtml("&amp;"), "&amp;amp;");
}

// The places of a message: an argument is put in once and never read again,
// a place without its argument and a lone "%" stay.
TEST(Text, FillMessage)
{
    EXPECT_EQ(FillMessage("width %1 was clamped to %2 (0 to %3)", {"1280", "1024", "1024"}),
              "width 1280 was clamped to 1024 (0 to 1024)");
    EXPECT_EQ(FillMessage("%2 before %1", {"a", "b"}), "b before a");
    EXPECT_EQ(FillMessage("%1 and %2", {"50%2"}), "50%2 and %2");
    EXPECT_EQ(FillMessage("100% of %1%", {"x"}), "100% of x%");
    EXPECT_EQ(FillMessage("%0 %", {}), "%0 %");
}

// Texts of old projects and records come from outside: broken sequences
// become U+FFFD without reading past the end or letting a surrogate through.
TEST(Text, BrokenEncodingsBecomeReplacementCharacters)
{
    constexpr char16_t R = 0xFFFD;
    // The number of replacements depends on the fault. A sequence cut off by the end of the text
    // gives one per byte, so E4 B8 becomes two. A complete but forbidden one, such as an overlong
    // form or an encoded surrogate, gives one in all. A byte that cannot continue the sequence is
    // kept and read afresh, so the x after E4 survives.
    struct Case {
        const char* what;
        std::string utf8;
        std::u16string expected;
    } cases[] = {
        {"lone continuation byte", "\x80", {R}},
        {"two-byte sequence cut at the end", "a\xC3", {u'a', R}},
        {"three-byte sequence cut at the end", "\xE4\xB8", {R, R}},
        {"four-byte sequence cut at the end", "\xF0\x9F\x98", {R, R, R}},
        {"overlong NUL", std::string("\xC0\x80", 2), {R}},
        {"overlong three-byte slash", "\xE0\x80\xAF", {R}},
        {"encoded surrogate", "\xED\xA0\x80", {R}},
        {"past U+10FFFF", "\xF4\x90\x80\x80", {R}},
        {"start byte followed by ASCII", "\xE4x", {R, u'x'}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8ToUtf16(c.utf8), c.expected) << c.what;

    const std::string replacement = "\xEF\xBF\xBD";
    EXPECT_EQ(Utf16ToUtf8(std::u16string {char16_t(0xD800), u'x'}), replacement + "x") << "unpaired high surrogate";
    EXPECT_EQ(Utf16ToUtf8(std::u16string {u'x', char16_t(0xDC00)}), "x" + replacement) << "unpaired low surrogate";
    EXPECT_EQ(Utf16ToUtf8(std::u16string {char16_t(0xD83D)}), replacement) << "high surrogate at the end";
}

// A cut at 255 bytes (a record's text field) never ends inside a character,
// whatever the length of the character it meets.
TEST(Text, CutUtf8EndsOnACharacterBoundary)
{
    const auto times = [](std::string_view unit, size_t n) {
        std::string s;
        for (size_t i = 0; i < n; ++i)
            s += unit;
        return s;
    };
    const std::string e = "\xC3\xA9"; // é, 2 bytes
    const std::string zhong = "\xE4\xB8\xAD"; // 中, 3 bytes
    const std::string smile = "\xF0\x9F\x98\x80"; // 😀, 4 bytes
    const struct {
        const char* name;
        std::string text;
        size_t limit;
        std::string expected;
    } cases[] = {
        {"fits", "abc", 3, "abc"},
        {"ASCII", std::string(300, 'a'), 255, std::string(255, 'a')},
        {"2-byte, cut after a lead byte", times(e, 200), 255, times(e, 127)},
        {"CJK title, cut on a boundary", times(zhong, 100), 255, times(zhong, 85)},
        {"CJK title, cut after one byte of a character", "a" + times(zhong, 100), 255, "a" + times(zhong, 84)},
        {"CJK title, cut after two bytes of a character", "ab" + times(zhong, 100), 255, "ab" + times(zhong, 84)},
        {"4-byte, cut after three bytes of a character", times(smile, 70), 255, times(smile, 63)},
        {"4-byte, cut after one byte", "ab" + times(smile, 70), 255, "ab" + times(smile, 63)},
        {"nothing fits", smile, 3, ""},
    };
    for (const auto& c : cases) {
        const std::string cut = CutUtf8(c.text, c.limit);
        EXPECT_EQ(cut, c.expected) << c.name;
        EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(cut)), cut) << c.name << ": the cut text is valid UTF-8";
    }
}
