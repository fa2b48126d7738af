// Auto TOC reads every page's title by plain text search: any bytes give a
// title or none, and a title is always text that lay between the tags.
#include "project/HtmlParser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    folivo::THTMLParser parser;
    parser.LoadFromText(text);
    const std::string title = parser.GetTitle();
    // References only ever shorten the text found and blanks collapse; a
    // byte that is no character (a control, a windows-1252 byte) becomes at
    // most a three-byte UTF-8 character.
    if (title.size() > 3 * size)
        std::abort();
    if (!title.empty() && text.find_first_of("<") == std::string_view::npos)
        std::abort();
    return 0;
}
