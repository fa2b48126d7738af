#pragma once

#include "reading/PageText.h"

#include <QLocale>
#include <QString>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace folivo::reader {

// The book's keyword index, as help readers keep one: every page title,
// every top heading (h1 to h3) and every word a page names in
// <meta name="keywords">, in alphabetical order, each with the places that
// carry it. Filled page by page from the same reading as the search index
// (IndexScheduler), from several threads at once.
class KeywordIndex {
public:
    struct Place {
        std::string path; // book path of the page
        std::string fragment; // the heading's id; empty: the page's top
        QString pageTitle; // the page's title, or its file name when it has none
        uint32_t order = 0; // the page's place in the book
    };
    struct Keyword {
        QString text; // as the first page to carry it writes it
        QString folded; // folded as the search folds words (FoldWord), for filtering
        std::vector<Place> places; // one per page, in book order
    };
    using Keywords = std::vector<Keyword>;

    // Sorted by the collation of `locale` (the C locale's code point order
    // is no reader's alphabet: it sorts as English).
    explicit KeywordIndex(const QLocale& locale = QLocale::system());

    // Adds a page's title, top headings and keywords. Safe from any thread.
    void AddPage(const std::string& path, uint32_t order, const PageText& page);

    // The keywords so far in alphabetical order (the locale's collation,
    // letter case aside); sorted once after every change, so
    // asking again costs nothing. Once nothing comes in while it sorts, the
    // sorted list is the only one the index keeps.
    std::shared_ptr<const Keywords> Sorted();
    size_t Count() const;

    // The keywords of a sorted list that hold the typed text (letter case
    // and accents aside), as indices into it: those that begin with it first, then those
    // with a word that begins with it, then the others, each group in
    // alphabetical order. An empty text keeps every keyword.
    static std::vector<uint32_t> Filter(const Keywords& sorted, const QString& typed);

private:
    void Add(const QString& text, const Place& place);

    QLocale locale_;
    mutable std::mutex mutex_;
    std::unordered_map<QString, size_t> byFolded_; // into keywords_, or into *sorted_ while parked_
    Keywords keywords_; // in the order they came (empty while parked_)
    bool parked_ = false; // the sorted list holds them all, and nothing came since
    uint64_t version_ = 0; // counts the changes
    std::shared_ptr<const Keywords> sorted_;
    uint64_t sortedVersion_ = 0;
};

} // namespace folivo::reader
