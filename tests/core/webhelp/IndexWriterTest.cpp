#include "webhelp/SearchIndexWriter.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace folivo::webhelp {
namespace {

PageWords Page(std::string title, std::vector<std::string> words)
{
    return {std::move(title), "summary", std::move(words), {}, {}};
}

// The postings the search script decodes: page and position distances in
// base 36, pages in the order added, words sorted; the words of the title
// and of the headings that say something new, a line each.
TEST(IndexWriterTest, WritesPagesAndPositions)
{
    SearchIndexWriter writer;
    std::vector<std::string> many(40, "pad");
    many.push_back("b");
    PageWords named = Page("A", {"x", "y", "x"});
    named.TitleWords = {"a", "x"};
    named.HeadingWords = {{"a", "x"}, {"y"}, {"x", "y"}, {"y"}};
    writer.AddPage("a.html", named);
    writer.AddPage("b%20c.html", Page("B \"quoted\"", many));
    writer.AddPage("d.html", Page("", {"x"}));
    EXPECT_EQ(writer.PageCount(), 3u);
    EXPECT_EQ(writer.TermCount(), 4u);
    const std::string script = writer.Script();
    EXPECT_EQ(script,
              "window.folivoSearchIndex = {\"version\":2,\"pages\":["
              "[\"a.html\",\"A\",3,\"summary\",\"a x\\ny\\nx y\"],"
              "[\"b%20c.html\",\"B \\\"quoted\\\"\",41,\"summary\",\"\"],"
              "[\"d.html\",\"\",1,\"summary\",\"\"]"
              "],\"terms\":{"
              "\"b\":\"1:14\"," // page 1, position 40
              "\"pad\":\"1:0,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1\","
              "\"x\":\"0:0,2;2:0\"," // page 0 at 0 and 2, page 2 at 0
              "\"y\":\"0:1\""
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

// Whatever a page's title and text hold, the index is one JSON value the
// script reads back as it was written; a byte that is no UTF-8 is shown as
// U+FFFD, not a failure.
TEST(IndexWriterTest, TextsComeBackAsTheyWere)
{
    const std::string title = "a\"b\\c\n\x01</script>\xE2\x80\xA8\xC3\xBC";
    SearchIndexWriter writer;
    writer.AddPage("p.html", {title, "bad \xFF byte", {"w"}, {}, {}});
    const std::string script = writer.Script();
    const std::string head = "window.folivoSearchIndex = ";
    ASSERT_TRUE(script.starts_with(head));
    ASSERT_TRUE(script.ends_with(";\n"));
    const nlohmann::json index = nlohmann::json::parse(script.substr(head.size(), script.size() - head.size() - 2));
    EXPECT_EQ(index["pages"][0][1], title);
    EXPECT_EQ(index["pages"][0][3], "bad \xEF\xBF\xBD byte");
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

// The summary and the words come from the page's own content: the site's
// navigation, search box, banner and footer around it are left out, by the
// elements and roles that mark them; a page that is nothing else keeps them.
TEST(IndexWriterTest, ReadsThePagesOwnContent)
{
    struct Case {
        const char* html;
        std::vector<std::string> words;
        std::vector<std::vector<std::string>> headings;
    };
    const std::vector<Case> cases = {
        // As documentation generators lay a page out: a link bar and a
        // sidebar marked as navigation, with a heading and a search form.
        {"<div class=\"related\" role=\"navigation\"><a href=\"x\">index</a></div>"
         "<div class=body role=main><h1>Main title</h1><p>body</p></div>"
         "<div class=\"sphinxsidebar\" ROLE='navigation'><h3>Previous topic</h3>"
         "<form role=\"search\"><input name=q></form><div><div>deep</div></div>aside</div><p>after",
         {"main", "title", "body", "after"},
         {{"main", "title"}}},
        // HTML's own landmarks; a header inside an article is its own.
        {"<header>site</header><nav><ul><li>menu</ul></nav><aside>more</aside>"
         "<article><header><h2>Story</h2></header><p>text</p><footer>byline</footer></article>"
         "<footer>copyright</footer>",
         {"story", "text", "byline"},
         {{"story"}}},
        // Roles after the first, a nested element of the same kind, a script
        // whose text looks like an end tag, a self-closed element.
        {"<div role=\"region navigation\"><div></div><script>'</div>'</script>hidden</div>"
         "<div role=navigation/><p>shown</p>",
         {"shown"},
         {}},
        {"<div role=\"banner\">top</div><div role=\"contentinfo\">end</div><h4>A</h4><h4>A</h4><p>b",
         {"a", "a", "b"},
         {{"a"}}},
        // A page of nothing but links is still found by them.
        {"<nav><a href=\"a.html\">only links</a></nav>", {"only", "links"}, {}},
    };
    for (const Case& c : cases) {
        const PageWords page = ReadPageWords(c.html, true);
        EXPECT_EQ(page.Words, c.words) << c.html;
        EXPECT_EQ(page.HeadingWords, c.headings) << c.html;
    }
    const PageWords sphinx = ReadPageWords(cases[0].html, true);
    EXPECT_EQ(sphinx.Summary, "Main title body after");
    // The list shows the title: the summary starts after it, and after a
    // first heading that says it again; a heading of its own stays.
    const PageWords titled =
        ReadPageWords("<title>T x \xE2\x80\x94 Site</title><h1>T x<a>\xC2\xB6</a></h1><p>body<h2>Next</h2>", true);
    EXPECT_EQ(titled.TitleWords, (std::vector<std::string> {"t", "x", "site"}));
    EXPECT_EQ(titled.Summary, "body Next");
    EXPECT_EQ(ReadPageWords("<title>T x</title><h1>Other</h1><p>body", true).Summary, "Other body");
}

} // namespace
} // namespace folivo::webhelp
