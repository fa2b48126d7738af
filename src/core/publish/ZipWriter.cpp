/*
 * Writes a ZIP archive to a stream in one forward pass. AddStored, AddDeflated and AddCompressed
 * all end in Add, which writes a local header and the payload at once and remembers an Entry;
 * Finish turns the remembered entries into the central directory and closes the writer. Sizes and
 * checksums are known before a header is written, so nothing is patched later and the stream is
 * never moved back.
 */
#include "publish/ZipWriter.h"

#include "io/Error.h"

#include <libdeflate.h>

#include <limits>
#include <memory>

namespace folivo {

namespace {

constexpr uint16_t kStored = 0;
constexpr uint16_t kDeflated = 8;
constexpr uint16_t kVersion = 20; // 2.0: deflate, folders
constexpr uint16_t kUtf8Name = 0x800; // general purpose bit 11
constexpr uint16_t kDosTime = 0; // 00:00:00
// Years since 1980 from bit 9, the month from bit 5, the day below: 0 + (1 << 5) + 1 = 0x21.
constexpr uint16_t kDosDate = 0x21; // 1980-01-01

// Low byte first, as ZIP stores its numbers; bits above 16 are dropped. Through Put32, 0x04034b50
// goes out as 50 4B 03 04.
void Put16(Bytes& b, uint32_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

void Put32(Bytes& b, uint32_t v)
{
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

bool IsAscii(const std::string& name)
{
    for (unsigned char c : name)
        if (c >= 0x80)
            return false;
    return true;
}

// Narrows a size or offset, or throws instead of cutting it off; the name serves only the message.
uint32_t Fits32(uint64_t value, const std::string& name)
{
    if (value > std::numeric_limits<uint32_t>::max())
        throw Error("The file \"" + name + "\" makes the EPUB larger than 4 GB, which ZIP cannot hold");
    return uint32_t(value);
}

} // namespace

Bytes ZipWriter::Deflate(ByteView data, int level)
{
    std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)> c(libdeflate_alloc_compressor(level),
                                                                                    &libdeflate_free_compressor);
    if (!c)
        throw Error("Cannot start the compressor");
    // The bound is the worst case for this size, so the compressor cannot run out of room; the
    // buffer is then cut to the bytes used.
    Bytes out(libdeflate_deflate_compress_bound(c.get(), data.size()));
    const size_t n = libdeflate_deflate_compress(c.get(), data.data(), data.size(), out.data(), out.size());
    out.resize(n);
    return out;
}

uint32_t ZipWriter::Crc32(ByteView data) { return libdeflate_crc32(0, data.data(), data.size()); }

void ZipWriter::AddStored(const std::string& name, ByteView data)
{
    Add(name, kStored, data, Crc32(data), data.size());
}

void ZipWriter::AddDeflated(const std::string& name, ByteView data, int level)
{
    const Bytes deflated = Deflate(data, level);
    // A tie is stored too, as is empty data, whose deflate stream still takes some bytes. The
    // checksum and the size given on are those of the uncompressed data.
    if (deflated.size() >= data.size())
        AddStored(name, data);
    else
        AddCompressed(name, ByteView(deflated), Crc32(data), data.size());
}

void ZipWriter::AddCompressed(const std::string& name, ByteView deflated, uint32_t crc, uint64_t size)
{
    Add(name, kDeflated, deflated, crc, size);
}

void ZipWriter::Add(const std::string& name, uint16_t method, ByteView payload, uint32_t crc, uint64_t size)
{
    if (finished_)
        throw Error("The EPUB's archive is already closed");
    if (name.empty() || name.size() > 0xFFFF)
        throw Error("The name \"" + name + "\" cannot be stored in an EPUB");
    if (entries_.size() == 0xFFFF)
        throw Error("The EPUB would hold more than 65535 files, which ZIP cannot hold without its large form");
    // The position is read before anything is written, so it is where this entry's local header
    // starts. It is the stream's own position, which suits an archive that begins at 0. A size or
    // offset that does not fit throws here, with the stream still untouched.
    Entry e {name, method, crc, Fits32(payload.size(), name), Fits32(size, name), Fits32(out_.Position(), name)};
    Bytes header;
    // 30 bytes is the fixed part of a local header, before the name.
    header.reserve(30 + name.size());
    Put32(header, 0x04034b50);
    Put16(header, kVersion);
    Put16(header, IsAscii(name) ? 0 : kUtf8Name);
    Put16(header, method);
    Put16(header, kDosTime);
    Put16(header, kDosDate);
    Put32(header, crc);
    Put32(header, e.CompressedSize);
    Put32(header, e.Size);
    Put16(header, uint32_t(name.size()));
    Put16(header, 0); // no extra field
    header.insert(header.end(), name.begin(), name.end());
    out_.Write(ByteView(header));
    out_.Write(payload);
    // The start may fit while the end does not; this throws before the entry is recorded.
    Fits32(out_.Position(), name);
    entries_.push_back(std::move(e));
}

// A second call does nothing. The flag is set only after the last write, so a call that threw has
// not closed the writer.
void ZipWriter::Finish()
{
    if (finished_)
        return;
    const uint64_t start = out_.Position();
    Bytes dir;
    for (const Entry& e : entries_) {
        Put32(dir, 0x02014b50);
        Put16(dir, kVersion); // made by: MS-DOS attributes, version 2.0
        Put16(dir, kVersion);
        Put16(dir, IsAscii(e.Name) ? 0 : kUtf8Name);
        Put16(dir, e.Method);
        Put16(dir, kDosTime);
        Put16(dir, kDosDate);
        Put32(dir, e.Crc);
        Put32(dir, e.CompressedSize);
        Put32(dir, e.Size);
        Put16(dir, uint32_t(e.Name.size()));
        Put16(dir, 0); // extra
        Put16(dir, 0); // comment
        Put16(dir, 0); // disk
        Put16(dir, 0); // internal attributes
        Put32(dir, 0); // external attributes
        Put32(dir, e.Offset);
        dir.insert(dir.end(), e.Name.begin(), e.Name.end());
    }
    const std::string what = "the archive's directory";
    const uint32_t offset = Fits32(start, what);
    // Taken before the end record goes into the same buffer, as the size must cover the directory
    // entries alone.
    const uint32_t size = Fits32(dir.size(), what);
    Fits32(start + dir.size(), what);
    Put32(dir, 0x06054b50);
    Put16(dir, 0);
    Put16(dir, 0);
    // Entries on this disk, then in all: the same number for a single-disk archive. Add's limit of
    // 0xFFFF keeps it within 16 bits.
    Put16(dir, uint32_t(entries_.size()));
    Put16(dir, uint32_t(entries_.size()));
    Put32(dir, size);
    Put32(dir, offset);
    Put16(dir, 0); // no comment
    out_.Write(ByteView(dir));
    finished_ = true;
}

} // namespace folivo
