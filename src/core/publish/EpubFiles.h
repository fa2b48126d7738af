#pragma once

#include "check/CheckInputs.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace folivo {

// One file of the book as the EPUB holds it.
struct EpubFile {
    size_t Source = 0; // index into CheckInputs::Files
    std::string Name; // its path below the book folder of the archive, '/' between names
    bool IsPage = false; // written as XHTML, a spine item
};

// Which of the project's files go into the EPUB, and under which names:
// the included files in the tree's order, each book path once (the first
// included file wins, as in the book), without files that are gone or
// unreadable, compiled books and the output itself (each such file said in
// `notes`). A name OCF forbids (one of "*:<>?\| or a control character, a
// name ending with '.') is given '_' in their place and said, so that no
// book file can fail the EPUB. `inEpub[i]` answers the EpubFile index of
// CheckInputs::Files[i], or -1.
std::vector<EpubFile> ChooseEpubFiles(const CheckInputs& book, const std::string& output, std::vector<long>& inEpub,
                                      std::vector<std::string>& notes);

// The href from one archive name to another (both below the same folder),
// percent-encoded.
std::string RelativeHref(std::string_view from, std::string_view to);

} // namespace folivo
