#pragma once

#include "project/SourceTree.h"
#include "project/TocTree.h"

#include <string>
#include <vector>

namespace folivo {

// Auto TOC limited to pages: entries for the included .htm/.html files
// only, grouped by the folders that hold them, titled from the pages.
// Raises IoError when a page cannot be read.
TocTree BuildPagesOnlyToc(const SourceTree& files, const std::string& sourceFolder, const std::string& bookText);

struct ContentsPageResult {
    TocTree Toc;
    // Each link target left out (another site, a file not in the book),
    // with how many links named it.
    std::vector<std::string> Skipped;
};

// A table of contents that mirrors a contents page of the book: its
// biggest list of links (<ul>/<ol>, with the lists beside it in the same
// element), each <li> an entry titled with its link's text, nested lists
// the entries below. Links are resolved against the page's folder; a
// fragment or query is dropped, since an entry names a book file. An item
// whose link leaves the book is kept as a grouping entry when entries are
// made below it, and skipped otherwise. `page` is a book path below the source
// folder ('/' or '\'). Raises Error when the page is not an included file,
// IoError when it cannot be read, FormatError when it has no list of links.
ContentsPageResult BuildContentsPageToc(const SourceTree& files, const std::string& sourceFolder,
                                        const std::string& bookText, const std::string& page);

} // namespace folivo
