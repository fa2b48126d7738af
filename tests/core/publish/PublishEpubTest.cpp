/*
 * Publishes small books from temporary folders as EPUBs, reads the archives back and compares
 * entry names, markup and bytes with what is expected. The fixture fills a folder and a project;
 * GatherEpubInputs turns the project into inputs, and PublishEpub writes the archive and returns
 * an outcome. A test that writes more files calls ChooseSourceFolder again before publishing, so
 * that the project takes them in. The last tests do without an archive: they check the path and
 * address helpers, and build an EpubPackage by hand to look at its navigation documents.
 */
#include "publish/PublishEpub.h"

#include "publish/EpubFiles.h"
#include "publish/EpubPackage.h"
#include "io/Error.h"
#include "project/ProjectFile.h"
#include "TempDir.h"
#include "check/CheckInputs.h"
#include "project/HtmlLink.h"
#include "ZipReading.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <pugixml.hpp>

namespace folivo {
namespace {

// A small book with what an EPUB must treat with care: a spaced and a
// non-ASCII name, a name OCF forbids, files named like the EPUB's own,
// a script, a link to a file that is not there and one to a text file.
class PublishEpubTest : public ::testing::Test {
protected:
    // The files are written before ChooseSourceFolder is given the folder, and the start page is
    // chosen after it. There are nine, the number outcome.Files is compared with, so a file added
    // here changes that test. The links in index.html differ in form (percent-encoded, plain
    // UTF-8, wrong letter case), so one page covers the rewriting of addresses.
    void SetUp() override
    {
        dir.Write("book/index.html",
                  "<html lang=en><head><title>Home</title><link rel=stylesheet href=style.css></head><body>"
                  "<a href='sub/My%20Page.html#part'>spaced</a> <a href='Grüße.html'>umlaut</a> "
                  "<a href=missing.html>gone</a> <a href=notes.txt>notes</a> <img src='pics/ü.png' alt=''>"
                  "<a href='SUB/my page.html'>case</a> <a href='a%7Cb.html'>bar</a></body></html>");
        dir.Write("book/sub/My Page.html", "<title>Spaced</title><h2 id=part>P</h2><script>x()</script>"
                                           "<a href='../index.html'>up</a>");
        dir.Write("book/Grüße.html", "<title>Grüße</title>");
        dir.Write("book/a|b.html", "<title>Bar</title>");
        dir.Write("book/notes.txt", "notes");
        dir.Write("book/style.css", "body{}");
        dir.Write("book/pics/ü.png", "png");
        dir.Write("book/mimetype", "not the EPUB's");
        dir.Write("book/META-INF/container.xml", "<not-ours/>");
        folder = dir / "book/";
        project.ChooseSourceFolder(folder);
        EXPECT_TRUE(project.Files.ChooseStartPage("index.html", folder));
        project.Records.Viewer.SetDefaultTitle(false);
        project.Records.Viewer.SetTitle("The Book");
        project.Records.About.SetAuthor("Ann Author");
        project.Records.About.SetBookId("{5f0d1c2e-7a41-4c8e-9b3d-2e6f4a9c1b70}");
        project.Records.About.SetBuildTime(46143.5); // 2026-05-01 12:00
        project.Records.Source.SetEnableToc(true);
        // Append returns the new node, which is how Part comes under Home. Targets are written
        // with backslashes; the navigation is expected to have forward slashes and to keep the
        // fragment.
        project.Toc.Clear("Contents");
        Tree& toc = project.Toc.Nodes();
        TreeNode* home = toc.Append(project.Toc.Root(), {"Home", "index.html"});
        toc.Append(home, {"Part", "sub\\My Page.html#part"});
        toc.Append(project.Toc.Root(), {"Notes", "notes.txt"}); // no page: shown on a page of its own
    }

    // Force is on by default because this book has check errors and would otherwise end with
    // CheckFailed. The inputs are gathered on every call, so what a test changes in the project
    // beforehand takes effect.
    EpubOutcome Publish(const std::string& output, bool force = true)
    {
        return PublishEpub(GatherEpubInputs(project), output, {.Force = force, .Threads = 2, .CachePath = {}}, nullptr);
    }

    // Maps entry names to their contents. A name stored twice would collapse to its last data
    // here; the optional order list receives the names as they come in the archive, repeats
    // included.
    std::map<std::string, std::string> Entries(const std::string& path, std::vector<std::string>* order = nullptr)
    {
        std::map<std::string, std::string> out;
        for (auto& e : test::ReadZip(test::ReadText(path))) {
            if (order)
                order->push_back(e.Name);
            out[e.Name] = e.Data;
        }
        return out;
    }

    test::TempDir dir;
    std::string folder;
    ProjectFile project {"eBook"};
};

TEST_F(PublishEpubTest, StopsOnTheCheckErrorsUnlessForced)
{
    const std::string output = dir / "out.epub";
    const EpubOutcome outcome = Publish(output, false);
    EXPECT_EQ(outcome.Result, EpubResult::CheckFailed);
    EXPECT_GT(outcome.Report.Count(Severity::Error), 0u);
    EXPECT_FALSE(std::filesystem::exists(output));
    EXPECT_EQ(Publish(output, true).Result, EpubResult::Done);
    EXPECT_TRUE(std::filesystem::exists(output));
}

TEST_F(PublishEpubTest, PackageHoldsEveryFileOnceWithMetadataSpineAndNavigation)
{
    const std::string output = dir / "out.epub";
    const EpubOutcome outcome = Publish(output);
    ASSERT_EQ(outcome.Result, EpubResult::Done);
    EXPECT_EQ(outcome.Files, 9u);
    std::vector<std::string> order;
    // Not const, because operator[] gives an empty string for an absent name, so a lost entry
    // fails its comparison instead of throwing. It also inserts that name, which count does not.
    // References into the map, such as opf below, stay valid through later inserts.
    auto entries = Entries(output, &order);
    ASSERT_GE(order.size(), 3u);
    // OCF wants the mimetype entry first, so that a reader can tell the format from the file's
    // leading bytes.
    EXPECT_EQ(order[0], "mimetype");
    EXPECT_EQ(entries["mimetype"], "application/epub+zip");
    EXPECT_NE(entries["META-INF/container.xml"].find("full-path=\"EPUB/package.opf\""), std::string::npos);
    // The book's own files named like the EPUB's stay the book's.
    EXPECT_EQ(entries["EPUB/book/mimetype"], "not the EPUB's");
    EXPECT_EQ(entries["EPUB/book/META-INF/container.xml"], "<not-ours/>");
    // OCF forbids '|' in names.
    EXPECT_TRUE(entries.count("EPUB/book/a_b.html"));

    const std::string& opf = entries["EPUB/package.opf"];
    // The book id loses its braces and becomes a urn:uuid, the language matches the lang of
    // index.html, and both dates are the build time with its hour unshifted. The page with a
    // script carries the scripted property, while the item for Grüße.html must close right after
    // its media type.
    for (const char* part :
         {"<dc:identifier id=\"book-id\">urn:uuid:5f0d1c2e-7a41-4c8e-9b3d-2e6f4a9c1b70</dc:identifier>",
          "<dc:title>The Book</dc:title>", "<dc:language>en</dc:language>", "<dc:creator>Ann Author</dc:creator>",
          "<dc:date>2026-05-01T12:00:00Z</dc:date>", "<meta property=\"dcterms:modified\">2026-05-01T12:00:00Z</meta>",
          "href=\"book/sub/My%20Page.html\" media-type=\"application/xhtml+xml\" properties=\"scripted\"",
          "href=\"book/Gr%C3%BC%C3%9Fe.html\" media-type=\"application/xhtml+xml\"/>",
          "href=\"book/pics/%C3%BC.png\" media-type=\"image/png\"", "href=\"book/notes.txt\" media-type=\"text/plain\"",
          "<item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" properties=\"nav\"/>"})
        EXPECT_NE(opf.find(part), std::string::npos) << part << "\n" << opf;
    // Every file of the book in the manifest, once.
    size_t bookFiles = 0;
    for (const auto& [name, data] : entries) {
        if (!name.starts_with("EPUB/book/"))
            continue;
        ++bookFiles;
        // The ten characters cut off are "EPUB/book/". The closing quote is part of the searched
        // text, so a name that begins a longer one cannot match it; the second search, from at +
        // 1, would find a repeat.
        const std::string href = "href=\"book/" + PercentEncodedPath(name.substr(10)) + "\"";
        const size_t at = opf.find(href);
        EXPECT_NE(at, std::string::npos) << name;
        EXPECT_EQ(opf.find(href, at + 1), std::string::npos) << name;
    }
    EXPECT_EQ(bookFiles, outcome.Files);
    // The spine: the contents' pages in order, then the others in the tree's.
    // The spine: the contents' pages in order (Home, then its child), then
    // the other pages in the tree's order.
    const auto idOf = [&](const std::string& href) {
        // Finds the item by its href and goes back to the nearest id before it, so this relies on
        // id standing ahead of href in the item. The 4 is the length of id=".
        const size_t at = opf.find("href=\"" + href + "\"");
        const size_t id = opf.rfind("id=\"", at);
        return opf.substr(id + 4, opf.find('"', id + 4) - id - 4);
    };
    std::string spine;
    // Each round jumps to the next idref after the start of the spine; the 7 skips idref=" both
    // for reading the value and for going on. The ids are collected in document order, each
    // followed by a space, as in the expected text.
    for (size_t at = opf.find("<spine"); (at = opf.find("idref=\"", at)) != std::string::npos; at += 7)
        spine += opf.substr(at + 7, opf.find('"', at + 7) - at - 7) + " ";
    EXPECT_EQ(spine, idOf("book/index.html") + " " + idOf("book/sub/My%20Page.html") + " " +
                         idOf("shown/notes.txt.xhtml") + " " + idOf("book/a_b.html") + " " +
                         idOf("book/Gr%C3%BC%C3%9Fe.html") + " ");

    // A line break follows Home's link because the list with its child comes next, while Part
    // closes at once. Notes leads to a page made under shown/, with the entry's title as heading
    // and the text file's content in pre.
    const std::string& nav = entries["EPUB/nav.xhtml"];
    EXPECT_NE(nav.find("<li><a href=\"book/index.html\">Home</a>\n"), std::string::npos) << nav;
    EXPECT_NE(nav.find("<li><a href=\"book/sub/My%20Page.html#part\">Part</a></li>"), std::string::npos) << nav;
    EXPECT_NE(nav.find("<li><a href=\"shown/notes.txt.xhtml\">Notes</a></li>"), std::string::npos) << nav;
    EXPECT_NE(entries["EPUB/shown/notes.txt.xhtml"].find("<h1>Notes</h1>\n<pre>notes</pre>"), std::string::npos);
    EXPECT_NE(nav.find("<a epub:type=\"bodymatter\" href=\"book/index.html\">"), std::string::npos);
    const std::string& ncx = entries["EPUB/toc.ncx"];
    EXPECT_NE(ncx.find("<content src=\"book/sub/My%20Page.html#part\"/>"), std::string::npos) << ncx;
    EXPECT_NE(ncx.find("content=\"urn:uuid:5f0d1c2e-7a41-4c8e-9b3d-2e6f4a9c1b70\""), std::string::npos);

    // Links made relative and exact: spaces and non-ASCII encoded, the
    // letter case of the file, the renamed file; what is not a page of the
    // EPUB reads as text.
    const std::string& index = entries["EPUB/book/index.html"];
    for (const char* part :
         {"<a href=\"sub/My%20Page.html#part\">spaced</a>", "<a href=\"Gr%C3%BC%C3%9Fe.html\">umlaut</a>",
          "<a>gone</a>", "<a>notes</a>", "<img src=\"pics/%C3%BC.png\" alt=\"\"/>",
          "<a href=\"sub/My%20Page.html\">case</a>", "<a href=\"a_b.html\">bar</a>"})
        EXPECT_NE(index.find(part), std::string::npos) << part << "\n" << index;
    EXPECT_NE(entries["EPUB/book/sub/My Page.html"].find("<a href=\"../index.html\">up</a>"), std::string::npos);
    bool said = false;
    for (const std::string& note : outcome.Notes)
        said = said || note.find("\"a|b.html\" is named \"a_b.html\"") != std::string::npos;
    EXPECT_TRUE(said);
}

TEST_F(PublishEpubTest, TheBookOpensAtItsStartPage)
{
    // Readers open an EPUB at its first spine item, whatever the contents say.
    ASSERT_TRUE(project.Files.ChooseStartPage("Grüße.html", folder));
    const std::string output = dir / "out.epub";
    ASSERT_EQ(Publish(output).Result, EpubResult::Done);
    auto entries = Entries(output);
    const std::string& opf = entries["EPUB/package.opf"];
    const size_t item = opf.find("href=\"book/Gr%C3%BC%C3%9Fe.html\"");
    const size_t id = opf.rfind("id=\"", item);
    const std::string idref = "idref=\"" + opf.substr(id + 4, opf.find('"', id + 4) - id - 4) + "\"";
    const size_t spine = opf.find("<spine");
    // The first idref of the spine has to be this page's. Its first and last occurrence must then
    // fall together, so the page is moved to the front and not listed a second time.
    EXPECT_EQ(opf.find("idref=", spine), opf.find(idref, spine)) << opf;
    EXPECT_EQ(opf.find(idref, spine), opf.rfind(idref)) << "once in the spine";
    EXPECT_NE(entries["EPUB/nav.xhtml"].find("<a epub:type=\"bodymatter\" href=\"book/Gr%C3%BC%C3%9Fe.html\">"),
              std::string::npos);
}

TEST_F(PublishEpubTest, AddressesInStylesSrcsetAndBackgroundsFollowTheEpubsNames)
{
    // Addresses in the stylesheet are relative to css/, those in the page to the page itself, and
    // the expected text keeps that difference: ../pics/ against pics/.
    dir.Write("book/css/look.css", "body{background:url('../pics/ü.png')} p{background:url(gone.png)}");
    dir.Write("book/looks.html", "<html lang=en><head><title>Looks</title><link rel=stylesheet href=css/look.css>"
                                 "<style>@import \"css/look.css\"; h1{background:url(pics/ü.png)}</style></head>"
                                 "<body><p style=\"background:url('pics/ü.png')\">p</p>"
                                 "<img src='pics/ü.png' srcset='pics/ü.png 1x, gone.png 2x' alt=''>"
                                 "<table background='pics/ü.png'><tr><td>t</td></tr></table></body></html>");
    project.ChooseSourceFolder(folder);
    const std::string output = dir / "out.epub";
    const EpubOutcome outcome = Publish(output);
    ASSERT_EQ(outcome.Result, EpubResult::Done);
    auto entries = Entries(output);
    EXPECT_EQ(entries["EPUB/book/css/look.css"], "body{background:url(\"../pics/%C3%BC.png\")} p{background:none}");
    const std::string& page = entries["EPUB/book/looks.html"];
    // Inside an attribute the quotes around an address are escaped, inside the style element they
    // stay plain. The missing srcset candidate goes together with its 2x, and the table's
    // background attribute turns into a style. The import keeps its quoted form, as its address
    // does not change.
    for (const char* part :
         {"@import \"css/look.css\"; h1{background:url(\"pics/%C3%BC.png\")}",
          "<p style=\"background:url(&quot;pics/%C3%BC.png&quot;)\">", "srcset=\"pics/%C3%BC.png 1x\"",
          "<table style=\"background-image:url(&quot;pics/%C3%BC.png&quot;)\">"})
        EXPECT_NE(page.find(part), std::string::npos) << part << "\n" << page;
    EXPECT_EQ(page.find("gone"), std::string::npos) << page;
}

// What an EPUB reader meets: every included file in the archive once, and
// every contents entry of a file of the book leading to an item of the
// manifest, at a place its page has.
TEST_F(PublishEpubTest, EveryFileOnceAndEveryContentsEntryResolves)
{
    dir.Write("book/manual.pdf", "%PDF-1.4");
    dir.Write("book/sub/notes.txt", "more notes");
    project.ChooseSourceFolder(folder);
    Tree& toc = project.Toc.Nodes();
    // The tree now has nine entries: Home with Part, Notes, Part two with four children, and More
    // notes. Two files are called notes.txt, so their shown pages must keep the folder to stay
    // apart.
    TreeNode* part = toc.Append(project.Toc.Root(), {"Part two", "sub\\My Page.html"});
    toc.Append(part, {"Manual", "manual.pdf"}); // leads to the nearest page, its parent's
    toc.Append(part, {"Picture", "pics\\ü.png"});
    toc.Append(part, {"Gone place", "Grüße.html#nowhere"}); // the page's top
    toc.Append(part, {"Notes again", "notes.txt"}); // the same shown page
    toc.Append(project.Toc.Root(), {"More notes", "sub\\notes.txt"});
    const std::string output = dir / "out.epub";
    ASSERT_EQ(Publish(output).Result, EpubResult::Done);
    auto entries = Entries(output);
    size_t entriesInToc = 0;
    // A std::function, since the lambda has to call itself by name. The counter goes up with each
    // child in the loop header, so the root itself is not counted and the result here is 9.
    std::function<void(const TreeNode*)> count = [&](const TreeNode* n) {
        for (size_t i = 0; i < n->ChildCount(); ++i, ++entriesInToc)
            count(n->Child(i));
    };
    count(project.Toc.Root());

    size_t bookEntries = 0;
    for (const auto& [name, data] : entries)
        bookEntries += name.starts_with("EPUB/book/") ? 1 : 0;
    size_t included = 0;
    const EpubInputs inputs = GatherEpubInputs(project);
    for (const CheckFile& f : inputs.Book->Files)
        included += f.Included ? 1 : 0;
    EXPECT_EQ(bookEntries, included);

    pugi::xml_document opf, nav;
    ASSERT_TRUE(opf.load_string(entries["EPUB/package.opf"].c_str()));
    ASSERT_TRUE(nav.load_string(entries["EPUB/nav.xhtml"].c_str()));
    std::map<std::string, std::string> items; // href → media type
    // pugixml compares element names as written and does not resolve namespaces, so plain names
    // find elements under a default xmlns.
    for (const auto& item : opf.select_nodes("//item"))
        items[item.node().attribute("href").value()] = item.node().attribute("media-type").value();
    size_t links = 0;
    for (const auto& a : nav.select_nodes("//nav[@id='toc']//a")) {
        ++links;
        const std::string href = a.node().attribute("href").value();
        // Without a '#', find gives npos and substr the whole href. For
        // book/sub/My%20Page.html#part the manifest is asked for the part before the '#', encoded
        // as it stands there; the archive entry has the decoded name, EPUB/book/sub/My Page.html,
        // and must hold an element with the id part.
        const std::string file = href.substr(0, href.find('#'));
        ASSERT_TRUE(items.count(file)) << href;
        EXPECT_EQ(items[file], "application/xhtml+xml") << href;
        if (file.size() < href.size()) {
            const std::string& page = entries["EPUB/" + PercentDecoded(file)];
            EXPECT_NE(page.find("id=\"" + href.substr(file.size() + 1) + "\""), std::string::npos) << href;
        }
    }
    EXPECT_EQ(links, entriesInToc);
    const std::string& navText = entries["EPUB/nav.xhtml"];
    for (const char* part :
         {"<a href=\"book/sub/My%20Page.html\">Manual</a>", "<a href=\"shown/pics/%C3%BC.png.xhtml\">Picture</a>",
          "<a href=\"book/Gr%C3%BC%C3%9Fe.html\">Gone place</a>", "<a href=\"shown/notes.txt.xhtml\">Notes again</a>",
          "<a href=\"shown/sub/notes.txt.xhtml\">More notes</a>"})
        EXPECT_NE(navText.find(part), std::string::npos) << part << "\n" << navText;
    // From EPUB/shown/pics/ two steps up lead to EPUB/, then down into book/pics/. The alt text is
    // the entry's title, not the file's name.
    EXPECT_NE(entries["EPUB/shown/pics/ü.png.xhtml"].find("<img src=\"../../book/pics/%C3%BC.png\" alt=\"Picture\"/>"),
              std::string::npos);
}

// Pages and names an author's folder may hold that an EPUB must not be
// broken by: each gives a valid EPUB whose documents are all well-formed.
TEST(EpubBadInput, EachGivesAValidEpub)
{
    struct Case {
        const char* What;
        const char* Name; // a file beside index.html, linked from it
        const char* Text;
        const char* Entry; // the archive entry to look into
        const char* Expected; // a part of it
    };
    // A "]]>" in a script would end its CDATA section early, so it is split between two sections.
    // References to zero, to a value beyond U+10FFFF and to the surrogate 55296 (0xD800) become
    // U+FFFD, since XML cannot hold them. &notin without its semicolon reads as the not sign and
    // "in", &bogus; stays as text with its ampersand escaped, and &#x41 is A even without a
    // semicolon.
    const Case cases[] = {
        {"CDATA in SVG is text", "cdata.html", "<svg><text><![CDATA[a < b & c]]></text></svg><![CDATA[html's]]>",
         "EPUB/book/cdata.html", "<text>a &lt; b &amp; c</text></svg>"},
        {"a script with </ inside", "script.html",
         "<script>document.write('</div>'); if (a</b) x(); // ]]> </scr + ipt</script><p>after</p>",
         "EPUB/book/script.html",
         "<![CDATA[document.write('</div>'); if (a</b) x(); // ]]]]><![CDATA[> </scr + "
         "ipt]]></script>"},
        {"entity soup", "entities.html",
         "<p title='&quot;&amp;amp;&#0;'>&amp;amp; &notin &noti; &#0; &#x110000; &#55296; &bogus; & &#x41</p>",
         "EPUB/book/entities.html", // as HTML5 reads them: "&noti;" is "&not" and "i;"
         "<p title=\"&quot;&amp;amp;\xEF\xBF\xBD\">&amp;amp; \xC2\xACin \xC2\xACi; \xEF\xBF\xBD \xEF\xBF\xBD "
         "\xEF\xBF\xBD &amp;bogus; &amp; A</p>"},
        {"spaced and non-ASCII names", "S\u00fc d/\u4e2d \u6587 #1.html", "<title>CJK</title>", "EPUB/package.opf",
         "href=\"book/S%C3%BC%20d/%E4%B8%AD%20%E6%96%87%20%231.html\""},
        {"the EPUB's own names", "META-INF/container.xml", "<container>not ours</container>",
         "EPUB/book/META-INF/container.xml", "<container>not ours</container>"},
        {"the package's name", "EPUB/package.opf", "<package/>", "EPUB/package.opf", "<dc:title>"},
        {"a page that is no HTML at all", "binary.html", "\x01\x02<<<>>>&&&\xFF\xFE</html></body><body>",
         "EPUB/book/binary.html",
         "&lt;&lt;&lt;&gt;&gt;&gt;&amp;&amp;&amp;\xC3\xBF\xC3\xBE</body>"}, // not UTF-8: read as Windows-1252
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        // The name is encoded for the link because one case holds spaces and a '#', which would
        // otherwise begin a fragment.
        dir.Write("book/index.html", "<html lang=en><title>Home</title><a href='" + PercentEncodedPath(c.Name) + "'>" +
                                         c.What + "</a></html>");
        dir.Write(std::string("book/") + c.Name, c.Text);
        ProjectFile project {"eBook"};
        project.ChooseSourceFolder(dir / "book/");
        ASSERT_TRUE(project.Files.ChooseStartPage("index.html", dir / "book/"));
        project.Records.Source.SetEnableToc(true);
        project.Toc.Clear("Contents"); // on, and empty: the pages are listed
        const std::string output = dir / "out.epub";
        ASSERT_EQ(
            PublishEpub(GatherEpubInputs(project), output, {.Force = true, .Threads = 2, .CachePath = {}}, nullptr)
                .Result,
            EpubResult::Done)
            << c.What;
        std::map<std::string, std::string> entries;
        // emplace refuses a name it already has, so two entries with one name fail here; the cases
        // whose files are named like the EPUB's own depend on this.
        for (auto& e : test::ReadZip(test::ReadText(output)))
            EXPECT_TRUE(entries.emplace(e.Name, e.Data).second) << c.What << ": " << e.Name << " twice";
        EXPECT_EQ(entries["mimetype"], "application/epub+zip") << c.What;
        EXPECT_NE(entries[c.Entry].find(c.Expected), std::string::npos) << c.What << "\n" << entries[c.Entry];
        for (const auto& [name, data] : entries) {
            // For a name without a dot rfind gives npos, npos + 1 wraps to 0 and the whole name is
            // compared, so mimetype is passed over. Entries ending in xml are not parsed here.
            const std::string ext = name.substr(name.rfind('.') + 1);
            if (ext != "html" && ext != "xhtml" && ext != "opf" && ext != "ncx")
                continue;
            pugi::xml_document doc;
            EXPECT_TRUE(doc.load_buffer(data.data(), data.size())) << c.What << ": " << name << "\n" << data;
        }
        const std::string& nav = entries["EPUB/nav.xhtml"];
        EXPECT_NE(nav.find("<a href=\"book/index.html\">Home</a>"), std::string::npos) << c.What << "\n" << nav;
    }
}

// Three pages link to the same absent place, index.html#nowhere; the one in sub/ needs ../ to
// reach it. The place #own exists in each of them and shows that a good fragment is kept.
TEST_F(PublishEpubTest, EveryLinkToAMissingPlaceLeadsToItsPage)
{
    // The check gives the references to one missing place as one finding,
    // naming only its first page; every page's link loses the place.
    for (const char* page : {"one.html", "two.html", "sub/three.html"})
        dir.Write(std::string("book/") + page, std::string("<title>") + page + "</title><a href='" +
                                                   (std::string(page).starts_with("sub/") ? "../" : "") +
                                                   "index.html#nowhere'>x</a><a href='#own'>y</a><p id=own></p>");
    project.ChooseSourceFolder(folder);
    const std::string output = dir / "out.epub";
    const EpubOutcome outcome = Publish(output);
    ASSERT_EQ(outcome.Result, EpubResult::Done);
    auto entries = Entries(output);
    for (const char* page : {"one.html", "two.html", "sub/three.html"}) {
        const std::string& text = entries[std::string("EPUB/book/") + page];
        EXPECT_EQ(text.find("nowhere"), std::string::npos) << page << "\n" << text;
        EXPECT_NE(text.find("index.html\">x</a><a href=\"#own\">y</a>"), std::string::npos) << page << "\n" << text;
    }
}

TEST_F(PublishEpubTest, AMissingPlaceFirstLinkedUnderABaseIsFoundForEveryPage)
{
    // The first page (by path) names the place through its <base>.
    dir.Write("book/a.html", "<title>A</title><base href='sub/'><a href='My%20Page.html#gone'>x</a>");
    dir.Write("book/b.html", "<title>B</title><a href='sub/My%20Page.html#gone'>y</a>");
    project.ChooseSourceFolder(folder);
    const std::string output = dir / "out.epub";
    ASSERT_EQ(Publish(output).Result, EpubResult::Done);
    auto entries = Entries(output);
    // In a.html the address was My%20Page.html under the base sub/. The expected link has sub/
    // written out, so it reads from the page's own folder. Both pages lose #gone and still lead to
    // the page.
    EXPECT_NE(entries["EPUB/book/a.html"].find("<a href=\"sub/My%20Page.html\">x</a>"), std::string::npos)
        << entries["EPUB/book/a.html"];
    EXPECT_NE(entries["EPUB/book/b.html"].find("<a href=\"sub/My%20Page.html\">y</a>"), std::string::npos)
        << entries["EPUB/book/b.html"];
}

TEST_F(PublishEpubTest, AnEmptyContentsListsThePages)
{
    // The project's contents still have their entries; turning them off is what makes the
    // navigation list the pages. The names shown are then the pages' titles, such as Spaced.
    project.Records.Source.SetEnableToc(false);
    const std::string output = dir / "out.epub";
    ASSERT_EQ(Publish(output).Result, EpubResult::Done);
    auto entries = Entries(output);
    const std::string& nav = entries["EPUB/nav.xhtml"];
    // The start page first, then the other pages by their titles.
    const size_t home = nav.find("<a href=\"book/index.html\">Home</a>");
    const size_t spaced = nav.find("<a href=\"book/sub/My%20Page.html\">Spaced</a>");
    EXPECT_NE(home, std::string::npos) << nav;
    EXPECT_NE(spaced, std::string::npos) << nav;
    EXPECT_LT(home, spaced);
    EXPECT_NE(entries["EPUB/toc.ncx"].find("<text>Grüße</text>"), std::string::npos);
}

TEST_F(PublishEpubTest, TheSameProjectGivesTheSameBytes)
{
    ASSERT_EQ(Publish(dir / "one.epub").Result, EpubResult::Done);
    // Sets the file's time back 30 hours between the two runs: its modification time must not
    // reach the archive, as the bytes are compared whole.
    std::filesystem::last_write_time(dir / "book/index.html",
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(30));
    ASSERT_EQ(Publish(dir / "two.epub").Result, EpubResult::Done);
    EXPECT_EQ(test::ReadText(dir / "one.epub"), test::ReadText(dir / "two.epub"));
}

TEST_F(PublishEpubTest, AStopLeavesTheEarlierEpubAndNoTemporaryFile)
{
    const std::string output = dir.Write("out/book.epub", "earlier");
    // The callback answers false once done reaches 3, and the run then ends with Stopped. By that
    // time an earlier EPUB is already in place, so its text shows whether it was touched.
    const EpubOutcome outcome =
        PublishEpub(GatherEpubInputs(project), output, {.Force = true, .Threads = 1, .CachePath = {}},
                    [](size_t done, size_t) { return done < 3; });
    EXPECT_EQ(outcome.Result, EpubResult::Stopped);
    EXPECT_EQ(test::ReadText(output), "earlier");
    // The empty braces become the end iterator, so distance counts the folder's entries: one, the
    // earlier EPUB itself.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "out"), {}), 1);
}

TEST_F(PublishEpubTest, APageInAnotherCharsetBecomesUtf8)
{
    // The literal is split after \xDF because the e that follows is a hex digit and would be taken
    // into the escape. In windows-1252 the bytes FC, DF and E9 are ü, ß and é.
    dir.Write("book/latin.html", "<html><head><meta charset=windows-1252><title>Gr\xFC\xDF"
                                 "e</title></head>"
                                 "<body>caf\xE9 &euro;</body></html>");
    project.ChooseSourceFolder(folder);
    ASSERT_EQ(Publish(dir / "out.epub").Result, EpubResult::Done);
    // A copy, since the map that Entries returns is gone at the end of the statement and a
    // reference into it would dangle.
    const std::string page = Entries(dir / "out.epub")["EPUB/book/latin.html"];
    EXPECT_NE(page.find("<title>Grüße</title></head><body>café €</body>"), std::string::npos) << page;
    // The page is written as UTF-8, so the old charset declaration would be false and has to go.
    EXPECT_EQ(page.find("charset"), std::string::npos);
}

TEST_F(PublishEpubTest, ABookWithoutPagesIsRefusedAndNothingWritten)
{
    test::TempDir other;
    other.Write("pics/a.png", "png");
    ProjectFile pictures {"eBook"};
    pictures.ChooseSourceFolder(other / "pics/");
    const std::string output = dir / "out.epub";
    // Force is on, so forcing does not get past this refusal: a folder with a single picture has
    // no page to open. Both calls stand inside EXPECT_THROW, so the Error may come from either.
    EXPECT_THROW(
        PublishEpub(GatherEpubInputs(pictures), output, {.Force = true, .Threads = 1, .CachePath = {}}, nullptr),
        Error);
    EXPECT_FALSE(std::filesystem::exists(output));
}

TEST(EpubHrefs, EncodeWhatAnAddressCannotHold)
{
    // PercentEncodedPath takes a file path, where '#' and '%' are ordinary characters and become
    // %23 and %25, while '/' stays. UriSafe takes an address: its '#' and a complete escape such
    // as %41 stay, but the '%' before _sec begins no escape and becomes %25. RelativeHref leaves
    // out the folders both paths share and goes up once for each folder the page has left:
    // a/b/page.html to a/c/d.png gives ../c/d.png.
    EXPECT_EQ(PercentEncodedPath("sub/My Page#1%.html"), "sub/My%20Page%231%25.html");
    EXPECT_EQ(PercentEncodedPath("中.html"), "%E4%B8%AD.html");
    EXPECT_EQ(RelativeHref("a/b/page.html", "a/c/d.png"), "../c/d.png");
    EXPECT_EQ(RelativeHref("page.html", "x y/z.html"), "x%20y/z.html");
    EXPECT_EQ(RelativeHref("a/page.html", "b.html"), "../b.html");
    EXPECT_EQ(UriSafe("https://x.org/a b#%_sec>"), "https://x.org/a%20b#%25_sec%3E");
    EXPECT_EQ(UriSafe("https://x.org/%41?q=1&r"), "https://x.org/%41?q=1&r");
    EXPECT_EQ(MediaTypeOf("a/B.CSS"), "text/css");
    EXPECT_EQ(MediaTypeOf("x.unknown"), "application/octet-stream");
}

} // namespace
} // namespace folivo

namespace folivo {
namespace {

TEST(EpubDocuments, NcxGivesOneTargetOnePlayOrderAndSkipsEmptyHeadings)
{
    // The values are filled in by position. Spine holds indexes into Items, so {0, 1} is a.html
    // and then b.html. An entry of Toc has a title, an address and children; an empty address
    // makes it a heading.
    EpubPackage p;
    p.Meta = {"urn:uuid:x", "T & U", "en", "", "", "", "2026-01-01T00:00:00Z"};
    p.Items = {{"book/a.html", "application/xhtml+xml", ""}, {"book/b.html", "application/xhtml+xml", ""}};
    p.Spine = {0, 1};
    p.Toc = {{"A", "book/a.html", {{"A again", "book/a.html", {}}}},
             {"Heading", "", {{"B", "book/b.html#x", {}}}},
             {"Empty heading", "", {}}};
    const std::string ncx = NcxDocument(p);
    // Entries with the same target share a play order while their ids go on counting: np1 and np2
    // both have 1, and the next new target, b.html#x, gets 2.
    EXPECT_NE(ncx.find("<navPoint id=\"np1\" playOrder=\"1\">"), std::string::npos) << ncx;
    EXPECT_NE(ncx.find("<navPoint id=\"np2\" playOrder=\"1\">"), std::string::npos) << ncx;
    // A heading leads to its first page.
    EXPECT_NE(ncx.find("<navPoint id=\"np3\" playOrder=\"2\">\n      <navLabel><text>Heading</text></navLabel>\n"
                       "      <content src=\"book/b.html#x\"/>"),
              std::string::npos)
        << ncx;
    EXPECT_EQ(ncx.find("Empty heading"), std::string::npos);
    EXPECT_NE(ncx.find("<meta name=\"dtb:depth\" content=\"2\"/>"), std::string::npos);
    EXPECT_NE(ncx.find("<docTitle><text>T &amp; U</text></docTitle>"), std::string::npos);
    const std::string nav = NavDocument(p);
    // The nav document can show a heading as a span without a link, whereas a navPoint in the NCX
    // needs a content target and borrows one from the heading's child.
    EXPECT_NE(nav.find("<li><span>Heading</span>"), std::string::npos) << nav;
}

} // namespace
} // namespace folivo
