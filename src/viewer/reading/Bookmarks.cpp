/*
 * Keeps one book's bookmarks in memory and mirrors them to an array in that book's settings group.
 * The constructor loads the array once; after that Add, Rename and Remove change items_ and call
 * Save, which writes the whole list again. The settings object is held by reference, so it must
 * outlive the store.
 */
#include "reading/Bookmarks.h"

#include <algorithm>

namespace folivo::reader {

namespace {

constexpr auto kArray = "items";

} // namespace

QString BookmarkStore::GroupFor(const std::string& bookId)
{
    // Dropping other characters also keeps '/' out of the key, which QSettings would take as a
    // nested group: "{AB-12}" gives "Bookmarks/AB-12".
    QString key;
    for (const char c : bookId)
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-')
            key += QChar::fromLatin1(c);
    // Books made without an ID share one list.
    return QStringLiteral("Bookmarks/") + (key.isEmpty() ? QStringLiteral("no-id") : key);
}

BookmarkStore::BookmarkStore(QSettings& settings, const std::string& bookId)
    : settings_(settings), group_(GroupFor(bookId))
{
    settings_.beginGroup(group_);
    const int count = settings_.beginReadArray(kArray);
    for (int i = 0; i < count; ++i) {
        settings_.setArrayIndex(i);
        Bookmark bookmark {settings_.value("path").toString().toStdString(), settings_.value("title").toString(),
                           settings_.value("anchor").toString().toStdString()};
        if (!bookmark.path.empty())
            items_.push_back(std::move(bookmark));
    }
    settings_.endArray();
    settings_.endGroup();
}

QString BookmarkName(const QString& heading, const QString& pageTitle, const std::string& path)
{
    QString name = heading.simplified();
    // Trimming after each sign lets stacked ones go too: "Setup ¶ #" becomes "Setup". A heading of
    // signs alone ends empty and falls through to the page title.
    while (name.endsWith(u'\u00B6') || name.endsWith(u'\u00A7') || name.endsWith(u'#'))
        name = name.chopped(1).trimmed();
    if (name.isEmpty())
        name = pageTitle.simplified();
    return name.isEmpty() ? QString::fromStdString(path) : name;
}

bool BookmarkStore::Add(const Bookmark& bookmark)
{
    if (std::any_of(items_.begin(), items_.end(),
                    [&](const Bookmark& b) { return b.path == bookmark.path && b.anchor == bookmark.anchor; }))
        return false;
    items_.push_back(bookmark);
    Save();
    return true;
}

bool BookmarkStore::Rename(size_t index, const QString& name)
{
    const QString simple = name.simplified();
    if (index >= items_.size() || simple.isEmpty())
        return false;
    items_[index].title = simple;
    Save();
    return true;
}

void BookmarkStore::Remove(size_t index)
{
    if (index >= items_.size())
        return;
    // Later bookmarks move down by one, so positions taken before this call no longer fit.
    items_.erase(items_.begin() + std::ptrdiff_t(index));
    Save();
}

void BookmarkStore::Save()
{
    settings_.beginGroup(group_);
    // Clears the old array first; otherwise a bookmark without an anchor would pick up one stored
    // earlier at its index, since an empty anchor is not written.
    settings_.remove(kArray);
    settings_.beginWriteArray(kArray, int(items_.size()));
    for (size_t i = 0; i < items_.size(); ++i) {
        settings_.setArrayIndex(int(i));
        settings_.setValue("path", QString::fromStdString(items_[i].path));
        settings_.setValue("title", items_[i].title);
        if (!items_[i].anchor.empty())
            settings_.setValue("anchor", QString::fromStdString(items_[i].anchor));
    }
    settings_.endArray();
    settings_.endGroup();
    settings_.sync();
}

} // namespace folivo::reader
