#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace folivo::webhelp {

// One page read for the search: its title, the start of its text for the
// result list and its words in order (WebWords' rule, folded).
struct PageWords {
    std::string Title;
    std::string Summary;
    std::vector<std::string> Words;
};

// Reads a page's bytes as the reader's search reads them: an HTML page
// (`isHtml`) by its visible text, any other text file as it is, in the
// charset the page declares or the bytes show.
PageWords ReadPageWords(std::string_view bytes, bool isHtml);

// The index the web help's search script reads: every page with its address,
// title, word count and summary, and for every word the pages holding it
// with the word's positions (for phrases). Written as a script that assigns
// the global `folivoSearchIndex`, so that a page opened from file:// can load
// it with a <script> element where fetching JSON is refused.
//
// The format, for the script's sake: "pages" is a list of
// [href, title, words, summary]; "terms" maps each folded word to its
// postings "P:D,D,…;P:D,…", where P is the page's number less the previous
// posting's (the first counts from 0) and each D a position less the one
// before (the first counts from 0), all in base 36. Words are written in
// byte order and pages in the order they were added, so the same pages give
// the same bytes.
class SearchIndexWriter {
public:
    // Adds the next page; `href` is its address relative to the frame page.
    void AddPage(std::string href, PageWords page);
    size_t PageCount() const { return pages_.size(); }
    size_t TermCount() const { return terms_.size(); }
    std::string Script() const;

private:
    struct Page {
        std::string Href;
        std::string Title;
        std::string Summary;
        uint32_t Words = 0;
    };
    struct Term {
        std::string Postings;
        uint32_t LastPage = 0;
        bool Any = false;
    };
    std::vector<Page> pages_;
    std::unordered_map<std::string, Term> terms_;
};

// A string as a JSON (and JavaScript) string literal, quotes included.
std::string JsonString(std::string_view text);

} // namespace folivo::webhelp
