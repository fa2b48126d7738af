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

} // namespace folivo::reader
