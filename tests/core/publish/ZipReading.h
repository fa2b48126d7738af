/*
 * Turns an archive held in memory into a list of entries with their data unpacked, and throws when
 * something does not fit. ReadZip first walks the local entries, checking each one's size and CRC,
 * then holds the end record and the central directory against what that walk found. Le reads the
 * header numbers for both passes, and Inflate unpacks entries that are not stored.
 */
#pragma once

// A ZIP reader for the tests, written from the format's description and
// independent of the writer: it walks the local headers one after another
// (the writer never uses data descriptors) and inflates with zlib.

#include <zlib.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace folivo::test {

struct ZipEntryRead {
    std::string Name;
    uint16_t Flags = 0, Method = 0, Time = 0, Date = 0, ExtraLength = 0;
    uint32_t Crc = 0;
    size_t HeaderOffset = 0;
    std::string Data; // inflated
};

// Reads a little-endian number of up to four bytes, highest byte first: 50 4B 03 04 gives
// 0x04034b50. at() throws when a field lies past the end, so a cut-off archive raises an
// exception.
inline uint32_t Le(const std::string& b, size_t at, int bytes)
{
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | uint8_t(b.at(at + size_t(i)));
    return v;
}

inline std::string Inflate(const std::string& raw, size_t size)
{
    std::string out(size, '\0');
    // Negative window bits select raw deflate data without a zlib header, which is what ZIP
    // entries hold.
    z_stream z {};
    if (inflateInit2(&z, -15) != Z_OK)
        throw std::runtime_error("inflateInit2");
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data()));
    z.avail_in = uInt(raw.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    const int rc = inflate(&z, Z_FINISH);
    // Freed before the check, so that the throw leaks nothing; total_out can still be read
    // afterwards.
    inflateEnd(&z);
    if (rc != Z_STREAM_END || z.total_out != size)
        throw std::runtime_error("bad deflate stream");
    return out;
}

// Every entry in file order; raises when the archive's structure is off
// (a central directory that does not match the local headers).
inline std::vector<ZipEntryRead> ReadZip(const std::string& b)
{
    std::vector<ZipEntryRead> entries;
    size_t at = 0;
    // The walk stops at the first other signature, which leaves at where the central directory
    // should start.
    while (Le(b, at, 4) == 0x04034b50) {
        ZipEntryRead e;
        e.HeaderOffset = at;
        e.Flags = uint16_t(Le(b, at + 6, 2));
        e.Method = uint16_t(Le(b, at + 8, 2));
        e.Time = uint16_t(Le(b, at + 10, 2));
        e.Date = uint16_t(Le(b, at + 12, 2));
        e.Crc = Le(b, at + 14, 4);
        const uint32_t packed = Le(b, at + 18, 4), size = Le(b, at + 22, 4);
        const uint32_t nameLength = Le(b, at + 26, 2);
        e.ExtraLength = uint16_t(Le(b, at + 28, 2));
        e.Name = b.substr(at + 30, nameLength);
        const std::string raw = b.substr(at + 30 + nameLength + e.ExtraLength, packed);
        e.Data = e.Method == 0 ? raw : Inflate(raw, size);
        if (e.Data.size() != size || crc32(0, reinterpret_cast<const Bytef*>(e.Data.data()), uInt(size)) != e.Crc)
            throw std::runtime_error("bad size or CRC of " + e.Name);
        at += 30 + nameLength + e.ExtraLength + packed;
        entries.push_back(std::move(e));
    }
    // The end record takes 22 bytes when it has no comment, so an archive with a comment is
    // refused.
    const size_t end = b.size() - 22;
    if (Le(b, end, 4) != 0x06054b50 || Le(b, end + 10, 2) != entries.size() || Le(b, end + 16, 4) != at)
        throw std::runtime_error("bad end record");
    size_t dir = at;
    for (const ZipEntryRead& e : entries) {
        if (Le(b, dir, 4) != 0x02014b50 || Le(b, dir + 42, 4) != e.HeaderOffset || Le(b, dir + 16, 4) != e.Crc)
            throw std::runtime_error("central directory does not match " + e.Name);
        const size_t n = Le(b, dir + 28, 2);
        if (b.substr(dir + 46, n) != e.Name)
            throw std::runtime_error("central name differs for " + e.Name);
        // A central header has 46 fixed bytes, followed by name, extra field and comment.
        dir += 46 + n + Le(b, dir + 30, 2) + Le(b, dir + 32, 2);
    }
    if (dir != end)
        throw std::runtime_error("central directory size");
    return entries;
}

} // namespace folivo::test
