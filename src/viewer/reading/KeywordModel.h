#pragma once

#include "reading/KeywordIndex.h"

#include <QAbstractListModel>

#include <memory>
#include <utility>
#include <vector>

namespace folivo::reader {

// The rows of the keyword index tab: one per keyword and place, filtered by
// what the reader types (KeywordIndex::Filter). A keyword that several pages
// carry shows once per page, with the page's title after it (where the page
// lies instead, when several of its pages share that title).
class KeywordModel final : public QAbstractListModel {
public:
    enum Role { PathRole = Qt::UserRole + 1, FragmentRole };

    // Shows this list of keywords (KeywordIndex::Sorted), filtered as before.
    void SetKeywords(std::shared_ptr<const KeywordIndex::Keywords> keywords);
    void SetFilter(const QString& typed);
    const QString& Filter() const { return filter_; }
    size_t KeywordCount() const { return keywords_ ? keywords_->size() : 0; }
    // How many keywords the filter keeps.
    size_t MatchedCount() const { return matched_; }

    // The keyword and the place of a row.
    const KeywordIndex::Keyword& KeywordAt(int row) const;
    const KeywordIndex::Place& PlaceAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    void Rebuild();

    std::shared_ptr<const KeywordIndex::Keywords> keywords_;
    QString filter_;
    std::vector<std::pair<uint32_t, uint32_t>> rows_; // keyword, place
    size_t matched_ = 0;
};

} // namespace folivo::reader
