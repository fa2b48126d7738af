// folivo-cli: make a project from a folder, build a book, inspect and extract
// books and projects, convert old projects; the desktop program's core
// without its window.

#include "CliSupport.h"
#include "Commands.h"
#include "Usage.h"

#include "edit/ProjectFields.h"
#include "io/WriteLog.h"

#include <exception>
#include <iostream>

int main(int argc, char** argv)
{
    using namespace folivo::cli;
    CLI::App app {"Folivo command line: turns a folder of HTML pages into an e-book program.", "folivo-cli"};
    app.require_subcommand(1, 1);
    SetUpConventions(app);

    std::string logFile;
    app.add_option("--log", logFile, "Append the trace log (the desktop program's \"/debug\" log) to FILE")
        ->type_name("FILE");

    CommandAction action;
    AddNewCommand(app, action);
    AddBuildCommand(app, action);
    AddInfoCommand(app, action);
    AddExtractCommand(app, action);
    AddConvertCommand(app, action);
    AddSetCommand(app, action);
    AddFilesCommand(app, action);
    AddRefreshCommand(app, action);
    AddTocCommand(app, action);
    AddProjectTextCommands(app, action);
    AddCheckCommand(app, action);
    AddLanguageCommand(app, action);

    try {
        app.parse(argc, argv);
        CheckLeftovers(app);
    } catch (const CLI::ParseError& e) {
        // Help and the version asked for are a success; anything else is
        // wrong usage, told on one line.
        if (e.get_exit_code() == 0)
            return app.exit(e);
        std::cerr << "folivo-cli: " << UsageMessage(app, e) << '\n';
        return kExitUsage;
    } catch (const UsageError& e) {
        std::cerr << "folivo-cli: " << e.what() << '\n';
        return kExitUsage;
    }

    if (!logFile.empty()) {
        folivo::SetCommandLine(std::vector<std::string> {"/debug"});
        folivo::SetLogFileName(AbsolutePath(logFile));
    }
    WatchInterrupt();
    try {
        // Each command checks for Ctrl+C at its safe points and answers 130
        // itself; one that ran to its end did its work (a book committed just
        // before a late Ctrl+C is there), so its own status stands.
        return action();
    } catch (const folivo::FieldError& e) {
        // A key, value or pattern the command cannot take: wrong usage.
        std::cerr << "folivo-cli: " << e.what() << '\n';
        return kExitUsage;
    } catch (const std::exception& e) {
        std::cerr << "folivo-cli: " << e.what() << '\n';
        return Interrupted() ? kExitInterrupted : kExitFailure;
    }
}
