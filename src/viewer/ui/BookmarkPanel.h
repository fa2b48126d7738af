#pragma once

#include "reading/Bookmarks.h"

#include <QWidget>

#include <string>

class QListWidget;
class QToolButton;

namespace folivo::reader {

class ReaderTexts;

// The reader's bookmarks for this book: add the place shown, open, rename or remove one.
class BookmarkPanel final : public QWidget {
    Q_OBJECT
public:
    BookmarkPanel(QSettings& settings, const std::string& bookId, const ReaderTexts& texts, QWidget* parent = nullptr);

    // Marks a place; false when it is marked already.
    bool AddBookmark(const Bookmark& bookmark);
    const BookmarkStore& Store() const { return store_; }
    QListWidget* List() const { return list_; }

signals:
    void pageRequested(const Bookmark& bookmark);
    void addCurrentRequested();

private:
    void Refill();

    BookmarkStore store_;
    QListWidget* list_;
    bool refilling_ = false;
};

} // namespace folivo::reader
