#include "project/HtmlParser.h"

#include "TempDir.h"
#include "io/Error.h"

#include <gtest/gtest.h>

namespace folivo {
namespace {

using namespace std::string_literals;

TEST(HtmlParser, Titles)
{
    struct Case {
        std::string document;
        std::string title;
    };
    const Case cases[] = {
        {"<html><head><title>Intro</title></head><body>x</body></html>", "Intro"},
        {"<TITLE>Upper</TITLE>", "Upper"},
        {"<Title>Mixed Case KEPT</tItLe>", "Mixed Case KEPT"},
        {"<title></title>", ""},
        {"<title>Say &quot;hi&quot;</title>", "Say \"hi\""},
        {"<title>&QUOT;x&Quot;</title>", "&QUOT;x&Quot;"},
        {"<title>A &amp; B</title>", "A &amp; B"},
        {"</title>x<title>", ""},
        {"</title><title>Later</title>", ""}, // only the first of each tag counts
        {"<title>only the opening tag", ""},
        {"only the closing tag</title>", ""},
        {"<title lang=\"en\">Attributes</title>", ""},
        {"< title>Spaces</title>", ""},
        {"<title>One</title><title>Two</title>", "One"},
        {"just some text", ""},
        {"", ""},
        {"<title>\n  Two\n  Lines  \n</title>", "\r\n  Two\r\n  Lines  \r\n"},
        {"<title>a\rb\nc\r\nd</title>", "a\r\nb\r\nc\r\nd"},
        {"<title>A</title>\0<title>B"s, "A"},
        {"<title>Cut\0off</title>"s, ""},
    };
    THTMLParser parser;
    for (const auto& c : cases) {
        parser.LoadFromText(c.document);
        EXPECT_EQ(parser.GetTitle(), c.title) << c.document;
    }
}

TEST(HtmlParser, LoadFromFileStopsAtTheFirstZeroByte)
{
    test::TempDir dir;
    THTMLParser parser;
    parser.LoadFromFile(dir.Write("bin.htm", "<title>Bin\0ary</title>"s));
    EXPECT_EQ(parser.GetTitle(), "");
    parser.LoadFromFile(dir.Write("page.htm", "<html>\r\n<head><TITLE>Page One</TITLE></head>\r\n</html>\r\n"));
    EXPECT_EQ(parser.GetTitle(), "Page One");
    EXPECT_EQ(parser.Lines.size(), 3u);
}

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
