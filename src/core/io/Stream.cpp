/*
 * Moves bytes between memory, files and other streams through one position-based interface. The
 * base class builds its whole-content and exact reads, and the copying of one stream into another,
 * on the virtual Read, Write, Size and SetPosition. MemoryStream works on a vector, FileStream on
 * a descriptor with explicit offsets, and both keep the position in pos_ and advance it by what
 * was transferred. Storage failures in FileStream go through Fail, which turns errno into an
 * IoError.
 */
#include "io/Stream.h"

#include "io/Error.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace folivo {

void Stream::ReadExact(void* buffer, size_t n)
{
    if (Read(buffer, n) != n)
        throw IoError("Unexpected end of stream");
}

Bytes Stream::ReadAt(uint64_t offset, size_t n)
{
    // The subtraction follows the offset test, so it cannot wrap, and no sum can overflow. With
    // size 10, offset 8 and n 5, 2 bytes remain and the read is refused before the buffer is
    // allocated.
    if (offset > Size() || Size() - offset < n)
        throw IoError("Read past the end of the stream");
    Bytes out(n);
    SetPosition(offset);
    ReadExact(out.data(), n);
    return out;
}

Bytes Stream::ReadAll()
{
    const uint64_t keep = Position();
    Bytes out = ReadAt(0, size_t(Size()));
    SetPosition(keep);
    return out;
}

uint64_t Stream::WriteStream(Stream& source)
{
    if (&source == this) {
        // Appending a stream to itself: a memory stream's bytes move as it
        // grows, and a file would be read while it is written.
        const Bytes copy = ReadAll();
        Write(copy);
        return copy.size();
    }
    // A memory source is written straight from its buffer, without chunks and without touching its
    // position.
    if (auto* mem = dynamic_cast<MemoryStream*>(&source)) {
        Write(mem->Data().data(), mem->Data().size());
        return mem->Data().size();
    }
    const uint64_t keep = source.Position();
    source.SetPosition(0);
    Bytes chunk(1 << 20);
    uint64_t total = 0;
    for (;;) {
        // A short read is not taken as the end; the copy goes on until a read yields nothing.
        size_t got = source.Read(chunk.data(), chunk.size());
        if (got == 0)
            break;
        Write(chunk.data(), got);
        total += got;
    }
    source.SetPosition(keep);
    return total;
}

void MemoryStream::SetSize(uint64_t size) { data_.resize(size_t(size)); }

size_t MemoryStream::Read(void* buffer, size_t n)
{
    // The position may lie past the end, where the subtraction below would wrap; such a read
    // yields 0 bytes.
    if (pos_ >= data_.size())
        return 0;
    size_t count = std::min<uint64_t>(n, data_.size() - pos_);
    std::memcpy(buffer, data_.data() + pos_, count);
    pos_ += count;
    return count;
}

void MemoryStream::Write(const void* buffer, size_t n)
{
    if (n == 0)
        return;
    // Writing past the end fills the gap with zeros: with 4 bytes held and position 6, writing 2
    // bytes gives a size of 8 with bytes 4 and 5 zero. An empty write returns earlier and so never
    // grows the stream.
    if (pos_ + n > data_.size())
        data_.resize(size_t(pos_ + n));
    std::memcpy(data_.data() + pos_, buffer, n);
    pos_ += n;
}

Bytes MemoryStream::TakeData()
{
    Bytes out = std::move(data_);
    // A moved-from vector has no guaranteed content, so it is cleared to leave a usable empty
    // stream.
    data_.clear();
    pos_ = 0;
    return out;
}

void MemoryStream::Clear()
{
    data_.clear();
    pos_ = 0;
}

FileStream::FileStream(const std::string& path, Mode mode, std::string shownName)
    : path_(path), shown_(shownName.empty() ? path : std::move(shownName))
{
    int flags = O_CLOEXEC;
    switch (mode) {
    case Mode::Read: flags |= O_RDONLY; break;
    case Mode::ReadWrite: flags |= O_RDWR; break;
    case Mode::Create: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
    }
    fd_ = ::open(path.c_str(), flags, 0666);
    if (fd_ < 0)
        Fail(mode == Mode::Create ? "Cannot create file" : "Cannot open file");
    struct stat st {};
    // The system lets a folder be opened read-only, so it is turned away here. The descriptor is
    // closed by hand because the destructor does not run when a constructor throws, and errno is
    // set afterwards for Fail to report.
    if (::fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd_);
        fd_ = -1;
        errno = EISDIR;
        Fail("Cannot open file");
    }
}

FileStream::~FileStream()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void FileStream::Fail(const char* what) const
{
    // The reason comes from errno, so no call that could change it may come between the failure
    // and Fail.
    throw IoError(std::string(what) + " \"" + shown_ + "\": " + std::strerror(errno));
}

uint64_t FileStream::Size() const
{
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        Fail("Cannot read the size of");
    return uint64_t(st.st_size);
}

void FileStream::SetSize(uint64_t size)
{
    if (::ftruncate(fd_, off_t(size)) != 0)
        Fail("Cannot change the size of");
}

size_t FileStream::Read(void* buffer, size_t n)
{
    size_t done = 0;
    auto* out = static_cast<uint8_t*>(buffer);
    while (done < n) {
        // pread takes its offset from pos_ and leaves the descriptor's own offset alone.
        // Interrupted calls are repeated and partial reads continued, so a short count means the
        // end of the file. When an error is raised pos_ has not moved.
        ssize_t got = ::pread(fd_, out + done, n - done, off_t(pos_ + done));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            Fail("Cannot read");
        }
        if (got == 0)
            break;
        done += size_t(got);
    }
    pos_ += done;
    return done;
}

void FileStream::Write(const void* buffer, size_t n)
{
    size_t done = 0;
    auto* in = static_cast<const uint8_t*>(buffer);
    while (done < n) {
        // A partial write continues with the rest. After an error pos_ is unchanged, though some
        // of the bytes may already be in the file.
        ssize_t put = ::pwrite(fd_, in + done, n - done, off_t(pos_ + done));
        if (put < 0) {
            if (errno == EINTR)
                continue;
            Fail("Cannot write");
        }
        done += size_t(put);
    }
    pos_ += done;
}

void FileStream::Sync()
{
    if (::fsync(fd_) != 0)
        Fail("Cannot flush");
}

void FileStream::StartWriteback()
{
#if defined(__linux__)
    ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE); // a failure only means the Sync waits longer
#endif
}

void FileStream::Close()
{
    if (fd_ >= 0) {
        int rc = ::close(fd_);
        // Forgotten before the result is checked, so that neither a second Close nor the
        // destructor closes the same number again, even when Fail raises.
        fd_ = -1;
        if (rc != 0)
            Fail("Cannot close");
    }
}

Bytes ReadFileBytes(const std::string& path)
{
    FileStream file(path, FileStream::Mode::Read);
    const uint64_t size = file.Size();
    Bytes out(static_cast<size_t>(size));
    // The size is taken once beforehand; a file that has shrunk since then comes up short and
    // raises.
    if (file.Read(out.data(), out.size()) != out.size())
        throw IoError("Cannot read file \"" + path + "\": it changed while it was read");
    return out;
}

} // namespace folivo
