#pragma once

#include <CLI/CLI.hpp>

#include <functional>
#include <ostream>

namespace folivo {
struct CheckReport;
}

namespace folivo::cli {

// What a chosen subcommand does once the command line has been parsed;
// answers the program's exit status.
using CommandAction = std::function<int()>;

// Each adds its subcommand to the program and, when that subcommand is the
// one given, sets `action`.
void AddNewCommand(CLI::App& app, CommandAction& action);
void AddBuildCommand(CLI::App& app, CommandAction& action);
void AddInfoCommand(CLI::App& app, CommandAction& action);
void AddExtractCommand(CLI::App& app, CommandAction& action);
void AddConvertCommand(CLI::App& app, CommandAction& action);
void AddSetCommand(CLI::App& app, CommandAction& action); // set and get
void AddFilesCommand(CLI::App& app, CommandAction& action);
void AddRefreshCommand(CLI::App& app, CommandAction& action);
void AddTocCommand(CLI::App& app, CommandAction& action);
void AddProjectTextCommands(CLI::App& app, CommandAction& action); // export and import
void AddCheckCommand(CLI::App& app, CommandAction& action);
void AddLanguageCommand(CLI::App& app, CommandAction& action);

// The book check's findings grouped by kind, one a line, the counts last
// (`check` and `build --check` print the same).
void PrintCheckReport(const folivo::CheckReport& report, std::ostream& out);

} // namespace folivo::cli
