#include "webhelp/SearchIndexWriter.h"

#include <gtest/gtest.h>

namespace folivo::webhelp {
namespace {

PageWords Page(std::string title, std::vector<std::string> words)
{
    return {std::move(title), "summary", std::move(words)};
}

// The postings the search script decodes: page and position distances in
// base 36, pages in the order added, words sorted.
TEST(IndexWriterTest, WritesPagesAndPositions)
{
    SearchIndexWriter writer;
    std::vector<std::string> many(40, "pad");
    many.push_back("b");
    writer.AddPage("a.html", Page("A", {"x", "y", "x"}));
    writer.AddPage("b%20c.html", Page("B \"quoted\"", many));
    writer.AddPage("d.html", Page("", {"x"}));
    EXPECT_EQ(writer.PageCount(), 3u);
    EXPECT_EQ(writer.TermCount(), 4u);
    const std::string script = writer.Script();
    EXPECT_EQ(script,
              "window.folivoSearchIndex = {\"version\":1,\"pages\":[\n"
              "[\"a.html\",\"A\",3,\"summary\"],\n"
              "[\"b%20c.html\",\"B \\\"quoted\\\"\",41,\"summary\"],\n"
              "[\"d.html\",\"\",1,\"summary\"]\n"
              "],\"terms\":{\n"
              "\"b\":\"1:14\",\n" // page 1, position 40
              "\"pad\":\"1:0,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1\",\n"
              "\"x\":\"0:0,2;2:0\",\n" // page 0 at 0 and 2, page 2 at 0
              "\"y\":\"0:1\"\n"
              "}};\n");
}

// The same pages give the same bytes, whatever order the words came in.
TEST(IndexWriterTest, SameBytesEachTime)
{
    std::vector<std::string> words;
    for (int i = 0; i < 2000; ++i)
        words.push_back("w" + std::to_string((i * 7919) % 613));
    SearchIndexWriter first, second;
    first.AddPage("p.html", Page("P", words));
    first.AddPage("q.html", Page("Q", {"w1"}));
    second.AddPage("p.html", Page("P", words));
    second.AddPage("q.html", Page("Q", {"w1"}));
    EXPECT_EQ(first.Script(), second.Script());
}

TEST(IndexWriterTest, JsonStringsCannotBreakOut)
{
    EXPECT_EQ(JsonString("a\"b\\c\n\x01</script>\xE2\x80\xA8\xC3\xBC"),
              "\"a\\\"b\\\\c\\n\\u0001\\u003c/script>\\u2028\xC3\xBC\"");
}

// HTML pages are read by their visible text, other text files as they are,
// in the charset the page declares.
TEST(IndexWriterTest, ReadsPagesAsTheReaderDoes)
{
    const PageWords html = ReadPageWords("<html><head><meta charset=\"windows-1252\"><title>Caf\xE9</title></head>"
                                         "<body><p>Some <b>bold</b> text</p><script>hidden()</script></body></html>",
                                         true);
    EXPECT_EQ(html.Title, "Caf\xC3\xA9");
    EXPECT_EQ(html.Words, (std::vector<std::string> {"caf\xC3\xA9", "some", "bold", "text"}));
    EXPECT_EQ(html.Summary, "Some bold text");
    const PageWords text = ReadPageWords("<b>not a tag</b>", false);
    EXPECT_EQ(text.Words, (std::vector<std::string> {"b", "not", "a", "tag", "b"}));
    const PageWords long_ = ReadPageWords("<p>" + std::string(300, 'x') + " " + std::string(100, 'y'), true);
    EXPECT_EQ(long_.Summary, std::string(300, 'x').substr(0, 180) + "\xE2\x80\xA6");
}

} // namespace
} // namespace folivo::webhelp
