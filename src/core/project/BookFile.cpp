#include "project/BookFile.h"

#include "io/Error.h"
#include "project/AppInfo.h"
#include "project/VerConverter.h"

namespace folivo {

namespace {

const std::vector<TResIdxEntry> kNoEntries;

bool IsOldProject(FileStream& file)
{
    return file.Size() >= 20 && TemVerConverter::GetVersion(file) < TemVerConverter::Version2;
}

} // namespace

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
    if (indexLength == 0)
        throw FormatError("\"" + path + "\" is not a Folivo project or book");
    dataEnd_ = file_.Size() - 4 - indexLength;
    kind_ = access_.Index().Find(entry::Language) || ContainerStart() > 0 ? Kind::Book : Kind::Project;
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

bool IsCompiledBook(const std::string& path)
{
    try {
        return BookFile(path).FileKind() == BookFile::Kind::Book;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace folivo
