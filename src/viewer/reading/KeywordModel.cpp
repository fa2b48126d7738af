/*
 * Flattens the keyword list into one row per keyword and place, so a keyword found on three pages
 * takes three rows. A new list or a new filter text rebuilds the rows as pairs of indices, keyword
 * then place. Row lookups and data() follow those pairs back into the shared list, so rows and
 * list must change together.
 */
#include "reading/KeywordModel.h"

#include <algorithm>

namespace folivo::reader {

void KeywordModel::SetKeywords(std::shared_ptr<const KeywordIndex::Keywords> keywords)
{
    // Compares pointers, not contents: KeywordIndex::Sorted() returns the same list while nothing
    // was added, and a needless reset would cost the view its selection.
    if (keywords == keywords_)
        return;
    keywords_ = std::move(keywords);
    Rebuild();
}

void KeywordModel::SetFilter(const QString& typed)
{
    if (typed == filter_)
        return;
    filter_ = typed;
    Rebuild();
}

void KeywordModel::Rebuild()
{
    beginResetModel();
    rows_.clear();
    // Counts keywords, not rows: two matches with three places and one place give 2 here but four
    // rows.
    matched_ = 0;
    if (keywords_) {
        const std::vector<uint32_t> matched = KeywordIndex::Filter(*keywords_, filter_);
        matched_ = matched.size();
        for (const uint32_t k : matched)
            for (uint32_t p = 0; p < (*keywords_)[k].places.size(); ++p)
                rows_.emplace_back(k, p);
    }
    endResetModel();
}

const KeywordIndex::Keyword& KeywordModel::KeywordAt(int row) const
{
    // `row` must be in range: at() throws otherwise. A row exists only while keywords_ is set, so
    // the dereference holds.
    return (*keywords_)[rows_.at(size_t(row)).first];
}

const KeywordIndex::Place& KeywordModel::PlaceAt(int row) const
{
    return KeywordAt(row).places[rows_.at(size_t(row)).second];
}

int KeywordModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

QVariant KeywordModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || size_t(index.row()) >= rows_.size())
        return {};
    const KeywordIndex::Keyword& keyword = KeywordAt(index.row());
    const KeywordIndex::Place& place = PlaceAt(index.row());
    switch (role) {
    case Qt::DisplayRole:
        // The page's title tells apart the pages a keyword has, unless it is the keyword itself.
        if (keyword.places.size() > 1) {
            // Pages of the same title (copies in several folders) by where they lie.
            const auto sameTitle =
                std::count_if(keyword.places.begin(), keyword.places.end(),
                              [&](const KeywordIndex::Place& p) { return p.pageTitle == place.pageTitle; });
            // The count includes this place itself, so 1 means the title is unique. With places
            // titled Setup, Setup and Intro, the first two rows show their paths and the third
            // shows Intro.
            if (sameTitle > 1)
                return keyword.text + QStringLiteral(" \u2014 ") +
                       QString::fromStdString(place.path).replace(u'\\', u'/');
            if (place.pageTitle != keyword.text)
                return keyword.text + QStringLiteral(" \u2014 ") + place.pageTitle;
        }
        return keyword.text;
    case Qt::ToolTipRole:
        return place.pageTitle + QStringLiteral("\n") + QString::fromStdString(place.path) +
               (place.fragment.empty() ? QString() : QStringLiteral("#") + QString::fromStdString(place.fragment));
    // The path goes out as stored, backslashes kept; only the displayed text has them turned.
    case PathRole: return QString::fromStdString(place.path);
    case FragmentRole: return QString::fromStdString(place.fragment);
    default: return {};
    }
}

} // namespace folivo::reader
