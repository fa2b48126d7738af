// folivo-cli export / import: the project as JSON text, for version control
// and review, and back.

#include "CliSupport.h"
#include "Commands.h"

#include "io/AtomicFile.h"
#include "io/Error.h"
#include "io/Paths.h"
#include "project/ProjectText.h"

#include <filesystem>
#include <iostream>
#include <memory>

namespace folivo::cli {

namespace {

struct ExportOptions {
    std::string Project;
    std::string Output;
};

struct ImportOptions {
    std::string Text;
    std::string Project;
};

// The project is only read. The output path is settled before the text is made because the text
// depends on it: relative paths in it start from the output's folder.
int RunExport(const ExportOptions& o)
{
    ProjectFile project(BookText());
    OpenProjectOrText(project, AbsolutePath(o.Project));
    // Paths below the JSON file's folder are written relative to it.
    const std::string output = o.Output.empty() || o.Output == "-" ? std::string() : AbsolutePath(o.Output);
    // Standard output has no folder of its own, so the current directory stands in. With -o
    // out/book.json the paths start from the folder "out" instead.
    const std::string folder = output.empty() ? std::filesystem::current_path().string() : ExtractFileDir(output);
    const std::string text = ProjectToText(project, folder);
    if (output.empty())
        std::cout << text;
    else
        ReplaceFileContents(output, ByteView(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    return kExitOk;
}

int RunImport(const ImportOptions& o)
{
    const std::string text = AbsolutePath(o.Text);
    // Refuses an existing file of another form, such as a binary project, which the opening below
    // could otherwise accept. A path that does not exist passes this test and is left for the
    // opening to deal with.
    if (!LooksLikeProjectText(text) && FileExists(text))
        throw FormatError("\"" + text + "\" is not the JSON form of a project (folivo-cli export writes it)");
    ProjectFile project(BookText());
    OpenProjectOrText(project, text);
    // Nothing has been written yet, so an interrupt up to here leaves the target as it was.
    if (Interrupted())
        return kExitInterrupted;
    const std::string path = AbsolutePath(o.Project);
    // Calls the project's own Save and not SaveProjectOrText, which the editing commands use to
    // write a project back.
    project.Save(path);
    std::cout << "Imported " << text << " into " << path << '\n';
    return kExitOk;
}

} // namespace

// Each command has its own options object, shared by the parser's bindings and the stored action,
// so it lives until the action has run.
void AddProjectTextCommands(CLI::App& app, CommandAction& action)
{
    auto e = std::make_shared<ExportOptions>();
    CLI::App* ex = app.add_subcommand("export", "Write a project as JSON text (to standard output unless -o)");
    ex->add_option("PROJECT", e->Project, "Project file (.ebp or its JSON form), old project or book")->required();
    ex->add_option("-o,--output", e->Output, "JSON file to write; its folder is where relative paths start")
        ->type_name("FILE.json");
    ex->callback([e, &action] { action = [e] { return RunExport(*e); }; });

    auto i = std::make_shared<ImportOptions>();
    CLI::App* im = app.add_subcommand("import", "Make a project file from the JSON text that export writes");
    im->add_option("JSON", i->Text, "The JSON form of a project")->required();
    im->add_option("-o,--project", i->Project, "Project file to write (.ebp)")->required()->type_name("PROJECT.ebp");
    im->callback([i, &action] { action = [i] { return RunImport(*i); }; });
}

} // namespace folivo::cli
