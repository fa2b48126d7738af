#pragma once

#include "reading/SearchText.h"
#include "io/PageCharset.h"
#include "io/Stream.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace folivo::reader {

class KeywordIndex;

// Full-text search over the pages a book marks for it: an inverted index of
// the pages' words (word rules in SearchText.h) with their positions, and
// the ranking and snippets of what a query finds; kept in memory only, never
// on disk. Pages are added from several threads while searches run (what
// reads them, and in which order, is IndexScheduler's); a search sees the
// pages added so far, so results can be shown while the book is still
// being read.
class SearchIndex {
public:
    struct Hit {
        std::string path; // book path of the page
        QString title; // the page's title, or its file name when it has none
        QString location; // the page's folder and file name, with '/'
        int count = 0; // occurrences of the query's words and phrases
        int titleParts = 0; // how many of them the title holds
        int namedParts = 0; // how many of them the title or a heading holds
        uint32_t titleStart = std::numeric_limits<uint32_t>::max(); // the title's word where the first of them starts
        double score = 0; // how often and how close they stand, for ranking
        QString snippet; // text from just before the first occurrence on
        qsizetype snippetHitStart = -1; // where the occurrence stands in the snippet
        qsizetype snippetHitLength = 0;
        // Where to cut the snippet from, and book order (internal).
        uint32_t page = 0;
        uint32_t order = 0;
        uint32_t firstPosition = 0;
        uint32_t firstWords = 0;
    };
    // Where the time of reading a book goes, in nanoseconds of thread time.
    struct Stats {
        std::atomic<uint64_t> readNs {0}; // file read, deciphering, inflating
        std::atomic<uint64_t> textNs {0}; // encoding, decoding, visible text
        std::atomic<uint64_t> wordsNs {0}; // word breaking and folding
        std::atomic<uint64_t> mergeNs {0}; // adding to the shared index
        std::atomic<uint64_t> storeNs {0}; // keeping the text (compressed) for snippets
        std::atomic<uint64_t> bytes {0}; // decoded bytes read
    };

    SearchIndex();
    ~SearchIndex();
    SearchIndex(const SearchIndex&) = delete;
    SearchIndex& operator=(const SearchIndex&) = delete;

    // Adds one page from its decoded bytes (HTML pages by their visible text,
    // other text files as they are). `order` ranks pages of equal score: the
    // page's place in the book. Safe from any thread. An HTML page's title,
    // top headings and keywords go to `keywords` as well, when given, from
    // the same reading of the page.
    void AddPage(const std::string& path, ByteView bytes, const std::string& fallbackCharset = kFallbackCharset,
                 uint32_t order = std::numeric_limits<uint32_t>::max(), KeywordIndex* keywords = nullptr);

    // The pages holding every part of the query, best first (see Ranks).
    // Snippets are cut for the first `snippets` hits; FillSnippet cuts the
    // others when they are shown. Answers what it has found so far when
    // `cancelled` turns true.
    std::vector<Hit> Find(const SearchQuery& query, const std::atomic_bool* cancelled = nullptr,
                          size_t snippets = std::numeric_limits<size_t>::max()) const;
    std::vector<Hit> Find(const QString& query) const { return Find(SearchQuery::Parse(query)); }
    // Cuts a hit's snippet; answers false (and leaves it) when the index is
    // busy and `wait` is false.
    bool FillSnippet(Hit& hit, bool wait = true) const;

    // Whether hit `a` ranks above hit `b`: the page whose title or headings
    // name more of the query's parts (a phrase as one) first, then the one
    // whose title names more of them, then the title that names them
    // sooner ("asyncio — ..." before "Developing with asyncio"), then by
    // how often the parts occur (against the page's length) and how close
    // together they stand, then book order.
    static bool Ranks(const Hit& a, const Hit& b);

    size_t PageCount() const;
    // About how much memory the index holds.
    size_t MemoryBytes() const;
    Stats& Timing() const { return stats_; }

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::u16string_view s) const { return std::hash<std::u16string_view> {}(s); }
    };
    struct Equal {
        using is_transparent = void;
        bool operator()(std::u16string_view a, std::u16string_view b) const { return a == b; }
    };
    struct Term {
        std::vector<uint8_t> postings; // see SearchIndexPostings.h

        uint32_t lastPage = std::numeric_limits<uint32_t>::max();
        uint32_t pages = 0;
    };
    struct Page {
        std::string path;
        QString title;
        QString location;
        std::vector<uint32_t> titleTerms;
        std::vector<uint32_t> headingTerms; // each heading's terms, then kNoTerm
        uint32_t words = 0;
        uint32_t order = 0;
        Bytes text; // the visible text as UTF-8, compressed
    };
    struct PageWords;
    struct WordPages;

    uint32_t TermId(std::u16string_view word);
    void Merge(PageWords& words, Page page);
    std::vector<uint32_t> TermsFor(const QString& word, bool prefix) const;
    WordPages Decode(const std::vector<uint32_t>& ids, const std::vector<uint8_t>* candidates,
                     uint32_t pageCount) const;
    void CutSnippet(Hit& hit) const;

    mutable std::shared_mutex mutex_;
    std::unordered_map<std::u16string, uint32_t, Hash, Equal> termIds_;
    std::vector<std::u16string_view> termWords_; // views of termIds_' keys (node-based: they stay put)
    std::vector<Term> terms_;
    std::deque<Page> pages_;
    uint64_t totalWords_ = 0;
    std::atomic<uint32_t> nextOrder_ {0};
    mutable Stats stats_;
};

} // namespace folivo::reader
