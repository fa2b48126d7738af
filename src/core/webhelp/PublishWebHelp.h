#pragma once

#include "webhelp/WebHelpInputs.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace folivo::webhelp {

// Pages larger than this are copied but left out of the search, as the
// reader leaves them out of its own: their text would hold the browser.
inline constexpr uint64_t kMaxIndexedPageBytes = 32ull << 20;

// Answers false to stop; `done` of `total` files are written.
using WebHelpProgress = std::function<bool(size_t done, size_t total)>;

struct WebHelpOptions {
    std::string OutputDir; // absolute
    bool Force = false; // replace a folder that is not empty
    unsigned Threads = 0; // 0: one per processor
    std::string LanguagePath; // the help's own texts (HelpTexts); empty: English
    // Files the output folder must not hold, as replacing it would delete
    // them (the project file); the book's own files are never replaced.
    std::vector<std::string> Keep;
    WebHelpProgress Progress;
};

struct WebHelpOutcome {
    bool Stopped = false; // nothing was written
    std::string FramePage; // its name in the output folder
    std::string AssetFolder; // the folder of the script, style and index
    size_t Files = 0; // the book's files copied
    size_t Indexed = 0; // pages in the search index
    size_t Terms = 0;
    uint64_t IndexBytes = 0;
    std::vector<std::string> Notes; // what the author should know (pages left out of the search, …)
};

// The names the help adds to the book's files: the frame page is
// "index.html" unless the book has a file of that name (in any letter
// case), then "help.html", "help-2.html" …; the asset folder is "_folivo"
// unless a file of the book lies in a folder of that name, then
// "_folivo-2" …
std::pair<std::string, std::string> HelpNames(const std::vector<WebHelpFile>& files);

// The pages the search covers: included files ticked for search that are
// HTML pages or plain text, but not the plain-text source an HTML page was
// made from ("_sources/library/os.rst.txt" for "library/os.html"), as the
// reader's search leaves them out.
std::vector<bool> PagesToIndex(const std::vector<WebHelpFile>& files);

// The folder exists and holds something: the web help would replace all of
// it, so it is written there only with Force.
bool FolderNeedsForce(const std::string& dir);

// Writes the web help into OutputDir: every included file copied to the
// same place below it, the frame page, its script and style sheet and the
// search index. All is written into a temporary folder beside OutputDir
// that takes its place at the end, so a failure or a stop leaves what was
// there before. Refuses (Error, nothing written) an OutputDir that is a
// file, one that is not empty unless Force, and one that holds a file of
// the book or of Keep, or is the home folder. The same inputs give the same
// bytes.
WebHelpOutcome PublishWebHelp(const WebHelpInputs& inputs, const WebHelpOptions& options);

} // namespace folivo::webhelp
