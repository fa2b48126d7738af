#pragma once

#include <string>
#include <string_view>

namespace folivo::webhelp {

// What a reader sees of an HTML page, as the reader's search reads it: its
// title and its visible text, tags, comments, scripts, style sheets and
// templates removed, the common character references resolved, block
// elements separating words and every run of blanks folded into one space.
// `html` is UTF-8 (PageTextAsUtf8 makes it so).
struct VisibleText {
    std::string Title;
    std::string Text;
};
VisibleText ExtractVisibleText(std::string_view html);

} // namespace folivo::webhelp
