#pragma once

// What the search tests share: the book paths of a list of hits, in order.

#include "reading/SearchIndex.h"

#include <string>
#include <vector>

namespace folivo::test {

inline std::vector<std::string> Paths(const std::vector<reader::SearchIndex::Hit>& hits)
{
    std::vector<std::string> paths;
    for (const reader::SearchIndex::Hit& hit : hits)
        paths.push_back(hit.path);
    return paths;
}

} // namespace folivo::test
