#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace folivo::webhelp {

// One page read for the search: its title, the start of its text for the
// result list, its words in order and those of its title and of each of its
// headings (WebWords' rule, folded), by which the search ranks a page that
// names what is searched above one that only mentions it.
struct PageWords {
    std::string Title;
    std::string Summary;
    std::vector<std::string> Words;
    std::vector<std::string> TitleWords;
    std::vector<std::vector<std::string>> HeadingWords;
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
// [href, title, words, summary, named], where "named" holds the title's
// words, separated by spaces, and then each heading's on a line of its own
// (a heading that says what a line before it says is left out); "terms" maps each folded word to its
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
    // The index as a script; the same pages give the same bytes.
    std::string Script() const;

private:
    struct Page {
        std::string Href;
        std::string Title;
        std::string Summary;
        std::string Named;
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

} // namespace folivo::webhelp
