#pragma once

#include <CLI/CLI.hpp>

#include <stdexcept>
#include <string>
#include <vector>

namespace folivo::cli {

// Wrong usage found by the program itself rather than the parser: the text is
// the whole message, printed after "folivo-cli: ".
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The conventions every command shares, set before the commands are added
// (they inherit them): --version, commands and options matched without
// regard to letter case, and words the parser cannot place kept for
// CheckLeftovers to name rather than reported by the parser.
void SetUpConventions(CLI::App& app);

// An argument that is one of a few words, in any letter case: the word as
// written here, or an error naming the nearest ("includ": did you mean include?).
CLI::Validator WordOf(std::vector<std::string> words);

// After a parse that succeeded: raises UsageError for the first option no
// command has ("unknown option --jsn; did you mean --json?") or the
// arguments no command takes, in the order given.
void CheckLeftovers(const CLI::App& app);

// A parser's error as one line: the command it concerns, what is wrong (an
// unknown command answered with the nearest names) and where help is.
std::string UsageMessage(const CLI::App& app, const CLI::ParseError& error);

} // namespace folivo::cli
