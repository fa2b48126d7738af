#pragma once

#include "project/SourceTree.h"
#include "project/TocTree.h"

#include <cstdint>
#include <string>
#include <vector>

namespace folivo {

// Auto TOC limited to pages: entries for the included .htm/.html files
// only, grouped by the folders that hold them, titled from the pages.
// Raises IoError when a page cannot be read.
TocTree BuildPagesOnlyToc(const SourceTree& files, const std::string& sourceFolder, const std::string& bookText);

// A link target a contents page named but the table left out (another site,
// a file not in the book), with how many links named it.
struct SkippedLink {
    std::string Target;
    size_t Links = 0;
    friend bool operator==(const SkippedLink&, const SkippedLink&) = default;
};

struct ContentsPageResult {
    TocTree Toc;
    std::vector<SkippedLink> Skipped; // in the order the page names them
};

// A table of contents that mirrors a contents page of the book: its
// biggest list of links (<ul>, <ol> or a DocBook-style <dl>, with the lists
// beside it in the same element), each <li> or <dt> an entry titled with its
// link's text, nested lists (in a <dl>, those of the <dd> after a <dt>) the
// entries below. Links are resolved against the page's folder; an entry
// keeps its link's #fragment (the place on the page it opens), a query is
// dropped. An item whose link leaves the book is kept as a grouping entry
// when entries are made below it, and skipped otherwise. `page` is a book
// path below the source folder ('/' or '\'). Raises Error when the page is
// not an included file, IoError when it cannot be read, FormatError when it
// has no list of links.
ContentsPageResult BuildContentsPageToc(const SourceTree& files, const std::string& sourceFolder,
                                        const std::string& bookText, const std::string& page);

// Where "Auto TOC" takes the table from: every included file (the editor's
// own rule), the pages only, or a contents page of the book.
enum class TocSource : uint8_t { EveryFile, PagesOnly, ContentsPage };

// The one place each source is made, for the window's worker and the command
// line alike; may run on any thread. `page` names the contents page for
// TocSource::ContentsPage. Raises as the source's own function does.
ContentsPageResult MakeToc(TocSource source, const SourceTree& files, const std::string& sourceFolder,
                           const std::string& bookText, const std::string& page = std::string());

// The included pages a contents page may be chosen from, as book paths: the
// likely ones first (pages named contents, toc or index near the top of the
// folder, the one with the most links first), then every other page in
// book-path order. Reads the likely pages to count their links.
std::vector<std::string> ContentsPageChoices(const SourceTree& files, const std::string& sourceFolder);

} // namespace folivo
