#pragma once

#include "container/Compress.h"
#include "io/Stream.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <string_view>

namespace folivo::test {

inline Bytes Text(std::string_view s) { return Bytes(s.begin(), s.end()); }

inline uint32_t U32At(const Bytes& b, size_t offset)
{
    const uint8_t* p = b.data() + offset;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline void PutU32At(Bytes& b, size_t offset, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[offset + size_t(i)] = uint8_t(v >> (8 * i));
}

// One 272-byte index record, written field by field as the format lays it out.
inline Bytes Record(std::string_view name, uint32_t offset, uint32_t size, uint32_t extraSize, uint32_t flag)
{
    Bytes r(272, 0);
    r[0] = uint8_t(name.size());
    std::memcpy(r.data() + 1, name.data(), name.size());
    PutU32At(r, 256, offset);
    PutU32At(r, 260, size);
    PutU32At(r, 264, extraSize);
    PutU32At(r, 268, flag);
    return r;
}

inline Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A container whose index block holds `indexBlock` as given, then its trailer.
inline Bytes WithIndexBlock(Bytes body, const Bytes& indexBlock)
{
    body.insert(body.end(), indexBlock.begin(), indexBlock.end());
    Bytes trailer(4);
    PutU32At(trailer, 0, uint32_t(indexBlock.size()));
    return Concat({body, trailer});
}

// A container after `body` whose uncompressed index is `rawIndex`.
inline Bytes WithRawIndex(Bytes body, const Bytes& rawIndex)
{
    return WithIndexBlock(std::move(body), CompressBytes(rawIndex, 3));
}

// The uncompressed index of a container, read with zlib directly rather
// than through the code under test.
inline Bytes InflateIndexOf(const Bytes& container)
{
    const uint32_t l = U32At(container, container.size() - 4);
    const size_t blockAt = container.size() - 4 - l;
    uLongf n = U32At(container, container.size() - 8);
    Bytes raw(n + 1);
    EXPECT_EQ(uncompress(raw.data(), &n, container.data() + blockAt, l - 4), Z_OK);
    raw.resize(n);
    return raw;
}

} // namespace folivo::test
