// The reader maps every URL a page asks for to an entry name, and the About
// box's web address to a link. Any path gives a name without a leading
// separator; an entry name survives the way to a URL and back; the web
// address never becomes a link to a file or program of this computer.
#include "reading/BookUrl.h"
#include "io/Paths.h"
#include "io/WebAddress.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace folivo::reader;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const std::string name = EntryNameFromUrlPath(text);
    if (!name.empty() && (name.front() == '\\' || name.front() == '/'))
        std::abort();
    if (name.find('/') != std::string::npos || name != folivo::LowerAscii(name))
        std::abort();

    std::string expected;
    for (const char c : text)
        expected += c == '/' ? '\\' : c;
    expected = folivo::LowerAscii(expected.substr(std::min(expected.size(), expected.find_first_not_of('\\'))));
    const std::string path = UrlPathFromEntryName(text);
    if (path.empty() || path.front() != '/' || EntryNameFromUrlPath(path) != expected)
        std::abort();
    if (BookUrlFor(text) != "book://ebook" + path)
        std::abort();

    const std::string site = WebSiteUrl(text);
    if (!site.empty() && ClassifyLinkScheme(folivo::AddressScheme(site)) != LinkTarget::External)
        std::abort();
    return 0;
}
