#pragma once

#include <QSettings>
#include <QString>

#include <string>
#include <vector>

namespace folivo::reader {

struct Bookmark {
    std::string path; // book path of the page
    QString title;
    std::string anchor {}; // the place on the page (an element's id or name); empty: its top
    bool operator==(const Bookmark&) const = default;
};

// The name a new bookmark gets: the heading of the section in view (its
// text with a trailing permalink sign dropped), the page's title when the
// page has no heading above the place, the page's path when it has neither.
QString BookmarkName(const QString& heading, const QString& pageTitle, const std::string& path);

// The bookmarks a reader keeps for one book, by the book's eBook ID, in the
// reader's settings. Every change is written at once.
class BookmarkStore {
public:
    BookmarkStore(QSettings& settings, const std::string& bookId);

    const std::vector<Bookmark>& Items() const { return items_; }
    // Adds a bookmark at the end; false (nothing changes) when that place is already marked.
    bool Add(const Bookmark& bookmark);
    void Remove(size_t index);
    // Names a bookmark anew; false (nothing changes) for a blank name or no such bookmark.
    bool Rename(size_t index, const QString& name);

    // The settings group of a book: its ID reduced to letters, digits and '-'.
    static QString GroupFor(const std::string& bookId);

private:
    void Save();

    QSettings& settings_;
    QString group_;
    std::vector<Bookmark> items_;
};

} // namespace folivo::reader
