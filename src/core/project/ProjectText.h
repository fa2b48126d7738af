#pragma once

#include "project/ProjectFile.h"

#include <string>
#include <string_view>

namespace folivo {

// The project as JSON text, to be kept under version control, read in a
// review and merged: every field of the four records by the names and units
// of `set` and `get`, in a fixed order, the file rules, and both trees one
// entry a line with nothing that renumbers when a file comes or goes (the
// file tree by paths below the source folder, in the order a scan makes
// it; the contents in reading order with their levels). Reading it back,
// saving and writing it again gives the same text byte for byte (same eBook
// ID, same build time); so does saving a project read from it. Format 1
// (the records by their stored names, the trees with ids) is still read.
inline constexpr int kProjectTextFormat = 2;

// Paths that lie below `textFolder` (the absolute folder of the JSON file)
// are written "./" and relative to it, those elsewhere in the git checkout
// that holds it "../", so that a project moves with its checkout; other
// paths stay as they are. Raises FormatError for a tree nested
// more than 1000 levels deep.
std::string ProjectToText(const ProjectFile& project, const std::string& textFolder);

// Replaces the project's records and trees with the text's. Raises
// FormatError naming `name` and the field (or the line and column of a
// syntax error) for text that is not this form: an unknown or missing
// field, a value of the wrong type, another format number, trees that do
// not hold together. The project is left as it was when this raises.
void ProjectFromText(ProjectFile& project, std::string_view text, const std::string& textFolder,
                     const std::string& name);

// Whether a file's first non-blank byte opens a JSON object (a project
// file starts otherwise).
bool LooksLikeProjectText(const std::string& path);

// Opens a project file, a compiled book or the JSON form (by its content),
// paths of the JSON form taken from the JSON file's folder. Raises as Open
// and ProjectFromText do.
void OpenProjectOrText(ProjectFile& project, const std::string& path);

// Whether saving to this path writes the JSON form: the file there is JSON
// already, or its name ends in ".json".
bool SavesAsText(const std::string& path);
// Saves the project atomically in the form SavesAsText names, the JSON form's
// paths relative to its folder; so a command that changes a JSON project
// writes JSON back.
void SaveProjectOrText(const ProjectFile& project, const std::string& path);

} // namespace folivo
