#pragma once

#include "book/CompileProject.h"

#include <optional>
#include <string>
#include <string_view>

namespace folivo {

// Checks run before a path is stored in a project or a compile starts, so
// that the command line and the desktop program refuse the same things with
// the same words. Each message names the file concerned.

// The record fields that hold paths take 255 bytes; a longer path would be
// stored cut and name another file.
inline constexpr size_t kMaxStoredPath = 255;
bool IsStorablePath(std::string_view path);
// Raises Error "<what> path is longer than 255 bytes and cannot be stored:
// "<path>"" (`what` as "The source folder", "The book", "The icon").
void CheckStorablePath(const std::string& path, std::string_view what);

// The author's icon: IoError when it cannot be read, FormatError when it is
// not an .ico file.
void CheckIconFile(const std::string& path);
// The splash picture: FormatError unless it is a .jpg/.jpeg picture that
// decodes or a .bmp that starts as one; IoError when it cannot be read.
void CheckSplashFile(const std::string& path);

// What stands in the way of a compile, first found first.
enum class CompileProblem {
    NoSourceFolder, // nothing to compile: the desktop program says nothing
    SourceFolderMissing, // the folder chosen is gone
    NoOutputFile, // the project names no book file to write
    StubMissing, // the reader program is not there
    LanguageMissing, // no current language file, or it is not there
};

struct CompileCheck {
    CompileProblem Problem;
    std::string Message;
};

// The checks on gathered inputs before the compile starts (the pipeline
// would fail on each of them too, but later and after showing progress).
// A book path given apart from the record goes through CheckStorablePath
// before it is put there: the record holds it already cut.
std::optional<CompileCheck> FindCompileProblem(const CompileInputs& inputs);

} // namespace folivo
