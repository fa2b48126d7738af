#pragma once

#include "reading/SearchIndex.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace folivo {
struct TResIdxEntry;
}

namespace folivo::reader {

class KeywordIndex;
class ReaderBook;

// Reads a book's pages into a SearchIndex: which pages, in which order and
// on how many threads. The workers read in book order; a search may read the
// pages that hold its words ahead of them, and each page is read once
// either way.
class IndexScheduler {
public:
    explicit IndexScheduler(SearchIndex& index);
    ~IndexScheduler();
    IndexScheduler(const IndexScheduler&) = delete;
    IndexScheduler& operator=(const IndexScheduler&) = delete;

    // The book's searchable text pages in book order, without the plain-text
    // sources of HTML pages (io/PageSource).
    static std::vector<const TResIdxEntry*> PagesToIndex(const ReaderBook& book);

    // Names the book whose pages AddBook and ReadPagesHolding read (the
    // first call counts; AddBook makes it when no one has).
    void BeginBook(const ReaderBook& book, const std::string& fallbackCharset = kFallbackCharset);
    // Reads the book's pages into the index on `threads` threads and returns
    // when all are in or `cancelled` turned true. `progress` is called from
    // the worker threads, several at once, after each page with the count of
    // pages added then; a later call may carry a smaller count than an earlier.
    void AddBook(const ReaderBook& book, const std::atomic_bool* cancelled = nullptr,
                 const std::string& fallbackCharset = kFallbackCharset, int threads = 1,
                 const std::function<void(size_t added, size_t total)>& progress = {});
    // Reads, on the calling thread and ahead of AddBook's book order, the
    // pages not read yet whose bytes hold every word of the query (letter
    // case aside), so that a search's first results need not wait for the
    // whole book. `added` is called after each such page is in the index.
    // A page whose words are hidden in its bytes (written with character
    // references, cut by tags, in UTF-16) waits for AddBook as before; no
    // page is read into the index twice. Answers how many pages it added.
    // The pages are looked through on `threads` threads (`added` is called
    // from one at a time).
    size_t ReadPagesHolding(const SearchQuery& query, const std::atomic_bool* cancelled,
                            const std::function<void()>& added = {}, int threads = 1);
    // A new index of the whole book, read on the calling thread.
    static std::unique_ptr<SearchIndex> Build(const ReaderBook& book, const std::atomic_bool* cancelled = nullptr,
                                              const std::string& fallbackCharset = kFallbackCharset);

    // Gathers the pages' titles, top headings and keywords into `keywords`
    // as they are read (before AddBook; the index must outlive the reading).
    void CollectKeywords(KeywordIndex* keywords) { keywords_ = keywords; }

    // Tells the readers that the page view is loading a page (true) or has
    // loaded it (false). While a page loads they start no new page (those
    // being read are finished), so that the view has the processors; they
    // go on when it has loaded, or once `atMost` has passed since it began
    // loading: a page that never finishes (a script without end) must not
    // stop the index. AddBook's workers and a search reading ahead both wait.
    void PageLoading(bool loading, std::chrono::milliseconds atMost = kLoadYieldMost);
    static constexpr std::chrono::milliseconds kLoadYieldMost {3000};

    // Pages longer than this are left out of the index: their text would
    // hold the reader (and its closing) for many seconds and much memory.
    static constexpr uint64_t kMaxPageBytes = 32ull << 20;
    // The pages left out, each with why.
    std::vector<std::pair<std::string, std::string>> SkippedPages() const;

private:
    struct Reading;

    std::shared_ptr<Reading> CurrentReading() const;
    // Adds page `i` of the reading to the index (the caller has taken it),
    // from its decoded bytes when the caller has read them already.
    void ReadPage(Reading& reading, size_t i, const Bytes* decoded = nullptr);
    // Returns once no page is loading in the view (or it has had its time) or `cancelled` turned true.
    void GiveWayToPageLoad(const std::atomic_bool* cancelled);

    SearchIndex& index_;
    KeywordIndex* keywords_ = nullptr;
    mutable std::mutex readingMutex_;
    std::shared_ptr<Reading> reading_;
    std::vector<std::pair<std::string, std::string>> skipped_;
    std::mutex loadMutex_;
    std::condition_variable loadChanged_;
    // While a page loads: until when the readers wait for it.
    std::optional<std::chrono::steady_clock::time_point> loadYieldUntil_;
};

} // namespace folivo::reader
