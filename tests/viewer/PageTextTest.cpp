#include "BookFixture.h"

#include "book/PageText.h"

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
    EXPECT_EQ(page.headings, QStringList {QStringLiteral("Chapter 1")});
}

TEST(ExtractPageText, KeepsEveryHeadingApart)
{
    const PageText page = ExtractPageText(QStringLiteral(
        "<h1>contextlib<a href=#x>\u00B6</a></h1><p>body</p><H3 id=u>Using a <code>context</code>\nmanager</H3>"
        "<h2></h2><h4>unclosed<h5>next one</h5><p>after</p><h6>cut off"));
    EXPECT_EQ(page.headings, (QStringList {QStringLiteral("contextlib\u00B6"), QStringLiteral("Using a context manager"),
                                           QStringLiteral("unclosed"), QStringLiteral("next one"),
                                           QStringLiteral("cut off")}));
}

TEST(ExtractPageText, SurvivesCutTags)
{
    EXPECT_EQ(ExtractPageText(QStringLiteral("text <b")).text, QStringLiteral("text"));
    EXPECT_EQ(ExtractPageText(QStringLiteral("a <script>never closed")).text, QStringLiteral("a"));
    EXPECT_EQ(ExtractPageText(QStringLiteral("a <!-- open")).text, QStringLiteral("a"));
    EXPECT_EQ(ExtractPageText(QStringLiteral("&#xFFFFFFFF; &#0;")).text, QStringLiteral("&#xFFFFFFFF; &#0;"));
}

TEST(PageCharset, TellsUtf8FromLegacyBytes)
{
    // Overlong forms, surrogates and cut sequences are not UTF-8.
    for (const char* bytes : {"\xC0\xAF", "\xED\xA0\x80", "\xE4\xBD", "\xF4\x90\x80\x80", "\xC4\xE3\xBA\xC3"})
        EXPECT_EQ(PageCharset(ToBytes(bytes)), "windows-1252") << bytes;
    for (const char* bytes : {"plain", "\xE4\xBD\xA0\xE5\xA5\xBD", "\xF0\x9F\x98\x80", "\xEF\xBF\xBD"})
        EXPECT_EQ(PageCharset(ToBytes(bytes)), "utf-8") << bytes;
}

TEST(ExtractPageText, ReadsLargePagesInOnePass)
{
    // A page of a few megabytes of inline markup: the text comes out whole and in order.
    std::string html = "<title>Big</title>";
    for (int i = 0; i < 100000; ++i)
        html += "<span class=\"w\">word" + std::to_string(i) + "</span>&#32;";
    const PageText page = ExtractPageText(QString::fromStdString(html));
    EXPECT_TRUE(page.text.startsWith(QStringLiteral("Big word0 word1 ")));
    EXPECT_TRUE(page.text.endsWith(QStringLiteral("word99999")));
}

TEST(PageTitle, ReadsTheTitleFromThePagesHead)
{
    // A window's title comes from the head; the body, however long, is not read.
    std::string html = "<html><head><meta charset=\"utf-8\"><title>Gro\xC3\x9F &amp; klein</title></head><body>";
    html += std::string(3 * kTitleScanBytes, 'x') + "<title>Not this</title></body></html>";
    const ByteView bytes(reinterpret_cast<const uint8_t*>(html.data()), html.size());
    EXPECT_EQ(PageTitle(bytes, "utf-8"), QStringLiteral("Gro\u00DF & klein"));
    EXPECT_EQ(PageTitle(ToBytes("<title>Short</title>"), "utf-8"), QStringLiteral("Short"));
    EXPECT_EQ(PageTitle({}, "utf-8"), QString());
}

} // namespace
} // namespace folivo::reader
