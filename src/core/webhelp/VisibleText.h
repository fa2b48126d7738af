#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace folivo::webhelp {

// What a reader sees of an HTML page, as the reader's search reads it: its
// title, its headings (h1 to h6, each once, in page order) and its visible
// text, tags, comments, scripts, style sheets and templates removed, the
// common character references resolved, block elements separating words and
// every run of blanks folded into one space. `html` is UTF-8
// (PageTextAsUtf8 makes it so).
//
// The text and the headings are the page's own content: the parts every page
// of a site repeats are left out, so that a search finds a page by what it
// says and its summary starts with it. Those are the landmarks HTML and ARIA
// name for them: nav, aside, a header or footer that belongs to the page
// rather than to an article or section, and any element whose role is
// navigation, search, banner or contentinfo (documentation generators mark
// their sidebars and link bars so). A page that has nothing outside them
// keeps them as its text, so that a page of links is still found.
struct VisibleText {
    std::string Title;
    std::string Text;
    std::vector<std::string> Headings;
};
VisibleText ExtractVisibleText(std::string_view html);

} // namespace folivo::webhelp
