/*
 * Turns a table of contents into a list of pages to leaf through and finds the page a number of
 * steps from a given one. Both functions bring paths into one form with PageKey, so ASCII letter
 * case and a "#place" make no difference, and the list given to NeighbourPage must hold paths in
 * that form.
 */
#include "reading/TocOrder.h"

#include "reading/MimeTypes.h"
#include "io/Paths.h"

#include <algorithm>
#include <unordered_set>

namespace folivo::reader {

namespace {

std::string PageKey(const std::string& path) { return LowerAscii(path.substr(0, path.find('#'))); }

} // namespace

std::vector<std::string> TocPageOrder(const std::vector<TocEntry>& entries)
{
    std::vector<std::string> order;
    std::unordered_set<std::string> seen;
    for (const TocEntry& entry : entries) {
        std::string key = PageKey(entry.ResPath);
        // A file the view would only offer to save is no page to turn to.
        if (key.empty() || MimeTypeForPath(key) == "application/octet-stream")
            continue;
        if (seen.insert(key).second)
            order.push_back(std::move(key));
    }
    return order;
}

std::string NeighbourPage(const std::vector<std::string>& order, const std::string& bookPath, int step)
{
    const auto at = std::find(order.begin(), order.end(), PageKey(bookPath));
    if (at == order.end())
        return {};
    // Signed, so that one step before the first page gives -1 and an empty answer, not a huge
    // index.
    const std::ptrdiff_t index = (at - order.begin()) + step;
    if (index < 0 || index >= std::ptrdiff_t(order.size()))
        return {};
    return order[size_t(index)];
}

std::string TocEntryTitle(const TocEntry& entry, const std::string& bookTitle)
{
    if (entry.Parent < 0 && entry.ResPath.empty() && !bookTitle.empty() && LowerAscii(entry.Title) == "ebook")
        return bookTitle;
    return entry.Title;
}

} // namespace folivo::reader
