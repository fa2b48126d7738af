/*
 * Checks a book by reading each entry the reader has a use for, and collects the outcome as totals
 * and failure lines. VerifyBook sorts the entries into two kinds: raw ones go to CheckRaw, which
 * compares sizes or parses trees, and encoded ones are decoded by the book itself. Both paths fill
 * one BookIntegrity, where an entry adds either to the totals or to the failures, and a recorded
 * failure does not end the run. FormatIntegrityReport then turns that result into text.
 */
#include "reading/BookIntegrity.h"

#include "reading/ReaderBook.h"
#include "io/Error.h"
#include "io/Paths.h"
#include "project/AppInfo.h"
#include "project/Records.h"
#include "project/TreeStream.h"

#include <array>
#include <string_view>
#include <utility>

namespace folivo::reader {

namespace {

// Entries whose data has one fixed size. IsRawEntry uses the same lookup, so a new row here also
// makes that name count as raw when it has no extra data.
constexpr std::array<std::pair<std::string_view, size_t>, 5> kRecords {{
    {entry::SourceInfo, SourceInfo::kSize},
    {entry::AboutInfo, AboutInfo::kSize},
    {entry::MenuOption, MenuOption::kSize},
    {entry::ViewerOption, ViewerOption::kSize},
    {entry::Global, Global::kSize},
}};

// The record size of a settings entry; 0 for any other name.
size_t RecordSize(std::string_view name)
{
    for (const auto& [record, size] : kRecords)
        if (EqualsIgnoreCase(name, record))
            return size;
    return 0;
}

void Fail(BookIntegrity& result, const std::string& name, const std::string& why)
{
    result.failures.push_back(name + ": " + why);
}

void CheckRaw(const ReaderBook& book, const TResIdxEntry& entry, BookIntegrity& result)
{
    std::optional<Bytes> data = book.ReadRaw(entry);
    if (!data) {
        Fail(result, entry.EntryName, "its data cannot be read");
        return;
    }
    // Zero means no fixed size: the trees and the language entry pass over this test, and the
    // language entry only has to be readable.
    const size_t recordSize = RecordSize(entry.EntryName);
    if (recordSize != 0 && data->size() != recordSize) {
        Fail(result, entry.EntryName,
             "it holds " + std::to_string(data->size()) + " bytes instead of " + std::to_string(recordSize));
        return;
    }
    // The trees are parsed only to see whether that throws; the parsed result is dropped.
    if (EqualsIgnoreCase(entry.EntryName, entry::TOCTree) || EqualsIgnoreCase(entry.EntryName, entry::SourceTree)) {
        try {
            if (EqualsIgnoreCase(entry.EntryName, entry::TOCTree))
                ReadTocEntries(*data);
            else
                DeserializeTree(*data);
        } catch (const Error& e) {
            Fail(result, entry.EntryName, e.what());
            return;
        }
    }
    // Reached only when no check returned early, so a failed entry adds nothing to the totals.
    ++result.entries;
    result.bytes += data->size();
}

bool IsRawEntry(const TResIdxEntry& entry)
{
    // Book files always carry their 2 bytes of extra data; the entries the
    // compiler stores unencoded never do.
    return entry.ExtraSize == 0 &&
           (RecordSize(entry.EntryName) != 0 || EqualsIgnoreCase(entry.EntryName, entry::TOCTree) ||
            EqualsIgnoreCase(entry.EntryName, entry::SourceTree) || EqualsIgnoreCase(entry.EntryName, entry::Language));
}

// The splash is asked for by name because it counts as encoded even when its ExtraSize is 0.
bool IsEncodedEntry(const TResIdxEntry& entry)
{
    return entry.ExtraSize != 0 || EqualsIgnoreCase(entry.EntryName, entry::Splash);
}

} // namespace

BookIntegrity VerifyBook(const ReaderBook& book)
{
    BookIntegrity result;
    for (const TResIdxEntry& entry : book.Entries()) {
        if (IsRawEntry(entry)) {
            CheckRaw(book, entry, result);
        } else if (IsEncodedEntry(entry)) {
            const ReaderBook::Page page = book.ReadEntry(entry);
            if (page.status != ReaderBook::Status::Ok) {
                Fail(result, entry.EntryName, page.detail);
                continue;
            }
            ++result.entries;
            result.bytes += page.data.size();
        }
        // Entries of other names mean nothing to the reader and are left alone.
    }
    return result;
}

std::string FormatIntegrityReport(const BookIntegrity& result)
{
    std::string report =
        "Verified " + std::to_string(result.entries) + " entries, " + std::to_string(result.bytes) + " bytes.\n";
    if (result.Ok())
        return report + "The book is whole.\n";
    const size_t damaged = result.failures.size();
    report += std::to_string(damaged) + (damaged == 1 ? " entry is damaged:\n" : " entries are damaged:\n");
    for (const std::string& failure : result.failures)
        report += "  " + failure + "\n";
    return report;
}

} // namespace folivo::reader
