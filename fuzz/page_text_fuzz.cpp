// Search reads every page of a book: the charset found in its first bytes,
// the decoding, and the text and title taken from the HTML must come out of
// any bytes, in bounded time.
#include "reading/PageText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace folivo::reader;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const folivo::ByteView page(data, size);
    const std::string declared = DeclaredCharset(page);
    for (const char c : declared)
        if (c >= 'A' && c <= 'Z')
            std::abort(); // declared charsets are lower-cased
    const std::string charset = PageCharset(page);
    if (charset.empty())
        std::abort();
    const QString html = DecodePageText(page, charset);
    const PageText text = ExtractPageText(html);
    if (text.text.size() > html.size() + 16 || text.title.size() > html.size() + 16)
        std::abort(); // references only ever shorten the text
    (void)ExtractPageText(DecodePageText(page, "utf-16le"));
    return 0;
}
