#pragma once

#include "container/ResIdxBuilder.h"
#include "io/Stream.h"

#include <cstddef>

namespace folivo {

// A book file's entry in a compiled book carries 2 bytes of extra data:
// byte 0 is reserved (written 0), byte 1 says whether the book's full-text
// search covers the file. The settings entries, "Splash" and "Language"
// carry none. The compiler, `folivo-cli info` and the reader all read the
// flags through these, so they cannot disagree.
inline constexpr size_t kBookEntryExtraSize = 2;
inline constexpr size_t kBookEntrySearchByte = 1;

// The extra data the compiler writes: {0, 1} or {0, 0}.
inline Bytes BookEntryExtra(bool inSearch) { return Bytes {0, uint8_t(inSearch ? 1 : 0)}; }

inline bool IsBookFileEntry(const TResIdxEntry& entry) { return entry.ExtraSize == kBookEntryExtraSize; }

// A flag byte reads as set whenever it is not 0, as every flag of the
// settings records does; the compiler itself only writes 0 or 1.
inline bool IsInSearch(const TResIdxEntry& entry)
{
    return IsBookFileEntry(entry) && entry.ExtraData.size() == kBookEntryExtraSize &&
           entry.ExtraData[kBookEntrySearchByte] != 0;
}

} // namespace folivo
