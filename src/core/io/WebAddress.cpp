#include "io/WebAddress.h"

#include "io/Paths.h"
#include "io/Text.h"

namespace folivo {

namespace {

bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The length of the scheme the text starts with (before its ':'), 0 when
// it starts with none.
size_t SchemeLength(std::string_view text)
{
    if (text.empty() || !IsAlpha(text[0]))
        return 0;
    size_t n = 1;
    while (n < text.size() &&
           (IsAlpha(text[n]) || IsDigit(text[n]) || text[n] == '+' || text[n] == '-' || text[n] == '.'))
        ++n;
    if (n >= text.size() || text[n] != ':')
        return 0;
    // "books.example:8080/x" and "localhost:8080" name a host and its port.
    const std::string_view name = text.substr(0, n);
    if (name.find('.') != std::string_view::npos || LowerAscii(name) == "localhost") {
        size_t end = n + 1;
        while (end < text.size() && IsDigit(text[end]))
            ++end;
        if (end > n + 1 && (end == text.size() || text[end] == '/' || text[end] == '?' || text[end] == '#'))
            return 0;
    }
    return n;
}

} // namespace

std::string WebAddress(std::string_view text, std::string_view whenBlank)
{
    const std::string address = Trim(text);
    if (address.empty())
        return std::string(whenBlank);
    if (SchemeLength(address) > 0)
        return address;
    // "//books.example" already has its slashes and lacks only the scheme.
    if (address.rfind("//", 0) == 0)
        return "https:" + address;
    return "https://" + address;
}

std::string AddressScheme(std::string_view address) { return LowerAscii(address.substr(0, SchemeLength(address))); }

} // namespace folivo
