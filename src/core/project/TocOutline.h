#pragma once

#include "project/TocTree.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace folivo {

// The table of contents as text an author can read, review and merge: one
// entry per line, two spaces of indentation per level, the title, then
// " | " and the book path for an entry that opens a page:
//
//     eBook
//       Welcome | index.html
//       Chapter 1
//         Intro | chapter1\intro.htm
//
// In a title, '\' is written "\\", '|' "\|", a line break "\n" or "\r", a
// tab "\t" and a leading blank "\ ". A path is written as it is ('\'
// between folders), unless it holds a line break, starts with '"' or has a
// blank at either end: then it is written in double quotes, with "\\" for
// '\', "\"" for '"' and "\n", "\r" for line breaks. An entry without " | "
// only groups others: the root has no path at all, a deeper one an empty
// path, as the editor makes them.
std::string TocToOutline(const TocTree& toc);

// Replaces the table with the outline's entries, as one reset; blank lines
// are skipped. Raises FormatError naming `name` and the line for a tab in
// the indentation, indentation that is not two spaces per level or that
// goes more than one level deeper, a second top-level entry (the table has
// one root), an empty title, or a bad escape. The table is left as it was
// when this raises.
void TocFromOutline(TocTree& toc, std::string_view text, const std::string& name);

struct TocShape {
    size_t Entries = 0; // every entry, the roots included
    size_t Depth = 0; // levels, the roots' level counting 1
};
TocShape MeasureToc(const TocTree& toc);

} // namespace folivo
