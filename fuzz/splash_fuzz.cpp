// The splash picture is any JPEG file an author names: decoding it must give
// a well-formed bitmap or FormatError, never a crash, hang or huge allocation.
#include "book/JpegToBitmap.h"
#include "io/Endian.h"
#include "io/Error.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    folivo::Bytes bitmap;
    try {
        bitmap = folivo::JpegToBitmap(folivo::ByteView(data, size));
    } catch (const folivo::FormatError&) {
        return 0;
    }
    // The headers describe exactly the rows that follow.
    if (bitmap.size() < 54 || bitmap[0] != 'B' || bitmap[1] != 'M')
        std::abort();
    const uint32_t fileSize = folivo::le::GetU32(bitmap.data() + 2);
    const int32_t width = int32_t(folivo::le::GetU32(bitmap.data() + 18));
    const int32_t height = int32_t(folivo::le::GetU32(bitmap.data() + 22));
    if (width <= 0 || height <= 0 || uint64_t(width) * uint64_t(height) > folivo::kMaxBitmapPixels)
        std::abort();
    const uint64_t row = (uint64_t(width) * 3 + 3) / 4 * 4;
    if (fileSize != bitmap.size() || bitmap.size() != 54 + row * uint64_t(height))
        std::abort();
    return 0;
}
