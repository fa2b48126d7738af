// The book check's kept scans over arbitrary bytes: a cache file is read from
// the user's cache folder, where anything may have been written. Whatever it
// reads must write back to bytes that read the same.
#include "check/ScanCache.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace folivo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const ScanCache cache = ScanCache::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (cache.Size() == 0)
        return 0;
    const std::string again = cache.Serialize();
    if (ScanCache::Parse(again).Size() != cache.Size())
        std::abort();
    return 0;
}
