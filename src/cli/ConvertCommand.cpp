// folivo-cli convert: opens a project file as the desktop program does (a
// version 1.0 XML project is converted and its file tree rebuilt from its
// folder) and saves it in the current format.

#include "CliSupport.h"
#include "Commands.h"

#include "project/ProjectFile.h"

#include <iostream>
#include <memory>

namespace folivo::cli {

namespace {

struct ConvertOptions {
    std::string From;
    std::string To;
};

int RunConvert(const ConvertOptions& o)
{
    const std::string from = AbsolutePath(o.From);
    const std::string to = AbsolutePath(o.To);
    ProjectFile project(BookText());
    project.Open(from);
    if (Interrupted())
        return kExitInterrupted;
    project.Save(to);
    std::cout << (project.Converted ? "Converted " : "Saved ") << from
              << (project.Converted ? " (version 1.0) to " : " (already in the current format) as ") << to << '\n';
    return kExitOk;
}

} // namespace

void AddConvertCommand(CLI::App& app, CommandAction& action)
{
    auto o = std::make_shared<ConvertOptions>();
    CLI::App* sub = app.add_subcommand("convert", "Save a version 1.0 (XML) project in the current format");
    sub->add_option("OLD", o->From, "Project file to read")->required();
    sub->add_option("NEW", o->To, "Project file to write")->required();
    sub->callback([o, &action] { action = [o] { return RunConvert(*o); }; });
}

} // namespace folivo::cli
