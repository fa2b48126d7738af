/*
 * Follows a request from the page view to its reply. A URL path is turned into the name of an
 * entry in the book, the entry is read, and the reply carries a status, a content type and the
 * bytes, or a page that explains the problem. Around that path lie the rules for links: which
 * schemes stay in the book, which go to other programs, and how soon after a click a page may open
 * something outside. The reply tests share a small book written for each test, with one page
 * damaged on purpose.
 */
#include "BookFixture.h"

#include "reading/BookUrl.h"
#include "reading/ClickWindow.h"
#include "reading/MimeTypes.h"
#include "reading/ReaderBook.h"
#include "reading/SchemeReply.h"

#include <gtest/gtest.h>

namespace folivo::reader {
namespace {

using test::BookSpec;
using test::TempDir;

std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST(BookUrl, TurnsARequestPathIntoTheEntryName)
{
    // Leading slashes go, escapes are decoded, slashes become backslashes and ASCII letters become
    // lower case: "/a%20b/C%2Ed.htm" gives "a b\\c.d.htm". An escape without two hex digits, as in
    // "%4" or "%zz", stays as it is written.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/index.html", "index.html"},
        {"/Pages/Intro.HTM", "pages\\intro.htm"},
        {"/a%20b/C%2Ed.htm", "a b\\c.d.htm"},
        {"/%E4%B8%AD%E6%96%87.htm", "\xE4\xB8\xAD\xE6\x96\x87.htm"},
        {"/%e4%b8%ad.htm", "\xE4\xB8\xAD.htm"},
        {"/caf%C3%A9", "caf\xC3\xA9"}, // an escape at the very end
        {"/x%4", "x%4"},
        {"/100%.htm", "100%.htm"},
        {"/bad%zz.htm", "bad%zz.htm"},
        {"//x/y.htm", "x\\y.htm"},
        {"/", ""},
    };
    for (const auto& [path, name] : cases)
        EXPECT_EQ(EntryNameFromUrlPath(path), name) << path;
}

TEST(BookUrl, EncodesEntryNamesSoThatTheyComeBackUnchanged)
{
    // The "#" must be escaped, or the rest of the name would be taken as the URL's fragment.
    EXPECT_EQ(UrlPathFromEntryName("pages\\a b#1.htm"), "/pages/a%20b%231.htm");
    EXPECT_EQ(BookUrlFor("index.html"), "book://ebook/index.html");
    EXPECT_EQ(PageLinkFor("chapters\\long.html", ""), "book://ebook/chapters/long.html");
    EXPECT_EQ(PageLinkFor("chapters\\long.html", "part-5"), "book://ebook/chapters/long.html#part-5");
    // In the anchor a slash may stay, while the space and both UTF-8 bytes of the accented letter
    // are escaped.
    EXPECT_EQ(PageLinkFor("a.htm", "x y/\xC3\xA9"), "book://ebook/a.htm#x%20y/%C3%A9");
    // The names are in lower case because decoding lowers ASCII letters, so a capital would not
    // come back. The "%41" in the third is part of the name itself: its percent sign has to be
    // escaped, or it would be decoded to a letter.
    for (const char* name : {"index.html", "pages\\a b#1.htm", "\xE4\xB8\xAD\\%41?.htm", "x;y=z&w.css"})
        EXPECT_EQ(EntryNameFromUrlPath(UrlPathFromEntryName(name)), name) << name;
}

TEST(BookUrl, SendsWebAndMailLinksOutAndRefusesTheDisk)
{
    EXPECT_EQ(ClassifyLinkScheme("book"), LinkTarget::Book);
    EXPECT_EQ(ClassifyLinkScheme("about"), LinkTarget::Book);
    for (const char* scheme : {"http", "https", "mailto", "ftp"})
        EXPECT_EQ(ClassifyLinkScheme(scheme), LinkTarget::External) << scheme;
    // The empty string stands for a link without a scheme, which is refused as well.
    for (const char* scheme : {"file", "qrc", "javascript", "chrome", "view-source", ""})
        EXPECT_EQ(ClassifyLinkScheme(scheme), LinkTarget::Refused) << scheme;
}

TEST(BookUrl, OpensTheBooksWebSiteOnlyOnTheWebOrByMail)
{
    const struct {
        const char* address;
        const char* url; // empty: shown without a link
    } cases[] = {
        {"www.tarnel.com", "https://www.tarnel.com"},
        {" www.tarnel.com/books ", "https://www.tarnel.com/books"},
        {"https://example.org/a?b", "https://example.org/a?b"},
        {"mailto:author@example.org", "mailto:author@example.org"},
        {"example.org:8080", "https://example.org:8080"},
        {"HTTP://EXAMPLE.ORG", "HTTP://EXAMPLE.ORG"},
        {"ftp://example.org/pub", "ftp://example.org/pub"},
        {"file:///usr/bin/xterm", ""},
        {"FILE:///etc/passwd", ""},
        {"smb://server/share", ""},
        {"book://ebook/index.html", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WebSiteUrl(c.address), c.url) << c.address;
}

TEST(ClickWindow, LetsAPageOutOnlyJustAfterTheReadersClick)
{
    // Without any input even time 0 is refused, so "no click yet" must not be confused with a
    // click at time 0.
    ClickWindow never;
    EXPECT_FALSE(never.Allows(0));
    EXPECT_FALSE(never.Allows(100000));

    constexpr int64_t kClick = 10000;
    ClickWindow clicked;
    clicked.Input(kClick);
    // Both ends of the span count: it runs from kClick up to and including kClick + kMs. The times
    // are passed in, so the test needs no waiting.
    const struct {
        int64_t at;
        bool allowed;
    } cases[] = {
        {kClick - 1, false}, // a time before the click
        {kClick, true},
        {kClick + 1000, true},
        {kClick + ClickWindow::kMs, true},
        {kClick + ClickWindow::kMs + 1, false}, // a script's open after the moment has passed
        {kClick + 60000, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(clicked.Allows(c.at), c.allowed) << c.at - kClick;

    // The time of the last input replaces the earlier one, so 500 ms after the new click is inside
    // the span although the first has long run out.
    clicked.Input(kClick + 60000); // a new click opens a new moment
    EXPECT_TRUE(clicked.Allows(kClick + 60500));
}

TEST(MimeTypes, FollowTheExtensionInAnyLetterCase)
{
    // Only the last extension of the file name counts. "archive.tar.gz" is looked up as gz, and
    // the dot in "dir.d\\file" belongs to a folder, so that file has no extension. Both fall back
    // to the type for plain bytes.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"index.html", "text/html"},
        {"A\\B.HTM", "text/html"},
        {"s.css", "text/css"},
        {"app.JS", "text/javascript"},
        {"p.PNG", "image/png"},
        {"p.jpeg", "image/jpeg"},
        {"p.gif", "image/gif"},
        {"v.svg", "image/svg+xml"},
        {"f.woff2", "font/woff2"},
        {"notes.txt", "text/plain"},
        {"x.xhtml", "application/xhtml+xml"},
        {"splash", "application/octet-stream"},
        {"dir.d\\file", "application/octet-stream"},
        {"archive.tar.gz", "application/octet-stream"},
    };
    for (const auto& [path, type] : cases)
        EXPECT_EQ(MimeTypeForPath(path), type) << path;
}

class SchemeReplyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        BookSpec recipe;
        recipe.files = {{"index.html", "<html><title>Home</title>Caf\xC3\xA9</html>"},
                        {"Pages/Intro.htm", "<p>intro</p>"},
                        {"pages/style.css", "p{}"},
                        {"gbk.htm", "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">\xC4\xE3"},
                        {"latin.htm", "<p>caf\xE9</p>"},
                        // "日本語のテキストです。" in Shift_JIS, with no charset named.
                        {"sjis.htm", "<p>\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x83\x65\x83\x4C\x83\x58\x83\x67\x82\xC5"
                                     "\x82\xB7\x81\x42</p>"},
                        {"broken.htm", "soon damaged"}};
        path_ = test::WriteBook(dir_, recipe);
        // Overwrites 8 bytes, starting 4 bytes into the entry of broken.htm. This has to come
        // after the book is written and before it is opened. The book itself must still open, so
        // that the damage shows only when this page is read.
        test::PatchFile(path_, test::EntryOffset(path_, "broken.htm") + 4, test::ToBytes("XXXXXXXX"));
        book_ = ReaderBook::Open(path_, std::string(kDefaultContentKey));
    }

    TempDir dir_;
    std::string path_;
    std::unique_ptr<ReaderBook> book_;
};

TEST_F(SchemeReplyTest, ServesBookFilesWithTheirContentType)
{
    // The request and the stored name "Pages/Intro.htm" differ in letter case and meet in the same
    // lower-case entry name.
    const SchemeReply page = ServeBookRequest(*book_, "/Pages/INTRO.htm");
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.mimeType, "text/html; charset=utf-8");
    EXPECT_EQ(Text(page.body), "<p>intro</p>");

    const SchemeReply css = ServeBookRequest(*book_, "/pages/style.css");
    // A charset is added for HTML pages only, so the style sheet gets its bare type, even when an
    // encoding is chosen, as the next test shows.
    EXPECT_EQ(css.status, 200);
    EXPECT_EQ(css.mimeType, "text/css");
    EXPECT_EQ(Text(css.body), "p{}");
}

TEST_F(SchemeReplyTest, DeclaresEachPagesOwnEncodingOrTheChosenOne)
{
    // No charset is named in this page, but its bytes are valid UTF-8, and that is enough to
    // declare it.
    EXPECT_EQ(ServeBookRequest(*book_, "/index.html").mimeType, "text/html; charset=utf-8");
    EXPECT_EQ(ServeBookRequest(*book_, "/gbk.htm").mimeType, "text/html; charset=gb2312");
    // Neither declared nor UTF-8: the page view's default encoding decides.
    EXPECT_EQ(ServeBookRequest(*book_, "/latin.htm").mimeType, "text/html");
    // The same page as above, now with the encoding given by the caller in the third argument.
    EXPECT_EQ(ServeBookRequest(*book_, "/latin.htm", "windows-1252").mimeType, "text/html; charset=windows-1252");
    // East Asian bytes with no charset named: the view is told the charset search and titles read them in.
    EXPECT_EQ(ServeBookRequest(*book_, "/sjis.htm").mimeType, "text/html; charset=shift_jis");
    EXPECT_EQ(ServeBookRequest(*book_, "/pages/style.css", "gbk").mimeType, "text/css");
}

TEST_F(SchemeReplyTest, AnswersAPageThatSaysWhatIsWrong)
{
    struct Case {
        const char* path;
        int status;
        const char* heading;
    };
    // A folder and a path with ".." steps are looked up as entry names like any other, find
    // nothing, and give the same 404 as a missing page. An entry that exists but cannot be read
    // gives 500.
    for (const Case& c :
         {Case {"/missing.htm", 404, "Page not in this book"}, Case {"/pages/", 404, "Page not in this book"},
          Case {"/../../etc/passwd", 404, "Page not in this book"},
          Case {"/broken.htm", 500, "This page of the book is damaged"}}) {
        const SchemeReply reply = ServeBookRequest(*book_, c.path);
        EXPECT_EQ(reply.status, c.status) << c.path;
        EXPECT_EQ(reply.mimeType, "text/html; charset=utf-8") << c.path;
        EXPECT_NE(Text(reply.body).find(c.heading), std::string::npos) << c.path;
        // The status reaches the page view in the content type, which is all its scheme jobs carry.
        EXPECT_EQ(ReplyContentType(reply), "text/html; charset=utf-8; folivo-status=" + std::to_string(c.status))
            << c.path;
    }
    // A reply with status 200 gets no status suffix, so its content type stays as it is.
    EXPECT_EQ(ReplyContentType(ServeBookRequest(*book_, "/pages/style.css")), "text/css");
}

TEST(ProblemPage, EscapesTheNamesItShows)
{
    const SchemeReply reply = ProblemPage(404, "Page not in this book", "<script>x</script>.htm", "a & b");
    const std::string body = Text(reply.body);
    // The problem page has no script tag of its own, so a match could only come from a name that
    // was not escaped.
    EXPECT_EQ(body.find("<script>"), std::string::npos);
    EXPECT_NE(body.find("&lt;script&gt;x&lt;/script&gt;.htm"), std::string::npos);
    EXPECT_NE(body.find("a &amp; b"), std::string::npos);
}

} // namespace
} // namespace folivo::reader
