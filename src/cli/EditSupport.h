#pragma once

#include "edit/ProjectEdit.h"
#include "project/ProjectFile.h"

#include <CLI/CLI.hpp>

#include <memory>
#include <string>
#include <vector>

namespace folivo::cli {

// A project of the current version, or its JSON form, opened to be changed
// and saved over itself (SaveProjectOrText keeps the form). An old (1.0)
// project or a compiled book is refused: saving would replace that file with
// another kind.
std::unique_ptr<ProjectFile> OpenForEdit(const std::string& path);

// Each warning of a command to standard error, one line each.
void PrintWarnings(const std::vector<std::string>& warnings);
void PrintWarnings(const EditWarnings& warnings);

// A warning for each page Auto TOC could not read (titled with its file name).
void PrintUnreadablePages(const std::vector<std::string>& paths);

// The keys of `set`, one line each with what they hold, for --help.
std::string FieldKeysHelp();

} // namespace folivo::cli
