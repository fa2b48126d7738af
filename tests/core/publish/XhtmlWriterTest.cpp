/*
 * Converts small HTML pages to XHTML and checks the result: the text, the counters of what was
 * changed or dropped, and the flags telling what the page holds. Convert runs each page with the
 * same fallbacks, and WellFormed parses the output again with pugixml, so a parser other than the
 * writer judges it. The table tests look for a fragment of the output, not the whole page. Others
 * call the XML escaping functions directly, record what the reference callback is handed, or try
 * very deep and very large input.
 */
#include "publish/XhtmlWriter.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace folivo {
namespace {

// Whether the text is a well-formed XML document (what an EPUB reader's
// XML parser needs before it shows anything).
::testing::AssertionResult WellFormed(const std::string& xml)
{
    pugi::xml_document doc;
    // parse_full keeps the declaration, doctype, comments and processing instructions as nodes,
    // where pugixml's default would drop them.
    const pugi::xml_parse_result r = doc.load_buffer(xml.data(), xml.size(), pugi::parse_full);
    if (!r)
        return ::testing::AssertionFailure() << r.description() << " at " << r.offset << " in\n" << xml;
    return ::testing::AssertionSuccess();
}

// Pages without a language or title come out with "en" and "fallback", which is where those words
// in the expected texts stem from. With no rewrite given, references are written as the page has
// them: src=a.png stays a.png.
XhtmlPage Convert(const std::string& html, const ReferenceRewrite& rewrite = nullptr)
{
    return PageToXhtml(html, {.Language = "en", .FallbackTitle = "fallback"}, rewrite);
}

TEST(XhtmlWriter, SerialisesEachKindOfMarkupAsWellFormedXhtml)
{
    struct Case {
        const char* Html;
        const char* Expected; // a part of the output
    };
    // Some rows rest on XML's rules. A raw tab in an attribute would be read back as a space, so
    // it is written as &#9;. "]]>" would end a CDATA section early, so the section is split: the
    // first ends after "]]" and the next starts with ">". Script text without "<" or "&" needs no
    // CDATA. An id may occur once, so the second p loses its own, and aria-controls keeps only
    // "menu" because no element has the id "nav".
    const Case cases[] = {
        // Entities become characters; what XML needs escaped stays escaped.
        {"<p>&copy; &amp; &lt;x&gt; &nbsp;&#x1F600;&mdash;</p>",
         "<p>\u00a9 &amp; &lt;x&gt; \u00a0\U0001F600\u2014</p>"},
        {"<br><img src=a.png alt=''><hr><input type=checkbox checked>",
         "<br/><img src=\"a.png\" alt=\"\"/><hr/><input type=\"checkbox\" checked=\"\"/>"},
        {"<p title='a \"b\" <c> & d\tend'>x</p>", "title=\"a &quot;b&quot; &lt;c&gt; &amp; d&#9;end\""},
        // Script text the HTML parser did not read as markup: "</" and "<" kept in CDATA.
        {"<script>if (a < b && c) document.write(\"</p>\");</script>",
         "<script><![CDATA[if (a < b && c) document.write(\"</p>\");]]></script>"},
        {"<script>var s = \"]]>\";</script>", "<script><![CDATA[var s = \"]]]]><![CDATA[>\";]]></script>"},
        {"<style>a > b { color: red }</style>", "<style><![CDATA[a > b { color: red }]]></style>"},
        {"<script>plain()</script>", "<script>plain()</script>"},
        {"<html lang=de><p>x", "lang=\"de\" xml:lang=\"de\""},
        {"<p>x</p>",
         "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\" lang=\"en\" "
         "xml:lang=\"en\">"},
        {"<span xml:lang=fr>oui</span>", "<span lang=\"fr\" xml:lang=\"fr\">oui</span>"},
        {"<p>Grüße 中文 \xF0\x9F\x8C\xBF</p>", "<p>Grüße 中文 \xF0\x9F\x8C\xBF</p>"},
        // Names XML cannot hold go; the rest of the element stays.
        {"<p \"x\"=1 a<b=2 title=3 foo:bar=4>t</p>", "<p title=\"3\">t</p>"},
        {"<head><meta charset=windows-1252><meta http-equiv=Content-Type content='text/html; charset=gbk'>"
         "<base href=sub/><title>T</title></head>",
         "<head><title>T</title></head>"},
        {"<p>no title</p>", "<title>fallback</title></head>"},
        {"<svg viewbox='0 0 1 1'><lineargradient id=g /><a xlink:href='#g'/></svg>",
         "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" viewBox=\"0 0 1 1\">"
         "<linearGradient id=\"g\"></linearGradient><a xlink:href=\"#g\"></a></svg>"},
        {"<math><mi>x</mi></math>", "<math xmlns=\"http://www.w3.org/1998/Math/MathML\"><mi>x</mi></math>"},
        // Not well-formed HTML: the parser's repair is written.
        {"<p><b>x</p></b><div>y", "<p><b>x</b></p><div>y</div>"},
        {"<table><tr><td>1<td>2</table>", "<table><tbody><tr><td>1</td><td>2</td></tr></tbody></table>"},
        {"<p>a<!-- a -- comment -->b<![CDATA[c]]></p>", "<p>ab</p>"},
        {"<p id=a>1</p><p id=a>2</p>", "<p id=\"a\">1</p><p>2</p>"},
        {"<button aria-controls='nav menu'>m</button><div id=menu></div>", "<button aria-controls=\"menu\">"},
        {"<body><noscript><p>Turn scripts on</p></noscript><p>x</p>", "<body><p>x</p></body>"},
        {"<pre>\n\nline</pre>", "<pre>\nline</pre>"},
        {"<textarea>a<b</textarea>", "<textarea>a&lt;b</textarea>"},
        {"<my-widget data-x=1>w</my-widget>", "<my-widget data-x=\"1\">w</my-widget>"},
    };
    for (const Case& c : cases) {
        const XhtmlPage page = Convert(c.Html);
        // Only a part is looked for, so a row stays valid when something elsewhere in the page
        // changes. On failure the whole output is printed.
        EXPECT_NE(page.Text.find(c.Expected), std::string::npos) << c.Html << "\n gave \n" << page.Text;
        EXPECT_TRUE(WellFormed(page.Text)) << c.Html;
        // An XML declaration is allowed only at the very start, so the text has to begin with it
        // and not merely contain it.
        EXPECT_TRUE(page.Text.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html>\n")) << c.Html;
    }
}

TEST(XhtmlWriter, WritesWhatHtml5DroppedAsHtml5HasIt)
{
    struct Case {
        const char* Html;
        const char* Expected; // a part of the output
        const char* Absent; // what must not be written
    };
    // The order within a style matters because the later of two equal declarations wins in CSS:
    // "padding:4px; padding:0" leaves the author's 0 in force. A relative font size counts from 3,
    // so +2 is 5, which is x-large. Of the table borders, 0 goes, 3 becomes "1" with a width of
    // 3px, "yes" becomes "1", and the empty one stays. A semicolon inside a value would begin a
    // further declaration, so such a value gives no style at all.
    const Case cases[] = {
        // Presentational attributes become styles, before the author's own.
        {"<table align=center width=80% cellspacing=2><tr><td width='50%' align=right valign=top nowrap>x",
         "<table style=\"margin-left:auto;margin-right:auto; width:80%; border-spacing:2px\"><tbody><tr>"
         "<td style=\"width:50%; text-align:right; vertical-align:top; white-space:nowrap\">x</td>",
         "align="},
        {"<table><td bgcolor=ff0000 style='color: blue;' height=20>x",
         "<td style=\"background-color:#ff0000; height:20px; color: blue\">", "bgcolor"},
        {"<table cellpadding=4><tr><th>h</th><td style='padding:0'>c</td></tr></table>",
         "<th style=\"padding:4px\">h</th><td style=\"padding:4px; padding:0\">c</td>", "cellpadding"},
        {"<img src=a.png align=left hspace=5 border=0 width=20 height=10>",
         "<img src=\"a.png\" width=\"20\" height=\"10\" style=\"float:left; margin-left:5px;margin-right:5px; "
         "border-style:none\"/>",
         "hspace"},
        {"<img src=a.png width=50%>", "<img src=\"a.png\" style=\"width:50%\"/>", "width="},
        // A table's border: HTML5 takes "" and "1" only.
        {"<table border=0><tr><td>a</td></tr></table><table border=3><tr><td>b</td></tr></table>"
         "<table border=yes><tr><td>c</td></tr></table><table border><tr><td>d</td></tr></table>",
         "<table><tbody><tr><td>a</td></tr></tbody></table><table border=\"1\" style=\"border-width:3px\">"
         "<tbody><tr><td>b</td></tr></tbody></table><table border=\"1\"><tbody><tr><td>c</td></tr></tbody></table>"
         "<table border=\"\">",
         "border=\"0\""},
        {"<p align=justify>t</p><br clear=all><ul type=square><li>i</li></ul>",
         "<p style=\"text-align:justify\">t</p><br style=\"clear:both\"/><ul style=\"list-style-type:square\">",
         "clear="},
        {"<body bgcolor='#fff' text=black link=red>b", "<body style=\"background-color:#fff; color:black\">", "link="},
        // Old elements as their HTML5 equivalents, closed by the same name.
        {"<center>c</center><font color=red face='Times New Roman, serif' size=+2>f</font><tt>t</tt>",
         "<div style=\"text-align:center\">c</div><span style=\"color:red; font-family:&quot;Times New "
         "Roman&quot;,serif; font-size:x-large\">f</span><span style=\"font-family:monospace\">t</span>",
         "<font"},
        // What HTML5 does not know goes; what it knows stays.
        {"<input type=text name=q autocomplete=off autocorrect=off autocapitalize=off spellcheck=false>",
         "<input type=\"text\" name=\"q\" autocomplete=\"off\" autocapitalize=\"off\" spellcheck=\"false\"/>",
         "autocorrect"},
        {"<script language=javascript type=text/javascript>x()</script>", "<script type=\"text/javascript\">",
         "language"},
        {"<my-widget align=left>w</my-widget>", "<my-widget align=\"left\">w</my-widget>", "style"},
        {"<p data-x=1 aria-label=l onclick=f() role=note>p</p>",
         "<p data-x=\"1\" aria-label=\"l\" onclick=\"f()\" role=\"note\">", "style"},
        // <a name> is HTML5's id, unless the element has one or it is taken.
        {"<a name=part>p</a><a name=two id=own>q</a><p id=taken></p><a name=taken>r</a>",
         "<a id=\"part\">p</a><a id=\"own\">q</a><p id=\"taken\"></p><a>r</a>", "name="},
        // A CSS value that could break out of the style is no value.
        {"<table><td width='1;color:red' bgcolor='red;x:y'>x", "<td>x</td>", "color:red"},
        // SVG's default offset written, what an SVG stop has kept.
        {"<svg><lineargradient><stop stop-color=red /><stop offset=1 /></lineargradient></svg>",
         "<stop stop-color=\"red\" offset=\"0\"></stop><stop offset=\"1\"></stop>", "align"},
    };
    for (const Case& c : cases) {
        const XhtmlPage page = Convert(c.Html);
        EXPECT_NE(page.Text.find(c.Expected), std::string::npos) << c.Html << "\n gave \n" << page.Text;
        // The search covers the whole page, head included, so a row's Absent text must be one that
        // nothing else in its output contains.
        EXPECT_EQ(page.Text.find(c.Absent), std::string::npos) << c.Html << "\n gave \n" << page.Text;
        EXPECT_TRUE(WellFormed(page.Text)) << c.Html;
    }
    // One page that raises each counter by a known amount. The expected numbers depend on every
    // attribute and element here, so an addition to the markup may change several of them.
    const XhtmlPage counted = Convert("<table align=center cellpadding=2><tr><td width=x>a</td></tr></table>"
                                      "<body link=red><center><font size=2>f</font></center><a name=n>n</a>"
                                      "<input autocorrect=off x-y=1><svg><stop/></svg>");
    EXPECT_EQ(counted.Styled, 3u); // align, cellpadding, size
    EXPECT_EQ(counted.Unstyled, 2u); // width=x, link
    // The center and the font.
    EXPECT_EQ(counted.OldElements, 2u);
    EXPECT_EQ(counted.NamesAsIds, 1u);
    // autocorrect and x-y, both on the input.
    EXPECT_EQ(counted.Unknown, 2u);
    EXPECT_EQ(counted.StopOffsets, 1u);
}

TEST(XhtmlWriter, LeavesOutWhatXmlCannotHold)
{
    std::string out;
    // The literal is cut into pieces because a hex escape takes in all hex digits after it:
    // "\x01b" would be one character, not a control followed by "b".
    AppendXmlText(out, "a\x01"
                       "b\x0b"
                       "c\xEF\xBF\xBE"
                       "d\xEF\xBF\xBF"
                       "e\t\n\xEF\xBF\xBD");
    // Control characters vanish, while U+FFFE and U+FFFF each become the replacement character
    // U+FFFD. Tab, newline and a U+FFFD already in the text pass through.
    EXPECT_EQ(out, "abc\xEF\xBF\xBD"
                   "d\xEF\xBF\xBD"
                   "e\t\n\xEF\xBF\xBD");
    out.clear();
    AppendXmlAttribute(out, "a\x02\"\n<&");
    // Unlike in text, a newline is escaped here, since an XML parser turns a raw one in an
    // attribute into a space.
    EXPECT_EQ(out, "a&quot;&#10;&lt;&amp;");
    // XmlCharacters removes the control character but escapes nothing: "]]>" and the carriage
    // return come back as they were.
    EXPECT_EQ(XmlCharacters("x\x1f]]>\r"), "x]]>\r");
    // Whatever the page holds, the parse gives XML.
    static const char kPage[] = "<p>c\x01\x0b\x7f\xEF\xBF\xBF\0z</p><script>a\x01<b</script>";
    // sizeof counts the inner NUL and the closing one, and the 1 takes off the latter. Built from
    // the bare pointer, the string would stop at the inner NUL and the script would never be
    // converted.
    const XhtmlPage page = Convert(std::string(kPage, sizeof kPage - 1)); // the NUL inside is the page's
    EXPECT_TRUE(WellFormed(page.Text));
    EXPECT_EQ(page.Text.find('\x01'), std::string::npos);
}

TEST(XhtmlWriter, TellsWhatThePageHolds)
{
    EXPECT_TRUE(Convert("<script>x()</script>").Scripted);
    // A form sets the flag even with no script in the page.
    EXPECT_TRUE(Convert("<form><input></form>").Scripted);
    EXPECT_FALSE(Convert("<p>x</p>").Scripted);
    EXPECT_TRUE(Convert("<svg></svg>").Svg);
    EXPECT_TRUE(Convert("<math></math>").MathMl);
    EXPECT_EQ(Convert("<html lang=zh-CN><title>  A &amp; B </title>").Language, "zh-CN");
    // The title is reported with its entities decoded but its blanks untrimmed.
    EXPECT_EQ(Convert("<title>  A &amp; B </title>").Title, "  A & B ");
    EXPECT_EQ(Convert("<p>x</p>").Language, ""); // the fallback is written, not reported as the page's
    // The three are the attribute named "a" with its quotes, the one named b<c, and the repeated
    // id.
    EXPECT_EQ(Convert("<p \"a\"=1 b<c=2>x</p><p id=d></p><p id=d></p>").Dropped, 3u);
}

TEST(XhtmlWriter, HandsEachReferenceToTheRewriteAndHonoursItsAnswer)
{
    std::vector<std::string> seen;
    const XhtmlPage page = Convert("<base href='../up/'><link rel=stylesheet href=gone.css><img src=gone.png>"
                                   "<a href=gone.html download target=_blank class=k>text</a>"
                                   "<a href='My Page.html#x'>kept</a><img src=ok.png alt=o>",
                                   [&](const PageReference& r) -> std::optional<std::string> {
                                       // Each call is noted as element, value, base and a mark for
                                       // links, so one comparison covers all four.
                                       seen.push_back(std::string(r.Element) + " " + std::string(r.Value) + " " +
                                                      std::string(r.Base) + (r.IsLink ? " link" : ""));
                                       // An empty answer refuses the reference; any other text
                                       // takes the place of the value.
                                       if (r.Value.starts_with("gone"))
                                           return std::nullopt;
                                       return "new/" + std::string(r.Value);
                                   });
    const std::vector<std::string> expected {"link gone.css ../up/", "img gone.png ../up/", "a gone.html ../up/ link",
                                             "a My Page.html#x ../up/ link", "img ok.png ../up/"};
    // Comparing the whole list proves that each reference is handed over once and in page order.
    // The base arrives as the page wrote it, not joined to the value.
    EXPECT_EQ(seen, expected);
    // A picture or style sheet not in the book goes whole; a link reads as text.
    EXPECT_EQ(page.Text.find("gone"), std::string::npos) << page.Text;
    EXPECT_EQ(page.Text.find("<link"), std::string::npos) << page.Text;
    // First and last match being the same means that no second img is left.
    EXPECT_EQ(page.Text.find("<img"), page.Text.rfind("<img")) << page.Text;
    // The refused link keeps its class and text, but download and target go along with href.
    EXPECT_NE(page.Text.find("<a class=\"k\">text</a>"), std::string::npos) << page.Text;
    // The answer is written as given; the space is not percent-encoded.
    EXPECT_NE(page.Text.find("<a href=\"new/My Page.html#x\">kept</a>"), std::string::npos);
    EXPECT_NE(page.Text.find("<img src=\"new/ok.png\" alt=\"o\"/>"), std::string::npos);
    EXPECT_EQ(page.Text.find("<base"), std::string::npos);
}

TEST(XhtmlWriter, DeepAndLargePagesAreWrittenWhole)
{
    // The 20000 divs are never closed, so the parser has to close them. Code that called itself
    // once per level could run out of stack here.
    std::string deep;
    for (int i = 0; i < 20000; ++i)
        deep += "<div>";
    deep += "core";
    const XhtmlPage page = Convert(deep);
    EXPECT_NE(page.Text.find("core"), std::string::npos);
    EXPECT_TRUE(WellFormed(page.Text));

    std::string big = "<p>";
    big.reserve(40u << 20);
    // Each round adds 23 bytes, so about 1.8 million rounds fill the 40 MiB.
    while (big.size() < (40u << 20))
        big += "word &amp; <b>bold</b> ";
    const XhtmlPage large = Convert(big);
    // The repeated markup is written back at the same length and the head comes on top, so a
    // smaller result would mean that text was lost.
    EXPECT_GT(large.Text.size(), 40u << 20);
    EXPECT_TRUE(WellFormed(large.Text));
}

} // namespace
} // namespace folivo
