#include "reading/KeywordIndex.h"

#include "reading/SearchText.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <numeric>

namespace folivo::reader {

namespace {

std::string FileName(const std::string& path)
{
    const size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

} // namespace

KeywordIndex::KeywordIndex(const QLocale& locale)
    : locale_(locale.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : locale)
{
}

void KeywordIndex::AddPage(const std::string& path, uint32_t order, const PageText& page)
{
    Place place {path, {}, page.title.isEmpty() ? QString::fromStdString(FileName(path)) : page.title, order};
    std::lock_guard lock(mutex_);
    if (!page.title.isEmpty())
        Add(page.title, place);
    for (const QString& keyword : page.keywords)
        Add(keyword, place);
    for (const PageHeading& heading : page.places) {
        place.fragment = heading.id.toStdString();
        Add(heading.text, place);
    }
}

void KeywordIndex::Add(const QString& text, const Place& place)
{
    // The list was handed over whole to the sorted one: back to a list of our own.
    if (parked_) {
        keywords_ = *sorted_;
        parked_ = false;
    }
    const QString folded = FoldWord(text);
    auto [found, added] = byFolded_.try_emplace(folded, keywords_.size());
    if (added) {
        keywords_.push_back({text, folded, {place}});
    } else {
        // One place per page: the first (the title's, the page's top) names it best.
        std::vector<Place>& places = keywords_[found->second].places;
        auto at = std::lower_bound(places.begin(), places.end(), place.order,
                                   [](const Place& p, uint32_t order) { return p.order < order; });
        if (at != places.end() && at->path == place.path)
            return;
        places.insert(at, place);
    }
    ++version_;
}

size_t KeywordIndex::Count() const
{
    std::lock_guard lock(mutex_);
    return parked_ ? sorted_->size() : keywords_.size();
}

std::shared_ptr<const KeywordIndex::Keywords> KeywordIndex::Sorted()
{
    Keywords copy;
    uint64_t version = 0;
    {
        std::lock_guard lock(mutex_);
        if (sorted_ && sortedVersion_ == version_)
            return sorted_;
        copy = parked_ ? *sorted_ : keywords_;
        version = version_;
    }
    QCollator collator(locale_);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    // A sort key per keyword: comparing keys is a byte compare, where
    // comparing the texts would collate each pair anew.
    std::vector<QCollatorSortKey> keys;
    keys.reserve(copy.size());
    for (const Keyword& keyword : copy)
        keys.push_back(collator.sortKey(keyword.text));
    std::vector<uint32_t> order(copy.size());
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        const int c = keys[a].compare(keys[b]);
        return c != 0 ? c < 0 : copy[a].text < copy[b].text;
    });
    auto sorted = std::make_shared<Keywords>();
    sorted->reserve(copy.size());
    for (const uint32_t k : order)
        sorted->push_back(std::move(copy[k]));
    std::lock_guard lock(mutex_);
    // Kept for the next call unless a newer list was kept meanwhile; pages
    // added while sorting make the next call sort again.
    if (!sorted_ || sortedVersion_ < version) {
        sorted_ = sorted;
        sortedVersion_ = version;
    }
    // Nothing came in meanwhile (the book is read, most often): the sorted
    // list is the only one kept, not a second copy of every place, until
    // the next page comes.
    if (!parked_ && sortedVersion_ == version_ && sorted_ == sorted) {
        for (uint32_t k = 0; k < sorted->size(); ++k)
            byFolded_[(*sorted)[k].folded] = k;
        Keywords().swap(keywords_);
        parked_ = true;
    }
    return sorted;
}

std::vector<uint32_t> KeywordIndex::Filter(const Keywords& sorted, const QString& typed)
{
    const QString needle = FoldWord(typed.simplified());
    std::vector<uint32_t> starts, words, inside;
    for (uint32_t k = 0; k < sorted.size(); ++k) {
        const QString& folded = sorted[k].folded;
        if (needle.isEmpty() || folded.startsWith(needle)) {
            starts.push_back(k);
            continue;
        }
        qsizetype at = folded.indexOf(needle);
        if (at < 0)
            continue;
        bool wordStart = false;
        for (; at >= 0 && !wordStart; at = folded.indexOf(needle, at + 1))
            wordStart = !folded[at - 1].isLetterOrNumber();
        (wordStart ? words : inside).push_back(k);
    }
    starts.insert(starts.end(), words.begin(), words.end());
    starts.insert(starts.end(), inside.begin(), inside.end());
    return starts;
}

} // namespace folivo::reader
