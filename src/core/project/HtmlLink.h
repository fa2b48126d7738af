#pragma once

#include <string>
#include <string_view>

namespace folivo {

// A link as written in a page (href, src, url()), split where a browser
// splits it. Nothing here knows the book; callers resolve Path themselves.
struct LinkParts {
    std::string Scheme; // lower case, without ':'; empty for a relative or absolute path
    std::string Path; // as written, neither query nor fragment; may be empty
    std::string Query; // after '?', without it
    std::string Fragment; // after '#', without it
    bool HasFragment = false;
};

// Leading and trailing blanks are dropped first, as browsers drop them. A
// scheme is letters, digits, '+', '-', '.' starting with a letter, before
// a ':' that comes before any '/', '\\', '?' or '#'. A one-letter scheme is
// a Windows drive ("C:\\book\\a.htm"), which callers tell apart.
LinkParts SplitLink(std::string_view href);

// "%xx" sequences turned into their bytes; a '%' not followed by two hex
// digits stays as it is.
std::string PercentDecoded(std::string_view text);

} // namespace folivo
