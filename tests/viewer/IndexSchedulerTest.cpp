// The index readers give way to the page view: while it loads a page they
// start no new page, and they go on once it has loaded or has had its time.

#include "BookFixture.h"

#include "reading/IndexScheduler.h"
#include "reading/ReaderBook.h"
#include "reading/SearchIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace folivo::reader {
namespace {

using namespace std::chrono_literals;

constexpr size_t kPages = 20;
// Long enough for a reader that ignored the load to read several pages.
constexpr auto kWatch = 300ms;

std::unique_ptr<ReaderBook> SmallBook(const test::TempDir& dir)
{
    test::BookSpec recipe;
    for (size_t i = 0; i < kPages; ++i) {
        const std::string name = "p" + std::to_string(i) + ".htm";
        recipe.files.push_back({name, "<title>Page " + std::to_string(i) + "</title><p>common words here</p>"});
        recipe.searchable.insert(name);
    }
    return ReaderBook::Open(test::WriteBook(dir, recipe), std::string(kDefaultContentKey));
}

// Waits until `done` holds or a few seconds have passed.
template <class F>
bool Eventually(F done)
{
    for (auto until = std::chrono::steady_clock::now() + 5s; std::chrono::steady_clock::now() < until;) {
        if (done())
            return true;
        std::this_thread::sleep_for(2ms);
    }
    return done();
}

TEST(IndexScheduler, StartsNoNewPageWhileAPageLoads)
{
    test::TempDir dir;
    const auto book = SmallBook(dir);
    for (const int threads : {1, 2}) {
        SearchIndex index;
        IndexScheduler scheduler(index);
        std::atomic<size_t> reported = 0;
        std::atomic_bool loadedAgain = false;
        // The view begins loading before the readers start: they read nothing.
        scheduler.PageLoading(true, 60s);
        std::thread workers([&] {
            scheduler.AddBook(*book, nullptr, "windows-1252", threads, [&](size_t added, size_t) {
                reported = std::max(reported.load(), added);
                // Another page starts loading as the third is in.
                if (added >= 3 && !loadedAgain.exchange(true))
                    scheduler.PageLoading(true, 60s);
            });
        });
        std::this_thread::sleep_for(kWatch);
        EXPECT_EQ(index.PageCount(), 0u) << threads << " threads";
        scheduler.PageLoading(false);
        // The pages being read when the load began are finished, no other starts.
        ASSERT_TRUE(Eventually([&] { return reported.load() >= 3; }));
        std::this_thread::sleep_for(kWatch);
        EXPECT_LE(index.PageCount(), size_t(2 + threads)) << threads << " threads";
        EXPECT_LT(index.PageCount(), kPages);
        scheduler.PageLoading(false);
        workers.join();
        EXPECT_EQ(index.PageCount(), kPages);
    }
}

TEST(IndexScheduler, ASearchReadingAheadWaitsForThePageToo)
{
    test::TempDir dir;
    const auto book = SmallBook(dir);
    SearchIndex index;
    IndexScheduler scheduler(index);
    scheduler.BeginBook(*book);
    scheduler.PageLoading(true, 60s);
    std::atomic<size_t> added = 0;
    std::thread search([&] {
        scheduler.ReadPagesHolding(
            SearchQuery::Parse(QStringLiteral("common")), nullptr, [&] { ++added; }, 2);
    });
    std::this_thread::sleep_for(kWatch);
    EXPECT_EQ(added.load(), 0u);
    EXPECT_EQ(index.PageCount(), 0u);
    scheduler.PageLoading(false);
    search.join();
    EXPECT_EQ(added.load(), kPages);
}

TEST(IndexScheduler, APageThatNeverLoadsHoldsTheReadersOnlyForAWhile)
{
    test::TempDir dir;
    const auto book = SmallBook(dir);
    SearchIndex index;
    IndexScheduler scheduler(index);
    scheduler.PageLoading(true, 200ms);
    const auto start = std::chrono::steady_clock::now();
    scheduler.AddBook(*book, nullptr, "windows-1252", 2);
    EXPECT_EQ(index.PageCount(), kPages);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 200ms);

    // A reading cancelled while it waits ends at once, reading nothing more.
    SearchIndex other;
    IndexScheduler waiting(other);
    waiting.PageLoading(true, 60s);
    std::atomic_bool cancelled = false;
    std::thread workers([&] { waiting.AddBook(*book, &cancelled, "windows-1252", 2); });
    std::this_thread::sleep_for(50ms);
    cancelled = true;
    const auto cancelledAt = std::chrono::steady_clock::now();
    workers.join();
    EXPECT_LT(std::chrono::steady_clock::now() - cancelledAt, 2s);
    EXPECT_EQ(other.PageCount(), 0u);
}

} // namespace
} // namespace folivo::reader
