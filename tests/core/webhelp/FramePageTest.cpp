/*
 * Checks the HTML and the addresses made for the frame page of a web help: encoded links, the
 * nested contents list, the about box, the page around them and its texts in the book's language.
 * Most checks look for a fragment of the output, so they depend on the exact attribute order and
 * quoting. The inputs hold markup characters on purpose, to show at which point each text is
 * escaped.
 */
#include "webhelp/FramePage.h"

#include "TempDir.h"

#include <gtest/gtest.h>

namespace folivo::webhelp {
namespace {

TEST(FramePageTest, AddressesKeepOddNamesWhole)
{
    // Slashes stay as separators while a backslash is encoded as part of a name, and each byte of
    // a UTF-8 character gets its own escape. The literal is split after \xBC because the letters b
    // and e that follow would otherwise be read as more hex digits.
    const std::vector<std::pair<std::string, std::string>> cases {
        {"plain/page-1_x.html", "plain/page-1_x.html"},
        {"my page.html", "my%20page.html"},
        {"\xC3\xBC"
         "ber/\xE4\xB8\xAD.html",
         "%C3%BCber/%E4%B8%AD.html"},
        {"odd#name?.html", "odd%23name%3F.html"},
        {"100%.html", "100%25.html"},
        {"a\\b&c'.html", "a%5Cb%26c%27.html"},
    };
    for (const auto& [name, href] : cases)
        EXPECT_EQ(PercentEncodePath(name), href) << name;
    // A fragment keeps the escapes it was written with.
    EXPECT_EQ(PageHref("a b.html", "sec 1"), "a%20b.html#sec%201");
    EXPECT_EQ(PageHref("a.html", "%C3%BC%281%29"), "a.html#%C3%BC%281%29");
    // No two hex digits follow this percent sign, so it is no escape and is itself encoded.
    EXPECT_EQ(PageHref("a.html", "50%"), "a.html#50%25");
}

TEST(FramePageTest, ContentsNestAndEscape)
{
    // Each entry gives title, page, fragment and children. Without a page it becomes a plain group
    // label instead of a link; without a title the page's path is shown, unencoded, as the link
    // text.
    std::vector<WebHelpTocEntry> toc {
        {"Book <1> & \"more\"",
         "",
         "",
         {
             {"Intro", "my page.html", "top", {}},
             {"", "\xC3\xBC.html", "", {}},
         }},
        {"Last", "x.html", "", {}},
    };
    EXPECT_EQ(ContentsHtml(toc), "<ul class=\"toc\">\n"
                                 "<li><span class=\"group\">Book &lt;1&gt; &amp; &quot;more&quot;</span>\n"
                                 "<ul>\n"
                                 "<li><a href=\"my%20page.html#top\" target=\"page\">Intro</a></li>\n"
                                 "<li><a href=\"%C3%BC.html\" target=\"page\">\xC3\xBC.html</a></li>\n"
                                 "</ul>\n"
                                 "</li>\n"
                                 "<li><a href=\"x.html\" target=\"page\">Last</a></li>\n"
                                 "</ul>\n");
}

TEST(FramePageTest, AboutShowsTheAuthorsTextsSafely)
{
    AboutInfo about;
    about.SetAuthor("A <b>Author</b>");
    about.SetCopyRight("(c) 2026");
    about.SetHomePage("https://example.org/?a=1&b=2");
    about.SetEMail("me@example.org");
    about.SetMisc("line one\r\nline <two>");
    // A count of days whose fraction is the time of day: .5 is noon.
    about.SetBuildTime(46023.5); // 2026-01-01 12:00
    const std::string html = AboutHtml("T & T", about);
    EXPECT_NE(html.find("<dt>Build Time</dt><dd>2026-01-01 12:00</dd>"), std::string::npos);
    EXPECT_NE(html.find("<h2>T &amp; T</h2>"), std::string::npos);
    EXPECT_NE(html.find("<dd>A &lt;b&gt;Author&lt;/b&gt;</dd>"), std::string::npos);
    EXPECT_NE(html.find("<a href=\"https://example.org/?a=1&amp;b=2\" target=\"_blank\" rel=\"noopener\">"),
              std::string::npos);
    // The address is percent-encoded inside the link, so @ becomes %40, but stays readable in the
    // text shown.
    EXPECT_NE(html.find("<a href=\"mailto:me%40example.org\">me@example.org</a>"), std::string::npos);
    EXPECT_NE(html.find("<p class=\"misc\">line one<br>\nline &lt;two&gt;</p>"), std::string::npos);

    // A home page that is no web address is no link: a script address
    // would run in the help's frame page.
    about.SetHomePage("javascript:alert(1)");
    const std::string unsafe = AboutHtml("T", about);
    EXPECT_EQ(unsafe.find("href=\"javascript"), std::string::npos);
    EXPECT_NE(unsafe.find("<dd>javascript:alert(1)</dd>"), std::string::npos);
    about.SetHomePage(" www.example.org ");
    EXPECT_NE(AboutHtml("T", about)
                  .find("<a href=\"https://www.example.org\" target=\"_blank\" rel=\"noopener\">www.example.org</a>"),
              std::string::npos);
    // Fields left empty are not shown.
    EXPECT_EQ(AboutHtml("T", AboutInfo {}), "<h2>T</h2>\n<dl>\n</dl>\n");
}

TEST(FramePageTest, FramePageEscapesTitleAndAddresses)
{
    FramePageParts parts;
    parts.Title = "A <script>alert(1)</script>";
    // The start address is escaped for the attribute but not percent-encoded: the quote comes out
    // as &quot;, not %22. A caller has to pass an address that is already encoded, such as one
    // from PageHref.
    parts.StartHref = "start\"page.html";
    parts.AssetFolder = "_folivo";
    parts.Contents = "<ul class=\"toc\"></ul>\n";
    const std::string html = FramePageHtml(parts);
    // Looks for the title's own script, because the page has a script element of its own.
    EXPECT_EQ(html.find("<script>alert"), std::string::npos);
    EXPECT_NE(html.find("<title>A &lt;script&gt;alert(1)&lt;/script&gt;</title>"), std::string::npos);
    EXPECT_NE(html.find("<iframe id=\"page\" name=\"page\" title=\"Page\" src=\"start&quot;page.html\">"),
              std::string::npos);
    EXPECT_NE(html.find("<script src=\"_folivo/help.js\" data-index=\"_folivo/search-index.js\" "), std::string::npos);
    EXPECT_NE(html.find("<link rel=\"stylesheet\" href=\"_folivo/help.css\">"), std::string::npos);
}

// The help speaks the language of the book's language file; what the file
// lacks stays English.
TEST(FramePageTest, TextsComeFromTheLanguageFile)
{
    // Reads the language file from the source tree, so changing one of these texts there means
    // changing it here too.
    const HelpTexts german = LoadHelpTexts(FOLIVO_SOURCE_DIR "/data/program/languages/German.ini");
    EXPECT_EQ(german.Contents, "Inhalt");
    EXPECT_EQ(german.PagesFound, "Gefundene Seiten:");
    EXPECT_EQ(german.Expand, "Aufklappen");
    EXPECT_EQ(LoadHelpTexts("").Search, "Search");
    test::TempDir dir;
    const HelpTexts partial = LoadHelpTexts(dir.Write("x.ini", "[Language]\r\nSearch=Suche <&>\r\n"));
    // The texts are kept as written in the file; escaping is left to the functions that put them
    // into HTML, as the button and the placeholder below show.
    EXPECT_EQ(partial.Search, "Suche <&>");
    EXPECT_EQ(partial.About, "About");

    FramePageParts parts;
    parts.Title = "T";
    parts.AssetFolder = "_folivo";
    parts.Texts = partial;
    const std::string html = FramePageHtml(parts);
    EXPECT_NE(html.find(">Suche &lt;&amp;&gt;</button>"), std::string::npos);
    EXPECT_NE(html.find("placeholder=\"Suche &lt;&amp;&gt;\""), std::string::npos);
    EXPECT_NE(html.find(" data-found=\"Pages found:\""), std::string::npos);
    EXPECT_NE(AboutHtml(
                  "T",
                  [] {
                      AboutInfo a;
                      a.SetAuthor("X");
                      return a;
                  }(),
                  german)
                  .find("<dt>Autor</dt>"),
              std::string::npos);
}

} // namespace
} // namespace folivo::webhelp
