#pragma once

#include "edit/SourceGlob.h"
#include "project/TocTree.h"

#include <string>
#include <vector>

namespace folivo {

// What a refresh that keeps the author's choices found and did. Paths are
// as on disk below the source folder, with '/' between folders.
struct RefreshReport {
    std::vector<std::string> Added; // files the folder has now and the project had not
    std::vector<std::string> Gone; // files the project had that the folder has no more
    // Entries of the table of contents whose page is one of the Gone files:
    // "Title" (book path).
    std::vector<std::string> TocGone;
    std::string StartPageGone; // the start page, when it was one of the Gone files
    std::string StartPage; // the start page after the refresh
    std::vector<std::string> Refused; // what the rules could not do on the new files
};

// A fresh scan of the folder made to keep the old tree's choices: every file
// the old tree had keeps its Include, Search and Start ticks; a new file
// gets the scan's defaults, then the rules (in order, the later winning).
// When the start page is gone, the default start page of the scan's rules
// is chosen. The table of contents is only read, for the entries whose page
// is gone. `fresh` and `old` have the same source folder.
RefreshReport MergeRefresh(SourceTree& fresh, const SourceTree& old, const std::string& sourceFolder,
                           const std::vector<FileRule>& rules, const TocTree& toc);

// The report as warnings, one for each file gone (named), one for each
// entry of the contents left without its page, and the start page changed;
// a summary of what came and went first.
std::vector<std::string> RefreshWarnings(const RefreshReport& report);

} // namespace folivo
