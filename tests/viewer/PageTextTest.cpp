#include "BookFixture.h"

#include "book/PageText.h"
#include "book/ReaderBook.h"
#include "book/SearchIndex.h"

#include <gtest/gtest.h>

namespace folivo::reader {
namespace {

using test::ToBytes;

TEST(DeclaredCharset, FindsTheEncodingAPageDeclares)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"<html><head><meta charset=\"GB2312\"></head>", "gb2312"},
        {"<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=Shift_JIS\">", "shift_jis"},
        {"<meta content='text/html;charset=windows-1251' http-equiv='content-type'>", "windows-1251"},
        {"<meta charset = big5 >", "big5"},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?><html/>", "iso-8859-2"},
        {"\xEF\xBB\xBF<meta charset=\"gbk\">", "utf-8"},
        {std::string("\xFF\xFE<\0h\0", 6), "utf-16le"},
        {"<meta name=\"author\" content=\"x\"><p>charset=koi8-r</p>", ""},
        {"<html><body>plain</body></html>", ""},
        {"", ""},
    };
    for (const auto& [page, charset] : cases)
        EXPECT_EQ(DeclaredCharset(ToBytes(page)), charset) << page;
}

TEST(DeclaredCharset, LooksOnlyAtTheStartOfThePage)
{
    const std::string late = std::string(5000, ' ') + "<meta charset=\"gbk\">";
    EXPECT_EQ(DeclaredCharset(ToBytes(late)), "");
}

TEST(PageCharset, FallsBackToUtf8ThenToTheDefault)
{
    EXPECT_EQ(PageCharset(ToBytes("<meta charset=gbk>\xC4\xE3")), "gbk");
    EXPECT_EQ(PageCharset(ToBytes("caf\xC3\xA9")), "utf-8");
    EXPECT_EQ(PageCharset(ToBytes("caf\xE9")), "windows-1252");
    EXPECT_EQ(PageCharset(ToBytes("caf\xE9"), "windows-1250"), "windows-1250");
    // An encoding nobody knows counts as none.
    EXPECT_EQ(PageCharset(ToBytes("<meta charset=x-unknown-42>caf\xC3\xA9")), "utf-8");
}

TEST(DecodePageText, ReadsEachEncodingIntoText)
{
    EXPECT_EQ(DecodePageText(ToBytes("\xC4\xE3\xBA\xC3"), "gbk"), QStringLiteral("\u4F60\u597D"));
    EXPECT_EQ(DecodePageText(ToBytes("\x82\xB1\x82\xF1"), "shift_jis"), QStringLiteral("\u3053\u3093"));
    EXPECT_EQ(DecodePageText(ToBytes("\xCF\xF0\xE8"), "windows-1251"), QStringLiteral("\u041F\u0440\u0438"));
    EXPECT_EQ(DecodePageText(ToBytes("\xEF\xBB\xBFok"), "utf-8"), QStringLiteral("ok"));
    EXPECT_EQ(DecodePageText(ToBytes("ok"), "no-such-encoding"), QStringLiteral("ok"));
}

TEST(ExtractPageText, KeepsWhatAReaderSees)
{
    const PageText page = ExtractPageText(QStringLiteral(
        "<html><head><title> The  &amp; Title </title><style>p { color: red }</style>"
        "<script>var hidden = '<p>no</p>';</script></head><body><!-- a comment <b>x</b> -->"
        "<h1>Chapter&nbsp;1</h1><p>One<br>two &lt;three&gt; &#65;&#x42; &eacute; &unknown; 3 < 4</p>"
        "<P>Sp<b>lit</b> word</P><noscript>enable scripts</noscript></body></html>"));
    EXPECT_EQ(page.title, QStringLiteral("The & Title"));
    EXPECT_EQ(page.text, QStringLiteral("The & Title Chapter 1 One two <three> AB \u00E9 &unknown; 3 < 4 Split word"));
}

TEST(ExtractPageText, SurvivesCutTags)
{
    EXPECT_EQ(ExtractPageText(QStringLiteral("text <b")).text, QStringLiteral("text"));
    EXPECT_EQ(ExtractPageText(QStringLiteral("a <script>never closed")).text, QStringLiteral("a"));
    EXPECT_EQ(ExtractPageText(QStringLiteral("a <!-- open")).text, QStringLiteral("a"));
    EXPECT_EQ(ExtractPageText(QStringLiteral("&#xFFFFFFFF; &#0;")).text, QStringLiteral("&#xFFFFFFFF; &#0;"));
}

SearchIndex SampleIndex()
{
    SearchIndex index;
    index.AddPage("en.htm", ToBytes("<title>English</title><p>The quick brown fox. THE FOX again.</p>"));
    index.AddPage("ru.htm", ToBytes("<meta charset=\"windows-1251\"><title>\xD0\xF3\xF1\xF1\xEA\xE8\xE9</title>"
                                     "<p>\xCF\xF0\xE8\xE2\xE5\xF2 \xEB\xE8\xF1\xE0</p>")); // Привет лиса
    index.AddPage("zh.htm", ToBytes("<meta charset=\"gb2312\"><title>\xD6\xD0\xCE\xC4</title><p>\xC4\xE3\xBA\xC3 fox</p>"));
    index.AddPage("el.htm", ToBytes("<title>\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC</title>"
                                     "<p>\xCE\x9F\xCE\x94\xCE\xA5\xCE\xA3\xCE\xA3\xCE\x95\xCE\x91\xCE\xA3</p>"));
    index.AddPage("notes.txt", ToBytes("fox notes"));
    return index;
}

std::vector<std::string> Paths(const std::vector<SearchIndex::Hit>& hits)
{
    std::vector<std::string> paths;
    for (const SearchIndex::Hit& hit : hits)
        paths.push_back(hit.path);
    return paths;
}

TEST(SearchIndex, FindsWordsInAnyCaseAndLanguage)
{
    const SearchIndex index = SampleIndex();
    EXPECT_EQ(Paths(index.Find(QStringLiteral("FOX"))), (std::vector<std::string> {"en.htm", "zh.htm", "notes.txt"}));
    EXPECT_EQ(Paths(index.Find(QStringLiteral("\u043F\u0420\u0418\u0412\u0415\u0422"))), // пРИВЕТ
              std::vector<std::string> {"ru.htm"});
    EXPECT_EQ(Paths(index.Find(QStringLiteral("\u4F60\u597D"))), std::vector<std::string> {"zh.htm"});
    // Greek final sigma folds like the other sigmas.
    EXPECT_EQ(Paths(index.Find(QStringLiteral("\u03BF\u03B4\u03C5\u03C3\u03C3\u03B5\u03B1\u03C2"))),
              std::vector<std::string> {"el.htm"});
    EXPECT_TRUE(index.Find(QStringLiteral("wolf")).empty());
    EXPECT_TRUE(index.Find(QStringLiteral("   ")).empty());
}

TEST(SearchIndex, NeedsEveryWordAndRanksByOccurrences)
{
    const SearchIndex index = SampleIndex();
    const std::vector<SearchIndex::Hit> hits = index.Find(QStringLiteral("fox the"));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].path, "en.htm");
    EXPECT_EQ(hits[0].title, QStringLiteral("English"));
    EXPECT_EQ(hits[0].count, 4);
    EXPECT_TRUE(hits[0].snippet.contains(QStringLiteral("quick brown fox")));
    EXPECT_EQ(SearchIndex::QueryWords(QStringLiteral("  fox  the fox ")), (QStringList {"fox", "the"}));
}

TEST(SearchIndex, ShowsTitlesOrFileNames)
{
    const SearchIndex index = SampleIndex();
    EXPECT_EQ(index.Find(QStringLiteral("\u4F60"))[0].title, QStringLiteral("\u4E2D\u6587"));
    EXPECT_EQ(index.Find(QStringLiteral("notes"))[0].title, QStringLiteral("notes.txt"));
}

TEST(SearchIndex, ReadsOnlyTheBooksSearchablePages)
{
    test::TempDir dir;
    test::BookSpec recipe;
    recipe.files = {{"a.htm", "<title>A</title>needle"},
                  {"sub/B.htm", "<title>B</title>Needle"},
                  {"c.htm", "<title>C</title>needle but not searchable"},
                  {"d.png", "needle in a picture"}};
    recipe.searchable = {"a.htm", "sub/B.htm", "d.png"};
    const auto book = ReaderBook::Open(test::WriteBook(dir, recipe), std::string(kDefaultContentKey));
    const SearchIndex index = SearchIndex::Build(*book);
    EXPECT_EQ(index.PageCount(), 2u);
    EXPECT_EQ(Paths(index.Find(QStringLiteral("NEEDLE"))), (std::vector<std::string> {"a.htm", "sub\\b.htm"}));

    std::atomic_bool cancelled {true};
    EXPECT_EQ(SearchIndex::Build(*book, &cancelled).PageCount(), 0u);
}

} // namespace
} // namespace folivo::reader
