#pragma once

#include "check/BookCheck.h"

#include <string>
#include <vector>

namespace folivo {

// One file of the book (or of the project's folder).
struct CheckFile {
    std::string BookPath; // lower case, '\' between folders
    std::string Name; // the same path in the file's own letter case; empty when unknown (a book)
    std::string DiskPath; // a project's file on disk; empty for a book's entry
    size_t Entry = 0; // a book's entry index
    bool Included = true;
    std::string Shown; // for the author: below the folder as on disk; a book's entry name with '/'
};

struct CheckTocEntry {
    std::string Title;
    std::string Path; // book path as stored
    size_t Index = 0; // creation index in the TOC tree
};

struct CheckInputs {
    bool FromBook = false;
    std::string SourceFolder; // a project's, ending with the separator
    std::string BookFile; // a compiled book's path, its entries read from there
    std::string ContentKey;
    std::vector<CheckFile> Files; // in the tree's creation order (a book's: index order)
    std::vector<CheckTocEntry> Toc;
    bool TocShown = false; // "Enable Table Of Content": only then does the TOC lead to pages
    std::string StartPage; // book path as stored; empty when none
    std::vector<std::string> VendorAboutFields; // About fields that still hold the vendor's texts
};

} // namespace folivo
