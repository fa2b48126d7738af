// folivo-cli toc: the table of contents as an outline, made by Auto TOC,
// from the pages alone, from a contents page of the book, or from text.

#include "CliSupport.h"
#include "Commands.h"
#include "EditSupport.h"

#include "io/AtomicFile.h"
#include "io/Error.h"
#include "edit/ProjectEdit.h"
#include "project/ContentsPageToc.h"
#include "project/ProjectText.h"
#include "project/TocOutline.h"

#include <iostream>
#include <iterator>
#include <memory>

namespace folivo::cli {

namespace {

// At most one of the ways to make or export a table is set, which AddTocCommand has the parser
// enforce; RunToc relies on it.
struct TocOptions {
    std::string Project;
    bool Auto = false;
    bool PagesOnly = false;
    std::string From;
    std::string Import;
    std::string Export;
    // Owned by the parser. Its count tells whether --export was given, which the string alone does
    // not.
    CLI::Option* ExportOption = nullptr;
};

// Returns the whole input as bytes. Only "-" means standard input, which is read to its end since
// its size is not known beforehand.
std::string ReadInput(const std::string& path)
{
    if (path == "-")
        return std::string(std::istreambuf_iterator<char>(std::cin), {});
    FileStream file(path, FileStream::Mode::Read);
    std::string text(size_t(file.Size()), '\0');
    // One read may return less than asked, so the loop goes on from where the last one ended: a
    // text of 10 bytes may come as 6 and then 4. Zero bytes before the end means the file shrank
    // or failed, and is an error rather than a text padded with zeros. An empty file skips the
    // loop.
    for (size_t done = 0, n = 0; done < text.size(); done += n)
        if ((n = file.Read(text.data() + done, text.size() - done)) == 0)
            throw IoError("\"" + path + "\" could not be read to its end");
    return text;
}

void PrintShape(const TocTree& toc)
{
    const TocShape shape = MeasureToc(toc);
    std::cout << "Table of contents: " << shape.Entries << " entries, depth " << shape.Depth << '\n';
}

int RunToc(const TocOptions& o)
{
    const std::string path = AbsolutePath(o.Project);
    // --export does not count as a change: it goes with plain printing, on the path that never
    // saves.
    const bool changes = o.Auto || o.PagesOnly || !o.From.empty() || !o.Import.empty();
    if (!changes) {
        ProjectFile project(BookText());
        OpenProjectOrText(project, path);
        const std::string outline = TocToOutline(project.Toc);
        // --export without a file name, or with "-", prints to standard output like no option at
        // all.
        if (o.ExportOption->count() > 0 && !o.Export.empty() && o.Export != "-")
            ReplaceFileContents(AbsolutePath(o.Export),
                                ByteView(reinterpret_cast<const uint8_t*>(outline.data()), outline.size()));
        else
            std::cout << outline;
        return kExitOk;
    }

    auto project = OpenForEdit(path);
    const std::string folder = project->Records.Source.SourceDir();
    if (o.Auto || o.PagesOnly || !o.From.empty()) {
        // The order of the tests matters only in form, since the options exclude each other. By
        // elimination, the last case is --from, whose page is passed as o.From.
        const TocSource source = o.Auto      ? TocSource::EveryFile
                               : o.PagesOnly ? TocSource::PagesOnly
                                             : TocSource::ContentsPage;
        ContentsPageResult made = MakeToc(source, project->Files, folder, project->BookText(), o.From);
        // Must precede the next line, which moves the result away.
        PrintUnreadablePages(made.Toc.UnreadablePages());
        PrintWarnings(ProjectEdit(*project).AdoptToc(std::move(made)));
    } else {
        // "-" is kept from AbsolutePath, which would turn it into a file path. The name also tells
        // TocFromOutline what to call its input.
        const std::string name = o.Import == "-" ? "standard input" : AbsolutePath(o.Import);
        TocFromOutline(project->Toc, ReadInput(o.Import == "-" ? o.Import : name), name);
    }
    if (Interrupted())
        return kExitInterrupted;
    SaveProjectOrText(*project, path);
    // Printed after the save, so the summary appears only for a table that was written.
    PrintShape(project->Toc);
    return kExitOk;
}

} // namespace

void AddTocCommand(CLI::App& app, CommandAction& action)
{
    auto o = std::make_shared<TocOptions>();
    CLI::App* sub = app.add_subcommand("toc", "Print or make a project's table of contents");
    sub->add_option("PROJECT", o->Project, "Project file (.ebp or its JSON form); a book or old project can be printed")
        ->required();
    CLI::Option* autoToc =
        sub->add_flag("--auto", o->Auto, "Auto TOC: an entry for every included file, by folder; enables the table");
    CLI::Option* pages =
        sub->add_flag("--pages-only", o->PagesOnly,
                      "Auto TOC of the pages (.htm, .html) and the folders that hold them; enables the table");
    CLI::Option* from = sub->add_option("--from", o->From,
                                        "Mirror the nested lists of links of this contents page of the book, each "
                                        "entry with its #place; enables the table")
                            ->type_name("PAGE");
    CLI::Option* import =
        sub->add_option("--import", o->Import, "Read the table from an outline file (- for standard input)")
            ->type_name("FILE");
    // expected(0, 1) lets --export stand without a value.
    o->ExportOption = sub->add_option("--export", o->Export, "Write the outline to FILE (default: standard output)")
                          ->type_name("FILE")
                          ->expected(0, 1);
    // Every option is paired with every other, so that any two of the five together are a usage
    // error. An option must not exclude itself, which CLI11 rejects, hence the test for a != b.
    const std::vector<CLI::Option*> makers {autoToc, pages, from, import, o->ExportOption};
    for (CLI::Option* a : makers)
        for (CLI::Option* b : makers)
            if (a != b)
                a->excludes(b);
    sub->footer("Outline: one entry a line, two spaces per level, \"TITLE | BOOK\\PATH\" (see README).");
    sub->callback([o, &action] { action = [o] { return RunToc(*o); }; });
}

} // namespace folivo::cli
