/*
 * Appends named data blocks to a stream and finds them again through the index held in index_.
 * Adding writes the data at once but records the entry in memory alone, so the index must be
 * flushed after the last addition. To extend an existing container, its old index is first read
 * and cut off, since new data goes where that index stood. Lookups load the index on demand.
 */
#include "container/ResFileAccess.h"

#include "io/Endian.h"
#include "io/Error.h"

#include <array>
#include <limits>

namespace folivo {
namespace {

constexpr uint64_t kTrailerSize = 4;
constexpr uint64_t kMaxContainerOffset = std::numeric_limits<uint32_t>::max();

// Offsets and sizes are 32-bit fields; refuse before anything is written.
void CheckFits(uint64_t offset, uint64_t dataSize, size_t extraSize, std::string_view name)
{
    // Subtracting keeps the sum from overflowing, and the offset test must come first or the
    // subtraction would wrap. At offset 4294967290, 5 bytes still fit and 6 are refused.
    if (offset > kMaxContainerOffset || dataSize > kMaxContainerOffset - offset ||
        extraSize > std::numeric_limits<uint32_t>::max())
        throw IoError("Cannot add \"" + std::string(name) + "\": the container would pass 4 GiB");
}

} // namespace

uint32_t TResFileAccess::ReadIndex()
{
    const uint64_t keep = stream_.Position();
    uint32_t length = 0;
    try {
        index_.Clear();
        const uint64_t size = stream_.Size();
        if (size >= kTrailerSize) {
            std::array<uint8_t, kTrailerSize> trailer;
            stream_.SetPosition(size - kTrailerSize);
            stream_.ReadExact(trailer.data(), trailer.size());
            const uint32_t claimed = le::GetU32(trailer.data());
            // A larger claim would put the start of the index below 0. With 1000 bytes and a claim
            // of 96, the index block starts at 900 and the trailer at 996.
            if (claimed != 0 && claimed <= size - kTrailerSize) {
                stream_.SetPosition(size - kTrailerSize - claimed);
                index_.LoadIndex(stream_, claimed);
                length = claimed;
            }
        }
    } catch (const FormatError&) {
        // Damaged bytes mean no readable container: the answer is 0 with an
        // empty index. A failing read of the storage (IoError) is no answer
        // about the bytes and reaches the caller.
        index_.Clear();
        length = 0;
    } catch (...) {
        index_.Clear();
        stream_.SetPosition(keep);
        throw;
    }
    stream_.SetPosition(keep);
    return length;
}

std::optional<Bytes> TResFileAccess::GetEntryBytes(std::string_view name, const Bytes** extra)
{
    // An index without entries counts as not loaded, so the first lookup reads it.
    if (index_.Count() == 0)
        ReadIndex();
    const TResIdxEntry* entry = index_.Find(name);
    if (!entry || entry->DataSize == 0)
        return std::nullopt;
    // Added in 64 bits, because two 32-bit fields can wrap and pass the bounds check.
    const uint64_t end = uint64_t(entry->DataOffset) + entry->DataSize;
    if (end > stream_.Size())
        return std::nullopt;

    const uint64_t keep = stream_.Position();
    Bytes data = stream_.ReadAt(entry->DataOffset, entry->DataSize);
    stream_.SetPosition(keep);
    if (extra)
        *extra = &entry->ExtraData;
    return data;
}

std::unique_ptr<MemoryStream> TResFileAccess::GetEntryStream(std::string_view name, const Bytes** extra)
{
    std::optional<Bytes> data = GetEntryBytes(name, extra);
    if (!data)
        return nullptr;
    return std::make_unique<MemoryStream>(std::move(*data));
}

void TResFileAccess::AddEntry(Stream& data, std::string_view name, Bytes extra)
{
    const uint64_t offset = stream_.Size();
    CheckFits(offset, data.Size(), extra.size(), name);
    stream_.SetPosition(offset);
    const uint64_t written = stream_.WriteStream(data);
    // The 0 is a placeholder for ExtraSize, which Add sets from the extra data.
    index_.Add({std::string(name), uint32_t(offset), uint32_t(written), 0, std::move(extra)});
}

void TResFileAccess::AddEntry(ByteView data, std::string_view name, Bytes extra)
{
    const uint64_t offset = stream_.Size();
    CheckFits(offset, data.size(), extra.size(), name);
    stream_.SetPosition(offset);
    stream_.Write(data);
    index_.Add({std::string(name), uint32_t(offset), uint32_t(data.size()), 0, std::move(extra)});
}

void TResFileAccess::FlushIndex()
{
    stream_.SeekToEnd();
    index_.SaveIndex(stream_);
}

void TResFileAccess::StripIndex()
{
    const uint32_t length = ReadIndex();
    if (length == 0)
        return;
    // Cannot wrap: ReadIndex answers a length only if it fits before the trailer.
    const uint64_t dataEnd = stream_.Size() - kTrailerSize - length;
    stream_.SetSize(dataEnd);
    stream_.SetPosition(dataEnd);
}

void TResFileAccess::AppendStream(Stream& data, std::string_view name, Bytes extra)
{
    // This also loads the old entries, so the flush below writes them together with the new one.
    StripIndex();
    AddEntry(data, name, std::move(extra));
    FlushIndex();
}

} // namespace folivo
