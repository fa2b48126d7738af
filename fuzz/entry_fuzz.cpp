// Entry decoding over arbitrary bytes. The first byte picks the layer:
// even decodes a stored form (DecodeEntry), odd decompresses a bare
// compressed block (DecompressBytes), which deciphering would otherwise
// reach only with random-looking bytes. Every outcome is bytes or a
// FormatError; a successful decode must encode and decode back to itself.
#include "codec/ContentCodec.h"
#include "container/Compress.h"
#include "io/Error.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const bool bareBlock = data[0] & 1;
    const folivo::ByteView input(data + 1, size - 1);
    folivo::Bytes plain;
    try {
        plain = bareBlock ? folivo::DecompressBytes(input) : folivo::DecodeEntry(input, folivo::kDefaultContentKey);
    } catch (const folivo::FormatError&) {
        return 0;
    }
    const folivo::Bytes again = folivo::EncodeEntry(plain, data[0] >> 1 & 3, folivo::kDefaultContentKey);
    if (folivo::DecodeEntry(again, folivo::kDefaultContentKey) != plain)
        std::abort();
    return 0;
}
