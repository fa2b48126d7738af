#pragma once

#include "container/ResFileAccess.h"
#include "io/Stream.h"
#include "project/EBookSet.h"
#include "project/TreeStream.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace folivo::reader {

// The book a reader program carries: the container at the end of its own
// program file. Settings are read once when the book opens; pages are read
// from the file and decoded one at a time, when asked for, and never written
// anywhere. Safe to use from several threads (reads are serialised).
class ReaderBook {
public:
    // Decoded entries larger than this are refused: no page of a book needs
    // more, and a lying length must not drive a huge allocation.
    static constexpr uint64_t kMaxEntryBytes = 128ull << 20;

    // Opens the book at the end of `path`. Raises folivo::FormatError (or
    // IoError) with a message for the user when the file holds no book or the
    // book's settings are damaged.
    static std::unique_ptr<ReaderBook> Open(const std::string& path, std::string contentKey);

    const std::string& FilePath() const { return path_; }
    const TeBookSet2& Settings() const { return settings_; }
    // The index of the book's container (names, sizes, extra data).
    const std::vector<TResIdxEntry>& Entries() const { return access_.Index().Entries(); }

    // The table of contents read from "TOCTree" (empty when the book has none,
    // or when it is damaged: TocError() then says why).
    const std::vector<TocEntry>& Toc() const { return toc_; }
    const std::string& TocError() const { return tocError_; }
    // The page the book opens with: StartPage, or, when the book names none,
    // its first HTML page.
    std::string StartPath() const;

    // The entry of a book path in any letter case (a hash lookup, not a scan);
    // nullptr when the book has no such entry.
    const TResIdxEntry* Find(std::string_view bookPath) const;
    // The page belongs to the full-text search (the search flag of
    // container/BookEntry.h).
    static bool IsSearchable(const TResIdxEntry& entry);

    enum class Status { Ok, NotFound, Damaged, TooLarge };
    struct Page {
        Status status = Status::NotFound;
        Bytes data; // the decoded bytes when status is Ok
        std::string detail; // why it could not be read, for the reply page
    };
    // Reads and decodes a book file (decipher, then inflate).
    Page ReadPage(std::string_view bookPath) const;
    Page ReadEntry(const TResIdxEntry& entry) const { return ReadEntry(entry, kMaxEntryBytes); }
    // The same with a lower limit on the decoded size: a longer entry
    // answers TooLarge before it is inflated.
    Page ReadEntry(const TResIdxEntry& entry, uint64_t maxBytes) const;
    // The lengths an encoded entry declares, read from its last bytes alone
    // (no more than two cipher blocks): of its framed (compressed) bytes and,
    // inside them, of its plain bytes. nullopt when its end is malformed.
    struct DeclaredSizes {
        uint64_t framed;
        uint64_t plain;
    };
    std::optional<DeclaredSizes> ReadDeclaredSizes(const TResIdxEntry& entry) const;
    // The raw bytes of an entry stored without encoding (settings, trees, language).
    std::optional<Bytes> ReadRaw(const TResIdxEntry& entry) const;

    // The decoded "Splash" entry, a bitmap file; nullopt when there is none
    // or it cannot be decoded (the book then opens without a splash).
    std::optional<Bytes> SplashBitmap() const;

private:
    ReaderBook(std::string path, std::string contentKey);

    std::string path_;
    std::string key_;
    mutable std::mutex mutex_;
    mutable FileStream file_;
    mutable TResFileAccess access_;
    TeBookSet2 settings_;
    std::vector<TocEntry> toc_;
    std::string tocError_;
};

// The reader's decoding of one stored entry, with the size limit applied
// before inflating (the declared length is checked first).
ReaderBook::Page DecodeStoredEntry(ByteView stored, std::string_view contentKey, uint64_t maxBytes);

} // namespace folivo::reader
