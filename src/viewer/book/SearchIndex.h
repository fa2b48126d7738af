#pragma once

#include "io/Stream.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <string>
#include <vector>

namespace folivo::reader {

class ReaderBook;

// Full-text search over the pages a book marks for it. Each page's visible
// text is read once, in its own encoding, and kept in memory (never on disk);
// matching ignores letter case in every script (Unicode case folding).
class SearchIndex {
public:
    struct Hit {
        std::string path;   // book path of the page
        QString title;      // the page's title, or its path when it has none
        int count = 0;      // occurrences of all search words together
        QString snippet;    // a little text around the first occurrence
    };

    // Reads every searchable text page of the book; stops early, with the
    // pages read so far, once `cancelled` turns true. Pages that cannot be
    // decoded are left out.
    static SearchIndex Build(const ReaderBook& book, const std::atomic_bool* cancelled = nullptr,
                             const std::string& fallbackCharset = "windows-1252");

    // Adds one page from its decoded bytes (HTML pages by their text, other
    // text files as they are).
    void AddPage(const std::string& path, ByteView bytes, const std::string& fallbackCharset = "windows-1252");

    // The pages holding every word of the query, most occurrences first
    // (book order among equals); an empty query finds nothing.
    std::vector<Hit> Find(const QString& query) const;
    // The words of a query, as the page view highlights them.
    static QStringList QueryWords(const QString& query);

    size_t PageCount() const { return pages_.size(); }

private:
    struct Page {
        std::string path;
        QString title;
        QString text;
        QString folded; // case-folded text, the same length as text when folding keeps lengths
    };
    std::vector<Page> pages_;
};

} // namespace folivo::reader
