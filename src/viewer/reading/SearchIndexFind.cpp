// SearchIndex's searches: which pages hold a query and how they rank (the
// reading of pages into it and the snippets are in SearchIndex.cpp).

#include "reading/SearchIndex.h"

#include "reading/SearchIndexPostings.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace folivo::reader {

using postings::kNoTerm;

namespace {

// Pages that hold their parts more often than this together (a book's
// index, its list of changes) are not worth finding the closest stretch on.
constexpr size_t kMostOccurrencesForSpan = 4000;

// The words of a query, each with the terms it stands for.
struct QueryWord {
    std::vector<uint32_t> ids;
    size_t part = 0;
    size_t indexInPart = 0;
};

// Positions where a phrase starts on a page: where its words follow one
// another. Every list is ascending, so each is walked once.
void PhraseOccurrences(const std::vector<const std::vector<uint32_t>*>& words, std::vector<uint32_t>& out)
{
    out.clear();
    std::vector<const uint32_t*> next(words.size());
    for (size_t k = 1; k < words.size(); ++k)
        next[k] = words[k]->data();
    for (const uint32_t at : *words[0]) {
        bool all = true;
        for (size_t k = 1; k < words.size() && all; ++k) {
            const uint32_t* const end = words[k]->data() + words[k]->size();
            const uint32_t wanted = at + uint32_t(k);
            const uint32_t*& p = next[k];
            while (p != end && *p < wanted)
                ++p;
            if (p == end)
                return;
            all = *p == wanted;
        }
        if (all)
            out.push_back(at);
    }
}

// The fewest words a stretch of text needs to hold one occurrence of each
// part (each list ascending).
uint32_t SmallestSpan(const std::vector<std::vector<uint32_t>>& occurrences, const std::vector<uint32_t>& lengths)
{
    // Every occurrence with its part, in text order: the lists merged.
    std::vector<std::pair<uint32_t, size_t>> all, merged;
    for (size_t part = 0; part < occurrences.size(); ++part) {
        merged.clear();
        auto a = all.begin();
        for (const uint32_t at : occurrences[part]) {
            for (; a != all.end() && *a < std::pair<uint32_t, size_t>(at, part); ++a)
                merged.push_back(*a);
            merged.emplace_back(at, part);
        }
        merged.insert(merged.end(), a, all.end());
        std::swap(all, merged);
    }
    const uint32_t longest = *std::max_element(lengths.begin(), lengths.end());
    uint32_t needed = 0;
    for (const uint32_t length : lengths)
        needed += length;
    std::vector<int> inWindow(occurrences.size(), 0);
    size_t covered = 0;
    uint32_t best = std::numeric_limits<uint32_t>::max();
    size_t left = 0;
    for (size_t right = 0; right < all.size(); ++right) {
        if (inWindow[all[right].second]++ == 0)
            ++covered;
        while (covered == occurrences.size()) {
            // Where the window's last part ends: only those that start at
            // most `longest` words before the last start can end after it.
            uint32_t end = 0;
            for (size_t k = right + 1; k-- > left && all[k].first + longest > end;)
                end = std::max(end, all[k].first + lengths[all[k].second]);
            best = std::min(best, end - all[left].first);
            // The parts side by side: no stretch ranks the page higher.
            if (best <= needed)
                return best;
            if (--inWindow[all[left].second] == 0)
                --covered;
            ++left;
        }
    }
    return best;
}

// Where the words of a part first stand side by side among a title's (or
// the headings') terms; kNoTerm when they do not.
uint32_t NamedAt(const std::vector<uint32_t>& terms, const std::vector<std::vector<uint32_t>>& partIds)
{
    // Most words stand for one term: a comparison, not a search.
    auto is = [](const std::vector<uint32_t>& ids, uint32_t term) {
        return ids.size() == 1 ? ids[0] == term : std::binary_search(ids.begin(), ids.end(), term);
    };
    for (size_t start = 0; start + partIds.size() <= terms.size(); ++start) {
        bool all = true;
        for (size_t k = 0; k < partIds.size() && all; ++k)
            all = is(partIds[k], terms[start + k]);
        if (all)
            return uint32_t(start);
    }
    return kNoTerm;
}

} // namespace

// Where a query word stands on the pages that hold it: per page, in page
// order, how often and where first, and where its positions are read from
// (one run of position distances per term the word stands for: a prefix
// stands for several). Positions are decoded only for the pages and the
// queries that need them: a phrase, or how close several parts stand.
struct SearchIndex::WordPages {
    struct Run {
        const uint8_t* deltas;
        uint32_t count;
    };
    std::vector<uint32_t> pages;
    std::vector<uint32_t> counts;
    std::vector<uint32_t> firsts;
    std::vector<uint32_t> runEnds; // the runs of pages[k] end at runs[runEnds[k]]
    std::vector<Run> runs;

    void Add(uint32_t page, uint32_t count, uint32_t first)
    {
        pages.push_back(page);
        counts.push_back(count);
        firsts.push_back(first);
    }
    // The positions on pages[k], ascending.
    void Positions(size_t k, std::vector<uint32_t>& out) const
    {
        out.clear();
        const uint32_t from = k == 0 ? 0 : runEnds[k - 1];
        for (uint32_t r = from; r < runEnds[k]; ++r)
            postings::AppendPositions(runs[r].deltas, runs[r].count, out);
        // Several terms never share a position: their union, in order.
        if (runEnds[k] - from > 1)
            std::sort(out.begin(), out.end());
    }
};

SearchIndex::WordPages SearchIndex::Decode(const std::vector<uint32_t>& ids, const std::vector<uint8_t>* candidates,
                                           uint32_t pageCount) const
{
    WordPages hits;
    auto firstOf = [](const uint8_t* deltas) { return postings::GetVarint(deltas); };
    if (ids.size() == 1) {
        for (postings::Cursor cursor(terms_[ids[0]].postings); cursor.Next();) {
            if (candidates && !(*candidates)[cursor.Page()])
                continue;
            hits.Add(cursor.Page(), cursor.Count(), firstOf(cursor.Deltas()));
            hits.runs.push_back({cursor.Deltas(), cursor.Count()});
            hits.runEnds.push_back(uint32_t(hits.runs.size()));
        }
        return hits;
    }
    // Several terms (a prefix): their pages gathered in page order, by a
    // count per page rather than a sort, since a short prefix stands for
    // thousands of terms.
    struct Entry {
        uint32_t page;
        WordPages::Run run;
    };
    std::vector<Entry> entries;
    std::vector<uint32_t> starts(size_t(pageCount) + 1, 0);
    for (const uint32_t id : ids)
        for (postings::Cursor cursor(terms_[id].postings); cursor.Next();)
            if (!candidates || (*candidates)[cursor.Page()]) {
                entries.push_back({cursor.Page(), {cursor.Deltas(), cursor.Count()}});
                ++starts[cursor.Page() + 1];
            }
    for (uint32_t page = 0; page < pageCount; ++page)
        starts[page + 1] += starts[page];
    hits.runs.resize(entries.size());
    std::vector<uint32_t> fill(starts.begin(), starts.end() - 1);
    for (const Entry& entry : entries)
        hits.runs[fill[entry.page]++] = entry.run;
    for (uint32_t page = 0; page < pageCount; ++page) {
        if (starts[page] == starts[page + 1])
            continue;
        uint32_t count = 0;
        uint32_t first = std::numeric_limits<uint32_t>::max();
        for (uint32_t r = starts[page]; r < starts[page + 1]; ++r) {
            count += hits.runs[r].count;
            first = std::min(first, firstOf(hits.runs[r].deltas));
        }
        hits.Add(page, count, first);
        hits.runEnds.push_back(starts[page + 1]);
    }
    return hits;
}

std::vector<SearchIndex::Hit> SearchIndex::Find(const SearchQuery& query, const std::atomic_bool* cancelled,
                                                size_t snippets) const
{
    std::vector<Hit> hits;
    if (query.IsEmpty())
        return hits;
    std::shared_lock lock(mutex_);
    const uint32_t pageCount = uint32_t(pages_.size());
    if (pageCount == 0)
        return hits;

    std::vector<QueryWord> words;
    std::vector<std::vector<std::vector<uint32_t>>> partIds(query.parts.size());
    std::vector<std::vector<size_t>> wordsOfPart(query.parts.size());
    for (size_t part = 0; part < query.parts.size(); ++part) {
        const SearchQuery::Part& p = query.parts[part];
        for (size_t k = 0; k < p.words.size(); ++k) {
            QueryWord word;
            word.ids = TermsFor(p.words[k], p.prefix && k + 1 == p.words.size());
            if (word.ids.empty())
                return hits;
            word.part = part;
            word.indexInPart = k;
            partIds[part].push_back(word.ids);
            wordsOfPart[part].push_back(words.size());
            words.push_back(std::move(word));
        }
    }
    // The rarest word first: it narrows the pages the others are decoded for.
    auto pagesOf = [&](const QueryWord& word) {
        uint64_t n = 0;
        for (const uint32_t id : word.ids)
            n += terms_[id].pages;
        return n;
    };
    std::vector<size_t> order(words.size());
    for (size_t k = 0; k < order.size(); ++k)
        order[k] = k;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return pagesOf(words[a]) < pagesOf(words[b]); });

    std::vector<WordPages> decoded(words.size());
    std::vector<uint8_t> candidates;
    for (const size_t k : order) {
        if (cancelled && cancelled->load())
            return hits;
        decoded[k] = Decode(words[k].ids, candidates.empty() ? nullptr : &candidates, pageCount);
        std::vector<uint8_t> next(pageCount, 0);
        for (const uint32_t page : decoded[k].pages)
            next[page] = 1;
        candidates = std::move(next);
    }

    // How rare each part is, for weighing it: by its rarest word.
    std::vector<double> weight(query.parts.size(), 0);
    for (size_t part = 0; part < query.parts.size(); ++part) {
        uint64_t pages = std::numeric_limits<uint64_t>::max();
        for (const QueryWord& word : words)
            if (word.part == part)
                pages = std::min(pages, pagesOf(word));
        weight[part] = std::log(1.0 + (double(pageCount) - double(pages) + 0.5) / (double(pages) + 0.5));
    }
    std::vector<uint32_t> lengths(query.parts.size());
    for (size_t part = 0; part < query.parts.size(); ++part)
        lengths[part] = uint32_t(query.parts[part].words.size());
    uint32_t needed = 0;
    for (const uint32_t length : lengths)
        needed += length;
    for (std::vector<std::vector<uint32_t>>& ids : partIds)
        for (std::vector<uint32_t>& list : ids)
            std::sort(list.begin(), list.end());

    const double averageWords = std::max(1.0, double(totalWords_) / pageCount);
    std::vector<size_t> cursor(words.size(), 0);
    // Per page, reused: each word's positions, each part's occurrences.
    std::vector<std::vector<uint32_t>> positions(words.size());
    std::vector<std::vector<uint32_t>> occurrences(query.parts.size());
    std::vector<const std::vector<uint32_t>*> phrase;
    std::vector<uint32_t> partCounts(query.parts.size());
    const WordPages& lead = decoded[order[0]];
    for (size_t li = 0; li < lead.pages.size(); ++li) {
        if ((li & 255) == 0 && cancelled && cancelled->load())
            break;
        const uint32_t page = lead.pages[li];
        if (!candidates[page])
            continue;
        bool all = true;
        for (size_t k = 0; k < words.size() && all; ++k) {
            const WordPages& w = decoded[k];
            size_t& c = cursor[k];
            while (c < w.pages.size() && w.pages[c] < page)
                ++c;
            all = c < w.pages.size() && w.pages[c] == page;
        }
        if (!all)
            continue;
        Hit hit;
        hit.page = page;
        hit.firstPosition = std::numeric_limits<uint32_t>::max();
        const Page& info = pages_[page];
        const double lengthNorm = 1.2 * (0.25 + 0.75 * info.words / averageWords);
        for (size_t part = 0; part < query.parts.size() && all; ++part) {
            const std::vector<size_t>& partWords = wordsOfPart[part];
            uint32_t first = 0;
            if (partWords.size() == 1) {
                // A single word: its count and first place are in the postings.
                const size_t w = partWords[0];
                partCounts[part] = decoded[w].counts[cursor[w]];
                first = decoded[w].firsts[cursor[w]];
                occurrences[part].clear();
            } else {
                phrase.clear();
                for (const size_t w : partWords) {
                    decoded[w].Positions(cursor[w], positions[w]);
                    phrase.push_back(&positions[w]);
                }
                PhraseOccurrences(phrase, occurrences[part]);
                all = !occurrences[part].empty();
                if (!all)
                    break;
                partCounts[part] = uint32_t(occurrences[part].size());
                first = occurrences[part].front();
            }
            const double tf = double(partCounts[part]);
            hit.score += weight[part] * tf * 2.2 / (tf + lengthNorm);
            hit.count += int(partCounts[part]);
            if (first < hit.firstPosition) {
                hit.firstPosition = first;
                hit.firstWords = lengths[part];
            }
            const uint32_t inTitle = NamedAt(info.titleTerms, partIds[part]);
            if (inTitle != kNoTerm) {
                ++hit.titleParts;
                hit.titleStart = std::min(hit.titleStart, inTitle);
            }
            if (inTitle != kNoTerm || NamedAt(info.headingTerms, partIds[part]) != kNoTerm)
                ++hit.namedParts;
        }
        if (!all || (query.titlesOnly && size_t(hit.titleParts) < query.parts.size()))
            continue;
        if (query.parts.size() > 1) {
            size_t total = 0;
            for (const uint32_t count : partCounts)
                total += count;
            uint32_t span = std::numeric_limits<uint32_t>::max();
            if (total <= kMostOccurrencesForSpan) {
                for (size_t part = 0; part < query.parts.size(); ++part)
                    if (wordsOfPart[part].size() == 1) {
                        const size_t w = wordsOfPart[part][0];
                        decoded[w].Positions(cursor[w], occurrences[part]);
                    }
                span = SmallestSpan(occurrences, lengths);
            }
            hit.score += 2.0 / (1.0 + double(span - std::min(span, needed)) / 4.0);
        }
        hit.path = info.path;
        hit.order = info.order;
        hit.title = info.title;
        hit.location = info.location;
        hits.push_back(std::move(hit));
    }
    std::sort(hits.begin(), hits.end(), Ranks);
    for (size_t k = 0; k < hits.size() && k < snippets; ++k) {
        if (cancelled && cancelled->load())
            break;
        CutSnippet(hits[k]);
    }
    return hits;
}

bool SearchIndex::Ranks(const Hit& a, const Hit& b)
{
    if (a.namedParts != b.namedParts)
        return a.namedParts > b.namedParts;
    if (a.titleParts != b.titleParts)
        return a.titleParts > b.titleParts;
    if (a.titleStart != b.titleStart)
        return a.titleStart < b.titleStart;
    if (a.score != b.score)
        return a.score > b.score;
    return a.order < b.order;
}

} // namespace folivo::reader
