#pragma once

#include "check/LinkResolver.h"
#include "publish/EpubFiles.h"
#include "publish/EpubPackage.h"
#include "publish/PublishEpub.h"

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace folivo {

// A file the contents lead to that is no page but that a reader can show
// on a page of its own: a text file in <pre>, a picture. The page lies
// below EPUB/shown/ as the file's name with ".xhtml".
struct ShownFile {
    size_t File = 0; // its EpubFile
    std::string Name; // below EPUB/, "shown/notes.txt.xhtml"
    std::string Title;
    bool Picture = false;
};

struct EpubContents {
    std::vector<EpubNavEntry> Toc;
    // The items the contents lead to in their order: below the count of
    // the book's files an EpubFile, above it the ShownFile of that offset.
    std::vector<size_t> Order;
    std::vector<ShownFile> Shown;
};

// The navigation of the EPUB from the project's contents. Every entry of
// a file in the EPUB leads to an item: a page (to its place, unless the
// check found the place missing: `missingPlaces` holds those entries'
// paths), a text file or picture to the page that shows it, any other file
// (a PDF, a script) to the nearest page (the entry's parent's, else the
// entry's before, else the start page `startHref`). Entries of files that
// are not in the EPUB are left out. Each kind is said in `notes`.
EpubContents ResolveEpubContents(const std::vector<EpubTocEntry>& toc, const LinkResolver& resolver,
                                 const std::vector<EpubFile>& files, const std::vector<long>& inEpub,
                                 const std::string& startHref, const std::unordered_set<std::string>& missingPlaces,
                                 std::vector<std::string>& notes);

// The page that shows a text file (its bytes, in any charset a page may
// have) or a picture (`bookName`: its name below EPUB/book/).
std::string ShownFileXhtml(const ShownFile& shown, const std::string& bookName, std::string_view bytes,
                           const std::string& language);

// A title as a reader shows it: runs of blanks one space, none at the ends.
std::string CollapsedTitle(std::string_view text);

} // namespace folivo
