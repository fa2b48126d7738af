/*
 * Opens the e-book attached to a file and hands out its entries, deciphered and inflated. Open
 * reads the index, then the settings, then the contents tree, and throws unless the first two are
 * sound. After that a page goes from Find to ReadEntry, which checks sizes, fetches the stored
 * bytes through ReadRaw and leaves the decoding to DecodeStoredEntry. Damaged or oversized entries
 * come back as a status with a detail text. Page reads share one file stream, so the helpers that
 * touch it hold the mutex.
 */
#include "reading/ReaderBook.h"

#include "reading/MimeTypes.h"
#include "codec/ContentCodec.h"
#include "container/BookEntry.h"
#include "container/Compress.h"
#include "io/Endian.h"
#include "io/Error.h"
#include "project/AppInfo.h"

#include <algorithm>

namespace folivo::reader {

namespace {

std::string JoinNames(const std::vector<std::string>& names)
{
    std::string out;
    for (const std::string& name : names)
        out += (out.empty() ? "" : ", ") + name;
    return out;
}

ReaderBook::Page TooLargePage(uint64_t plainSize, uint64_t maxBytes)
{
    ReaderBook::Page page;
    page.status = ReaderBook::Status::TooLarge;
    page.detail =
        "it is " + std::to_string(plainSize) + " bytes long, past the limit of " + std::to_string(maxBytes) + " bytes";
    return page;
}

} // namespace

ReaderBook::Page DecodeStoredEntry(ByteView stored, std::string_view contentKey, uint64_t maxBytes)
{
    ReaderBook::Page page;
    std::optional<Bytes> framed = DecryptBytes(stored, contentKey);
    if (!framed || framed->size() < 4) {
        page.status = ReaderBook::Status::Damaged;
        page.detail = "its stored data is cut or malformed";
        return page;
    }
    // The framing ends with the plain length; refuse an oversized one before
    // inflating. A length deflate cannot reach from these bytes is damage,
    // such as a wrong key, not a large page.
    const uint32_t plainSize = le::GetU32(framed->data() + framed->size() - 4);
    if (plainSize > MaxInflatedSize(framed->size())) {
        page.status = ReaderBook::Status::Damaged;
        page.detail = "its stored length does not match its data";
        return page;
    }
    // A page of exactly maxBytes still passes. The length is known to be plausible here, so this
    // result means a large page and not a garbled length.
    if (plainSize > maxBytes)
        return TooLargePage(plainSize, maxBytes);
    try {
        page.data = DecompressBytes(*framed);
        page.status = ReaderBook::Status::Ok;
    } catch (const Error& e) {
        page.status = ReaderBook::Status::Damaged;
        page.detail = e.what();
    }
    return page;
}

// file_ opens path_ and access_ works on file_. Members are initialised in the order the class
// declares them, whatever the order here, so path_ must stay declared before file_, and file_
// before access_.
ReaderBook::ReaderBook(std::string path, std::string contentKey)
    : path_(std::move(path)), key_(std::move(contentKey)), file_(path_, FileStream::Mode::Read), access_(file_)
{
}

std::unique_ptr<ReaderBook> ReaderBook::Open(const std::string& path, std::string contentKey)
{
    std::unique_ptr<ReaderBook> book(new ReaderBook(path, std::move(contentKey)));
    if (book->access_.ReadIndex() == 0)
        throw FormatError("No e-book is attached to " + path + ", or the attached book is damaged.");
    book->settings_.LoadFromAccess(book->access_, true);
    // Missing and wrong-sized records are joined into one list, so a single message names them
    // all.
    std::vector<std::string> bad = book->settings_.MissingRecords;
    bad.insert(bad.end(), book->settings_.MisSizedRecords.begin(), book->settings_.MisSizedRecords.end());
    if (!book->settings_.ContainerFound || !bad.empty())
        throw FormatError("The e-book attached to " + path + " is damaged: its settings (" + JoinNames(bad) +
                          ") are missing or have the wrong size.");
    if (book->settings_.TocTree.Size() > 0) {
        // A contents tree that cannot be read does not stop the book from opening: the error text
        // is kept in tocError_ and the pages stay readable.
        try {
            book->toc_ = ReadTocEntries(book->settings_.TocTree.Data());
        } catch (const Error& e) {
            book->tocError_ = e.what();
        }
    }
    return book;
}

// The start page named in the settings wins, without a check that the book holds it. Otherwise the
// first book file in index order with an HTML extension is taken; the result is empty when there
// is none.
std::string ReaderBook::StartPath() const
{
    std::string start = settings_.Source.StartPage();
    if (!start.empty())
        return start;
    for (const TResIdxEntry& entry : Entries())
        if (IsBookFileEntry(entry) && IsHtmlType(MimeTypeForPath(entry.EntryName)))
            return entry.EntryName;
    return {};
}

const TResIdxEntry* ReaderBook::Find(std::string_view bookPath) const { return access_.Index().Find(bookPath); }

bool ReaderBook::IsSearchable(const TResIdxEntry& entry) { return IsInSearch(entry); }

ReaderBook::Page ReaderBook::ReadPage(std::string_view bookPath) const
{
    const TResIdxEntry* entry = Find(bookPath);
    if (!entry) {
        Page page;
        page.detail = "the book has no entry of that name";
        return page;
    }
    return ReadEntry(*entry);
}

std::optional<Bytes> ReaderBook::ReadRaw(const TResIdxEntry& entry) const
{
    // The index has been checked against the file's size when it was read,
    // but the file may have changed since; the stream reports a short read.
    if (entry.DataSize > kMaxEntryBytes)
        return std::nullopt;
    if (entry.DataSize == 0) // an empty language file is stored as it is
        return Bytes();
    // The lock covers both the size check and the read, as other readers use the same stream.
    std::lock_guard lock(mutex_);
    try {
        // Widened to 64 bits first, so that a large offset plus size cannot wrap around and pass
        // the check.
        if (uint64_t(entry.DataOffset) + entry.DataSize > file_.Size())
            return std::nullopt;
        return file_.ReadAt(entry.DataOffset, entry.DataSize);
    } catch (const Error&) {
        return std::nullopt;
    }
}

ReaderBook::Page ReaderBook::ReadEntry(const TResIdxEntry& entry, uint64_t maxBytes) const
{
    Page page;
    if (entry.DataSize > kMaxEntryBytes) {
        page.status = Status::TooLarge;
        page.detail = "its stored data is " + std::to_string(entry.DataSize) + " bytes long, past the limit of " +
                      std::to_string(kMaxEntryBytes) + " bytes";
        return page;
    }
    if (entry.DataSize == 0) {
        page.status = Status::Damaged;
        page.detail = "its entry holds no data";
        return page;
    }
    // A page far too long is told from its last cipher blocks alone, before
    // the whole of it is read and deciphered.
    const uint64_t limit = std::min(maxBytes, kMaxEntryBytes);
    // Only a plausible length past the limit ends the read here. With no sizes, or a length the
    // data could not inflate to, the full read goes on and DecodeStoredEntry decides the status.
    // Both this call and ReadRaw take the mutex themselves, one after the other.
    if (const std::optional<DeclaredSizes> sizes = ReadDeclaredSizes(entry);
        sizes && sizes->plain > limit && sizes->plain <= MaxInflatedSize(sizes->framed))
        return TooLargePage(sizes->plain, limit);
    std::optional<Bytes> stored = ReadRaw(entry);
    if (!stored) {
        page.status = Status::Damaged;
        page.detail = "its data lies outside the book file";
        return page;
    }
    return DecodeStoredEntry(*stored, key_, limit);
}

std::optional<ReaderBook::DeclaredSizes> ReaderBook::ReadDeclaredSizes(const TResIdxEntry& entry) const
{
    // The stored form: the framed bytes zero-padded to whole DES blocks,
    // enciphered block by block, then the framed length (4 bytes). The
    // framing ends with the plain length, in the last one or two blocks.
    constexpr uint64_t kBlock = 8;
    // The shortest valid form is one block and the length, 12 bytes. An entry of 28 bytes passes
    // (three blocks and 4), one of 27 does not.
    if (entry.DataSize < kBlock + 4 || (entry.DataSize - 4) % kBlock != 0)
        return std::nullopt;
    std::lock_guard lock(mutex_);
    try {
        const uint64_t end = uint64_t(entry.DataOffset) + entry.DataSize;
        if (end > file_.Size())
            return std::nullopt;
        const Bytes tail = file_.ReadAt(end - 4, 4);
        const uint32_t framed = le::GetU32(tail.data());
        // The lower bound keeps framed - 4 from wrapping below zero; the upper one keeps the
        // blocks read below inside this entry's cipher data.
        if (framed < 4 || framed > entry.DataSize - 4)
            return std::nullopt;
        // First and last block holding the four bytes of the plain length. With framed = 18 they
        // are bytes 14 to 17, so blocks 1 and 2 are read and the length starts at 14 - 8 = 6 in
        // plain. With framed = 21 they are bytes 17 to 20, all in block 2, at offset 1.
        const uint64_t first = (framed - 4) / kBlock;
        const uint64_t last = (framed - 1) / kBlock;
        const Bytes cipher = file_.ReadAt(entry.DataOffset + first * kBlock, size_t((last - first + 1) * kBlock));
        // Four bytes in a row touch at most two blocks of eight, so this buffer is large enough.
        uint8_t plain[2 * kBlock];
        for (uint64_t b = 0; b <= last - first; ++b) {
            DesBlock block;
            std::copy_n(cipher.data() + b * kBlock, kBlock, block.begin());
            const DesBlock out = DecryptBlock(block, key_);
            std::copy(out.begin(), out.end(), plain + b * kBlock);
        }
        return DeclaredSizes {framed, le::GetU32(plain + (framed - 4 - first * kBlock))};
    } catch (const Error&) {
        return std::nullopt;
    }
}

// An absent splash entry and one that cannot be decoded both give nullopt, so a caller cannot tell
// them apart.
std::optional<Bytes> ReaderBook::SplashBitmap() const
{
    const TResIdxEntry* entry = Find(entry::Splash);
    if (!entry)
        return std::nullopt;
    Page page = ReadEntry(*entry);
    if (page.status != Status::Ok)
        return std::nullopt;
    return std::move(page.data);
}

} // namespace folivo::reader
