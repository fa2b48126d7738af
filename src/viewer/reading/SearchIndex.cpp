/*
 * Builds and reads an in-memory full-text index of a book's pages. AddPage decodes a page, cuts
 * its text into folded words numbered from 0, compresses the text and hands the results to Merge,
 * which appends them to the shared tables under the exclusive lock. Each distinct word has a term
 * id that indexes both terms_ and termWords_, and its postings hold the pages and positions where
 * it stands. A snippet is cut by unpacking the kept text and counting its words again up to the
 * hit, so indexing and cutting must split words in the same way.
 */
#include "reading/SearchIndex.h"

#include "reading/KeywordIndex.h"
#include "reading/MimeTypes.h"
#include "reading/PageText.h"
#include "reading/SearchIndexPostings.h"
#include "reading/ThreadTime.h"
#include "container/Compress.h"

#include <algorithm>
#include <chrono>
#include <mutex>

namespace folivo::reader {

namespace {

constexpr qsizetype kSnippetLead = 30; // at most this much text before the hit
constexpr qsizetype kSnippetTail = 160; // and this much after it
constexpr int kTextLevel = 1; // compression level code of the kept text: fastest

std::string FileName(const std::string& path)
{
    const size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

} // namespace

// What one page yields before it joins the index. `count` numbers the words of the text, and these
// numbers are the positions; title and heading words are kept in order but get no positions here.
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

    // Merge walks `positions` a second time and pairs its words with `ends` by order alone, so the
    // map must not change after this call.
    void Encode()
    {
        ends.reserve(positions.size());
        for (const auto& [word, at] : positions) {
            postings::PutPage(encoded, at);
            ends.push_back(encoded.size());
        }
    }
};

SearchIndex::SearchIndex() = default;
SearchIndex::~SearchIndex() = default;

void SearchIndex::AddPage(const std::string& path, ByteView bytes, const std::string& fallbackCharset, uint32_t order,
                          KeywordIndex* keywords)
{
    Page page;
    page.path = path;
    // The largest uint32_t means "no order given" and takes the next running number.
    page.order = order == std::numeric_limits<uint32_t>::max() ? nextOrder_++ : order;
    QString text;
    QStringList headings;
    {
        Timer timer(stats_.textNs);
        const QString decoded = DecodePageText(bytes, PageCharset(bytes, fallbackCharset));
        if (IsHtmlType(MimeTypeForPath(path))) {
            PageText extracted = ExtractPageText(decoded);
            // Has to run before the moves below, which empty `extracted`.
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
        // Returns a view of the shared buffer `folded`, valid until the next call, so callers copy
        // what they keep. ASCII words are lower-cased here ("Tree" gives "tree"); the first
        // character from 0x80 on sends the whole word through FoldWord, whose result may differ in
        // length.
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
            // "the cat the" gives "the" the positions 0 and 2, "cat" the position 1, and a count
            // of 3.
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

// Returns the id of a word, adding the word when it is new. It may change the shared tables, so
// mutex_ must be held exclusively, as Merge does.
uint32_t SearchIndex::TermId(std::u16string_view word)
{
    auto found = termIds_.find(word);
    if (found != termIds_.end())
        return found->second;
    const uint32_t id = uint32_t(terms_.size());
    found = termIds_.emplace(std::u16string(word), id).first;
    // The view refers to the key inside termIds_, not to the caller's word, so that key must stay
    // in place while the map grows.
    termWords_.push_back(found->first);
    terms_.emplace_back();
    return id;
}

void SearchIndex::Merge(PageWords& words, Page page)
{
    std::unique_lock lock(mutex_);
    // A page's id is its index in pages_. It holds only because the lock is kept until the
    // push_back at the end.
    const uint32_t id = uint32_t(pages_.size());
    page.words = words.count;
    for (const std::u16string& word : words.title)
        page.titleTerms.push_back(TermId(word));
    for (const std::vector<std::u16string>& heading : words.headings) {
        for (const std::u16string& word : heading)
            page.headingTerms.push_back(TermId(word));
        // The marker closes each heading, so that the last word of one and the first of the next
        // do not look like neighbours.
        page.headingTerms.push_back(postings::kNoTerm);
    }
    size_t k = 0;
    size_t from = 0;
    for (const auto& entry : words.positions) {
        Term& term = terms_[TermId(entry.first)];
        const size_t to = words.ends[k++];
        // Grown by a quarter, not doubled: the postings are most of the
        // index, and a doubled vector is on average a third empty.
        std::vector<uint8_t>& postings = term.postings;
        // A 32-bit varint takes at most 5 bytes. With 400 bytes held and 20 to add, 425 are
        // needed; if they do not fit, room for 508 is reserved.
        const size_t needed = postings.size() + 5 + (to - from);
        if (needed > postings.capacity())
            postings.reserve(std::max(needed, postings.size() + postings.size() / 4 + 8));
        // Pages are stored as gaps to keep the numbers small: a word on pages 3, 7 and 8 stores 3,
        // 4 and 1. Ids rise with each merge, so a gap cannot be negative.
        postings::PutVarint(postings, term.lastPage == std::numeric_limits<uint32_t>::max() ? id : id - term.lastPage);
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
    // Capacities are summed rather than sizes, because spare room takes memory too.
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

// A whole word is one hash lookup; a prefix compares every known term. `word` must be folded like
// the stored keys. No lock is taken here, so the caller must hold mutex_, at least shared.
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

// False means only that `wait` was off and the lock could not be had at once, so the caller may
// ask again. True does not promise a snippet: the hit may not match a page, or its text may not
// unpack.
bool SearchIndex::FillSnippet(Hit& hit, bool wait) const
{
    std::shared_lock lock(mutex_, std::defer_lock);
    if (wait)
        lock.lock();
    else if (!lock.try_lock())
        return false;
    // The path is compared as well, since a page number alone could name a different page from the
    // one the hit was made for.
    if (hit.page < pages_.size() && pages_[hit.page].path == hit.path)
        CutSnippet(hit);
    return true;
}

void SearchIndex::CutSnippet(Hit& hit) const
{
    // The start is set only once a snippet has been cut, so a hit that has one is not unpacked
    // again.
    if (hit.snippetHitStart >= 0)
        return;
    const Page& page = pages_[hit.page];
    QString text;
    try {
        const Bytes utf8 = DecompressBytes(page.text);
        text = QString::fromUtf8(reinterpret_cast<const char*>(utf8.data()), qsizetype(utf8.size()));
    } catch (const std::exception&) {
        // The hit stays usable, just without a snippet.
        return;
    }
    // The words up to the end of the hit, and no further: a page can be huge.
    std::vector<WordSpan> spans;
    // A hit at position 10 with 3 words ends at word 12, so 13 words are collected. A length of 0
    // counts as one word.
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
    // With the hit at 100 and earlier words at 95, 80 and 68, the snippet starts at 80, since 68
    // is more than 30 away.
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
        // A blank at or before the hit's end would cut the hit off. Text without a later blank is
        // cut at the tail limit instead.
        if (blank > hitEnd)
            to = blank;
    }
    QString snippet;
    if (from > 0)
        snippet = QStringLiteral("\u2026");
    // The offset counts within the snippet, ellipsis included: a hit at 100 in a snippet from 80
    // starts at 21.
    hit.snippetHitStart = snippet.size() + (hitStart - from);
    hit.snippetHitLength = hitEnd - hitStart;
    snippet += QStringView(text).mid(from, to - from);
    if (to < text.size())
        snippet += QStringLiteral("\u2026");
    hit.snippet = std::move(snippet);
}

} // namespace folivo::reader
