// folivo-cli files: the Include, Search and Start ticks of the source page,
// on the files that glob patterns name.

#include "CliSupport.h"
#include "Commands.h"
#include "EditSupport.h"
#include "Usage.h"

#include "edit/ProjectEdit.h"
#include "edit/ProjectFields.h"
#include "project/ProjectText.h"
#include "edit/SourceGlob.h"
#include "io/Error.h"

#include <iostream>
#include <memory>

namespace folivo::cli {

namespace {

// One command line may join an action with any of the flags; RunFiles sets the order they take
// effect in, whatever order they were typed.
struct FilesOptions {
    std::string Project;
    std::string Action;
    std::vector<std::string> Patterns;
    bool List = false;
    bool Rules = false;
    bool ClearRules = false;
};

// Gives the mark when the column holds true and '-' otherwise, so a row keeps its width whatever
// is ticked.
char Tick(const TreeNode* node, size_t column, char mark) { return node->Value(column).IsTrue() ? mark : '-'; }

// The tree as the page shows it: each folder, then its files indented,
// behind the Include (I), Search (S) and Start (*) ticks.
void PrintTree(const ProjectFile& project)
{
    const SourceTree& files = project.Files;
    const TreeNode* root = files.Root();
    // A project without a root node prints nothing at all, not even the folder line.
    if (!root)
        return;
    const std::string folder = project.Records.Source.SourceDir();
    // Seven blanks stand in for the tick columns ("I S *" and two spaces), so that folder and file
    // names line up.
    std::cout << "       " << root->Value(SourceColumn::Source).Text() << ": " << folder << '\n';
    auto print = [&](const TreeNode* node, int depth) {
        // A node with children counts as a folder even when its IsDir value is not set, and then
        // shows no ticks.
        const bool isDir = node->Value(SourceColumn::IsDir).IsTrue() || node->HasChildren();
        if (isDir)
            std::cout << "       ";
        else
            std::cout << Tick(node, SourceColumn::Include, 'I') << ' ' << Tick(node, SourceColumn::Search, 'S') << ' '
                      << Tick(node, SourceColumn::StartPage, '*') << "  ";
        std::cout << std::string(size_t(depth) * 2, ' ') << SourceBookPath(node, folder) << (isDir ? "/" : "") << '\n';
    };
    // Two levels are walked, the root's children and theirs; depth 1 is indented by two spaces and
    // depth 2 by four.
    for (size_t row = 0; row < root->ChildCount(); ++row) {
        const TreeNode* node = root->Child(row);
        print(node, 1);
        for (size_t c = 0; c < node->ChildCount(); ++c)
            print(node->Child(c), 2);
    }
}

// The starting value of `action` is never returned by itself: either FileActionFromName accepts
// the name, or this throws. RunFiles handles "start" before it gets here, since that is a field
// and not a file rule.
FileAction ActionOf(const std::string& name)
{
    FileAction action = FileAction::Include;
    if (!FileActionFromName(name, action))
        throw FieldError("there is no file action \"" + name + "\"");
    return action;
}

// Checks the whole request before opening anything, then applies the action, clears the rules,
// saves and prints, in that order.
int RunFiles(const FilesOptions& o)
{
    if (o.Action.empty() && !o.List && !o.Rules && !o.ClearRules)
        throw FieldError("files needs include, exclude, search, nosearch, start, --list, --rules or --clear-rules");
    if (!o.Action.empty() && o.Patterns.empty())
        throw FieldError(o.Action + " needs " + (o.Action == "start" ? "a PAGE" : "at least one GLOB"));
    if (o.Action == "start" && o.Patterns.size() != 1)
        throw FieldError("start takes one PAGE");
    const std::string path = AbsolutePath(o.Project);
    std::unique_ptr<ProjectFile> project;
    // Decides both how the project is opened and whether it is saved. With --list or --rules alone
    // it is false, so the file is only read.
    const bool changes = !o.Action.empty() || o.ClearRules;
    if (!changes) {
        // Only listing: any file that opens as a project will do.
        project = std::make_unique<ProjectFile>(BookText());
        OpenProjectOrText(*project, path);
    } else {
        project = OpenForEdit(path);
    }
    const std::string folder = project->Records.Source.SourceDir();
    // The start page is a project field, so it goes through SetProjectFields like any other field
    // and leaves the file rules alone.
    if (o.Action == "start") {
        PrintWarnings(SetProjectFields(*project, {{&FindProjectField("startPage"), o.Patterns.front()}}));
    } else if (!o.Action.empty()) {
        FileActionResult r;
        PrintWarnings(ProjectEdit(*project).AddFileRules(ActionOf(o.Action), o.Patterns, &r));
        std::cout << o.Action << ": " << r.Matched << " files matched, " << r.Changed << " changed\n";
    }
    // Comes after the action, so "include GLOB --clear-rules" ticks the files and then forgets the
    // new rule along with the older ones.
    if (o.ClearRules)
        ProjectEdit(*project).ClearFileRules();
    if (changes) {
        // The last point at which an interrupt can drop the work: the changes so far are in
        // memory, and the project on disk has not been written.
        if (Interrupted())
            return kExitInterrupted;
        SaveProjectOrText(*project, path);
    }
    // Printing follows the save, so the tree and the rules show the state after this run's
    // changes.
    if (o.List)
        PrintTree(*project);
    if (o.Rules)
        std::cout << FileRulesText(project->Rules);
    return kExitOk;
}

} // namespace

void AddFilesCommand(CLI::App& app, CommandAction& action)
{
    // Shared with the callback because CLI11 fills the options during parsing, after this function
    // has returned. The callback only stores the action; `action` is held by reference and must
    // outlive the parsing.
    auto o = std::make_shared<FilesOptions>();
    CLI::App* sub = app.add_subcommand("files", "Tick files of a project in or out of the book and its search");
    sub->add_option("PROJECT", o->Project, "Project file (.ebp or its JSON form)")->required();
    sub->add_option("ACTION", o->Action, "include, exclude, search, nosearch or start")
        ->transform(WordOf({"include", "exclude", "search", "nosearch", "start"}));
    sub->add_option("GLOB", o->Patterns,
                    "Book paths below the source folder: * within a name, ** across folders, ? one character; "
                    "a folder stands for every file below it (start: one PAGE)");
    sub->add_flag("--list", o->List, "Print the file tree with its ticks: I included, S searched, * start page");
    sub->add_flag("--rules", o->Rules,
                  "Print the project's file rules, one a line (include/exclude/search/nosearch keep each GLOB as a "
                  "rule that refresh gives to new files; later rules win)");
    sub->add_flag("--clear-rules", o->ClearRules, "Forget the project's file rules (the ticks they gave stay)");
    sub->callback([o, &action] { action = [o] { return RunFiles(*o); }; });
}

} // namespace folivo::cli
