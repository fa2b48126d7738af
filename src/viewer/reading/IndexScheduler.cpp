#include "reading/IndexScheduler.h"

#include "io/PageSource.h"
#include "reading/MimeTypes.h"
#include "reading/ReaderBook.h"
#include "reading/ThreadTime.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace folivo::reader {

namespace {

// How often a reader waiting for a page load looks whether it was cancelled.
constexpr std::chrono::milliseconds kCancelPoll {20};
// How long a search reading ahead may keep the workers waiting for its first page.
constexpr std::chrono::milliseconds kReadAheadAlone {250};
// Decoded bytes above which a page a search reads ahead waits for the smaller ones.
constexpr size_t kLargePage = 256 * 1024;
// Decoded bytes above which a page is never read ahead.
constexpr size_t kReadAheadMost = 8 * 1024 * 1024;

// Runs `work` on the calling thread and on `threads` - 1 more, and returns
// when every one has ended.
template <class F>
void OnThreads(int threads, F& work)
{
    std::vector<std::thread> helpers;
    for (int t = 1; t < threads; ++t)
        helpers.emplace_back([&work] { work(); });
    work();
    for (std::thread& helper : helpers)
        helper.join();
}

} // namespace

IndexScheduler::IndexScheduler(SearchIndex& index) : index_(index) {}
IndexScheduler::~IndexScheduler() = default;

std::vector<const TResIdxEntry*> IndexScheduler::PagesToIndex(const ReaderBook& book)
{
    std::vector<const TResIdxEntry*> pages;
    std::vector<std::string> htmlStems;
    for (const TResIdxEntry& entry : book.Entries()) {
        if (!ReaderBook::IsSearchable(entry) || !IsTextType(MimeTypeForPath(entry.EntryName)))
            continue;
        // A duplicate name is unreachable; the first entry of a name is the page.
        if (book.Find(entry.EntryName) != &entry)
            continue;
        pages.push_back(&entry);
        if (IsHtmlType(MimeTypeForPath(entry.EntryName)))
            htmlStems.push_back(PathStem(entry.EntryName));
    }
    // A page's text source holds the same words as the page; the reader
    // wants the page, so the source gives no second result.
    std::sort(htmlStems.begin(), htmlStems.end());
    std::erase_if(pages, [&](const TResIdxEntry* entry) {
        return MimeTypeForPath(entry->EntryName) == "text/plain" && IsSourceOfPage(entry->EntryName, htmlStems);
    });
    return pages;
}

// The book being read into the index. Each page is taken once, by AddBook's
// workers in book order or ahead of them by a search for its words; `done`
// counts the pages finished either way.
struct IndexScheduler::Reading {
    const ReaderBook* book = nullptr;
    std::string fallbackCharset;
    std::vector<const TResIdxEntry*> pages;
    std::unique_ptr<std::atomic_bool[]> taken;
    std::atomic<size_t> next {0};
    std::atomic<size_t> done {0};
    std::atomic<int> searching {0}; // searches reading ahead: the workers wait for them
    std::mutex doneMutex;
    std::condition_variable doneChanged;

    bool Take(size_t i) { return !taken[i].exchange(true); }
    void Finished()
    {
        {
            std::lock_guard lock(doneMutex);
            ++done;
        }
        doneChanged.notify_all();
    }
};

void IndexScheduler::BeginBook(const ReaderBook& book, const std::string& fallbackCharset)
{
    std::lock_guard lock(readingMutex_);
    if (reading_)
        return;
    auto reading = std::make_shared<Reading>();
    reading->book = &book;
    reading->fallbackCharset = fallbackCharset;
    reading->pages = PagesToIndex(book);
    reading->taken = std::make_unique<std::atomic_bool[]>(reading->pages.size());
    reading_ = std::move(reading);
}

std::shared_ptr<IndexScheduler::Reading> IndexScheduler::CurrentReading() const
{
    std::lock_guard lock(readingMutex_);
    return reading_;
}

void IndexScheduler::ReadPage(Reading& reading, size_t i, const Bytes* decoded)
{
    const TResIdxEntry& entry = *reading.pages[i];
    ReaderBook::Page page;
    if (!decoded) {
        Timer timer(index_.Timing().readNs);
        page = reading.book->ReadEntry(entry, kMaxPageBytes);
        if (page.status == ReaderBook::Status::Ok)
            decoded = &page.data;
    }
    if (page.status == ReaderBook::Status::TooLarge) {
        std::lock_guard lock(readingMutex_);
        skipped_.emplace_back(entry.EntryName, "too large to search: " + page.detail);
    }
    if (decoded) {
        index_.Timing().bytes += decoded->size();
        index_.AddPage(entry.EntryName, *decoded, reading.fallbackCharset, uint32_t(i), keywords_);
    }
    reading.Finished();
}

void IndexScheduler::AddBook(const ReaderBook& book, const std::atomic_bool* cancelled,
                             const std::string& fallbackCharset, int threads,
                             const std::function<void(size_t, size_t)>& progress)
{
    BeginBook(book, fallbackCharset);
    const std::shared_ptr<Reading> reading = CurrentReading();
    const size_t total = reading->pages.size();
    auto work = [&] {
        for (size_t i = reading->next++; i < total; i = reading->next++) {
            // A search reading ahead has the processors to itself: its reader is waiting.
            while (reading->searching.load() > 0 && !(cancelled && cancelled->load()))
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            GiveWayToPageLoad(cancelled);
            if (cancelled && cancelled->load())
                return;
            if (!reading->Take(i))
                continue;
            ReadPage(*reading, i);
            if (progress)
                progress(reading->done.load(), total);
        }
    };
    OnThreads(threads, work);
    // A search may still be adding a page it took ahead of the workers.
    std::unique_lock lock(reading->doneMutex);
    while (reading->done.load() < total && !(cancelled && cancelled->load()))
        reading->doneChanged.wait_for(lock, std::chrono::milliseconds(20));
    lock.unlock();
    if (progress)
        progress(reading->done.load(), total);
}

namespace {

// What a page's bytes must hold for the page to hold a query's word: the
// word in UTF-8 with ASCII letters in lower case, looked for in bytes whose
// ASCII letters are lowered too.
std::vector<std::string> NeedlesOf(const SearchQuery& query)
{
    std::vector<std::string> needles;
    for (const SearchQuery::Part& part : query.parts)
        for (const QString& word : part.words) {
            std::string needle = word.toUtf8().toStdString();
            for (char& c : needle)
                if (c >= 'A' && c <= 'Z')
                    c = char(c + 32);
            if (!needle.empty())
                needles.push_back(std::move(needle));
        }
    // The longest first: it rules most pages out soonest.
    std::sort(needles.begin(), needles.end(),
              [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    return needles;
}

bool HoldsAll(const Bytes& bytes, const std::vector<std::string>& needles, std::string& lowered)
{
    lowered.resize(bytes.size());
    for (size_t k = 0; k < bytes.size(); ++k) {
        const uint8_t c = bytes[k];
        lowered[k] = char(c >= 'A' && c <= 'Z' ? c + 32 : c);
    }
    const std::string_view text(lowered);
    return std::all_of(needles.begin(), needles.end(),
                       [&](const std::string& needle) { return text.find(needle) != std::string_view::npos; });
}

} // namespace

size_t IndexScheduler::ReadPagesHolding(const SearchQuery& query, const std::atomic_bool* cancelled,
                                        const std::function<void()>& added, int threads)
{
    const std::shared_ptr<Reading> reading = CurrentReading();
    const std::vector<std::string> needles = NeedlesOf(query);
    if (!reading || needles.empty())
        return 0;
    // The workers wait until the first page is in or a short while is over:
    // the reader is waiting for first results, not for the whole book.
    ++reading->searching;
    const auto holdUntil = std::chrono::steady_clock::now() + kReadAheadAlone;
    std::atomic_bool holding {true};
    auto release = [&] {
        if (holding.exchange(false))
            --reading->searching;
    };
    std::atomic<size_t> next {0};
    std::atomic<size_t> count {0};
    std::mutex addedMutex; // `added` is called from one thread at a time
    std::mutex largeMutex;
    std::vector<size_t> large; // pages to read once the others are in
    bool late = false;
    auto scan = [&] {
        std::string lowered;
        for (size_t k = next++; k < (late ? large.size() : reading->pages.size()); k = next++) {
            const size_t i = late ? large[k] : k;
            if (cancelled && cancelled->load())
                break;
            if (holding.load() && std::chrono::steady_clock::now() >= holdUntil)
                release();
            if (reading->taken[i].load())
                continue;
            GiveWayToPageLoad(cancelled);
            ReaderBook::Page page;
            {
                Timer timer(index_.Timing().readNs);
                page = reading->book->ReadEntry(*reading->pages[i], kMaxPageBytes);
            }
            // An unreadable page is the workers' to record; one without the words waits its turn.
            if (page.status != ReaderBook::Status::Ok || !HoldsAll(page.data, needles, lowered))
                continue;
            // A very large page (a book's whole index, its table of contents)
            // takes as long as many small ones: it is read after them. A huge
            // one is left to the workers, so that no search waits seconds for
            // it before the next query can start.
            if (page.data.size() > kReadAheadMost)
                continue;
            if (page.data.size() > kLargePage && !late) {
                std::lock_guard lock(largeMutex);
                large.push_back(i);
                continue;
            }
            if (!reading->Take(i))
                continue;
            ReadPage(*reading, i, &page.data);
            ++count;
            release();
            if (added) {
                std::lock_guard lock(addedMutex);
                added();
            }
        }
    };
    OnThreads(threads, scan);
    // Then the large pages, on the calling thread.
    std::sort(large.begin(), large.end());
    late = true;
    next = 0;
    scan();
    release();
    return count.load();
}

void IndexScheduler::PageLoading(bool loading, std::chrono::milliseconds atMost)
{
    {
        std::lock_guard lock(loadMutex_);
        if (loading)
            loadYieldUntil_ = std::chrono::steady_clock::now() + atMost;
        else
            loadYieldUntil_.reset();
    }
    loadChanged_.notify_all();
}

void IndexScheduler::GiveWayToPageLoad(const std::atomic_bool* cancelled)
{
    std::unique_lock lock(loadMutex_);
    while (loadYieldUntil_ && !(cancelled && cancelled->load())) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= *loadYieldUntil_)
            return;
        loadChanged_.wait_until(lock, std::min(*loadYieldUntil_, now + kCancelPoll));
    }
}

std::unique_ptr<SearchIndex> IndexScheduler::Build(const ReaderBook& book, const std::atomic_bool* cancelled,
                                                   const std::string& fallbackCharset)
{
    auto index = std::make_unique<SearchIndex>();
    IndexScheduler(*index).AddBook(book, cancelled, fallbackCharset, 1);
    return index;
}

std::vector<std::pair<std::string, std::string>> IndexScheduler::SkippedPages() const
{
    std::lock_guard lock(readingMutex_);
    return skipped_;
}

} // namespace folivo::reader
