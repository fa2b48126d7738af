#pragma once

#include <string_view>

namespace folivo::webhelp {

// The web help's own script and style sheet, written beside the frame page.
// The script needs no network and no other script: the contents tree, the
// current page, the tabs and the search over the prebuilt index (whose word
// rule it repeats for the query: see WebWords.h).
std::string_view HelpScript();
std::string_view HelpStyle();

} // namespace folivo::webhelp
