/*
 * Follows a page from raw bytes to what search and window titles show. A charset comes from the
 * page's own declaration, from the shape of its bytes or from a default; the bytes are decoded
 * with it, and the markup is then reduced to a title, visible text and headings. The stages are
 * tested apart with literal bytes, and the East Asian test also sends one page through all of
 * them. Bad input is expected to give a usable answer, such as a fallback charset or shortened
 * text, not an error.
 */
#include "BookFixture.h"

#include "reading/PageText.h"

#include <gtest/gtest.h>

namespace folivo::reader {
namespace {

using test::ToBytes;

// Names come back in lower case however the page spells them, and an empty string means that
// nothing was declared.
TEST(DeclaredCharset, FindsTheEncodingAPageDeclares)
{
    // A byte order mark outranks a meta tag: the page that says gbk behind EF BB BF is utf-8. The
    // UTF-16 case gives its length, 6, because the literal holds zero bytes at which a plain C
    // string would end. The koi8-r case shows that "charset=" in body text declares nothing.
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
    // The declaration starts at offset 5000, which has to lie beyond the part that is scanned.
    const std::string late = std::string(5000, ' ') + "<meta charset=\"gbk\">";
    EXPECT_EQ(DeclaredCharset(ToBytes(late)), "");
}

// The order of choice is a known declared charset, then utf-8 if the bytes are well formed, then
// the default.
TEST(PageCharset, FallsBackToUtf8ThenToTheDefault)
{
    EXPECT_EQ(PageCharset(ToBytes("<meta charset=gbk>\xC4\xE3")), "gbk");
    // C3 A9 is a complete two-byte sequence. The lone E9 in the next case opens a three-byte
    // sequence that never comes, so that page goes to the default.
    EXPECT_EQ(PageCharset(ToBytes("caf\xC3\xA9")), "utf-8");
    EXPECT_EQ(PageCharset(ToBytes("caf\xE9")), "windows-1252");
    // The second argument replaces windows-1252 as the last resort.
    EXPECT_EQ(PageCharset(ToBytes("caf\xE9"), "windows-1250"), "windows-1250");
    // An encoding nobody knows counts as none.
    EXPECT_EQ(PageCharset(ToBytes("<meta charset=x-unknown-42>caf\xC3\xA9")), "utf-8");
}

TEST(DecodePageText, ReadsEachEncodingIntoText)
{
    // Two bytes make one character here: C4 E3 gives U+4F60 and BA C3 gives U+597D.
    EXPECT_EQ(DecodePageText(ToBytes("\xC4\xE3\xBA\xC3"), "gbk"), QStringLiteral("\u4F60\u597D"));
    EXPECT_EQ(DecodePageText(ToBytes("\x82\xB1\x82\xF1"), "shift_jis"), QStringLiteral("\u3053\u3093"));
    EXPECT_EQ(DecodePageText(ToBytes("\xCF\xF0\xE8"), "windows-1251"), QStringLiteral("\u041F\u0440\u0438"));
    // The byte order mark must not survive as an invisible first character of the text.
    EXPECT_EQ(DecodePageText(ToBytes("\xEF\xBB\xBFok"), "utf-8"), QStringLiteral("ok"));
    // An unknown encoding name still gives text, so a caller need not check the name first.
    EXPECT_EQ(DecodePageText(ToBytes("ok"), "no-such-encoding"), QStringLiteral("ok"));
}

TEST(ExtractPageText, KeepsWhatAReaderSees)
{
    // The script holds a paragraph inside a string and the comment holds a tag, so both must be
    // skipped to their own end marks and not read as markup. Inline tags such as b join their
    // neighbours ("Sp" and "lit" become "Split"), while br, p and h1 separate words.
    const PageText page = ExtractPageText(
        QStringLiteral("<html><head><title> The  &amp; Title </title><style>p { color: red }</style>"
                       "<script>var hidden = '<p>no</p>';</script></head><body><!-- a comment <b>x</b> -->"
                       "<h1>Chapter&nbsp;1</h1><p>One<br>two &lt;three&gt; &#65;&#x42; &eacute; &unknown; 3 < 4</p>"
                       "<P>Sp<b>lit</b> word</P><noscript>enable scripts</noscript></body></html>"));
    EXPECT_EQ(page.title, QStringLiteral("The & Title"));
    // The title opens the text, so a search for its words finds the page. Decimal 65 and
    // hexadecimal 42 give "AB"; an unknown reference and a bare "<" stay as written.
    EXPECT_EQ(page.text, QStringLiteral("The & Title Chapter 1 One two <three> AB \u00E9 &unknown; 3 < 4 Split word"));
    EXPECT_EQ(page.headings, QStringList {QStringLiteral("Chapter 1")});
}

TEST(ExtractPageText, KeepsEveryHeadingApart)
{
    // An empty heading adds no entry, a new heading's start tag ends one left open (h4 before h5),
    // and the end of the input ends the last. The line break before "manager" counts as a space.
    const PageText page = ExtractPageText(QStringLiteral(
        "<h1>contextlib<a href=#x>\u00B6</a></h1><p>body</p><H3 id=u>Using a <code>context</code>\nmanager</H3>"
        "<h2></h2><h4>unclosed<h5>next one</h5><p>after</p><h6>cut off"));
    EXPECT_EQ(page.headings,
              (QStringList {QStringLiteral("contextlib\u00B6"), QStringLiteral("Using a context manager"),
                            QStringLiteral("unclosed"), QStringLiteral("next one"), QStringLiteral("cut off")}));
}

TEST(ExtractPageText, SurvivesCutTags)
{
    // An unfinished tag, script or comment swallows the rest of the page, and the text before it
    // is kept without its trailing space.
    EXPECT_EQ(ExtractPageText(QStringLiteral("text <b")).text, QStringLiteral("text"));
    EXPECT_EQ(ExtractPageText(QStringLiteral("a <script>never closed")).text, QStringLiteral("a"));
    EXPECT_EQ(ExtractPageText(QStringLiteral("a <!-- open")).text, QStringLiteral("a"));
    // FFFFFFFF is beyond the last code point, 10FFFF, and 0 is no readable character, so both
    // references stay as typed.
    EXPECT_EQ(ExtractPageText(QStringLiteral("&#xFFFFFFFF; &#0;")).text, QStringLiteral("&#xFFFFFFFF; &#0;"));
}

// A page that names no charset and is not UTF-8 is read in the East Asian
// charset it is plainly written in, as the page view reads it; Western and
// other single-byte text is left to the fallback.
TEST(PageCharset, GuessesTheEastAsianCharsetOfAnUndeclaredPage)
{
    struct Case {
        const char* what;
        const char* bytes;
        const char* charset;
    };
    // Some literals are split because a hex escape takes in all hex digits after it: "\x83"
    // followed directly by "e" would be read as one escape. Here 83 and the letter e (65) together
    // are one Shift_JIS character. The GBK page is reported as gb18030, which covers GBK's
    // characters. The last case has one two-byte character, too little evidence for a guess.
    const Case cases[] = {
        {"Shift_JIS",
         "<html><head><title>\x93\xFA\x96{\x8C\xEA\x82\xCC\x83"
         "e\x83L</title></head><body><p>\x93\xFA\x96{\x8C\xEA\x82\xCC\x83"
         "e\x83L\x83X\x83g\x82\xC5\x82\xB7\x81"
         "B\x82\xB1\x82\xEA\x82\xCD\x8C\x9F\x8D\xF5\x82\xCC\x82\xBD\x82\xDF\x82\xCC\x83y\x81[\x83W\x82\xC5\x82\xB7\x81"
         "B</p></body></html>",
         "shift_jis"},
        {"EUC-JP",
         "<html><head><title>\xC6\xFC\xCB\xDC\xB8\xEC\xA4\xCE\xA5\xC6\xA5\xAD</title></"
         "head><body><p>"
         "\xC6\xFC\xCB\xDC\xB8\xEC\xA4\xCE\xA5\xC6\xA5\xAD\xA5\xB9\xA5\xC8\xA4\xC7\xA4\xB9\xA1\xA3\xA4\xB3\xA4\xEC\xA4"
         "\xCF\xB8\xA1\xBA\xF7\xA4\xCE\xA4\xBF\xA4\xE1\xA4\xCE\xA5\xDA\xA1\xBC\xA5\xB8\xA4\xC7\xA4\xB9\xA1\xA3</p></"
         "body></html>",
         "euc-jp"},
        {"GBK",
         "<html><head><title>\xD6\xD0\xCE\xC4\xD2\xB3\xC3\xE6\xA3\xAC\xD3\xC3</title></"
         "head><body><p>"
         "\xD6\xD0\xCE\xC4\xD2\xB3\xC3\xE6\xA3\xAC\xD3\xC3\xD3\xDA\xCB\xD1\xCB\xF7\xB2\xE2\xCA\xD4\xA1\xA3\xC4\xE3\xBA"
         "\xC3\xCA\xC0\xBD\xE7\xA1\xA3\xD5\xE2\xCA\xC7\xD2\xBB\xB8\xF6\xBC\xF2\xB5\xA5\xB5\xC4\xD2\xB3\xC3\xE6\xA1\xA3<"
         "/p></body></html>",
         "gb18030"},
        {"Big5",
         "<html><head><title>\xC1"
         "c\xC5\xE9\xA4\xA4\xA4\xE5\xAD\xB6\xAD\xB1</title></head><body><p>\xC1"
         "c\xC5\xE9\xA4\xA4\xA4\xE5\xAD\xB6\xAD\xB1\xA1"
         "A\xA5\xCE\xA9\xF3\xB7j\xB4M\xB4\xFA\xB8\xD5\xA1"
         "C\xB3o\xACO\xA4@\xAD\xD3\xC2\xB2\xB3\xE6\xAA\xBA\xAD\xB6\xAD\xB1\xA1"
         "C</p></body></html>",
         "big5"},
        {"EUC-KR",
         "<html><head><title>\xC7\xD1\xB1\xB9\xBE\xEE \xC6\xE4\xC0\xCC</title></head><body><p>\xC7\xD1\xB1\xB9\xBE\xEE "
         "\xC6\xE4\xC0\xCC\xC1\xF6\xC0\xD4\xB4\xCF\xB4\xD9. \xB0\xCB\xBB\xF6 \xBD\xC3\xC7\xE8\xC0\xBB \xC0\xA7\xC7\xD1 "
         "\xB0\xA3\xB4\xDC\xC7\xD1 \xC6\xE4\xC0\xCC\xC1\xF6\xC0\xD4\xB4\xCF\xB4\xD9.</p></body></html>",
         "euc-kr"},
        {"Latin-1: Western text, read by the fallback",
         "<html><head><title>Caf\xE9 cr\xE8me</title></head><body><p>Le caf\xE9 est tr\xE8s chaud, la cr\xE8me "
         "br\xFBl\xE9"
         "e aussi. O\xF9 est la rivi\xE8re \x3F \xC0 bient\xF4t, \xE7"
         "a va.</p></body></html>",
         "windows-1252"},
        {"windows-1251: single-byte, read by the fallback",
         "<html><head><title>\xCF\xF0\xE8\xE2\xE5\xF2</title></head><body><p>\xDD\xF2\xEE \xEF\xF0\xEE\xF1\xF2\xE0\xFF "
         "\xF1\xF2\xF0\xE0\xED\xE8\xF6\xE0 \xE4\xEB\xFF \xEF\xF0\xEE\xE2\xE5\xF0\xEA\xE8 \xEF\xEE\xE8\xF1\xEA\xE0 "
         "\xEF\xEE \xF2\xE5\xEA\xF1\xF2\xF3.</p></body></html>",
         "windows-1252"},
        {"too little to tell", "<title>\x93\xFA</title>", "windows-1252"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PageCharset(ToBytes(c.bytes)), c.charset) << c.what;
    // What the guess finds, search reads: the Shift_JIS page's words and title.
    const PageText page =
        ExtractPageText(DecodePageText(ToBytes(cases[0].bytes), PageCharset(ToBytes(cases[0].bytes))));
    // The title's twelve bytes become six characters, such as 93 FA to U+65E5; a wrong guess would
    // give other characters or another count.
    EXPECT_EQ(page.title, QStringLiteral("\u65E5\u672C\u8A9E\u306E\u30C6\u30AD"));
    EXPECT_TRUE(page.text.contains(QStringLiteral("\u691C\u7D22"))) << page.text.toStdString();
}

// C0 AF spells "/" in two bytes, ED A0 80 would be the surrogate U+D800, E4 BD lacks its third
// byte, and F4 90 80 80 would be U+110000, one past the last code point.
TEST(PageCharset, TellsUtf8FromLegacyBytes)
{
    // Overlong forms, surrogates and cut sequences are not UTF-8.
    for (const char* bytes : {"\xC0\xAF", "\xED\xA0\x80", "\xE4\xBD", "\xF4\x90\x80\x80", "\xC4\xE3\xBA\xC3"})
        EXPECT_EQ(PageCharset(ToBytes(bytes)), "windows-1252") << bytes;
    // EF BF BD is the replacement character itself, validly encoded, so its presence in a page
    // must not be taken for a decoding error.
    for (const char* bytes : {"plain", "\xE4\xBD\xA0\xE5\xA5\xBD", "\xF0\x9F\x98\x80", "\xEF\xBF\xBD"})
        EXPECT_EQ(PageCharset(ToBytes(bytes)), "utf-8") << bytes;
}

TEST(ExtractPageText, ReadsLargePagesInOnePass)
{
    // A page of a few megabytes of inline markup: the text comes out whole and in order.
    std::string html = "<title>Big</title>";
    // Spans do not separate words, so the encoded space, &#32;, after each one is what keeps
    // "word0" and "word1" apart.
    for (int i = 0; i < 100000; ++i)
        html += "<span class=\"w\">word" + std::to_string(i) + "</span>&#32;";
    const PageText page = ExtractPageText(QString::fromStdString(html));
    EXPECT_TRUE(page.text.startsWith(QStringLiteral("Big word0 word1 ")));
    // The space after the last span is trimmed, so the text ends with the word itself.
    EXPECT_TRUE(page.text.endsWith(QStringLiteral("word99999")));
}

TEST(PageTitle, ReadsTheTitleFromThePagesHead)
{
    // A window's title comes from the head; the body, however long, is not read.
    std::string html = "<html><head><meta charset=\"utf-8\"><title>Gro\xC3\x9F &amp; klein</title></head><body>";
    // The second title starts more than three scan lengths into the page, far outside what
    // PageTitle should look at.
    html += std::string(3 * kTitleScanBytes, 'x') + "<title>Not this</title></body></html>";
    const ByteView bytes(reinterpret_cast<const uint8_t*>(html.data()), html.size());
    EXPECT_EQ(PageTitle(bytes, "utf-8"), QStringLiteral("Gro\u00DF & klein"));
    EXPECT_EQ(PageTitle(ToBytes("<title>Short</title>"), "utf-8"), QStringLiteral("Short"));
    // No bytes at all give an empty title.
    EXPECT_EQ(PageTitle({}, "utf-8"), QString());
}

} // namespace
} // namespace folivo::reader
