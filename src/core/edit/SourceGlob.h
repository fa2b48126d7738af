#pragma once

#include "project/FileRules.h"
#include "project/SourceTree.h"

#include <string>
#include <string_view>
#include <vector>

namespace folivo {

// Whether a book path (below the source folder, '/' or '\' between folders,
// any letter case) matches a pattern: '*' any run of characters within one
// name, '?' one character, '**' any run across folders. A pattern that
// matches a folder matches every file below it.
bool SourceGlobMatch(std::string_view pattern, std::string_view bookPath);

// The file entries (never folders, never the root) that match, in creation order.
std::vector<TreeNode*> MatchSourceFiles(const SourceTree& files, const std::string& sourceFolder,
                                        std::string_view pattern);

struct FileActionResult {
    size_t Matched = 0;
    size_t Changed = 0;
    // Book paths the page's rules leave as they are, with why.
    std::vector<std::string> Refused;
    // The same, for a window to say in its own words: the start page that
    // stays included, and how many files were not searched as not included.
    std::string StartPageKept;
    size_t NotIncluded = 0;
};

// The Include or Search clicks of the source page on every matching file
// that is not yet as asked: the start page stays included, and only an
// included file can be searched. Raises FieldError naming a pattern that
// matches no file, before anything changes.
FileActionResult ApplyFileAction(SourceTree& files, const std::string& sourceFolder, FileAction action,
                                 const std::vector<std::string>& patterns);

// The same on these file entries, whatever they match.
FileActionResult ApplyFileActionOn(SourceTree& files, const std::string& sourceFolder, FileAction action,
                                   const std::vector<TreeNode*>& nodes);

// The rules, in order, on the files among `files` that each matches, with
// the page's click rules as ApplyFileAction has them (a later rule wins over
// an earlier one). A rule that matches none of them is no error: it waits
// for the files a refresh will find. Answers what the rules refused.
FileActionResult ApplyFileRules(SourceTree& tree, const std::string& sourceFolder, const std::vector<FileRule>& rules,
                                const std::vector<TreeNode*>& files);

// The files that entries chosen in the file tree stand for: a file itself;
// a folder (or the root), every file below it on disk, whichever row of the
// tree holds it (the tree keeps every folder beside the others). In
// creation order, each once.
std::vector<TreeNode*> FilesBeneath(const SourceTree& files, const std::vector<TreeNode*>& entries);

// ApplyFileAction on entries chosen in the file tree, as FilesBeneath reads them.
FileActionResult ApplyFileActionTo(SourceTree& files, const std::string& sourceFolder, FileAction action,
                                   const std::vector<TreeNode*>& entries);

// The space bar on a selection, in the Include or the Search column: the
// opposite of the focused file's tick; with a folder (or nothing) in focus,
// Exclude (or NoSearch) when every file reached is included (searched)
// already, otherwise Include (Search).
FileAction ToggleAction(const TreeNode* focused, size_t column, const std::vector<TreeNode*>& files);

// The book path of an entry, with '/' between folders ("" for the root).
std::string SourceBookPath(const TreeNode* node, const std::string& sourceFolder);

} // namespace folivo
