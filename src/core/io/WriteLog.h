#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace folivo {

// The trace log: lines go to "log.txt" only when the program was started
// with "/debug" (any letter case) as its first argument.

// Records the program's command line once, at start; the switch is checked
// on every WriteLog call against what was recorded here.
void SetCommandLine(std::vector<std::string> arguments);
void SetCommandLine(int argc, char** argv);
// Where the lines go; DefaultLogFileName() unless set.
void SetLogFileName(std::string path);
std::string LogFileName();

// "log.txt" in the program folder while the program runs from a folder of
// its own that it may write (a build, a copied program folder); the
// installed program, and one whose folder is read-only, log to
// UserStateDir() + "log.txt" instead, so nothing is written into the
// installed folder, whoever runs it.
std::string DefaultLogFileName();
// The same rule on given facts (exposed for tests).
std::string DefaultLogFileName(const std::string& programDir, const std::string& installedProgramDir,
                               bool programDirWritable, const std::string& stateDir);
bool LoggingEnabled();

// Appends one line: "yyyy-mm-dd hh:nn:ss zzz " + text + CR LF, in local time.
// Calls from several threads never mix inside a line. A log that cannot be
// written raises IoError.
void WriteLog(std::string_view text);

// The time-stamp format of a line, for a given local time in milliseconds
// since the epoch (exposed for tests).
std::string FormatLogTimestamp(long long millisecondsSinceEpoch);

} // namespace folivo
