#pragma once

#include "reading/SearchIndex.h"
#include "reading/SearchText.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace folivo::reader {

// The search panel's list while the book is still being read into the index:
// which search runs, which answers count, and which rows are shown. A query
// first shows what the pages read so far hold; as more pages come in it is
// searched again, and the rows already shown stay where they are (a click
// must open the page the reader just read about): later results are
// appended below them. When the rows no longer stand in rank order the
// reader may ask for it (ShowInOrder). A new query starts a new list.
class SearchSession {
public:
    using Hit = SearchIndex::Hit;

    // A search for the panel to run on its worker.
    struct Run {
        uint64_t generation = 0;
        SearchQuery query; // empty: no search, the list is cleared
        bool complete = false; // the index holds the whole book: the answer is final
        bool readAhead = false; // read the pages holding the words before the rest
    };
    enum class Kind {
        Interim, // a list while the search still reads pages ahead
        Final, // the search's list over the pages in the index
        Snippets, // the same list with the snippets cut after it was shown
    };
    // What an answer changed in the rows.
    struct Change {
        bool reset = false; // the rows are new: show them all
        size_t appendedFrom = 0; // otherwise the rows from here on are new
        std::vector<size_t> filled; // rows whose snippet came in
        bool finished = false; // the whole book is searched
    };

    // The reader typed a query (the last word a prefix) or asked for one in
    // full, over the whole pages or over their titles only. Answers the
    // search to run, or nothing when the query is the one the list is for
    // already.
    std::optional<Run> Ask(const QString& text, bool prefix, bool indexComplete, bool titlesOnly = false);
    // More pages are in the index: the search to run again over them, when
    // the list covers only part of the book and no search is under way.
    std::optional<Run> More(bool indexComplete);
    // An answer of search `generation`; an answer of a search that was
    // replaced since changes nothing and answers nothing.
    std::optional<Change> Answer(uint64_t generation, std::vector<Hit> hits, bool complete, Kind kind);
    // Puts the rows in rank order, at the reader's word.
    Change ShowInOrder();

    const std::vector<Hit>& Rows() const { return rows_; }
    const SearchQuery& Query() const { return query_; }
    // The rows cover the whole book.
    bool Complete() const { return complete_; }
    // Rows that came in after the first list, when the rows are no longer in
    // rank order ("N more — show in order"); 0 when they are.
    size_t LaterOutOfOrder() const;

private:
    Run NewRun(bool indexComplete, bool readAhead);

    SearchQuery query_;
    bool asked_ = false;
    uint64_t generation_ = 0;
    bool complete_ = true;
    bool awaiting_ = false; // a search runs whose final answer has not come
    std::vector<Hit> rows_;
    size_t firstRows_ = 0; // rows of the first list, or of the last ShowInOrder
    std::unordered_map<std::string, size_t> rowOf_;
    std::unordered_map<std::string, size_t> rank_; // each page's place in the latest answer
};

} // namespace folivo::reader
