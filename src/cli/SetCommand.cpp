// folivo-cli set / get: the fields of the four editor pages, by the names
// info --json gives them.

#include "CliSupport.h"
#include "Commands.h"
#include "EditSupport.h"

#include "edit/ProjectFields.h"
#include "project/ProjectText.h"

#include <iostream>
#include <memory>

namespace folivo::cli {

namespace {

struct SetOptions {
    std::string Project;
    std::vector<std::string> Assignments;
};

struct GetOptions {
    std::string Project;
    std::vector<std::string> Keys;
};

// All assignments are parsed before the project is opened, and saving comes after all of them were
// applied. One malformed KEY=VALUE therefore stops the command with the file unchanged, even when
// the others were good.
int RunSet(const SetOptions& o)
{
    std::vector<FieldAssignment> assignments;
    for (const std::string& a : o.Assignments)
        assignments.push_back(ParseFieldAssignment(a));
    const std::string path = AbsolutePath(o.Project);
    auto project = OpenForEdit(path);
    PrintWarnings(SetProjectFields(*project, assignments));
    // The changes exist only in memory up to here, so an interrupt drops them all together.
    if (Interrupted())
        return kExitInterrupted;
    SaveProjectOrText(*project, path);
    return kExitOk;
}

// A value on one line: line breaks written as \n and \r (a single key is
// printed as it is).
std::string OneLine(const std::string& value)
{
    // Only the two line-break characters are replaced; a backslash or tab in the value is copied
    // as it is.
    std::string out;
    for (char c : value) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

// Reads without saving. Unlike RunSet it opens the project with OpenProjectOrText, as export does.
int RunGet(const GetOptions& o)
{
    // Keys are looked up first, so an unknown one is reported without opening the project. The
    // pointers refer to entries of the field table, which must outlive this list.
    std::vector<const ProjectField*> fields;
    for (const std::string& key : o.Keys)
        fields.push_back(&FindProjectField(key));
    ProjectFile project(BookText());
    OpenProjectOrText(project, AbsolutePath(o.Project));
    // A single key prints the bare value, line breaks included, so a script can take the output as
    // it is. Two keys or more, or none, give KEY=VALUE lines.
    if (fields.size() == 1) {
        std::cout << GetProjectField(project, *fields.front()) << '\n';
        return kExitOk;
    }
    // No key means the whole table, in the table's order; given keys are printed in the order
    // given, duplicates included.
    if (fields.empty())
        for (const ProjectField& f : ProjectFields())
            fields.push_back(&f);
    for (const ProjectField* f : fields)
        std::cout << f->Name << '=' << OneLine(GetProjectField(project, *f)) << '\n';
    return kExitOk;
}

} // namespace

void AddSetCommand(CLI::App& app, CommandAction& action)
{
    auto o = std::make_shared<SetOptions>();
    CLI::App* sub = app.add_subcommand("set", "Set fields of a project as its editor pages set them");
    sub->add_option("PROJECT", o->Project, "Project file (.ebp or its JSON form)")->required();
    sub->add_option("KEY=VALUE", o->Assignments, "Fields to set")->required();
    sub->footer(FieldKeysHelp());
    sub->callback([o, &action] { action = [o] { return RunSet(*o); }; });

    // A separate options object from the one of set: both commands are registered before it is
    // known which will be used.
    auto g = std::make_shared<GetOptions>();
    CLI::App* get = app.add_subcommand("get", "Print fields of a project, book or old project as it would be saved");
    get->add_option("PROJECT", g->Project, "Project file (.ebp or its JSON form) or book")->required();
    get->add_option("KEY", g->Keys, "Fields to print (default: all, as KEY=VALUE lines)");
    get->footer(FieldKeysHelp());
    get->callback([g, &action] { action = [g] { return RunGet(*g); }; });
}

} // namespace folivo::cli
