/*
 * HTML snippets are scanned for references, anchors, title and base, and raw page bytes are
 * converted to UTF-8. The two steps are tested apart and then chained, since ScanHtml is given
 * text that PageTextAsUtf8 has already converted. References are compared as one flattened string,
 * which fixes their order as well as their content.
 */
#include "check/PageScan.h"

#include <gtest/gtest.h>

namespace folivo {
namespace {

std::string Listed(const std::vector<RawReference>& refs)
{
    std::string out;
    for (const RawReference& r : refs)
        out += std::string(ReferenceRoleName(r.Role)) + " " + r.Text + " @" + std::to_string(r.Line) + "; ";
    return out;
}

TEST(PageScan, FindsEachKindOfReferenceWithItsLine)
{
    struct Case {
        const char* Html;
        const char* Expected;
    };
    // In srcset a comma inside an address belongs to it, as in b,c.png, while one after a
    // descriptor starts the next candidate; commas in parentheses split nothing. An @import with a
    // plain string counts as a style sheet, but one with url() counts as url(). A canonical link
    // and an anchor inside svg give no reference.
    const Case cases[] = {
        {"<a href='a.html'>x</a>", "link a.html @1; "},
        {"<p>\n<a href=\"a&amp;b.html\">x</a>", "link a&b.html @2; "},
        {"<img src=p.png><script src=s.js></script>", "picture p.png @1; script s.js @1; "},
        {"<link rel=stylesheet href=s.css>\n<link rel=canonical href=file:///x.html>", "style sheet s.css @1; "},
        {"<frameset><frame src=f.html></frameset>", "frame f.html @1; "},
        {"<iframe src=i.html></iframe><object data=o.swf></object>", "frame i.html @1; frame o.swf @1; "},
        {"<style>\nbody { background: url( 'bg.png' ) }\n.a { x: url(x.gif) }</style>",
         "url() bg.png @2; url() x.gif @3; "},
        {"<div style=\"background:url(d.png)\">", "url() d.png @1; "},
        {"<body background=b.jpg>", "picture b.jpg @1; "},
        {"<img src=a.png srcset=\"a-2.png 2x, b,c.png 3x,d.png\n, e.png 480w\">",
         "picture a.png @1; picture a-2.png @1; picture b,c.png @1; picture d.png @1; picture e.png @1; "},
        {"<picture><source srcset=\"w.webp (x, y) 1x, v.webp\"></picture>", "picture w.webp @1; picture v.webp @1; "},
        {"<style>@import \"a.css\";\n@import url(b.css) screen; @import 'c.css' print;</style>",
         "style sheet a.css @1; url() b.css @2; style sheet c.css @2; "},
        {"<a name=x>no href</a><svg><a href=s.html></a></svg>", ""},
        // Malformed input gives what a browser would find: the tag cut off at the end is dropped.
        {"<a href=\"u.html\"<p>< <b>&bogus; <a href=v.html", "link u.html @1; "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Listed(ScanHtml(c.Html).References), c.Expected) << c.Html;
}

TEST(PageScan, AnchorsTitleAndBase)
{
    const PageScan scan = ScanHtml("<html><head>\n<title>  A\n  title </title><base href='../x/'></head>"
                                   "<body><h1 id=one>x</h1><a name=two></a><p name=three></p></body>");
    EXPECT_EQ(scan.Title, "A title");
    EXPECT_TRUE(scan.HasTitle);
    EXPECT_EQ(scan.TitleLine, 2u);
    EXPECT_EQ(scan.Base, "../x/");
    EXPECT_EQ(scan.Anchors, (std::vector<std::string> {"one", "two"}));
    // A title of white space alone counts as no title, the same as a page without the element.
    EXPECT_FALSE(ScanHtml("<title> \n </title>").HasTitle);
    EXPECT_FALSE(ScanHtml("<p>no title").HasTitle);
}

TEST(PageScan, DecodesByteOrderMarksAndDeclaredCharsets)
{
    EXPECT_EQ(PageTextAsUtf8("\xEF\xBB\xBF<p>"), "<p>");
    // The length is passed because the text holds zero bytes, at which a plain literal would end.
    // Each pair is read low byte first, so E9 00 is U+00E9, or C3 A9 in UTF-8.
    EXPECT_EQ(PageTextAsUtf8(std::string("\xFF\xFE<\0\xE9\0\n\0", 8)), "<\xC3\xA9\n");
    // High byte first here. D83D and DE00 are a surrogate pair that must join into the one
    // character U+1F600, four bytes in UTF-8.
    EXPECT_EQ(PageTextAsUtf8(std::string("\xFE\xFF\0<\xD8\x3D\xDE\x00", 8)), "<\xF0\x9F\x98\x80");
    EXPECT_EQ(PageTextAsUtf8("<meta charset=\"ISO-8859-1\">\xE9"), "<meta charset=\"ISO-8859-1\">\xC3\xA9");
    // Other declared charsets go through the system's converter; a byte that
    // is no character there becomes U+FFFD, an unknown charset leaves the bytes.
    EXPECT_EQ(PageTextAsUtf8("<meta charset=gbk>\xD6\xD0\xCE\xC4\xFF"),
              "<meta charset=gbk>\xE4\xB8\xAD\xE6\x96\x87\xEF\xBF\xBD");
    EXPECT_EQ(PageTextAsUtf8("<meta http-equiv=Content-Type content='text/html; charset=Shift_JIS'>\n\x93\xFA\x96\x7B"),
              "<meta http-equiv=Content-Type content='text/html; charset=Shift_JIS'>\n\xE6\x97\xA5\xE6\x9C\xAC");
    EXPECT_EQ(PageTextAsUtf8("<meta charset=x-no-such>\xD6"), "<meta charset=x-no-such>\xD6");
    EXPECT_EQ(Listed(ScanHtml(PageTextAsUtf8("<meta charset=gb2312><a href='\xD6\xD0.html'>")).References),
              "link \xE4\xB8\xAD.html @1; ");
    // Undeclared bytes are UTF-8 when they can be, else windows-1252, as browsers read them.
    EXPECT_EQ(PageTextAsUtf8("\xC3\xA9"), "\xC3\xA9");
    // These bytes are not valid UTF-8, so the fallback applies. 80 tells windows-1252 from
    // ISO-8859-1: it becomes the euro sign, E2 82 AC, instead of a control character.
    EXPECT_EQ(PageTextAsUtf8("\xE9\xFF\x80"), "\xC3\xA9\xC3\xBF\xE2\x82\xAC");
    // Two bytes of mark and ten characters of two bytes each make the 22.
    const std::string utf16 = PageTextAsUtf8(std::string("\xFF\xFE<\0a\0 \0h\0r\0e\0f\0=\0x\0>\0", 22));
    EXPECT_EQ(Listed(ScanHtml(utf16).References), "link x @1; ");
}

} // namespace
} // namespace folivo
