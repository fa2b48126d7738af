#include "project/BookFile.h"

#include "io/Endian.h"
#include "io/Error.h"
#include "project/AppInfo.h"
#include "project/VerConverter.h"

#include <cctype>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace folivo {

namespace {

const std::vector<TResIdxEntry> kNoEntries;

constexpr size_t kTrailerSize = 4;

// A zlib stream's first two bytes (RFC 1950): deflate, and a header check
// that makes the pair a multiple of 31.
bool IsZlibHeader(uint8_t cmf, uint8_t flg) { return (cmf & 0x0F) == 8 && ((cmf << 8) | flg) % 31 == 0; }

// A short string field as far as `head` holds it: a length byte, that many
// bytes that are not zero, then zeros to the field's end.
bool IsShortStringField(ByteView head, size_t offset, size_t capacity)
{
    if (head.size() <= offset)
        return true;
    const size_t length = head[offset];
    const size_t end = std::min(head.size(), offset + 1 + capacity);
    for (size_t i = offset + 1; i < end; ++i)
        if ((head[i] != 0) != (i <= offset + length))
            return false;
    return true;
}

// A full path as the source page stores it: "/…" here, "C:\…" or "\\…" from Windows.
bool StartsAsFullPath(ByteView head)
{
    if (head.size() < 2 || head[0] == 0)
        return false;
    if (head[1] == '/' || head[1] == '\\')
        return true;
    return head.size() >= 4 && head[0] >= 3 && std::isalpha(head[1]) && head[2] == ':';
}

bool IsOldProject(FileStream& file)
{
    return file.Size() >= 20 && TemVerConverter::GetVersion(file) < TemVerConverter::Version2;
}

} // namespace

// The records every book carries, stored raw.
const uint64_t kMinBookSize =
    SourceInfo::kSize + AboutInfo::kSize + MenuOption::kSize + ViewerOption::kSize + Global::kSize + kTrailerSize;

bool IsBookContainer(const TResIdxBuilder& index, uint64_t dataEnd)
{
    const auto& entries = index.Entries();
    const uint64_t start = entries.empty() ? dataEnd : entries.front().DataOffset;
    return start > 0 || index.Find(entry::Language) != nullptr;
}

bool IsCompiledBook(const std::string& path, uint64_t size)
{
    if (size < kMinBookSize)
        return false;
    // Most files end in bytes that name no index inside them, or whose index
    // would not start as a zlib stream: two small reads tell, with no more
    // calls to the system than that (the scan asks this of many files).
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    uint8_t trailer[kTrailerSize];
    uint8_t start[2];
    bool container = ::pread(fd, trailer, sizeof trailer, off_t(size - kTrailerSize)) == ssize_t(sizeof trailer);
    const uint32_t length = container ? le::GetU32(trailer) : 0;
    container = container && length >= 2 && length <= size - kTrailerSize &&
                ::pread(fd, start, sizeof start, off_t(size - kTrailerSize - length)) == ssize_t(sizeof start) &&
                IsZlibHeader(start[0], start[1]);
    ::close(fd);
    if (!container)
        return false;
    try {
        FileStream file(path, FileStream::Mode::Read);
        TResFileAccess access(file);
        const uint32_t read = access.ReadIndex();
        return read != 0 && IsBookContainer(access.Index(), file.Size() - kTrailerSize - read);
    } catch (const IoError&) {
        return false;
    }
}

bool IsCompiledBook(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && IsCompiledBook(path, uint64_t(st.st_size));
}

bool StartsAsProject(ByteView head)
{
    constexpr size_t kSourceInfo = SourceInfo::kSize;
    if (head.size() < 256)
        return false;
    for (const size_t offset : {size_t(0), size_t(256), size_t(512)})
        if (!IsShortStringField(head, offset, 255))
            return false;
    if (head.size() >= kSourceInfo && (head[768] > 3 || head[769] > 1 || head[770] > 1))
        return false;
    if (StartsAsFullPath(head))
        return true;
    // A project without a folder: its record is zero up to the trees that follow it.
    return head[0] == 0 && head.size() >= kSourceInfo + 4 && std::memcmp(&head[kSourceInfo], "FVTR", 4) == 0;
}

BookFile::BookFile(const std::string& path) : path_(path), file_(path, FileStream::Mode::Read), access_(file_)
{
    if (IsOldProject(file_)) {
        kind_ = Kind::OldProject;
        try {
            records_ = std::move(*TemVerConverter::Convert(file_));
        } catch (const FormatError& e) {
            throw FormatError("\"" + path + "\" is a damaged version 1.0 project: " + e.what());
        }
        return;
    }
    const uint32_t indexLength = access_.ReadIndex();
    if (indexLength == 0) {
        if (StartsAsProject(ByteView(file_.ReadAt(0, size_t(std::min<uint64_t>(file_.Size(), kProjectHeadSize))))))
            throw FormatError("\"" + path + "\" is a Folivo project but is damaged or incomplete: " +
                              "the index of its entries at its end is missing");
        throw FormatError("\"" + path + "\" is not a Folivo project or book");
    }
    dataEnd_ = file_.Size() - kTrailerSize - indexLength;
    kind_ = IsBookContainer(access_.Index(), dataEnd_) ? Kind::Book : Kind::Project;
    records_.LoadFromStream(file_);
}

const std::vector<TResIdxEntry>& BookFile::Entries() const
{
    return kind_ == Kind::OldProject ? kNoEntries : access_.Index().Entries();
}

uint64_t BookFile::ContainerStart() const
{
    const auto& entries = Entries();
    return entries.empty() ? dataEnd_ : entries.front().DataOffset;
}

Bytes BookFile::ReadEntry(const TResIdxEntry& entry)
{
    if (uint64_t(entry.DataOffset) + entry.DataSize > dataEnd_)
        throw FormatError("\"" + path_ + "\" is damaged: the data of \"" + entry.EntryName +
                          "\" lies outside the file");
    return file_.ReadAt(entry.DataOffset, entry.DataSize);
}

const char* KindName(BookFile::Kind kind)
{
    switch (kind) {
    case BookFile::Kind::Project: return "project";
    case BookFile::Kind::OldProject: return "project-1.0";
    case BookFile::Kind::Book: return "book";
    }
    return "unknown";
}

} // namespace folivo
