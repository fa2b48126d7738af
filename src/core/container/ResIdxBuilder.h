#pragma once

#include "io/Stream.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace folivo {

// One entry of a container's index. On disk: a 272-byte record (name length,
// 255 name bytes, DataOffset, DataSize, ExtraSize, ExtraData flag) followed
// by ExtraSize bytes of extra data when the flag is not 0.
struct TResIdxEntry {
    static constexpr size_t kRecordSize = 272;
    static constexpr size_t kMaxNameLength = 255;

    std::string EntryName;
    uint32_t DataOffset = 0;
    uint32_t DataSize = 0;
    uint32_t ExtraSize = 0;
    Bytes ExtraData; // owned; ExtraSize bytes
};

// Hashes names as string_view so that lookups need no allocation.
struct TResNameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const noexcept { return std::hash<std::string_view> {}(name); }
};

// The in-memory index of a container: its entries in index order.
// Lookups go through a hash of the lower-cased names built as entries are
// added, the first entry of a name winning.
class TResIdxBuilder {
public:
    // The first entry whose name equals `name` ignoring ASCII case; an
    // all-zero entry (DataSize 0) when there is none.
    const TResIdxEntry& FindEntry(std::string_view name) const;
    // The same, answering nullptr when there is none.
    const TResIdxEntry* Find(std::string_view name) const;

    // Empties the index and reads `length` bytes at the stream's position as
    // a compressed index block. Raises FormatError (or IoError) on damage;
    // the index is then empty.
    void LoadIndex(Stream& stream, uint32_t length);
    // Writes the compressed index block and the 4-byte trailer at the
    // stream's position; answers the block's length L (trailer not counted).
    uint32_t SaveIndex(Stream& stream) const;

    // The uncompressed index block, as SaveIndex compresses it.
    Bytes EncodeUncompressed() const;
    // Fills the index from an uncompressed index block; raises FormatError
    // when a record or its extra data runs past the block.
    void DecodeUncompressed(ByteView block);

    // Appends an entry; its name is cut to 255 bytes and its ExtraSize is
    // taken from its ExtraData. Raises IoError for extra data of 4 GiB or more.
    void Add(TResIdxEntry entry);
    void Clear();
    const std::vector<TResIdxEntry>& Entries() const { return entries_; }
    size_t Count() const { return entries_.size(); }

private:
    std::vector<TResIdxEntry> entries_;
    // Lower-cased name -> position of the first entry of that name.
    std::unordered_map<std::string, size_t, TResNameHash, std::equal_to<>> firstByName_;
};

} // namespace folivo
