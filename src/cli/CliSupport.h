#pragma once

#include "localization/MultiLang.h"

#include <cstdint>
#include <string>

namespace folivo::cli {

enum ExitStatus : int {
    kExitOk = 0,
    kExitFailure = 1,
    kExitUsage = 2,
    kExitCannotCheck = 3, // check: no project or book could be read, so nothing was checked
    kExitInterrupted = 130, // 128 + SIGINT, as shells report it
};

// From now on the first Ctrl+C (SIGINT) only raises a flag that the running
// command reads at its next safe point; it then stops without leaving output.
// A second Ctrl+C (or SIGTERM, SIGHUP) ends the program at once, after
// removing the temporary file of any book or project being written.
void WatchInterrupt();
bool Interrupted();

// A path given on the command line as an absolute, normalised path.
std::string AbsolutePath(const std::string& path);

// The program folder's translator ("languages/language.ini"), made once.
const TMultiLang& Translator();
// The book text that titles tree roots and names the default output ("eBook").
std::string BookText();

// "4.5 MB", "812 bytes".
std::string FormatSize(uint64_t bytes);

} // namespace folivo::cli
