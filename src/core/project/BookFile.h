#pragma once

#include "container/BookEntry.h"
#include "container/ResFileAccess.h"
#include "io/Stream.h"
#include "project/EBookSet.h"

#include <memory>
#include <string>
#include <vector>

namespace folivo {

// The one rule for "this container is a compiled book": a program stands in
// front of it (its first entry, or its index when it has none, does not
// start at offset 0), or it carries the book's "Language" entry. A project
// file's container starts at 0 and has no language file; a book compiled
// with an empty language file still has the reader program in front.
bool IsBookContainer(const TResIdxBuilder& index, uint64_t dataEnd);

// No compiled book is smaller than the settings records it carries (stored
// raw) and its trailer, whatever reader program it was built on.
extern const uint64_t kMinBookSize;

// Whether the regular file at the path is a compiled book, read from its
// last bytes only: a file smaller than kMinBookSize, or whose trailer does
// not point at a compressed index, is never read further. A file that
// cannot be read is no book as far as this can tell (what reads it next
// says why it cannot). `size` is the file's size when the caller knows it.
bool IsCompiledBook(const std::string& path);
bool IsCompiledBook(const std::string& path, uint64_t size);

// Whether the first bytes of a file are those of a project file written by
// this program (the "SourceInfo" record that a project starts with: three
// path fields whose unused tails are zero, a compression code and two flags,
// then a tree entry when no folder is named). Tells a project that was cut
// short, so that its index is gone, from a file that holds nothing of ours.
// It looks at the first kProjectHeadSize bytes at most.
inline constexpr size_t kProjectHeadSize = 771 + 4;
bool StartsAsProject(ByteView head);

// A project file of either version or a compiled book, opened to look
// into: its kind, records, entries and stored bytes (`folivo-cli info` and
// `extract` show them).
class BookFile {
public:
    enum class Kind {
        Project, // a container from offset 0
        OldProject, // a version 1.0 XML project
        Book, // a program with a container appended
    };

    // Raises IoError when the file cannot be read, FormatError naming it
    // when it is none of the kinds above (a project cut short or damaged is
    // called so).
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

} // namespace folivo
