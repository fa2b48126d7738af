#pragma once

#include "project/TreeStream.h"

#include <string>
#include <vector>

namespace folivo::reader {

// The pages of a book in the order its table of contents lists them (depth
// first), each book path once, lower-cased, without a "#place"; entries that
// only group others and files the page view cannot show (a .zip) are left out.
std::vector<std::string> TocPageOrder(const std::vector<TocEntry>& entries);

// The page `step` places after (negative: before) `bookPath` in that order;
// empty at either end or when the page is not listed.
std::string NeighbourPage(const std::vector<std::string>& order, const std::string& bookPath, int step);

// The title a contents entry is shown with: its own, except that the root
// a new table of contents starts with (a top entry without a page, named
// "eBook" as the editor names it) is shown with the book's title.
std::string TocEntryTitle(const TocEntry& entry, const std::string& bookTitle);

} // namespace folivo::reader
