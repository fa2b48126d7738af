/*
 * Gives HTML documents to THTMLParser and compares the title it finds with known answers.
 * LoadFromText serves to test the rules for tags, references and blanks; LoadFromFile also has to
 * work out the charset from a byte order mark, a declaration or the bytes themselves, and bring
 * the title to UTF-8. One parser takes many documents in a row, so a load must replace what the
 * one before it left. A file that cannot be read raises IoError.
 */
#include "project/HtmlParser.h"

#include "TempDir.h"
#include "io/Error.h"

#include <gtest/gtest.h>

namespace folivo {
namespace {

using namespace std::string_literals;

// A title needs a complete opening tag and a closing tag after it; if either is missing the result
// is empty, and the first of several titles wins. Case does not matter in tag names, but the whole
// name must match, so titles is another tag. Runs of blanks and line breaks become one space and
// vanish at both ends, while a no-break space stays. Without its semicolon &amp is still decoded,
// but &mdash stays as written.
TEST(HtmlParser, Titles)
{
    struct Case {
        // A std::string, so that the cases with the s suffix can hold a zero byte; a plain literal
        // would be cut there before the parser saw it.
        std::string document;
        std::string title;
    };
    // The title as a browser shows it: references decoded, blanks collapsed.
    const Case cases[] = {
        {"<html><head><title>Intro</title></head><body>x</body></html>", "Intro"},
        {"<TITLE>Upper</TITLE>", "Upper"},
        {"<Title>Mixed Case KEPT</tItLe>", "Mixed Case KEPT"},
        {"<title></title>", ""},
        {"<title>Say &quot;hi&quot;</title>", "Say \"hi\""},
        {"<title>&QUOT;x&Quot;</title>", "\"x&Quot;"}, // names are case-sensitive; QUOT is one of them
        {"<title>A &amp; B &#8212; C&nbsp;D &#x2014;&amp &mdash</title>", "A & B \u2014 C\u00A0D \u2014& &mdash"},
        {"<title>&lt;b&gt; stays text</title>", "<b> stays text"},
        {"</title>x<title>", ""},
        {"</title><title>Later</title>", "Later"}, // a stray closing tag before the title
        {"<title>only the opening tag", ""},
        {"only the closing tag</title>", ""},
        {"<title lang=\"en\">Attributes</title>", "Attributes"},
        {"<title data-x='a>b'>Quoted &gt;</title>", "Quoted >"},
        {"<titles>Not a title</titles><title>Real</title>", "Real"},
        {"< title>Spaces</title>", ""},
        {"<title>One</title><title>Two</title>", "One"},
        {"<title>A</title >", "A"},
        {"just some text", ""},
        {"", ""},
        {"<title>\n  Two\n  Lines  \n</title>", "Two Lines"},
        {"<title>a\rb\nc\r\nd\t\fe</title>", "a b c d e"},
        {"<title>A</title>\0<title>B"s, "A"},
        {"<title>Cut\0off</title>"s, ""},
    };
    // Shared by all cases, so a title left over from an earlier document fails the cases that
    // expect an empty one.
    THTMLParser parser;
    for (const auto& c : cases) {
        parser.LoadFromText(c.document);
        EXPECT_EQ(parser.GetTitle(), c.title) << c.document;
    }
}

// Known answers: one title in each charset a page may be written in, as
// bytes on disk.
TEST(HtmlParser, TitlesComeOutOfEveryCharsetAsUtf8)
{
    const std::string em = "\xE2\x80\x94"; // U+2014
    struct Case {
        // Printed on failure in place of the document, whose bytes may not be readable text.
        const char* what;
        std::string bytes;
        std::string title;
    };
    // A declaration beats the bytes: A\xE9 declared as utf-8 keeps its stray byte. Without one,
    // valid UTF-8 is kept, plain Shift_JIS is recognised, and the remaining case is read as
    // windows-1252, where 0x97 is a long dash. The UTF-16 strings need explicit lengths because of
    // their zeros: 2 bytes of mark, 14 for the opening tag, 4 of title and 16 for the closing tag
    // make 36.
    const Case cases[] = {
        {"UTF-8, undeclared", "<title>Caf\xC3\xA9 " + em + " \xE6\x97\xA5\xE6\x9C\xAC</title>",
         "Caf\xC3\xA9 " + em + " \xE6\x97\xA5\xE6\x9C\xAC"},
        {"UTF-8 with a BOM", "\xEF\xBB\xBF<title>Caf\xC3\xA9</title>", "Caf\xC3\xA9"},
        {"Latin-1, undeclared: not UTF-8, so windows-1252", "<title>Caf\xE9 \x97 na\xEFve</title>",
         "Caf\xC3\xA9 " + em + " na\xC3\xAFve"},
        {"declared ISO-8859-1, shown as windows-1252",
         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=ISO-8859-1\"><title>\x93Zitat\x94 "
         "\xDC</title>",
         "\xE2\x80\x9CZitat\xE2\x80\x9D \xC3\x9C"},
        {"declared Shift_JIS, with a character of its Windows extension as browsers read it",
         "<meta charset=\"Shift_JIS\"><title>\x93\xFA\x96\x7B\x8C\xEA\x87\x40</title>",
         "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE2\x91\xA0"},
        {"declared Shift_JIS, a backslash-like trail byte", "<meta charset=sjis><title>\x83\x5C</title>",
         "\xE3\x82\xBD"},
        {"declared GB2312 (read as GBK)", "<meta charset='gb2312'><title>\xD6\xD0\xCE\xC4</title>",
         "\xE4\xB8\xAD\xE6\x96\x87"},
        {"declared KOI8-R", "<meta charset=koi8-r><title>\xF0\xD2\xC9\xD7\xC5\xD4</title>",
         "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"},
        {"declared UTF-8 over Latin-1 bytes: the declaration wins", "<meta charset=utf-8><title>A\xE9</title>",
         "A\xE9"},
        {"Shift_JIS, undeclared: the charset its bytes are plainly written in",
         "<title>\x93\xFA\x96\x7B\x8C\xEA</title><p>\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x83\x65\x83\x4C\x83\x58\x83\x67"
         "\x82\xC5\x82\xB7\x81\x42</p>",
         "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"},
        {"UTF-16LE with a BOM", std::string("\xFF\xFE<\0t\0i\0t\0l\0e\0>\0\xE9\0\x14\x20<\0/\0t\0i\0t\0l\0e\0>\0", 36),
         "\xC3\xA9" + em},
        {"UTF-16BE with a BOM", std::string("\xFE\xFF\0<\0t\0i\0t\0l\0e\0>\x65\xE5\0<\0/\0t\0i\0t\0l\0e\0>", 34),
         "\xE6\x97\xA5"},
        {"a reference in a Latin-1 page", "<meta charset=latin1><title>\xE9&#8212;&eacute;</title>",
         "\xC3\xA9" + em + "\xC3\xA9"},
    };
    test::TempDir dir;
    THTMLParser parser;
    for (const auto& c : cases) {
        // In UTF-16 each ASCII character carries a zero byte, so a page must be decoded before it
        // is cut at the first zero; otherwise these two would end right after their first
        // character.
        parser.LoadFromFile(dir.Write("page.htm", c.bytes));
        EXPECT_EQ(parser.GetTitle(), c.title) << c.what;
    }
}

TEST(HtmlParser, LoadFromFileStopsAtTheFirstZeroByte)
{
    test::TempDir dir;
    THTMLParser parser;
    // The closing tag lies behind the zero byte, so the parser sees an opening tag only and
    // reports no title.
    parser.LoadFromFile(dir.Write("bin.htm", "<title>Bin\0ary</title>"s));
    EXPECT_EQ(parser.GetTitle(), "");
    parser.LoadFromFile(dir.Write("page.htm", "<html>\r\n<head><TITLE>Page One</TITLE></head>\r\n</html>\r\n"));
    EXPECT_EQ(parser.GetTitle(), "Page One");
    // The line break at the end of the file does not start a fourth, empty line.
    EXPECT_EQ(parser.Lines.size(), 3u);
}

// Uses try and catch instead of EXPECT_THROW because the message matters too: it must contain the
// full path, so that the user learns which page failed.
TEST(HtmlParser, AFileThatCannotBeReadRaisesNamingIt)
{
    test::TempDir dir;
    THTMLParser parser;
    const std::string path = dir / "missing.htm";
    try {
        parser.LoadFromFile(path);
        FAIL() << "no error";
    } catch (const IoError& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
}

} // namespace
} // namespace folivo
