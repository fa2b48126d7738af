#pragma once

#include "container/BookEntry.h"
#include "container/ResFileAccess.h"
#include "io/Stream.h"
#include "project/EBookSet.h"

#include <memory>
#include <string>
#include <vector>

namespace folivo {

// A project file of either version or a compiled book, opened to look
// into: its kind, records, entries and stored bytes (`folivo-cli info` and
// `extract` show them).
class BookFile {
public:
    enum class Kind {
        Project,    // a container from offset 0
        OldProject, // a version 1.0 XML project
        Book,       // a program with a container appended
    };

    // Raises IoError when the file cannot be read, FormatError naming it
    // when it is none of the kinds above.
    explicit BookFile(const std::string& path);

    const std::string& Path() const { return path_; }
    Kind FileKind() const { return kind_; }
    // The records (an old project's as converted); trees and language as read.
    const TeBookSet2& Records() const { return records_; }
    // The container's entries in index order; none for an old project.
    const std::vector<TResIdxEntry>& Entries() const;
    // Where the container starts: the size of the program in front of it.
    uint64_t ContainerStart() const;

    // The book-entry flags, as container/BookEntry.h reads them.
    static bool IsBookFileEntry(const TResIdxEntry& entry) { return folivo::IsBookFileEntry(entry); }
    static bool InSearch(const TResIdxEntry& entry) { return IsInSearch(entry); }
    // An entry's stored bytes; FormatError when they lie outside the data area.
    Bytes ReadEntry(const TResIdxEntry& entry);

private:
    std::string path_;
    Kind kind_ = Kind::Project;
    FileStream file_;
    TResFileAccess access_;
    uint64_t dataEnd_ = 0; // where the index block starts
    TeBookSet2 records_;
};

const char* KindName(BookFile::Kind kind);

// Whether the file is a compiled book (by the rule BookFile decides its kind
// by); false for anything else, including a file that cannot be read.
bool IsCompiledBook(const std::string& path);

} // namespace folivo
