/*
 * Checks that what a reader sets in a book, such as place, zoom, window, searches and bookmarks,
 * is still there when the settings are opened again. These tests write inside an inner block,
 * whose end destroys the QSettings object, and then read through a new object on the same ini
 * file. The stores are built from a QSettings and a book id, so two ids in one file must not see
 * each other's values. The tests of the contents list need no settings: they turn entries into a
 * page order, step through it and choose the title to show.
 */
#include "BookFixture.h"

#include "reading/Bookmarks.h"
#include "reading/ReaderState.h"
#include "reading/TocOrder.h"

#include <QSettings>

#include <cmath>

#include <gtest/gtest.h>

namespace folivo::reader {
namespace {

class ReaderStateTest : public ::testing::Test {
protected:
    // Gives a new object on the same file at each call. The caller owns it and keeps it alive
    // while a store built on it is in use.
    std::unique_ptr<QSettings> Settings() const
    {
        return std::make_unique<QSettings>(QString::fromStdString(dir_ / "reader.conf"), QSettings::IniFormat);
    }
    test::TempDir dir_;
};

TEST_F(ReaderStateTest, KeepsEachBooksPlaceZoomAndWindowAcrossRuns)
{
    const std::string id = "{0f8fad5b-d9cb-469f-a165-70867728950e}";
    {
        auto settings = Settings();
        ReaderState fresh(*settings, id);
        EXPECT_EQ(fresh.LastPage(), "");
        EXPECT_EQ(fresh.Zoom(), 1.0);
        EXPECT_TRUE(fresh.WindowGeometry().isEmpty());
        fresh.SetLastPage("chapters\\long.html", "part-5");
        fresh.SetZoom(1.25);
        // The length is given because the data holds a zero byte: 3 bytes and the 8 letters of
        // "geometry" make 11. Without it QByteArray would stop at the zero and keep 2 bytes.
        fresh.SetWindowGeometry(QByteArray("\x01\x02\x00geometry", 11));
        ReaderState(*settings, "{another}").SetZoom(2.0);
    }
    auto settings = Settings();
    ReaderState state(*settings, id);
    EXPECT_EQ(state.LastPage(), "chapters\\long.html");
    EXPECT_EQ(state.LastAnchor(), "part-5");
    EXPECT_EQ(state.Zoom(), 1.25);
    EXPECT_EQ(state.WindowGeometry(), QByteArray("\x01\x02\x00geometry", 11));
    EXPECT_EQ(ReaderState(*settings, "{another}").Zoom(), 2.0);
    // A page without a place forgets the old place.
    state.SetLastPage("index.html", "");
    // QSettings objects on one file in the same process share their values, so this new one sees
    // the change while the first is still open.
    EXPECT_EQ(ReaderState(*Settings(), id).LastAnchor(), "");
}

TEST_F(ReaderStateTest, ZoomStaysInTheViewsRange)
{
    auto settings = Settings();
    ReaderState state(*settings, "{z}");
    // A value outside the range lands on the nearer limit: 0.01 gives kMinZoom and 99.0 gives
    // kMaxZoom. NaN has no nearer limit and gives 1.0, the zoom of a book never opened.
    for (const auto& [set, kept] : std::vector<std::pair<double, double>> {
             {0.01, ReaderState::kMinZoom}, {99.0, ReaderState::kMaxZoom}, {0.5, 0.5}, {std::nan(""), 1.0}}) {
        state.SetZoom(set);
        EXPECT_EQ(state.Zoom(), kept) << set;
    }
    settings->setValue(ReaderState::GroupFor("{z}") + QStringLiteral("/zoom"), QStringLiteral("not a number"));
    EXPECT_EQ(state.Zoom(), 1.0);
}

TEST_F(ReaderStateTest, KeepsTheLastSearchesOfEachBook)
{
    {
        auto settings = Settings();
        ReaderState state(*settings, "{BOOK-1}");
        // Kept as "context manager", with the ends trimmed and inner runs of spaces made one.
        // Otherwise the repeat below would count as a second search.
        state.AddSearch(QStringLiteral("  context   manager "));
        state.AddSearch(QStringLiteral("asyncio"));
        state.AddSearch(QStringLiteral(" "));
        state.AddSearch(QStringLiteral("context manager")); // again: to the top, once
        EXPECT_EQ(state.SearchHistory(), (QStringList {QStringLiteral("context manager"), QStringLiteral("asyncio")}));
        // The numbers run up to kSearchHistory + 2, so the list overflows and the newest query
        // must stand first.
        for (int k = 0; k < ReaderState::kSearchHistory + 3; ++k)
            state.AddSearch(QStringLiteral("query %1").arg(k));
    }
    auto settings = Settings();
    const QStringList kept = ReaderState(*settings, "{BOOK-1}").SearchHistory();
    ASSERT_EQ(kept.size(), ReaderState::kSearchHistory);
    EXPECT_EQ(kept.front(), QStringLiteral("query %1").arg(ReaderState::kSearchHistory + 2));
    EXPECT_TRUE(ReaderState(*settings, "{BOOK-2}").SearchHistory().isEmpty());
}

TEST(TocOrder, ListsEachPageOnceInTheContentsOrder)
{
    auto entry = [](const char* path) { return TocEntry {"t", path}; };
    // A group without a page, a place on a page, a page listed twice, another letter case, a file to save.
    const std::vector<TocEntry> toc = {entry(""),           entry("Intro.htm"), entry("a\\one.htm#part"),
                                       entry("a\\one.htm"), entry("data.zip"),  entry("b\\two.htm"),
                                       entry("INTRO.HTM")};
    const std::vector<std::string> order = TocPageOrder(toc);
    // Seven entries leave three pages: the first has no page, "a\\one.htm#part" counts as
    // "a\\one.htm", "INTRO.HTM" repeats "Intro.htm", and data.zip is not a page to read.
    EXPECT_EQ(order, (std::vector<std::string> {"intro.htm", "a\\one.htm", "b\\two.htm"}));
    // Found at index 1 whatever its letter case, so a step of 1 gives index 2. A step off either
    // end, or from a page not listed, gives an empty name.
    EXPECT_EQ(NeighbourPage(order, "a\\ONE.htm", 1), "b\\two.htm");
    EXPECT_EQ(NeighbourPage(order, "a\\one.htm", -1), "intro.htm");
    EXPECT_EQ(NeighbourPage(order, "intro.htm", -1), "");
    EXPECT_EQ(NeighbourPage(order, "b\\two.htm", 1), "");
    EXPECT_EQ(NeighbourPage(order, "not-listed.htm", 1), "");
    EXPECT_TRUE(TocPageOrder({}).empty());
}

TEST(TocOrder, NamesTheNewContentsRootAfterTheBook)
{
    // The book's title takes over only when three things hold together: the entry is titled
    // "eBook" in any letter case, has no page, and stands at the root.
    const std::vector<std::pair<TocEntry, std::string>> cases = {
        {{"eBook", ""}, "The Book"},        {{"EBOOK", ""}, "The Book"},
        {{"eBook", "index.html"}, "eBook"}, // a page of that name
        {{"Part one", ""}, "Part one"}, // named by the author
        {{"eBook", "", 0, 1}, "eBook"}, // not the root
    };
    for (const auto& [entry, shown] : cases)
        EXPECT_EQ(TocEntryTitle(entry, "The Book"), shown) << entry.Title << " " << entry.ResPath;
    EXPECT_EQ(TocEntryTitle({"eBook", ""}, ""), "eBook");
}

TEST_F(ReaderStateTest, BookmarksKeepTheirPlaceOnThePage)
{
    const std::string id = "{b}";
    {
        auto settings = Settings();
        BookmarkStore store(*settings, id);
        EXPECT_TRUE(store.Add({"long.html", QStringLiteral("Long"), "part-5"}));
        // Another place on the same page is another bookmark; the same place is not.
        EXPECT_TRUE(store.Add({"long.html", QStringLiteral("Long"), "part-7"}));
        EXPECT_TRUE(store.Add({"long.html", QStringLiteral("Long")}));
        // The title plays no part in telling bookmarks apart, so a new title for a known page and
        // anchor adds nothing.
        EXPECT_FALSE(store.Add({"long.html", QStringLiteral("again"), "part-5"}));
    }
    auto settings = Settings();
    const std::vector<Bookmark> kept = BookmarkStore(*settings, id).Items();
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[0], (Bookmark {"long.html", QStringLiteral("Long"), "part-5"}));
    EXPECT_EQ(kept[1].anchor, "part-7");
    EXPECT_EQ(kept[2].anchor, "");
}

TEST_F(ReaderStateTest, BookmarksAreNamedAfterTheirSectionAndRenamed)
{
    // The section's heading comes first, then the page title, then the path. The pilcrow and extra
    // spaces are stripped before the choice, so a heading of nothing but a pilcrow counts as
    // empty.
    EXPECT_EQ(BookmarkName(QStringLiteral(" Using  a context manager\u00B6"), QStringLiteral("contextlib"), "c.html"),
              QStringLiteral("Using a context manager"));
    EXPECT_EQ(BookmarkName(QString(), QStringLiteral("contextlib"), "c.html"), QStringLiteral("contextlib"));
    EXPECT_EQ(BookmarkName(QStringLiteral("\u00B6"), QString(), "c.html"), QStringLiteral("c.html"));

    const std::string id = "{r}";
    {
        auto settings = Settings();
        BookmarkStore store(*settings, id);
        ASSERT_TRUE(store.Add({"long.html", QStringLiteral("Section 5"), "part-5"}));
        EXPECT_TRUE(store.Rename(0, QStringLiteral("  where I   stopped ")));
        EXPECT_FALSE(store.Rename(0, QStringLiteral("   "))); // a blank name keeps the old one
        // The store holds one bookmark, so index 1 is past the end and the call only returns
        // false.
        EXPECT_FALSE(store.Rename(1, QStringLiteral("none")));
    }
    auto settings = Settings();
    EXPECT_EQ(BookmarkStore(*settings, id).Items().at(0),
              (Bookmark {"long.html", QStringLiteral("where I stopped"), "part-5"}));
}

} // namespace
} // namespace folivo::reader
