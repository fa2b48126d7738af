#include "io/PageSource.h"

#include <algorithm>

namespace folivo {

namespace {

// Whether the path names one of the pages, as it is or with one folder
// less anywhere on the way: "book/_sources/library/os" for "book/library/os".
bool NamesPage(const std::string& stem, const std::vector<std::string>& htmlStems)
{
    if (std::binary_search(htmlStems.begin(), htmlStems.end(), stem))
        return true;
    for (size_t start = 0;;) {
        const size_t slash = stem.find_first_of("\\/", start);
        if (slash == std::string::npos)
            return false;
        if (std::binary_search(htmlStems.begin(), htmlStems.end(), stem.substr(0, start) + stem.substr(slash + 1)))
            return true;
        start = slash + 1;
    }
}

} // namespace

std::string PathStem(std::string_view path)
{
    const size_t slash = path.find_last_of("\\/");
    const size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    const size_t dot = path.rfind('.');
    if (dot == std::string_view::npos || dot <= nameStart)
        return std::string(path);
    return std::string(path.substr(0, dot));
}

bool IsSourceOfPage(std::string_view textPath, const std::vector<std::string>& htmlStems)
{
    const std::string withoutTxt = PathStem(textPath);
    return NamesPage(withoutTxt, htmlStems) || NamesPage(PathStem(withoutTxt), htmlStems);
}

} // namespace folivo
