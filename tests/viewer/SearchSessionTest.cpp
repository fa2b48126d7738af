#include "BookFixture.h"
#include "SearchFixture.h"

#include "reading/IndexScheduler.h"
#include "reading/ReaderBook.h"
#include "reading/SearchSession.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

namespace folivo::reader {
namespace {

using test::Paths;

using Kind = SearchSession::Kind;

SearchIndex::Hit HitOf(const std::string& path, bool snippet = true)
{
    SearchIndex::Hit hit;
    hit.path = path;
    hit.title = QString::fromStdString(path);
    if (snippet) {
        hit.snippet = QStringLiteral("text of ") + hit.title;
        hit.snippetHitStart = 0;
        hit.snippetHitLength = 4;
    }
    return hit;
}

using Pages = std::vector<std::string>;

TEST(SearchSession, KeepsTheRowsShownAndAppendsLaterResults)
{
    SearchSession session;
    std::optional<SearchSession::Run> run = session.Ask(QStringLiteral("fox"), true, false);
    ASSERT_TRUE(run);
    EXPECT_TRUE(run->readAhead);
    EXPECT_FALSE(run->complete);
    // The same query again (blanks aside) runs nothing.
    EXPECT_FALSE(session.Ask(QStringLiteral(" fox"), true, false));
    // The same words over the titles only are another search, and back again a third.
    std::optional<SearchSession::Run> titles = session.Ask(QStringLiteral("fox"), true, false, true);
    ASSERT_TRUE(titles);
    EXPECT_TRUE(titles->query.titlesOnly);
    run = session.Ask(QStringLiteral("fox"), true, false, false);
    ASSERT_TRUE(run);
    EXPECT_FALSE(run->query.titlesOnly);

    // The first list, while the search reads ahead.
    auto change = session.Answer(run->generation, {HitOf("b"), HitOf("c")}, false, Kind::Interim);
    ASSERT_TRUE(change);
    EXPECT_TRUE(change->reset);
    EXPECT_EQ(Paths(session.Rows()), (Pages {"b", "c"}));
    // No second search while this one runs.
    EXPECT_FALSE(session.More(false));

    // Its final answer ranks a page above them: it goes below, and the list may be put in order.
    change =
        session.Answer(run->generation, {HitOf("a"), HitOf("b"), HitOf("c"), HitOf("d", false)}, false, Kind::Final);
    ASSERT_TRUE(change);
    EXPECT_FALSE(change->reset);
    EXPECT_EQ(change->appendedFrom, 2u);
    EXPECT_FALSE(change->finished);
    EXPECT_EQ(Paths(session.Rows()), (Pages {"b", "c", "a", "d"}));
    EXPECT_EQ(session.LaterOutOfOrder(), 2u);
    // The snippets cut later fill their rows in place.
    change = session.Answer(run->generation, {HitOf("a"), HitOf("b"), HitOf("c"), HitOf("d")}, false, Kind::Snippets);
    ASSERT_TRUE(change);
    EXPECT_EQ(change->filled, std::vector<size_t> {3});
    EXPECT_EQ(session.Rows()[3].snippet, QStringLiteral("text of d"));

    // More pages came in: the same query over more of the book, not read ahead again.
    std::optional<SearchSession::Run> again = session.More(true);
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->readAhead);
    EXPECT_TRUE(again->complete);
    // An answer of the replaced search counts no more.
    EXPECT_FALSE(session.Answer(run->generation, {HitOf("z")}, true, Kind::Final));
    change = session.Answer(again->generation, {HitOf("a"), HitOf("e"), HitOf("b"), HitOf("c"), HitOf("d")}, true,
                            Kind::Final);
    ASSERT_TRUE(change);
    EXPECT_TRUE(change->finished);
    EXPECT_TRUE(session.Complete());
    EXPECT_EQ(Paths(session.Rows()), (Pages {"b", "c", "a", "d", "e"}));
    EXPECT_FALSE(session.More(true));

    // At the reader's word, rank order.
    EXPECT_TRUE(session.ShowInOrder().reset);
    EXPECT_EQ(Paths(session.Rows()), (Pages {"a", "e", "b", "c", "d"}));
    EXPECT_EQ(session.LaterOutOfOrder(), 0u);

    // A new query starts a new list; an empty one clears it.
    run = session.Ask(QStringLiteral("wolf"), false, true);
    ASSERT_TRUE(run);
    EXPECT_FALSE(run->readAhead);
    EXPECT_TRUE(session.Rows().empty());
    run = session.Ask(QStringLiteral("  "), true, true);
    ASSERT_TRUE(run);
    EXPECT_TRUE(run->query.IsEmpty());
    EXPECT_TRUE(session.Complete());
    EXPECT_FALSE(session.More(true));
}

TEST(SearchSession, RowsShownNeverMoveWhileTheBookIsRead)
{
    // Pages whose rank changes as the book comes in: later pages name the word in their titles.
    test::TempDir dir;
    test::BookSpec recipe;
    for (int i = 0; i < 400; ++i) {
        const std::string name = "p" + std::to_string(i) + ".htm";
        const bool titled = i % 40 == 39;
        recipe.files.push_back({name, "<title>" + std::string(titled ? "Kernel notes " : "Page ") + std::to_string(i) +
                                          "</title><p>" + std::string(i % 3 == 0 ? "kernel kernel" : "filler") +
                                          " words on a page</p>"});
        recipe.searchable.insert(name);
    }
    const auto book = ReaderBook::Open(test::WriteBook(dir, recipe), std::string(kDefaultContentKey));
    SearchIndex index;
    IndexScheduler scheduler(index);
    scheduler.BeginBook(*book);
    std::thread workers([&] { scheduler.AddBook(*book, nullptr, "windows-1252", 2); });

    SearchSession session;
    std::optional<SearchSession::Run> run = session.Ask(QStringLiteral("kernel"), false, false);
    ASSERT_TRUE(run);
    Pages shown;
    size_t answers = 0;
    bool done = false;
    while (!done) {
        const bool complete = index.PageCount() == 400;
        auto change = session.Answer(run->generation, index.Find(run->query, nullptr, 5), complete, Kind::Final);
        ASSERT_TRUE(change);
        ++answers;
        const Pages rows = Paths(session.Rows());
        // What was shown stays, row by row; nothing is shown twice.
        ASSERT_GE(rows.size(), shown.size());
        ASSERT_EQ(Pages(rows.begin(), rows.begin() + std::ptrdiff_t(shown.size())), shown);
        ASSERT_EQ(std::set<std::string>(rows.begin(), rows.end()).size(), rows.size());
        shown = rows;
        done = change->finished;
        if (!done) {
            run = session.More(index.PageCount() == 400);
            ASSERT_TRUE(run);
        }
    }
    workers.join();
    EXPECT_GT(answers, 1u);
    // Every page holding the word, once; in rank order when the reader asks.
    EXPECT_EQ(shown.size(), 140u);
    session.ShowInOrder();
    const std::vector<SearchIndex::Hit> ranked = index.Find(run->query);
    EXPECT_EQ(Paths(session.Rows()), Paths(ranked));
    EXPECT_EQ(session.Rows()[0].path, "p39.htm");
}

} // namespace
} // namespace folivo::reader
