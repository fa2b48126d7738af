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

Bytes CompressBytes(ByteView input, int levelCode) { return CompressBytes(input, levelCode, Compressor::Libdeflate); }

Bytes CompressBytes(ByteView input, int levelCode, Compressor compressor)
{
    CheckCompressible(input.size());
    Bytes out(MaxCompressedSize(input.size()));
    out.resize(Compress(input, levelCode, compressor, out.data(), out.size()));
    return out;
}

size_t MaxCompressedSize(size_t inputSize) { return StreamBound(inputSize) + kLengthFieldSize; }

size_t CompressInto(ByteView input, int levelCode, uint8_t* out)
{
    CheckCompressible(input.size());
    return Compress(input, levelCode, Compressor::Libdeflate, out, MaxCompressedSize(input.size()));
}

namespace {

// A claim up to this ratio (plus a floor for small blocks) gets its whole
// output buffer at once and the fast one-call inflate; typical pages
// compress 3 to 10 times. A larger claim, true or a lie, is inflated into a
// buffer that grows only as output really arrives, so a lying length costs
// no more memory than the data really gives.
constexpr uint64_t kTrustedRatio = 16;
constexpr uint64_t kTrustedFloor = 1 << 20;

[[noreturn]] void FewerThanClaimed(uint32_t declared)
{
    throw FormatError("Damaged compressed block: it holds fewer than the " + std::to_string(declared) +
                      " bytes it claims");
}

[[noreturn]] void MoreThanClaimed(uint32_t declared)
{
    throw FormatError("Damaged compressed block: it holds more than the " + std::to_string(declared) +
                      " bytes it claims");
}

[[noreturn]] void CorruptData() { throw FormatError("Damaged compressed block: the zlib data is corrupt"); }

void CheckNoStrayBytes(size_t left)
{
    if (left != 0)
        throw FormatError("Damaged compressed block: " + std::to_string(left) + " stray bytes follow the zlib stream");
}

Bytes InflateAtOnce(ByteView stream, uint32_t declared)
{
    Bytes out(declared);
    uint8_t none = 0; // libdeflate wants a valid pointer even for no output
    size_t consumed = 0;
    const libdeflate_result rc =
        libdeflate_zlib_decompress_ex(&CachedDecompressor(), stream.data(), stream.size(),
                                      out.empty() ? &none : out.data(), out.size(), &consumed, nullptr);
    switch (rc) {
    case LIBDEFLATE_SUCCESS: break;
    case LIBDEFLATE_SHORT_OUTPUT: FewerThanClaimed(declared);
    case LIBDEFLATE_INSUFFICIENT_SPACE: MoreThanClaimed(declared);
    default: CorruptData();
    }
    CheckNoStrayBytes(stream.size() - consumed);
    return out;
}

struct InflateEnd {
    void operator()(z_stream* z) const { inflateEnd(z); }
};

Bytes InflateGrowing(ByteView stream, uint32_t declared, size_t firstSize)
{
    z_stream z {};
    if (inflateInit(&z) != Z_OK)
        throw std::bad_alloc();
    const std::unique_ptr<z_stream, InflateEnd> end(&z);
    const uint8_t* in = stream.data();
    size_t inLeft = stream.size();

    Bytes out(std::min<size_t>(declared, firstSize));
    size_t produced = 0;
    uint8_t probe = 0; // once the claimed length is reached: room to see whether more would come
    for (;;) {
        if (produced == out.size() && out.size() < declared)
            out.resize(std::min<size_t>(declared, out.size() * 2));
        const bool probing = produced == out.size();
        z.next_out = probing ? &probe : out.data() + produced;
        z.avail_out = probing ? 1 : uInt(out.size() - produced); // at most the 32-bit claim
        if (z.avail_in == 0 && inLeft > 0) {
            z.next_in = const_cast<Bytef*>(in);
            z.avail_in = uInt(std::min<size_t>(inLeft, std::numeric_limits<uInt>::max()));
            in += z.avail_in;
            inLeft -= z.avail_in;
        }
        const int rc = inflate(&z, Z_NO_FLUSH);
        if (probing) {
            if (z.avail_out == 0)
                MoreThanClaimed(declared);
        } else {
            produced = out.size() - z.avail_out;
        }
        if (rc == Z_STREAM_END)
            break;
        if (rc == Z_MEM_ERROR)
            throw std::bad_alloc();
        if (rc != Z_OK)
            CorruptData(); // damaged data, or the input ended inside the stream
    }
    if (produced != declared)
        FewerThanClaimed(declared);
    CheckNoStrayBytes(z.avail_in + inLeft);
    return out;
}

} // namespace

uint64_t MaxInflatedSize(uint64_t compressedBytes) { return compressedBytes * kMaxInflateRatio; }

Bytes DecompressBytes(ByteView block)
{
    if (block.size() < kLengthFieldSize)
        throw FormatError("Damaged compressed block: " + std::to_string(block.size()) +
                          " bytes are too few for its length field");
    const size_t streamLength = block.size() - kLengthFieldSize;
    const uint32_t declared = le::GetU32(block.data() + streamLength);
    if (declared > MaxInflatedSize(streamLength))
        throw FormatError("Damaged compressed block: it claims " + std::to_string(declared) + " bytes, more than its " +
                          std::to_string(streamLength) + " compressed bytes can hold");

    const ByteView stream = block.first(streamLength);
    const uint64_t trusted = uint64_t(streamLength) * kTrustedRatio + kTrustedFloor;
    return declared <= trusted ? InflateAtOnce(stream, declared) : InflateGrowing(stream, declared, size_t(trusted));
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
