/*
 * Gives commands that change a project a common way to open it and to report trouble. OpenForEdit
 * returns a project or throws, the printers write to stderr so that stdout stays free for results,
 * and FieldKeysHelp builds its text from the ProjectFields table.
 */
#include "EditSupport.h"

#include "CliSupport.h"

#include "edit/ProjectFields.h"
#include "io/Error.h"
#include "project/ProjectText.h"

#include <iostream>

namespace folivo::cli {

std::unique_ptr<ProjectFile> OpenForEdit(const std::string& path)
{
    auto project = std::make_unique<ProjectFile>(BookText());
    OpenProjectOrText(*project, path);
    // Known only after opening, so both refusals follow it.
    if (project->Converted)
        throw Error("\"" + path + "\" is a version 1.0 project; convert it first (folivo-cli convert OLD.ebp NEW.ebp)");
    if (project->FromBook)
        throw Error("\"" + path + "\" is a compiled book, not a project");
    return project;
}

void PrintWarnings(const std::vector<std::string>& warnings)
{
    for (const std::string& w : warnings)
        std::cerr << "folivo-cli: warning: " << w << '\n';
}

void PrintWarnings(const EditWarnings& warnings)
{
    for (const EditWarning& w : warnings)
        std::cerr << "folivo-cli: warning: " << w.Text << '\n';
}

void PrintUnreadablePages(const std::vector<std::string>& paths)
{
    for (const std::string& path : paths)
        std::cerr << "folivo-cli: warning: cannot read \"" << path << "\"; its entry is titled with its file name\n";
}

std::string FieldKeysHelp()
{
    std::string text = "Keys (as info --json names them; GROUP.KEY also works):\n";
    for (const ProjectField& f : ProjectFields()) {
        std::string key = "  " + std::string(f.Name);
        // Pads to column 20 but keeps at least one blank: a 7-character key grows to 20, a
        // 24-character one to 25.
        key.resize(std::max<size_t>(key.size() + 1, 20), ' ');
        text += key + std::string(f.Help) + "\n";
    }
    return text;
}

} // namespace folivo::cli
