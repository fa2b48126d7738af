#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace folivo {

// The Include and Search ticks of the source page, as a command names them.
enum class FileAction { Include, Exclude, Search, NoSearch };

// "include", "exclude", "search", "nosearch".
const char* FileActionName(FileAction action);
// The action of that name (any letter case); false when there is none.
bool FileActionFromName(std::string_view name, FileAction& action);

// A tick given to every file a glob pattern matches: kept with the project
// and given again to the files a refresh finds, so that a choice made by
// pattern outlives the folder's contents. Later rules win over earlier ones.
struct FileRule {
    FileAction Action = FileAction::Include;
    std::string Pattern; // as SourceGlobMatch reads it
    friend bool operator==(const FileRule&, const FileRule&) = default;
};

// The rules as the project file keeps them, one a line: "exclude whatsnew/**".
// Empty text for no rules.
std::string FileRulesText(const std::vector<FileRule>& rules);
// Reads FileRulesText (a line "ACTION PATTERN", blank lines skipped). Raises
// FormatError naming the line for anything else.
std::vector<FileRule> ParseFileRules(std::string_view text);
// One rule from its line form; false for a line that is none.
bool ParseFileRule(std::string_view line, FileRule& rule);

// The rule added at the end, a copy of it earlier taken out (the same rule
// twice says nothing more, and the list stays short in a diff).
void AddFileRule(std::vector<FileRule>& rules, FileRule rule);

} // namespace folivo
