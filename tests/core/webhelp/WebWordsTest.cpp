#include "webhelp/VisibleText.h"
#include "webhelp/WebWords.h"

#include <gtest/gtest.h>

namespace folivo::webhelp {
namespace {

using Words = std::vector<std::string>;

// The reader's word rule, case by case: the web help's index must cut and
// fold words as the reader's search does.
TEST(WebWordsTest, CutsAndFoldsAsTheReader)
{
    const std::vector<std::pair<std::string, Words>> cases {
        {"os.path.join(a, b)", {"os", "path", "join", "a", "b"}},
        {"Hello, World_2 x", {"hello", "world_2", "x"}},
        {"", {}},
        {" -- ", {}},
        {"\xC3\x84RGER \xC3\x9F"
         "e",
         {"\xC3\xA4rger", "\xC3\x9F"
                          "e"}}, // ÄRGER ße
        {"\xCE\xA3\xCE\x91\xCE\xA3", {"\xCF\x83\xCE\xB1\xCF\x83"}}, // ΣΑΣ -> σασ
        {"cafe\xCC\x81 x", {"cafe\xCC\x81", "x"}}, // a combining accent stays in its word
        // Each Chinese character and each kana is a word of its own, also
        // beside Latin letters.
        {"\xE4\xB8\xAD\xE6\x96\x87"
         "abc\xE3\x81\x8B",
         {"\xE4\xB8\xAD", "\xE6\x96\x87", "abc", "\xE3\x81\x8B"}},
        {"\xEF\xBC\xA1\xEF\xBC\xA2", {"\xEF\xBD\x81\xEF\xBD\x82"}}, // fullwidth ＡＢ -> ａｂ, one word
        {"a\xC2\xA0"
         "b",
         {"a", "b"}}, // no-break space separates
        {"bad\xFF"
         "bytes",
         {"bad", "bytes"}}, // ill-formed UTF-8 separates
    };
    for (const auto& [text, words] : cases)
        EXPECT_EQ(WordsOf(text), words) << text;
}

// Thai has no blanks between words: the run is cut at word boundaries, not
// kept as one word and not cut into letters.
TEST(WebWordsTest, CutsThaiRunsIntoWords)
{
    const Words words =
        WordsOf("\xE0\xB8\xA0\xE0\xB8\xB2\xE0\xB8\xA9\xE0\xB8\xB2\xE0\xB9\x84\xE0\xB8\x97\xE0\xB8\xA2"); // ภาษาไทย
    EXPECT_EQ(words,
              (Words {"\xE0\xB8\xA0\xE0\xB8\xB2\xE0\xB8\xA9\xE0\xB8\xB2", "\xE0\xB9\x84\xE0\xB8\x97\xE0\xB8\xA2"}));
}

TEST(VisibleTextTest, TextAndTitleAsAReaderSeesThem)
{
    const VisibleText page =
        ExtractVisibleText("<!DOCTYPE html><html><head><title> The  &amp; Title </title><style>p{color:red}</style>"
                           "<script>var hidden = '</p>';</script></head><body><!-- not shown -->"
                           "<p>one<b>two</b></p><p>three&nbsp;&#x4E2D;&#20013;&bogus; 1 &lt; 2</p>"
                           "<noscript>no</noscript><template>tpl</template>a<b</body></html>");
    EXPECT_EQ(page.Title, "The & Title");
    EXPECT_EQ(page.Text, "The & Title onetwo three \xE4\xB8\xAD\xE4\xB8\xAD&bogus; 1 < 2 a");
}

TEST(VisibleTextTest, UnclosedPartsEndThePage)
{
    EXPECT_EQ(ExtractVisibleText("a<script>never closed").Text, "a");
    EXPECT_EQ(ExtractVisibleText("a<!-- never closed").Text, "a");
    EXPECT_EQ(ExtractVisibleText("a<p class='x'").Text, "a");
}

} // namespace
} // namespace folivo::webhelp
