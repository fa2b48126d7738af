#pragma once

#include "io/Stream.h"

#include <cstdint>
#include <string>
#include <vector>

namespace folivo {

// Writes a ZIP archive as an EPUB reader expects it: entries in the order
// they are added, every one dated 1980-01-01 00:00 (the earliest date ZIP
// holds) and with no extra field, so the same entries give the same bytes
// on every machine and at every time. Names are UTF-8 (flagged so when not
// ASCII). An archive past ZIP's 4 GB or 65535 entries is refused.
class ZipWriter {
public:
    explicit ZipWriter(Stream& out) : out_(out) {}

    // Stored: the bytes as they are (the EPUB's "mimetype" must be).
    void AddStored(const std::string& name, ByteView data);
    // Deflated at `level` (1..12); an entry that would not shrink is stored.
    void AddDeflated(const std::string& name, ByteView data, int level = 6);
    // An entry compressed beforehand (raw deflate of `size` bytes with this CRC).
    void AddCompressed(const std::string& name, ByteView deflated, uint32_t crc, uint64_t size);
    // Writes the central directory; nothing may be added after it.
    void Finish();

    // Raw deflate of `data` (no zlib header), as AddCompressed takes it.
    static Bytes Deflate(ByteView data, int level);
    static uint32_t Crc32(ByteView data);

private:
    struct Entry {
        std::string Name;
        uint16_t Method;
        uint32_t Crc;
        uint32_t CompressedSize;
        uint32_t Size;
        uint32_t Offset;
    };
    void Add(const std::string& name, uint16_t method, ByteView payload, uint32_t crc, uint64_t size);

    Stream& out_;
    std::vector<Entry> entries_;
    bool finished_ = false;
};

} // namespace folivo
