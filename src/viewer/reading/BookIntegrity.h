#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace folivo::reader {

class ReaderBook;

// The result of decoding every entry of a book, for "--check".
struct BookIntegrity {
    size_t entries = 0; // entries verified
    uint64_t bytes = 0; // their bytes after decoding
    std::vector<std::string> failures; // "name: what is wrong"; names only, never content

    bool Ok() const { return failures.empty(); }
};

// Decodes every book file and the splash, checks the settings records'
// sizes and reads the table of contents and the language file.
BookIntegrity VerifyBook(const ReaderBook& book);

// The lines "--check" prints: a summary, then one line per failure.
std::string FormatIntegrityReport(const BookIntegrity& result);

} // namespace folivo::reader
