// folivo-cli new: a project made from a folder as the desktop program's New
// and folder "Browse" make it, with a few settings of the viewer style page.

#include "CliSupport.h"
#include "Commands.h"

#include "book/ProjectChecks.h"
#include "io/Error.h"
#include "io/Paths.h"
#include "project/ProjectFile.h"

#include <algorithm>
#include <iostream>
#include <memory>

namespace folivo::cli {

namespace {

struct NewOptions {
    std::string Source;
    std::string Project;
    bool AutoToc = false;
    bool ShowToc = false;
    std::string StartPage;
    std::string Compression = "default";
    std::string Output;
    std::string Title;
    std::string Icon;
    std::string Splash;
    CLI::Option* TitleOption = nullptr;
};

// The path as the record will hold it: absolute, and refused when it
// would not fit.
std::string StorablePath(const std::string& path, const char* what)
{
    const std::string absolute = AbsolutePath(path);
    CheckStorablePath(absolute, what);
    return absolute;
}

// The Start tick of the source page, on the file with this path below the
// source folder.
void ChooseStartPage(ProjectFile& project, const std::string& page)
{
    if (!project.Files.ChooseStartPage(page, project.Records.Source.SourceDir()))
        throw Error("\"" + page + "\" is not a file of the book that can be its start page");
}

int RunNew(const NewOptions& o)
{
    const std::string source = StorablePath(o.Source, "The source folder");
    if (!DirectoryExists(source))
        throw IoError("The source folder \"" + source + "\" does not exist");
    const std::string projectPath = AbsolutePath(o.Project);

    ProjectFile project(BookText());
    project.ChooseSourceFolder(source);
    SourceInfo& info = project.Records.Source;
    ViewerOption& viewer = project.Records.Viewer;
    if (!o.StartPage.empty())
        ChooseStartPage(project, o.StartPage);
    info.SetCompressLevel(*CompressionCode(o.Compression));
    if (!o.Output.empty())
        info.SetOutputFile(StorablePath(o.Output, "The book"));
    if (o.TitleOption->count() > 0) {
        viewer.SetTitle(o.Title);
        viewer.SetDefaultTitle(false);
    }
    if (!o.Icon.empty()) {
        const std::string icon = StorablePath(o.Icon, "The icon");
        CheckIconFile(icon);
        viewer.SetIconFile(icon);
        viewer.SetDefaultIcon(false);
    }
    if (!o.Splash.empty()) {
        const std::string splash = StorablePath(o.Splash, "The splash picture");
        CheckSplashFile(splash);
        viewer.SetSplashFile(splash);
        viewer.SetNoSplash(false);
    }
    if (o.AutoToc) {
        project.AutoToc();
        info.SetEnableToc(true);
        info.SetShowToc(o.ShowToc);
    }
    if (Interrupted())
        return kExitInterrupted;

    project.Save(projectPath);
    const ProjectRecords saved = project.Collect();
    const std::string startPage = saved.Source.StartPage();
    std::cout << "Created " << projectPath << ": " << project.Files.GetIncludeList().size() << " files from "
              << saved.Source.SourceDir() << ", start page " << (startPage.empty() ? "(none)" : startPage)
              << ", book " << saved.Source.OutputFile() << '\n';
    return kExitOk;
}

} // namespace

void AddNewCommand(CLI::App& app, CommandAction& action)
{
    auto o = std::make_shared<NewOptions>();
    CLI::App* sub = app.add_subcommand("new", "Make a project from a folder of pages, as the desktop program's New does");
    sub->add_option("SOURCE_DIR", o->Source, "Folder of the book's pages and files")->required();
    sub->add_option("-o,--project", o->Project, "Project file to write (.ebp)")->required()->type_name("PROJECT.ebp");
    CLI::Option* autoToc =
        sub->add_flag("--auto-toc", o->AutoToc, "Build the table of contents from the pages' titles and enable it");
    sub->add_flag("--show-toc", o->ShowToc, "Show the table of contents when the book opens")->needs(autoToc);
    sub->add_option("--start-page", o->StartPage,
                    "The page the book opens with, below SOURCE_DIR (default: the first HTML page found)")
        ->type_name("PAGE");
    sub->add_option("--compression", o->Compression, "Compression of the book's files (default: default)")
        ->check(CLI::IsMember({"default", "none", "fastest", "smallest"}))
        ->type_name("default|none|fastest|smallest");
    sub->add_option("--output", o->Output, "The book to write when building (default: SOURCE_DIR/eBook)")
        ->type_name("BOOK");
    o->TitleOption = sub->add_option("--title", o->Title, "Window title of the book")->type_name("TEXT");
    sub->add_option("--icon", o->Icon, "Icon of the book program")->type_name("FILE.ico");
    sub->add_option("--splash", o->Splash, "Splash picture shown while the book opens (.jpg, .jpeg or .bmp)")
        ->type_name("FILE");
    sub->callback([o, &action] { action = [o] { return RunNew(*o); }; });
}

} // namespace folivo::cli
