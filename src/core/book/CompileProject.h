#pragma once

#include "book/MakeBook.h"
#include "codec/ContentCodec.h"
#include "project/ProjectDocument.h"
#include "project/Records.h"
#include "project/SourceTree.h"

#include <string>
#include <vector>

namespace folivo {

// Everything one compile reads, gathered before it starts, so the values are
// those of the moment the compile was asked for.
struct CompileInputs {
    SourceInfo Source; // SourceDir, OutputFile, CompressLevel
    ViewerOption Viewer; // IconFile/DefaultIcon, SplashFile/NoSplash
    // The settings entries of the book, as WriteProjectData writes them (the
    // start page already ensured).
    ProjectRecords Project;
    std::vector<std::string> IncludeList; // full paths, in the source tree's creation order
    std::vector<std::string> SearchList;
    std::string ContentKey = std::string(kDefaultContentKey);
    std::string StubPath; // the reader program, ProgramDir() + "interface.dll"
    std::string LanguagePath; // the current language file
    // The project file the book is built from (its .ebp or JSON form):
    // where the book's recorded paths start. Empty for a project never
    // saved; the book's own folder is taken then.
    std::string ProjectPath;
    unsigned Threads = 0; // for TMakeBook; 0 = one per hardware thread
};

enum class CompileResult {
    Done, // the book was written
    Stopped, // the progress callback asked to stop; nothing written
    NoSourceFolder, // SourceDir empty; nothing done
    Failed, // an error; Message says what, nothing written
};

struct CompileOutcome {
    CompileResult Result = CompileResult::Done;
    std::string Message;
    // What the compile did on its own that the author should know of (the
    // book file itself left out of the book), whatever the result.
    std::vector<std::string> Notes;
};

// Gathers a compile's inputs from a project's records (as WriteProjectData
// writes them) and its source tree. When the project has no start page, a
// default one is marked in the tree first, and the settings entries carry it.
// StubPath is ProgramDir() + "interface.dll"; LanguagePath is left to the
// caller (it is the translator's current language file).
CompileInputs GatherCompileInputs(ProjectRecords project, SourceTree& files);

// Builds the book: the reader program (icon replaced), the settings entries,
// every included file, "Splash" and "Language", assembled in a temporary
// file beside OutputFile that replaces it only at the very end. A stop or an
// error leaves an existing book untouched and no file behind. The output
// file itself is never taken into the book (a note says so), and two
// included files that one book path would name fail the compile by name.
// Progress calls
// and trace-log lines follow the pipeline's fixed stages; errors are answered,
// not raised (showing them is the caller's job).
CompileOutcome CompileProject(const CompileInputs& inputs, const ProgressFn& progress);

} // namespace folivo
