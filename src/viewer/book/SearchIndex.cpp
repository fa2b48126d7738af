/*
 * Builds an in-memory full-text index of a book and answers queries from it. Build walks the
 * book's entries and hands each readable text page to AddPage, which stores the text twice: as
 * shown and case-folded. Find looks for the folded query words in the folded text and cuts its
 * snippets from the shown one, so the two must stay in step. Pages keep the order in which they
 * were added.
 */
#include "book/SearchIndex.h"

#include "book/MimeTypes.h"
#include "book/PageText.h"
#include "book/ReaderBook.h"

#include <algorithm>

namespace folivo::reader {

namespace {

constexpr qsizetype kSnippetBefore = 40;
constexpr qsizetype kSnippetAfter = 80;

QString Snippet(const QString& text, qsizetype at, qsizetype length)
{
    // Clamped to the text: a 5-character hit at 100 in a text of 300 takes 60 to 185 and gets an
    // ellipsis at both ends, while a hit at 10 starts at 0 without one.
    const qsizetype from = std::max<qsizetype>(0, at - kSnippetBefore);
    const qsizetype to = std::min<qsizetype>(text.size(), at + length + kSnippetAfter);
    QString out = text.mid(from, to - from).trimmed();
    if (from > 0)
        out.prepend(QStringLiteral("\u2026"));
    if (to < text.size())
        out.append(QStringLiteral("\u2026"));
    return out;
}

} // namespace

SearchIndex SearchIndex::Build(const ReaderBook& book, const std::atomic_bool* cancelled,
                               const std::string& fallbackCharset)
{
    SearchIndex index;
    for (const TResIdxEntry& entry : book.Entries()) {
        // Checked between entries, so a page in progress is completed. The caller then gets an
        // index of the pages done so far and must look at the flag itself to know it is partial.
        if (cancelled && cancelled->load())
            break;
        if (!ReaderBook::IsSearchable(entry) || !IsTextType(MimeTypeForPath(entry.EntryName)))
            continue;
        // A duplicate name is unreachable; the first entry of a name is the page.
        if (book.Find(entry.EntryName) != &entry)
            continue;
        ReaderBook::Page page = book.ReadEntry(entry);
        // A page that cannot be read is left out and the build goes on.
        if (page.status == ReaderBook::Status::Ok)
            index.AddPage(entry.EntryName, page.data, fallbackCharset);
    }
    return index;
}

void SearchIndex::AddPage(const std::string& path, ByteView bytes, const std::string& fallbackCharset)
{
    Page page;
    page.path = path;
    const QString decoded = DecodePageText(bytes, PageCharset(bytes, fallbackCharset));
    if (IsHtmlType(MimeTypeForPath(path))) {
        PageText text = ExtractPageText(decoded);
        page.title = std::move(text.title);
        page.text = std::move(text.text);
    } else {
        page.text = decoded.simplified();
    }
    // With no title the file name stands in, after either kind of slash: "docs\intro.txt" becomes
    // "intro.txt".
    if (page.title.isEmpty()) {
        const size_t cut = path.find_last_of("\\/");
        page.title = QString::fromStdString(cut == std::string::npos ? path : path.substr(cut + 1));
    }
    // Folded once here, so that a query need not fold every page again.
    page.folded = page.text.toCaseFolded();
    pages_.push_back(std::move(page));
}

QStringList SearchIndex::QueryWords(const QString& query)
{
    QStringList words = query.simplified().split(u' ', Qt::SkipEmptyParts);
    words.removeDuplicates();
    return words;
}

std::vector<SearchIndex::Hit> SearchIndex::Find(const QString& query) const
{
    QStringList words = QueryWords(query);
    for (QString& word : words)
        word = word.toCaseFolded();
    std::vector<Hit> hits;
    if (words.isEmpty())
        return hits;
    // A page is a hit only if every word occurs in it, anywhere and in any order. Words match
    // inside longer ones: "car" is found in "scar".
    for (const Page& page : pages_) {
        int count = 0;
        qsizetype first = -1;
        qsizetype firstLength = 0;
        bool all = true;
        for (const QString& word : words) {
            int wordCount = 0;
            // Going on behind each match counts without overlap: "aa" occurs twice in "aaaa".
            // QueryWords drops empty parts, so each step moves ahead.
            for (qsizetype at = page.folded.indexOf(word); at >= 0; at = page.folded.indexOf(word, at + word.size())) {
                // Keeps the earliest match of any word, with that word's length, as the place for
                // the snippet.
                if (first < 0 || at < first) {
                    first = at;
                    firstLength = word.size();
                }
                ++wordCount;
            }
            if (wordCount == 0) {
                all = false;
                break;
            }
            count += wordCount;
        }
        if (!all)
            continue;
        // Folding can change a text's length in a few scripts; the snippet is then cut from the folded text.
        const QString& source = page.folded.size() == page.text.size() ? page.text : page.folded;
        hits.push_back({page.path, page.title, count, Snippet(source, first, firstLength)});
    }
    // Most matches first; the stable sort leaves pages with equal counts in index order.
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.count > b.count; });
    return hits;
}

} // namespace folivo::reader
