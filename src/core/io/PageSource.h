#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace folivo {

// Documentation generators keep the plain-text source of every page beside
// the pages ("_sources/library/os.rst.txt" for "library/os.html"). It holds
// the same words as its page, so a search that lists both lists every page
// twice; the searches list the page.

// The path without the last extension of its file name ("library/os.path"
// for "library/os.path.html"); '/' and '\' both end folders.
std::string PathStem(std::string_view path);

// Whether a plain-text file is the source an HTML page was made from: its
// name without its last extension, or without its last two (the source's
// own and ".txt"), names the same page, in the same folder or with one
// folder more on the way. The page's own name may hold dots
// ("os.path.rst.txt" for "os.path.html"), so only the source's extensions
// come off. `htmlStems` are the pages' PathStems, sorted; letter case counts,
// as it does in the book's paths.
bool IsSourceOfPage(std::string_view textPath, const std::vector<std::string>& htmlStems);

} // namespace folivo
