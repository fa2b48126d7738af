/*
 * Keeps a container's index in memory and turns it into bytes and back. The entries stay in the
 * order they were added, and a map beside them goes from each lower-cased name to a position in
 * that list, so both must change together. Saving encodes the entries as fixed records, compresses
 * them and writes the block with its length after it. Loading runs the same path backwards and
 * passes each decoded record through Add, so the map and the name and size rules come out the same
 * for read and for new entries.
 */
#include "container/ResIdxBuilder.h"

#include "container/Compress.h"
#include "io/Endian.h"
#include "io/Error.h"
#include "io/Paths.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <optional>

namespace folivo {
namespace {

// Field offsets of the 272-byte record.
constexpr size_t kNameLengthAt = 0;
constexpr size_t kNameAt = 1;
constexpr size_t kDataOffsetAt = 256;
constexpr size_t kDataSizeAt = 260;
constexpr size_t kExtraSizeAt = 264;
constexpr size_t kExtraFlagAt = 268;
// The name field fills bytes 1 to 255, so the longest name that fits is also the largest length
// one byte can state.
static_assert(kNameAt + TResIdxEntry::kMaxNameLength == kDataOffsetAt);
static_assert(kExtraFlagAt + 4 == TResIdxEntry::kRecordSize);

// The index is always compressed at the best level.
constexpr int kIndexLevelCode = 3;

const TResIdxEntry kNoEntry {};

// A name lower-cased into a stack buffer; names longer than any stored name
// are answered with nullopt, since they can match nothing.
std::optional<std::string_view> LookupKey(std::string_view name, std::array<char, TResIdxEntry::kMaxNameLength>& buffer)
{
    if (name.size() > buffer.size())
        return std::nullopt;
    // Must fold names exactly as Add does for the map's keys. Bytes outside A-Z stay as they are.
    // The result points into the caller's buffer, which has to outlive it.
    std::transform(name.begin(), name.end(), buffer.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    return std::string_view(buffer.data(), name.size());
}

} // namespace

const TResIdxEntry* TResIdxBuilder::Find(std::string_view name) const
{
    std::array<char, TResIdxEntry::kMaxNameLength> buffer;
    const auto key = LookupKey(name, buffer);
    if (!key)
        return nullptr;
    // The map holds positions, not pointers, so it stays right when the entry list grows and
    // moves.
    const auto it = firstByName_.find(*key);
    return it == firstByName_.end() ? nullptr : &entries_[it->second];
}

const TResIdxEntry& TResIdxBuilder::FindEntry(std::string_view name) const
{
    const TResIdxEntry* entry = Find(name);
    return entry ? *entry : kNoEntry;
}

void TResIdxBuilder::Add(TResIdxEntry entry)
{
    // Cut before the key is made, so key and stored name agree. A 300-byte name is stored as its
    // first 255 bytes and is found only by those.
    if (entry.EntryName.size() > TResIdxEntry::kMaxNameLength)
        entry.EntryName.resize(TResIdxEntry::kMaxNameLength);
    if (entry.ExtraData.size() > std::numeric_limits<uint32_t>::max())
        throw IoError("The extra data of the entry \"" + entry.EntryName + "\" is too large for a container");
    // Whatever size the caller had set is replaced.
    entry.ExtraSize = uint32_t(entry.ExtraData.size());
    // emplace keeps an existing key, so the first entry of a name stays the one found.
    firstByName_.emplace(LowerAscii(entry.EntryName), entries_.size());
    // The position recorded above is the count before this push, so the two steps must keep this
    // order.
    entries_.push_back(std::move(entry));
}

void TResIdxBuilder::Clear()
{
    entries_.clear();
    firstByName_.clear();
}

Bytes TResIdxBuilder::EncodeUncompressed() const
{
    size_t total = 0;
    for (const TResIdxEntry& e : entries_)
        total += TResIdxEntry::kRecordSize + e.ExtraData.size();

    // The zero fill also pads the unused rest of each name field. One entry with 2 extra bytes
    // takes 272 + 2 = 274 bytes.
    Bytes block(total, 0);
    uint8_t* p = block.data();
    for (const TResIdxEntry& e : entries_) {
        p[kNameLengthAt] = uint8_t(e.EntryName.size());
        std::memcpy(p + kNameAt, e.EntryName.data(), e.EntryName.size());
        le::PutU32(p + kDataOffsetAt, e.DataOffset);
        le::PutU32(p + kDataSizeAt, e.DataSize);
        le::PutU32(p + kExtraSizeAt, e.ExtraSize);
        le::PutU32(p + kExtraFlagAt, e.ExtraSize != 0 ? 1 : 0);
        p += TResIdxEntry::kRecordSize;
        if (!e.ExtraData.empty()) {
            std::memcpy(p, e.ExtraData.data(), e.ExtraData.size());
            p += e.ExtraData.size();
        }
    }
    return block;
}

void TResIdxBuilder::DecodeUncompressed(ByteView block)
{
    // Decoding into a separate builder leaves this one unchanged when a damaged record throws.
    TResIdxBuilder decoded;
    size_t pos = 0;
    while (pos < block.size()) {
        // Comparing what is left, rather than adding to the position, cannot overflow.
        if (block.size() - pos < TResIdxEntry::kRecordSize)
            throw FormatError("Damaged container index: record " + std::to_string(decoded.Count() + 1) +
                              " runs past the end of the index");
        const uint8_t* p = block.data() + pos;
        pos += TResIdxEntry::kRecordSize;

        TResIdxEntry entry;
        entry.EntryName.assign(reinterpret_cast<const char*>(p + kNameAt), p[kNameLengthAt]);
        entry.DataOffset = le::GetU32(p + kDataOffsetAt);
        entry.DataSize = le::GetU32(p + kDataSizeAt);
        // A record whose flag says "no extra data" has none, whatever its size field holds.
        if (le::GetU32(p + kExtraFlagAt) != 0) {
            const uint32_t extraSize = le::GetU32(p + kExtraSizeAt);
            if (block.size() - pos < extraSize)
                throw FormatError("Damaged container index: the extra data of \"" + entry.EntryName +
                                  "\" runs past the end of the index");
            entry.ExtraData.assign(block.begin() + ptrdiff_t(pos), block.begin() + ptrdiff_t(pos + extraSize));
            pos += extraSize;
        }
        decoded.Add(std::move(entry));
    }
    *this = std::move(decoded);
}

void TResIdxBuilder::LoadIndex(Stream& stream, uint32_t length)
{
    // Cleared first, so a failed load leaves an empty index, not the previous one.
    Clear();
    const uint64_t position = stream.Position();
    const uint64_t size = stream.Size();
    // The first test keeps the unsigned subtraction from wrapping. The stream must already stand
    // at the block's first byte.
    if (position > size || size - position < length)
        throw FormatError("Damaged container: the index block runs past the end of the stream");
    Bytes block(length);
    stream.ReadExact(block.data(), block.size());
    DecodeUncompressed(DecompressBytes(block));
}

uint32_t TResIdxBuilder::SaveIndex(Stream& stream) const
{
    const Bytes block = CompressBytes(EncodeUncompressed(), kIndexLevelCode);
    // Checked before the first write, so an oversized index leaves the stream untouched.
    if (block.size() > std::numeric_limits<uint32_t>::max())
        throw IoError("The container index is too large to be written");
    const uint32_t length = uint32_t(block.size());
    std::array<uint8_t, 4> trailer;
    le::PutU32(trailer.data(), length);
    stream.Write(block);
    stream.Write(trailer);
    // Excludes the 4 trailer bytes. An empty index gives 12: an 8-byte zlib stream and its length
    // field.
    return length;
}

} // namespace folivo
