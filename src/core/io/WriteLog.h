#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace folivo {

// The trace log: lines go to "log.txt" in the program folder only when the
// program was started with "/debug" (any letter case) as its first argument.

// Records the program's command line once, at start; the switch is checked
// on every WriteLog call against what was recorded here.
void SetCommandLine(std::vector<std::string> arguments);
void SetCommandLine(int argc, char** argv);
// Where the lines go; ProgramDir() + "log.txt" unless set.
void SetLogFileName(std::string path);
std::string LogFileName();
bool LoggingEnabled();

// Appends one line: "yyyy-mm-dd hh:nn:ss zzz " + text + CR LF, in local time.
// Calls from several threads never mix inside a line. A log that cannot be
// written raises IoError.
void WriteLog(std::string_view text);

// The time-stamp format of a line, for a given local time in milliseconds
// since the epoch (exposed for tests).
std::string FormatLogTimestamp(long long millisecondsSinceEpoch);

} // namespace folivo
