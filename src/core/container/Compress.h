#pragma once

#include "io/Stream.h"

#include <memory>

namespace folivo {

// The compressed-block framing shared by the container index and the book
// files: one zlib stream (RFC 1950) of the whole input, then the input's
// length as 4 bytes little-endian.

// Level codes of the format: 0 stored, 1 fastest, 2 default (zlib 6), 3 best (9).
// Codes outside 0..3 compress at the default level.
int ZlibLevelForCode(int levelCode);

// Which library writes the zlib stream. Both write standard streams that
// every reader decodes alike; libdeflate is the faster one and the default.
enum class Compressor {
    Libdeflate,
    Zlib,
};

// Raises FormatError for an input of 4 GiB or more (its length field is 32-bit).
Bytes CompressBytes(ByteView input, int levelCode);
Bytes CompressBytes(ByteView input, int levelCode, Compressor compressor);
// The same into a caller's buffer, for encoders that reuse one buffer for
// many inputs: `out` holds at least MaxCompressedSize(input.size()) bytes;
// answers the count written (the zlib stream and the length field).
size_t MaxCompressedSize(size_t inputSize);
size_t CompressInto(ByteView input, int levelCode, uint8_t* out);
// The most plain bytes `compressedBytes` of a zlib stream can stand for. A
// declared length past it is damage (a wrong key, a cut file), not a large
// input, and is refused before anything is allocated.
uint64_t MaxInflatedSize(uint64_t compressedBytes);
// Raises FormatError for a block that is too short, corrupt, or whose
// declared length does not match what the zlib stream holds. The declared
// length is checked against what the compressed bytes can possibly hold
// before anything is allocated.
Bytes DecompressBytes(ByteView block);

// The stream forms: a new memory stream positioned at 0; the input is not changed.
std::unique_ptr<MemoryStream> CompressStream(Stream& input, int levelCode);
std::unique_ptr<MemoryStream> DecompressStream(Stream& input);

} // namespace folivo
