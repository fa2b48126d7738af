/*
 * Checks the reader's interface texts and the bookmark store. A message key is turned into an
 * English base text, and that text is looked up in the language file, so a missing translation
 * still leaves readable English. The bookmark tests write through one QSettings object, let its
 * block end, and read the same ini file through another.
 */
#include "BookFixture.h"

#include "reading/Bookmarks.h"
#include "reading/ReaderTexts.h"

#include <QSettings>

#include <gtest/gtest.h>

namespace folivo::reader {
namespace {

using test::ToBytes;

TEST(ReaderTexts, TranslatesMessageKeysThroughTheirBaseTexts)
{
    // The literal is split after \xBC because "c" is a hex digit and would otherwise be read as
    // part of the escape.
    const ReaderTexts texts(ToBytes("; German\r\n[Language]\r\nTOC = Inhalt\r\nbookmark=Lesezeichen\r\n"
                                    "Author=Verfasser\r\nBack=Zur\xC3\xBC"
                                    "ck\r\nView Source=\r\n"));
    // Two steps: the key gives the base text "TOC", and the line "TOC = Inhalt" gives its
    // translation. The letter case of the key does not matter, nor do the spaces around the equals
    // sign.
    EXPECT_EQ(texts.Message("MSG_PAGE_TOC"), "Inhalt");
    EXPECT_EQ(texts.Message("msg_page_toc"), "Inhalt");
    EXPECT_EQ(texts.Message("MSG_PAGE_MARK"), "Lesezeichen"); // the language file's key in another case
    EXPECT_EQ(texts.Message("bkAuthorName"), "Verfasser");
    EXPECT_EQ(texts.Text("Back"), "Zur\xC3\xBC"
                                  "ck");
    // No line, or an empty translation: the English base text, never the key.
    EXPECT_EQ(texts.Message("MSG_PAGE_SEARCH"), "Search");
    EXPECT_EQ(texts.Message("RM_VIEW_SRC"), "View Source");
    EXPECT_EQ(texts.Message("MSG_BOOK_SN"), "eBook ID");
    EXPECT_EQ(texts.Text("Forward"), "Forward");
}

TEST(ReaderTexts, ShowsEnglishWithoutALanguageFile)
{
    const ReaderTexts texts;
    const std::vector<std::pair<const char*, const char*>> keys = {
        {"MSG_PAGE_TOC", "TOC"},      {"MSG_PAGE_MARK", "Bookmark"},  {"MSG_PAGE_SEARCH", "Search"},
        {"MSG_BOOK_ABOUT", "About"},  {"MSG_BOOK_SN", "eBook ID"},    {"bkAuthorName", "Author"},
        {"bkHomePage", "Website"},    {"bkeMail", "eMail"},           {"bkCopyRight", "Copyright"},
        {"bkCaption", "Information"}, {"bkBuildTime", "Build Time"},  {"RM_COPY", "Copy"},
        {"RM_PRINT", "Print"},        {"RM_VIEW_SRC", "View Source"}, {"RM_CODE", "Encoding"},
    };
    for (const auto& [key, english] : keys)
        EXPECT_EQ(texts.Message(key), english) << key;
    // Input without a section or a key gives no translations and no error, so the base texts
    // remain.
    EXPECT_EQ(ReaderTexts(ToBytes("not an ini file at all")).Message("RM_COPY"), "Copy");
}

class BookmarkStoreTest : public ::testing::Test {
protected:
    std::unique_ptr<QSettings> Settings() const
    {
        return std::make_unique<QSettings>(QString::fromStdString(dir_ / "reader.conf"), QSettings::IniFormat);
    }
    test::TempDir dir_;
};

TEST_F(BookmarkStoreTest, KeepsEachBooksBookmarksAcrossRuns)
{
    const std::string id = "{0f8fad5b-d9cb-469f-a165-70867728950e}";
    {
        auto settings = Settings();
        BookmarkStore store(*settings, id);
        EXPECT_TRUE(store.Add({"pages\\intro.htm", QStringLiteral("Intro")}));
        EXPECT_TRUE(store.Add({"index.html", QStringLiteral("Home \u2013 \u4E2D\u6587")}));
        // The page is already marked, so another title does not make a second bookmark.
        EXPECT_FALSE(store.Add({"index.html", QStringLiteral("again")}));
        BookmarkStore other(*settings, "{another}");
        EXPECT_TRUE(other.Add({"x.htm", QStringLiteral("X")}));
    }
    auto settings = Settings();
    BookmarkStore store(*settings, id);
    ASSERT_EQ(store.Items().size(), 2u);
    EXPECT_EQ(store.Items()[1], (Bookmark {"index.html", QStringLiteral("Home \u2013 \u4E2D\u6587")}));
    store.Remove(0);
    store.Remove(7); // nothing there
    // Remove has already written its change, so a new store on its own QSettings object sees it
    // while the first is still open. The former second bookmark has moved up to index 0.
    EXPECT_EQ(BookmarkStore(*Settings(), id).Items(), (std::vector<Bookmark> {{"index.html", store.Items()[0].title}}));
    EXPECT_EQ(BookmarkStore(*Settings(), "{another}").Items().size(), 1u);
}

TEST_F(BookmarkStoreTest, GroupsBooksByTheirIdOnly)
{
    // The id becomes one part of a QSettings key, where a slash would start a subgroup. Braces,
    // slashes, backslashes and equals signs are therefore dropped, so "a/b\\c=d" gives "abcd". An
    // empty id gets a name of its own, so the group is never just "Bookmarks/".
    EXPECT_EQ(BookmarkStore::GroupFor("{0f8fad5b-d9cb}"), QStringLiteral("Bookmarks/0f8fad5b-d9cb"));
    EXPECT_EQ(BookmarkStore::GroupFor("a/b\\c=d"), QStringLiteral("Bookmarks/abcd"));
    EXPECT_EQ(BookmarkStore::GroupFor(""), QStringLiteral("Bookmarks/no-id"));
}

} // namespace
} // namespace folivo::reader
