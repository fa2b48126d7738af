#pragma once

#include "container/ResIdxBuilder.h"
#include "io/Stream.h"

#include <memory>
#include <optional>
#include <string_view>

namespace folivo {

// Reads and writes a resource container at the end of a stream: data blocks,
// then the compressed index, then the index block's length as 4 bytes.
// The stream is not owned; it must outlive this object.
class TResFileAccess {
public:
    explicit TResFileAccess(Stream& stream) : stream_(stream) {}

    // Reads the trailer and the index of the container that ends the stream.
    // Answers the index block's length L, or 0 (with an empty index) when no
    // index could be read from the bytes. The stream position is kept. A read
    // error of the stream itself raises IoError.
    uint32_t ReadIndex();

    // A copy of the named entry's data in a new memory stream at position 0,
    // and through `extra` the entry's extra data (owned by the index, valid
    // until the index changes: an added entry or a new read may move it). nullptr when the name is not found, the
    // entry is empty, or its data lies outside the stream (`extra` untouched).
    std::unique_ptr<MemoryStream> GetEntryStream(std::string_view name, const Bytes** extra = nullptr);
    // The same as bytes.
    std::optional<Bytes> GetEntryBytes(std::string_view name, const Bytes** extra = nullptr);

    // Appends the whole content of `data` (from its first byte) at the end of
    // the stream and adds an entry for it at the end of the index; the index
    // is not written. Raises IoError when the container would pass 4 GiB.
    void AddEntry(Stream& data, std::string_view name, Bytes extra = {});
    void AddEntry(ByteView data, std::string_view name, Bytes extra = {});

    // Writes the index and trailer at the end of the stream.
    void FlushIndex();
    // Reads the index and cuts index and trailer off the stream; a stream
    // with no readable index is left unchanged.
    void StripIndex();
    // StripIndex, AddEntry, FlushIndex.
    void AppendStream(Stream& data, std::string_view name, Bytes extra = {});

    TResIdxBuilder& Index() { return index_; }
    const TResIdxBuilder& Index() const { return index_; }
    Stream& Target() { return stream_; }

private:
    TResIdxBuilder index_;
    Stream& stream_;
};

} // namespace folivo
