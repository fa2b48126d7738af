#include "container/Compress.h"

#include "io/Endian.h"
#include "io/Error.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <new>
#include <string>

namespace folivo {
namespace {

constexpr size_t kLengthFieldSize = 4;
// Deflate's best case is a 258-byte match in two bits, so a compressed byte
// can never stand for more than 1032 output bytes. Counting the whole zlib
// stream (header and checksum included) leaves room for tiny inputs.
constexpr uint64_t kMaxInflateRatio = 1032;

struct CompressorDeleter {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};
struct DecompressorDeleter {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// Setting up a compressor costs more than compressing a small page (several
// hundred KiB of tables at the best levels), so each thread keeps one per level.
libdeflate_compressor& CachedCompressor(int zlibLevel)
{
    thread_local std::array<std::unique_ptr<libdeflate_compressor, CompressorDeleter>, 10> cache;
    auto& slot = cache.at(size_t(zlibLevel));
    if (!slot) {
        slot.reset(libdeflate_alloc_compressor(zlibLevel));
        if (!slot)
            throw std::bad_alloc();
    }
    return *slot;
}

libdeflate_decompressor& CachedDecompressor()
{
    thread_local std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> cached;
    if (!cached) {
        cached.reset(libdeflate_alloc_decompressor());
        if (!cached)
            throw std::bad_alloc();
    }
    return *cached;
}

// Both write the zlib stream at `out`, which has room for `capacity` bytes,
// and answer its length.
size_t DeflateWithLibdeflate(ByteView input, int zlibLevel, uint8_t* out, size_t capacity)
{
    libdeflate_compressor& c = CachedCompressor(zlibLevel);
    const size_t written = libdeflate_zlib_compress(&c, input.data(), input.size(), out, capacity);
    if (written == 0)
        throw Error("Compression failed: the output buffer was too small");
    return written;
}

size_t DeflateWithZlib(ByteView input, int zlibLevel, uint8_t* out, size_t capacity)
{
    uLongf written = uLongf(capacity);
    const int rc = compress2(out, &written, input.data(), uLong(input.size()), zlibLevel);
    if (rc != Z_OK)
        throw Error("Compression failed (zlib error " + std::to_string(rc) + ")");
    return written;
}

// The largest zlib stream either library writes for the input size at any level.
size_t StreamBound(size_t inputSize)
{
    return std::max<size_t>(compressBound(uLong(inputSize)), libdeflate_zlib_compress_bound(nullptr, inputSize));
}

void CheckCompressible(size_t inputSize)
{
    if (inputSize > std::numeric_limits<uint32_t>::max())
        throw FormatError("Cannot compress " + std::to_string(inputSize) +
                          " bytes: a compressed block holds less than 4 GiB");
}

size_t Compress(ByteView input, int levelCode, Compressor compressor, uint8_t* out, size_t capacity)
{
    CheckCompressible(input.size());
    const int zlibLevel = ZlibLevelForCode(levelCode);
    // libdeflate stores an empty input as an empty stored block (11 bytes at
    // every level); zlib writes the 8-byte empty stream at levels 1-9 that
    // the stored sizes of empty files are defined by.
    if (input.empty())
        compressor = Compressor::Zlib;
    const size_t streamLength = compressor == Compressor::Libdeflate
                                    ? DeflateWithLibdeflate(input, zlibLevel, out, capacity - kLengthFieldSize)
                                    : DeflateWithZlib(input, zlibLevel, out, capacity - kLengthFieldSize);
    le::PutU32(out + streamLength, uint32_t(input.size()));
    return streamLength + kLengthFieldSize;
}

} // namespace

int ZlibLevelForCode(int levelCode)
{
    switch (levelCode) {
    case 0: return 0;
    case 1: return 1;
    case 3: return 9;
    default: return 6;
    }
}

Bytes CompressBytes(ByteView input, int levelCode)
{
    return CompressBytes(input, levelCode, Compressor::Libdeflate);
}

Bytes CompressBytes(ByteView input, int levelCode, Compressor compressor)
{
    CheckCompressible(input.size());
    Bytes out(MaxCompressedSize(input.size()));
    out.resize(Compress(input, levelCode, compressor, out.data(), out.size()));
    return out;
}

size_t MaxCompressedSize(size_t inputSize)
{
    return StreamBound(inputSize) + kLengthFieldSize;
}

size_t CompressInto(ByteView input, int levelCode, uint8_t* out)
{
    CheckCompressible(input.size());
    return Compress(input, levelCode, Compressor::Libdeflate, out, MaxCompressedSize(input.size()));
}

Bytes DecompressBytes(ByteView block)
{
    if (block.size() < kLengthFieldSize)
        throw FormatError("Damaged compressed block: " + std::to_string(block.size()) +
                          " bytes are too few for its length field");
    const size_t streamLength = block.size() - kLengthFieldSize;
    const uint32_t declared = le::GetU32(block.data() + streamLength);
    if (declared > uint64_t(streamLength) * kMaxInflateRatio)
        throw FormatError("Damaged compressed block: it claims " + std::to_string(declared) +
                          " bytes, more than its " + std::to_string(streamLength) + " compressed bytes can hold");

    Bytes out(declared);
    uint8_t none = 0; // libdeflate wants a valid pointer even for no output
    size_t consumed = 0;
    const libdeflate_result rc = libdeflate_zlib_decompress_ex(&CachedDecompressor(), block.data(), streamLength,
                                                                out.empty() ? &none : out.data(), out.size(),
                                                                &consumed, nullptr);
    switch (rc) {
    case LIBDEFLATE_SUCCESS:
        break;
    case LIBDEFLATE_SHORT_OUTPUT:
        throw FormatError("Damaged compressed block: it holds fewer than the " + std::to_string(declared) +
                          " bytes it claims");
    case LIBDEFLATE_INSUFFICIENT_SPACE:
        throw FormatError("Damaged compressed block: it holds more than the " + std::to_string(declared) +
                          " bytes it claims");
    default:
        throw FormatError("Damaged compressed block: the zlib data is corrupt");
    }
    if (consumed != streamLength)
        throw FormatError("Damaged compressed block: " + std::to_string(streamLength - consumed) +
                          " stray bytes follow the zlib stream");
    return out;
}

namespace {

// The content of a stream without a copy when it is already in memory.
template <typename Fn>
auto WithContent(Stream& input, Fn&& fn)
{
    if (auto* mem = dynamic_cast<MemoryStream*>(&input))
        return fn(ByteView(mem->Data()));
    const Bytes content = input.ReadAll();
    return fn(ByteView(content));
}

} // namespace

std::unique_ptr<MemoryStream> CompressStream(Stream& input, int levelCode)
{
    return std::make_unique<MemoryStream>(
        WithContent(input, [&](ByteView bytes) { return CompressBytes(bytes, levelCode); }));
}

std::unique_ptr<MemoryStream> DecompressStream(Stream& input)
{
    return std::make_unique<MemoryStream>(WithContent(input, [](ByteView bytes) { return DecompressBytes(bytes); }));
}

} // namespace folivo
