/*
 * Keeps the rows of a search while the index behind it grows. Ask starts a list and More repeats
 * its query; both go through NewRun, which numbers the search so that Answer can drop results of
 * an older one. Answer merges hits by path through rowOf_, appending unknown pages without moving
 * the rows shown, while rank_ holds the order of the latest list. LaterOutOfOrder compares the two
 * orders, and ShowInOrder sorts the rows by rank_.
 */
#include "reading/SearchSession.h"

#include <algorithm>
#include <limits>

namespace folivo::reader {

namespace {

bool SameQuery(const SearchQuery& a, const SearchQuery& b)
{
    if (a.parts.size() != b.parts.size() || a.titlesOnly != b.titlesOnly)
        return false;
    for (size_t k = 0; k < a.parts.size(); ++k)
        if (a.parts[k].words != b.parts[k].words || a.parts[k].prefix != b.parts[k].prefix)
            return false;
    return true;
}

bool HasSnippet(const SearchIndex::Hit& hit) { return hit.snippetHitStart >= 0 || !hit.snippet.isEmpty(); }

} // namespace

SearchSession::Run SearchSession::NewRun(bool indexComplete, bool readAhead)
{
    Run run;
    run.generation = ++generation_;
    run.query = query_;
    run.complete = indexComplete;
    run.readAhead = readAhead && !indexComplete;
    // An empty query still takes a new number, so late answers to the query before it are dropped,
    // but it leaves nothing to wait for.
    awaiting_ = !query_.IsEmpty();
    return run;
}

std::optional<SearchSession::Run> SearchSession::Ask(const QString& text, bool prefix, bool indexComplete,
                                                     bool titlesOnly)
{
    SearchQuery query = SearchQuery::Parse(text, prefix);
    query.titlesOnly = titlesOnly;
    // asked_ lets the very first empty query through, which would otherwise equal the default
    // query_.
    if (asked_ && SameQuery(query, query_))
        return std::nullopt;
    asked_ = true;
    query_ = std::move(query);
    rows_.clear();
    rowOf_.clear();
    rank_.clear();
    firstRows_ = 0;
    complete_ = query_.IsEmpty();
    // Reading ahead once per query is enough: a search made again for the
    // pages read since would only read the rest of the book a second time.
    return NewRun(indexComplete, true);
}

std::optional<SearchSession::Run> SearchSession::More(bool indexComplete)
{
    if (query_.IsEmpty() || complete_ || awaiting_)
        return std::nullopt;
    return NewRun(indexComplete, false);
}

std::optional<SearchSession::Change> SearchSession::Answer(uint64_t generation, std::vector<Hit> hits, bool complete,
                                                           Kind kind)
{
    if (generation != generation_)
        return std::nullopt;
    Change change;
    change.appendedFrom = rows_.size();
    if (kind == Kind::Snippets) {
        for (Hit& hit : hits) {
            const auto row = rowOf_.find(hit.path);
            // Only a row that still lacks a snippet takes one; pages not in the list are passed
            // over.
            if (row == rowOf_.end() || HasSnippet(rows_[row->second]) || !HasSnippet(hit))
                continue;
            rows_[row->second] = std::move(hit);
            change.filled.push_back(row->second);
        }
        std::sort(change.filled.begin(), change.filled.end());
        return change;
    }
    if (kind == Kind::Final) {
        awaiting_ = false;
        complete_ = complete;
        change.finished = complete;
    }
    change.reset = rows_.empty();
    // Pages missing from this answer lose their rank but keep their row.
    rank_.clear();
    for (size_t k = 0; k < hits.size(); ++k) {
        Hit& hit = hits[k];
        rank_[hit.path] = k;
        const auto row = rowOf_.find(hit.path);
        if (row == rowOf_.end()) {
            rowOf_.emplace(hit.path, rows_.size());
            rows_.push_back(std::move(hit));
        } else if (!HasSnippet(rows_[row->second]) && HasSnippet(hit)) {
            rows_[row->second] = std::move(hit);
            change.filled.push_back(row->second);
        }
    }
    if (change.reset)
        firstRows_ = rows_.size();
    // A path that comes twice in one answer can fill a row this answer just added; such rows count
    // as new, not as filled.
    change.filled.erase(std::remove_if(change.filled.begin(), change.filled.end(),
                                       [&](size_t row) { return row >= change.appendedFrom; }),
                        change.filled.end());
    return change;
}

size_t SearchSession::LaterOutOfOrder() const
{
    size_t last = 0;
    for (const Hit& row : rows_) {
        const auto found = rank_.find(row.path);
        const size_t rank = found == rank_.end() ? std::numeric_limits<size_t>::max() : found->second;
        // Ranks 0, 2, 1 are out of order at the third row; with two first rows the answer is 3 - 2
        // = 1. Rows without a rank count as last.
        if (rank < last)
            return rows_.size() - firstRows_;
        last = rank;
    }
    return 0;
}

SearchSession::Change SearchSession::ShowInOrder()
{
    auto rankOf = [&](const Hit& row) {
        const auto found = rank_.find(row.path);
        return found == rank_.end() ? std::numeric_limits<size_t>::max() : found->second;
    };
    // Stable, so rows without a rank keep their order at the end. Row numbers shift, so rowOf_ is
    // rebuilt afterwards.
    std::stable_sort(rows_.begin(), rows_.end(), [&](const Hit& a, const Hit& b) { return rankOf(a) < rankOf(b); });
    rowOf_.clear();
    for (size_t k = 0; k < rows_.size(); ++k)
        rowOf_[rows_[k].path] = k;
    firstRows_ = rows_.size();
    Change change;
    change.reset = true;
    return change;
}

} // namespace folivo::reader
