#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace folivo {

using Bytes = std::vector<uint8_t>;
using ByteView = std::span<const uint8_t>;

// A seekable byte stream with the semantics the container and codec rely on:
// a position, a size that can be set (shortened, or extended with zeros),
// reads that may come up short at the end, writes that grow the stream.
// Failures of the underlying storage raise IoError.
class Stream {
public:
    virtual ~Stream() = default;

    virtual uint64_t Size() const = 0;
    virtual uint64_t Position() const = 0;
    virtual void SetPosition(uint64_t pos) = 0;
    virtual void SetSize(uint64_t size) = 0;

    // Reads up to n bytes at the position and moves past them; answers the count read.
    virtual size_t Read(void* buffer, size_t n) = 0;
    // Writes n bytes at the position (growing the stream) and moves past them.
    virtual void Write(const void* buffer, size_t n) = 0;

    // Reads exactly n bytes or raises IoError.
    void ReadExact(void* buffer, size_t n);
    // Reads n bytes at an offset, leaving the position after them; raises IoError when short.
    Bytes ReadAt(uint64_t offset, size_t n);
    void Write(ByteView bytes) { Write(bytes.data(), bytes.size()); }
    // The whole content, from the first byte, whatever the position; the position is kept.
    Bytes ReadAll();
    // Writes the whole content of a stream (from its first byte) at this
    // stream's position; answers the count written. The other stream's
    // position is kept. A stream may be written into itself: its content
    // as it was before the call is written.
    uint64_t WriteStream(Stream& source);
    void SeekToEnd() { SetPosition(Size()); }
};

// A stream held in memory. The bytes are reachable directly for the formats
// that work on whole buffers.
class MemoryStream final : public Stream {
public:
    MemoryStream() = default;
    explicit MemoryStream(Bytes bytes) : data_(std::move(bytes)) {}

    uint64_t Size() const override { return data_.size(); }
    uint64_t Position() const override { return pos_; }
    void SetPosition(uint64_t pos) override { pos_ = pos; }
    void SetSize(uint64_t size) override;
    size_t Read(void* buffer, size_t n) override;
    using Stream::Write;
    void Write(const void* buffer, size_t n) override;

    const Bytes& Data() const { return data_; }
    Bytes& Data() { return data_; }
    Bytes TakeData();
    void Clear();

private:
    Bytes data_;
    uint64_t pos_ = 0;
};

// A stream on a file of the disk. Reads and writes go straight to the file
// at the stream's position (no buffering of its own), so a FileStream can be
// handed to code written for MemoryStream.
class FileStream final : public Stream {
public:
    enum class Mode {
        Read, // existing file, read only
        ReadWrite, // existing file, read and write
        Create, // create or truncate, read and write
    };

    // `shownName`, when given, is the file that messages name instead of
    // `path` (the target of a temporary file, which is what the user knows).
    FileStream(const std::string& path, Mode mode, std::string shownName = {});
    ~FileStream() override;
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    uint64_t Size() const override;
    uint64_t Position() const override { return pos_; }
    void SetPosition(uint64_t pos) override { pos_ = pos; }
    void SetSize(uint64_t size) override;
    size_t Read(void* buffer, size_t n) override;
    using Stream::Write;
    void Write(const void* buffer, size_t n) override;

    // Flushes the file's data to the disk.
    void Sync();
    // Starts writing the data written so far to the disk without waiting
    // for it, so that a later Sync of a large file has little left to wait
    // for. Only a hint: where the system has no such call it does nothing.
    void StartWriteback();
    void Close();
    const std::string& Path() const { return path_; }

private:
    [[noreturn]] void Fail(const char* what) const;

    std::string path_;
    std::string shown_;
    int fd_ = -1;
    uint64_t pos_ = 0;
};

// Reads a whole file, raising IoError with the file's name when it cannot.
Bytes ReadFileBytes(const std::string& path);

} // namespace folivo
