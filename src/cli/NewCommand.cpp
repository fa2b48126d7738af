// folivo-cli new: a project made from a folder as the desktop program's New
// and folder "Browse" make it, with a few settings of the viewer style page.

#include "CliSupport.h"
#include "Commands.h"

#include "EditSupport.h"

#include "edit/ProjectEdit.h"
#include "edit/ProjectFields.h"
#include "io/Error.h"
#include "io/Paths.h"
#include "project/ProjectFile.h"
#include "project/ProjectText.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <iostream>
#include <memory>

namespace folivo::cli {

namespace {

// Filled by the parser through pointers that AddNewCommand hands to CLI11 and read only later by
// RunNew, so the object is shared and must keep its address between the two.
struct NewOptions {
    std::string Source;
    std::string Project;
    bool AutoToc = false;
    bool Force = false;
    // The page fields given as options, by key; the option tells whether given.
    std::vector<std::pair<const ProjectField*, CLI::Option*>> FieldOptions;
    // The parser writes straight into these strings. A map keeps its elements in place while more
    // keys are inserted, so a reference taken for one option stays valid while the next ones are
    // added.
    std::map<std::string, std::string> Values;
};

// "startPage" -> "start-page": the option of a field.
std::string OptionName(std::string_view key)
{
    // Each capital becomes a dash and its small letter, so "enableToc" gives "--enable-toc". The
    // casts to uint8_t matter because isupper and tolower are undefined for a negative char.
    std::string name = "--";
    for (char c : key) {
        if (std::isupper(uint8_t(c))) {
            name += '-';
            name += char(std::tolower(uint8_t(c)));
        } else {
            name += c;
        }
    }
    return name;
}

// Checks that need only the options come first, then the scan and the field values, then the test
// for an existing project, and the save last. An error or an interrupt on the way therefore leaves
// the project file as it was.
int RunNew(const NewOptions& o)
{
    // Only options really given become assignments, so a field left alone keeps what the new
    // project and the scan put there instead of an empty string. They stand in the order of the
    // field table, not of the command line.
    std::vector<FieldAssignment> assignments;
    for (const auto& [field, option] : o.FieldOptions)
        if (option->count() > 0)
            assignments.push_back({field, o.Values.at(std::string(field->Name))});
    // Both flags are judged by their parsed value and not by their presence: --show-toc=false asks
    // for nothing, and --enable-toc=false does not satisfy --show-toc.
    const bool showToc = std::any_of(assignments.begin(), assignments.end(), [](const FieldAssignment& a) {
        return a.Field->Name == "showToc" && ParseFieldFlag("showToc", a.Value);
    });
    const auto enableGiven = std::find_if(assignments.begin(), assignments.end(),
                                          [](const FieldAssignment& a) { return a.Field->Name == "enableToc"; });
    const bool enableToc = enableGiven != assignments.end() && ParseFieldFlag("enableToc", enableGiven->Value);
    if (showToc && !o.AutoToc && !enableToc)
        throw FieldError("--show-toc needs --auto-toc or --enable-toc");
    // The implied "true" is added only when --enable-toc was not given at all, so there is never a
    // second assignment that competes with the user's own.
    if (o.AutoToc && enableGiven == assignments.end())
        assignments.push_back({&FindProjectField("enableToc"), "true"});

    const std::string projectPath = AbsolutePath(o.Project);

    ProjectFile project(BookText());
    ProjectEdit edit(project);
    SourceScan scan = ProjectEdit::ScanFolder(AbsolutePath(o.Source), BookText());
    // The two loops read scan.Files and so must run before the scan is moved into AdoptScan below.
    for (const std::string& path : scan.Files.SkippedSpecialFiles())
        std::cerr << "folivo-cli: note: left out \"" << path << "\": not a regular file (a pipe, socket or device)\n";
    for (const std::string& path : scan.Files.CompiledBooks())
        std::cerr << "folivo-cli: note: \"" << path << "\" is a compiled book; it is listed but not included\n";
    PrintWarnings(edit.AdoptScan(std::move(scan)));
    // Applied after the scan is adopted, so that a value given on the command line, such as a
    // start page, lands on top of what the folder supplied.
    PrintWarnings(SetProjectFields(project, assignments));
    // A project holds the author's ticks, contents and settings; a new one
    // made in its place from the folder would drop them all. Told after the
    // values given were found good, so that wrong usage is told first.
    if (!o.Force && std::filesystem::exists(projectPath))
        throw Error("\"" + projectPath + "\" already exists; nothing was written (--force replaces it)");
    // The pages are read here, after the cheap refusal above, and work on the file list that
    // AdoptScan filled.
    if (o.AutoToc) {
        project.AutoToc();
        PrintUnreadablePages(project.Toc.UnreadablePages());
    }
    // Last point at which Ctrl+C still leaves the disk untouched; a table cut short by it is not
    // saved either.
    if (Interrupted())
        return kExitInterrupted;

    SaveProjectOrText(project, projectPath);
    // The summary is taken from the collected records and not from the options, so it also shows a
    // start page or book path that the user did not give.
    const ProjectRecords saved = project.Collect();
    const std::string startPage = saved.Source.StartPage();
    std::cout << "Created " << projectPath << ": " << project.Files.GetIncludeList().size() << " files from "
              << saved.Source.SourceDir() << ", start page " << (startPage.empty() ? "(none)" : startPage) << ", book "
              << saved.Source.OutputFile() << '\n';
    return kExitOk;
}

} // namespace

void AddNewCommand(CLI::App& app, CommandAction& action)
{
    auto o = std::make_shared<NewOptions>();
    CLI::App* sub =
        app.add_subcommand("new", "Make a project from a folder of pages, as the desktop program's New does");
    sub->add_option("SOURCE_DIR", o->Source, "Folder of the book's pages and files")->required();
    sub->add_option("-o,--project", o->Project, "Project file to write (.ebp)")->required()->type_name("PROJECT.ebp");
    sub->add_flag("--auto-toc", o->AutoToc, "Build the table of contents from the pages' titles and enable it");
    sub->add_flag("--force", o->Force, "Replace the project file when it exists");
    // One option per entry of the field table, so a new field gets its option here without further
    // code. Folder fields are left out: the folder comes from SOURCE_DIR.
    for (const ProjectField& f : ProjectFields()) {
        if (f.Kind == FieldKind::Folder)
            continue;
        std::string& value = o->Values[std::string(f.Name)];
        // A flag is bound to a string as well, so that a bare --allow-print arrives as "true" and
        // --allow-print=false as "false", and both kinds of option go through the same
        // assignments.
        CLI::Option* option = f.Kind == FieldKind::Flag
                                ? sub->add_flag(OptionName(f.Name), value, std::string(f.Help))
                                : sub->add_option(OptionName(f.Name), value, std::string(f.Help));
        if (f.Kind != FieldKind::Flag)
            option->type_name(f.Kind == FieldKind::Path || f.Kind == FieldKind::StartPage ? "PATH" : "VALUE");
        // The address of the table entry is kept, so ProjectFields() has to return a table that
        // outlives the command.
        o->FieldOptions.emplace_back(&f, option);
    }
    sub->footer("Every key of `set` is an option: --start-page, --allow-print, --allow-print=false, ...");
    // Parsing only stores the action; the caller runs it afterwards. The lambda holds its own
    // share of the options, which would otherwise be gone once this function returned, while the
    // caller's action is held by reference and must outlive the parse.
    sub->callback([o, &action] { action = [o] { return RunNew(*o); }; });
}

} // namespace folivo::cli
