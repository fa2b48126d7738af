#pragma once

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

enum class FileAction { Include, Exclude, Search, NoSearch };

struct FileActionResult {
    size_t Matched = 0;
    size_t Changed = 0;
    // Book paths the page's rules leave as they are, with why.
    std::vector<std::string> Refused;
};

// The Include or Search clicks of the source page on every matching file
// that is not yet as asked: the start page stays included, and only an
// included file can be searched. Raises FieldError naming a pattern that
// matches no file, before anything changes.
FileActionResult ApplyFileAction(SourceTree& files, const std::string& sourceFolder, FileAction action,
                                 const std::vector<std::string>& patterns);

// The book path of an entry, with '/' between folders ("" for the root).
std::string SourceBookPath(const TreeNode* node, const std::string& sourceFolder);

} // namespace folivo
