#include "reading/SearchIndex.h"

#include "reading/KeywordIndex.h"
#include "reading/MimeTypes.h"
#include "reading/PageText.h"
#include "reading/ThreadTime.h"
#include "container/Compress.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>

namespace folivo::reader {

namespace {

constexpr qsizetype kSnippetLead = 30; // at most this much text before the hit
constexpr qsizetype kSnippetTail = 160; // and this much after it
constexpr int kTextLevel = 1; // compression level code of the kept text: fastest
constexpr size_t kMostOccurrencesForSpan = 4000;
// Ends each heading among a page's heading terms: no part runs across it.
constexpr uint32_t kNoTerm = std::numeric_limits<uint32_t>::max();

void PutVarint(std::vector<uint8_t>& out, uint32_t value)
{
    while (value >= 0x80) {
        out.push_back(uint8_t(value | 0x80));
        value >>= 7;
    }
    out.push_back(uint8_t(value));
}

uint32_t GetVarint(const uint8_t*& p)
{
    uint32_t value = 0;
    int shift = 0;
    while (*p & 0x80) {
        value |= uint32_t(*p++ & 0x7F) << shift;
        shift += 7;
    }
    value |= uint32_t(*p++) << shift;
    return value;
}

std::string FileName(const std::string& path)
{
    const size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

} // namespace

struct SearchIndex::PageWords {
    std::unordered_map<std::u16string, std::vector<uint32_t>, Hash, Equal> positions;
    std::vector<std::u16string> title;
    std::vector<std::vector<std::u16string>> headings;
    uint32_t count = 0;
    // Each word's count and positions as they go into its postings, encoded
    // before the index is locked: `encoded` from `ends[k - 1]` to `ends[k]`
    // is the k-th word of `positions`.
    std::vector<uint8_t> encoded;
    std::vector<size_t> ends;

    void Encode()
    {
        ends.reserve(positions.size());
        for (const auto& [word, at] : positions) {
            PutVarint(encoded, uint32_t(at.size()));
            uint32_t last = 0;
            for (const uint32_t position : at) {
                PutVarint(encoded, position - last);
                last = position;
            }
            ends.push_back(encoded.size());
        }
    }
};

struct SearchIndex::WordHits {
    std::vector<uint32_t> pages; // ascending
    std::vector<uint32_t> offsets; // pages.size() + 1 offsets into positions
    std::vector<uint32_t> positions; // ascending within a page
};

SearchIndex::SearchIndex() = default;
SearchIndex::~SearchIndex() = default;

void SearchIndex::AddPage(const std::string& path, ByteView bytes, const std::string& fallbackCharset, uint32_t order,
                          KeywordIndex* keywords)
{
    Page page;
    page.path = path;
    page.order = order == std::numeric_limits<uint32_t>::max() ? nextOrder_++ : order;
    QString text;
    QStringList headings;
    {
        Timer timer(stats_.textNs);
        const QString decoded = DecodePageText(bytes, PageCharset(bytes, fallbackCharset));
        if (IsHtmlType(MimeTypeForPath(path))) {
            PageText extracted = ExtractPageText(decoded);
            if (keywords)
                keywords->AddPage(path, page.order, extracted);
            page.title = std::move(extracted.title);
            text = std::move(extracted.text);
            headings = std::move(extracted.headings);
        } else {
            text = decoded.simplified();
        }
    }
    const std::string name = FileName(path);
    if (page.title.isEmpty())
        page.title = QString::fromStdString(name);
    std::string location = path;
    std::replace(location.begin(), location.end(), '\\', '/');
    page.location = QString::fromStdString(location);

    PageWords words;
    {
        Timer timer(stats_.wordsNs);
        std::u16string folded;
        auto fold = [&](QStringView word) -> std::u16string_view {
            folded.resize(size_t(word.size()));
            for (qsizetype k = 0; k < word.size(); ++k) {
                const char16_t c = word[k].unicode();
                if (c >= 0x80) {
                    const QString full = FoldWord(word);
                    folded.assign(reinterpret_cast<const char16_t*>(full.utf16()), size_t(full.size()));
                    return folded;
                }
                folded[size_t(k)] = (c >= 'A' && c <= 'Z') ? char16_t(c + 32) : c;
            }
            return folded;
        };
        const QStringView view(text);
        ForEachWord(view, [&](qsizetype start, qsizetype length) {
            const std::u16string_view key = fold(view.mid(start, length));
            auto found = words.positions.find(key);
            if (found == words.positions.end())
                found = words.positions.emplace(std::u16string(key), std::vector<uint32_t>()).first;
            found->second.push_back(words.count++);
        });
        const QStringView title(page.title);
        ForEachWord(title, [&](qsizetype start, qsizetype length) {
            words.title.emplace_back(fold(title.mid(start, length)));
        });
        for (const QString& heading : headings) {
            std::vector<std::u16string>& terms = words.headings.emplace_back();
            const QStringView view(heading);
            ForEachWord(view,
                        [&](qsizetype start, qsizetype length) { terms.emplace_back(fold(view.mid(start, length))); });
            if (terms.empty())
                words.headings.pop_back();
        }
    }
    {
        Timer timer(stats_.storeNs);
        const QByteArray utf8 = text.toUtf8();
        const Bytes compressed = CompressBytes(
            ByteView(reinterpret_cast<const uint8_t*>(utf8.constData()), size_t(utf8.size())), kTextLevel);
        // Kept at its exact size: the compressor's buffer holds the worst
        // case, about the text's whole length, three times what it needs.
        page.text.assign(compressed.begin(), compressed.end());
    }
    Timer timer(stats_.mergeNs);
    words.Encode();
    Merge(words, std::move(page));
}

uint32_t SearchIndex::TermId(std::u16string_view word)
{
    auto found = termIds_.find(word);
    if (found != termIds_.end())
        return found->second;
    const uint32_t id = uint32_t(terms_.size());
    found = termIds_.emplace(std::u16string(word), id).first;
    termWords_.push_back(found->first);
    terms_.emplace_back();
    return id;
}

void SearchIndex::Merge(PageWords& words, Page page)
{
    std::unique_lock lock(mutex_);
    const uint32_t id = uint32_t(pages_.size());
    page.words = words.count;
    for (const std::u16string& word : words.title)
        page.titleTerms.push_back(TermId(word));
    for (const std::vector<std::u16string>& heading : words.headings) {
        for (const std::u16string& word : heading)
            page.headingTerms.push_back(TermId(word));
        page.headingTerms.push_back(kNoTerm);
    }
    size_t k = 0;
    size_t from = 0;
    for (const auto& entry : words.positions) {
        Term& term = terms_[TermId(entry.first)];
        const size_t to = words.ends[k++];
        // Grown by a quarter, not doubled: the postings are most of the
        // index, and a doubled vector is on average a third empty.
        std::vector<uint8_t>& postings = term.postings;
        const size_t needed = postings.size() + 5 + (to - from);
        if (needed > postings.capacity())
            postings.reserve(std::max(needed, postings.size() + postings.size() / 4 + 8));
        PutVarint(postings, term.lastPage == std::numeric_limits<uint32_t>::max() ? id : id - term.lastPage);
        postings.insert(postings.end(), words.encoded.begin() + ptrdiff_t(from), words.encoded.begin() + ptrdiff_t(to));
        from = to;
        term.lastPage = id;
        ++term.pages;
    }
    totalWords_ += words.count;
    pages_.push_back(std::move(page));
}

size_t SearchIndex::PageCount() const
{
    std::shared_lock lock(mutex_);
    return pages_.size();
}

size_t SearchIndex::MemoryBytes() const
{
    std::shared_lock lock(mutex_);
    size_t bytes = terms_.capacity() * sizeof(Term) + termWords_.capacity() * sizeof(std::u16string_view);
    for (const Term& term : terms_)
        bytes += term.postings.capacity();
    for (const auto& [word, id] : termIds_)
        bytes += sizeof(word) + word.capacity() * sizeof(char16_t) + 32;
    for (const Page& page : pages_)
        bytes += sizeof(Page) + page.path.capacity() + size_t(page.title.capacity() + page.location.capacity()) * 2 +
                 (page.titleTerms.capacity() + page.headingTerms.capacity()) * 4 + page.text.capacity();
    return bytes;
}

std::vector<uint32_t> SearchIndex::TermsFor(const QString& word, bool prefix) const
{
    const std::u16string_view key(reinterpret_cast<const char16_t*>(word.utf16()), size_t(word.size()));
    std::vector<uint32_t> ids;
    if (!prefix) {
        const auto found = termIds_.find(key);
        if (found != termIds_.end())
            ids.push_back(found->second);
        return ids;
    }
    for (uint32_t id = 0; id < termWords_.size(); ++id)
        if (termWords_[id].starts_with(key))
            ids.push_back(id);
    return ids;
}

SearchIndex::WordHits SearchIndex::Decode(const std::vector<uint32_t>& ids,
                                          const std::vector<uint8_t>* candidates) const
{
    WordHits hits;
    if (ids.size() == 1) {
        const std::vector<uint8_t>& bytes = terms_[ids[0]].postings;
        const uint8_t* p = bytes.data();
        const uint8_t* const end = p + bytes.size();
        uint32_t page = 0;
        bool first = true;
        while (p < end) {
            page = first ? GetVarint(p) : page + GetVarint(p);
            first = false;
            const uint32_t count = GetVarint(p);
            const bool keep = !candidates || (*candidates)[page];
            if (keep) {
                hits.pages.push_back(page);
                hits.offsets.push_back(uint32_t(hits.positions.size()));
            }
            uint32_t position = 0;
            for (uint32_t k = 0; k < count; ++k) {
                position += GetVarint(p);
                if (keep)
                    hits.positions.push_back(position);
            }
        }
        hits.offsets.push_back(uint32_t(hits.positions.size()));
        return hits;
    }
    // Several words (a prefix): their occurrences together, page by page.
    std::vector<std::pair<uint32_t, uint32_t>> all;
    for (const uint32_t id : ids) {
        WordHits one = Decode({id}, candidates);
        for (size_t k = 0; k < one.pages.size(); ++k)
            for (uint32_t at = one.offsets[k]; at < one.offsets[k + 1]; ++at)
                all.emplace_back(one.pages[k], one.positions[at]);
    }
    std::sort(all.begin(), all.end());
    for (const auto& [page, position] : all) {
        if (hits.pages.empty() || hits.pages.back() != page) {
            hits.pages.push_back(page);
            hits.offsets.push_back(uint32_t(hits.positions.size()));
        }
        hits.positions.push_back(position);
    }
    hits.offsets.push_back(uint32_t(hits.positions.size()));
    return hits;
}

namespace {

// The words of a query, each with the terms it stands for.
struct QueryWord {
    std::vector<uint32_t> ids;
    size_t part = 0;
    size_t indexInPart = 0;
};

// Positions where a part starts on a page: for a phrase, where its words
// follow one another.
std::vector<uint32_t> PartOccurrences(const std::vector<std::pair<const uint32_t*, const uint32_t*>>& words)
{
    std::vector<uint32_t> out;
    const auto [begin, end] = words[0];
    for (const uint32_t* at = begin; at != end; ++at) {
        bool all = true;
        for (size_t k = 1; k < words.size() && all; ++k)
            all = std::binary_search(words[k].first, words[k].second, *at + uint32_t(k));
        if (all)
            out.push_back(*at);
    }
    return out;
}

// The fewest words a stretch of text needs to hold one occurrence of each part.
uint32_t SmallestSpan(const std::vector<std::vector<uint32_t>>& occurrences, const std::vector<uint32_t>& lengths)
{
    std::vector<std::pair<uint32_t, size_t>> all;
    size_t total = 0;
    for (const std::vector<uint32_t>& list : occurrences)
        total += list.size();
    // Pages that hold the words thousands of times (indexes) are not worth the quadratic walk.
    if (total > kMostOccurrencesForSpan)
        return std::numeric_limits<uint32_t>::max();
    for (size_t part = 0; part < occurrences.size(); ++part)
        for (const uint32_t at : occurrences[part])
            all.emplace_back(at, part);
    std::sort(all.begin(), all.end());
    std::vector<int> inWindow(occurrences.size(), 0);
    size_t covered = 0;
    uint32_t best = std::numeric_limits<uint32_t>::max();
    size_t left = 0;
    for (size_t right = 0; right < all.size(); ++right) {
        if (inWindow[all[right].second]++ == 0)
            ++covered;
        while (covered == occurrences.size()) {
            uint32_t end = 0;
            for (size_t k = left; k <= right; ++k)
                end = std::max(end, all[k].first + lengths[all[k].second]);
            best = std::min(best, end - all[left].first);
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
    for (size_t start = 0; start + partIds.size() <= terms.size(); ++start) {
        bool all = true;
        for (size_t k = 0; k < partIds.size() && all; ++k)
            all = std::binary_search(partIds[k].begin(), partIds[k].end(), terms[start + k]);
        if (all)
            return uint32_t(start);
    }
    return kNoTerm;
}

} // namespace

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

    std::vector<WordHits> decoded(words.size());
    std::vector<uint8_t> candidates;
    for (const size_t k : order) {
        if (cancelled && cancelled->load())
            return hits;
        decoded[k] = Decode(words[k].ids, candidates.empty() ? nullptr : &candidates);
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
    for (std::vector<std::vector<uint32_t>>& ids : partIds)
        for (std::vector<uint32_t>& list : ids)
            std::sort(list.begin(), list.end());

    const double averageWords = std::max(1.0, double(totalWords_) / pageCount);
    std::vector<size_t> cursor(words.size(), 0);
    const WordHits& lead = decoded[order[0]];
    for (size_t li = 0; li < lead.pages.size(); ++li) {
        if ((li & 255) == 0 && cancelled && cancelled->load())
            break;
        const uint32_t page = lead.pages[li];
        if (!candidates[page])
            continue;
        std::vector<std::vector<std::pair<const uint32_t*, const uint32_t*>>> partWords(query.parts.size());
        bool all = true;
        for (size_t k = 0; k < words.size() && all; ++k) {
            const WordHits& w = decoded[k];
            size_t& c = cursor[k];
            while (c < w.pages.size() && w.pages[c] < page)
                ++c;
            all = c < w.pages.size() && w.pages[c] == page;
            if (all) {
                auto& slot = partWords[words[k].part];
                slot.resize(std::max(slot.size(), words[k].indexInPart + 1));
                slot[words[k].indexInPart] = {w.positions.data() + w.offsets[c], w.positions.data() + w.offsets[c + 1]};
            }
        }
        if (!all)
            continue;
        std::vector<std::vector<uint32_t>> occurrences(query.parts.size());
        Hit hit;
        hit.page = page;
        hit.firstPosition = std::numeric_limits<uint32_t>::max();
        const Page& info = pages_[page];
        const double lengthNorm = 1.2 * (0.25 + 0.75 * info.words / averageWords);
        for (size_t part = 0; part < query.parts.size() && all; ++part) {
            occurrences[part] = PartOccurrences(partWords[part]);
            all = !occurrences[part].empty();
            if (!all)
                break;
            const double tf = double(occurrences[part].size());
            hit.score += weight[part] * tf * 2.2 / (tf + lengthNorm);
            hit.count += int(occurrences[part].size());
            if (occurrences[part].front() < hit.firstPosition) {
                hit.firstPosition = occurrences[part].front();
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
        if (occurrences.size() > 1) {
            uint32_t needed = 0;
            for (const uint32_t length : lengths)
                needed += length;
            const uint32_t span = SmallestSpan(occurrences, lengths);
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

bool SearchIndex::FillSnippet(Hit& hit, bool wait) const
{
    std::shared_lock lock(mutex_, std::defer_lock);
    if (wait)
        lock.lock();
    else if (!lock.try_lock())
        return false;
    if (hit.page < pages_.size() && pages_[hit.page].path == hit.path)
        CutSnippet(hit);
    return true;
}

void SearchIndex::CutSnippet(Hit& hit) const
{
    if (hit.snippetHitStart >= 0)
        return;
    const Page& page = pages_[hit.page];
    QString text;
    try {
        const Bytes utf8 = DecompressBytes(page.text);
        text = QString::fromUtf8(reinterpret_cast<const char*>(utf8.data()), qsizetype(utf8.size()));
    } catch (const std::exception&) {
        return;
    }
    // The words up to the end of the hit, and no further: a page can be huge.
    std::vector<WordSpan> spans;
    const uint32_t last = hit.firstPosition + std::max<uint32_t>(hit.firstWords, 1) - 1;
    ForEachWord(text, [&](qsizetype start, qsizetype length) {
        spans.push_back({start, length});
        return spans.size() <= last;
    });
    if (hit.firstPosition >= spans.size())
        return;
    const qsizetype hitStart = spans[hit.firstPosition].start;
    const WordSpan& lastWord = spans[std::min<size_t>(spans.size() - 1, last)];
    const qsizetype hitEnd = lastWord.start + lastWord.length;
    // Start at a word a little before the hit, never inside the hit.
    qsizetype from = hitStart;
    for (uint32_t k = hit.firstPosition; k > 0; --k) {
        const WordSpan& before = spans[k - 1];
        if (hitStart - before.start > kSnippetLead)
            break;
        from = before.start;
    }
    // End after the hit at a blank, never inside a word.
    qsizetype to = std::min<qsizetype>(text.size(), hitEnd + kSnippetTail);
    if (to < text.size()) {
        const qsizetype blank = text.lastIndexOf(u' ', to);
        if (blank > hitEnd)
            to = blank;
    }
    QString snippet;
    if (from > 0)
        snippet = QStringLiteral("\u2026");
    hit.snippetHitStart = snippet.size() + (hitStart - from);
    hit.snippetHitLength = hitEnd - hitStart;
    snippet += QStringView(text).mid(from, to - from);
    if (to < text.size())
        snippet += QStringLiteral("\u2026");
    hit.snippet = std::move(snippet);
}

} // namespace folivo::reader
