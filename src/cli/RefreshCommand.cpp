// folivo-cli refresh: the project's folder scanned again, keeping the
// author's choices (or, with --start-over, as the folder's first scan).

#include "CliSupport.h"
#include "Commands.h"
#include "EditSupport.h"

#include "edit/ProjectEdit.h"
#include "project/ProjectText.h"

#include <iostream>
#include <memory>

namespace folivo::cli {

namespace {

// Lives in a shared pointer from the set-up of the command until RunRefresh has read it.
struct RefreshOptions {
    std::string Project;
    bool StartOver = false;
};

// Opens the project, rescans in memory and writes it back to the same path. The report lines
// appear before the save, so they tell what the scan found and not that the file was written.
int RunRefresh(const RefreshOptions& o)
{
    const std::string path = AbsolutePath(o.Project);
    auto project = OpenForEdit(path);
    ProjectEdit edit(*project);
    if (o.StartOver) {
        PrintWarnings(edit.Refresh());
        std::cout << "refresh: " << project->Files.GetIncludeList().size() << " files included, started over\n";
    } else {
        // Filled by RefreshKeepingChoices through the pointer. Added files are listed by name,
        // while those gone are only counted.
        RefreshReport report;
        PrintWarnings(edit.RefreshKeepingChoices(&report));
        std::cout << "refresh: " << report.Added.size() << " files added, " << report.Gone.size() << " gone\n";
        for (const std::string& added : report.Added)
            std::cout << "  + " << added << '\n';
    }
    // An interrupted scan may be incomplete; leaving here keeps it from replacing the saved
    // project.
    if (Interrupted())
        return kExitInterrupted;
    // Writes to the path the project was opened from, absolute since the start.
    SaveProjectOrText(*project, path);
    return kExitOk;
}

} // namespace

void AddRefreshCommand(CLI::App& app, CommandAction& action)
{
    auto o = std::make_shared<RefreshOptions>();
    CLI::App* sub = app.add_subcommand(
        "refresh", "Scan a project's folder again, keeping the ticks, start page, book path and contents");
    sub->add_option("PROJECT", o->Project, "Project file (.ebp or its JSON form)")->required();
    sub->add_flag("--start-over", o->StartOver,
                  "Scan as the folder's first scan instead (every tick, the start page and the book path to their "
                  "defaults; the file rules still apply)");
    // The parse only records what to do. The action owns a share of the options and runs after
    // parsing has ended.
    sub->callback([o, &action] { action = [o] { return RunRefresh(*o); }; });
}

} // namespace folivo::cli
