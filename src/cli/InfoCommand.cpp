// folivo-cli info: what a project file or a book holds, as text or as JSON
// (the JSON shape is documented in README.md, "Command line").

#include "CliSupport.h"
#include "Commands.h"
#include "Json.h"

#include "edit/ProjectFields.h"
#include "io/Text.h"
#include "io/AtomicFile.h"
#include "io/Error.h"
#include "project/BookFile.h"
#include "project/ProjectText.h"

#include <cstdlib>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <memory>

namespace folivo::cli {

namespace {

struct InfoOptions {
    std::string File;
    bool Json = false;
};

void WriteJson(BookFile& file, std::ostream& out, const std::string& shown)
{
    const TeBookSet2& r = file.Records();
    JsonWriter json(out);
    json.BeginObject();
    json.Field("format", 1);
    json.Field("file", shown);
    json.Field("kind", KindName(file.FileKind()));
    json.Field("containerOffset", file.ContainerStart());

    json.Key("entries");
    json.BeginArray();
    for (const TResIdxEntry& e : file.Entries()) {
        json.BeginObject();
        json.Field("name", e.EntryName);
        json.Field("offset", e.DataOffset);
        json.Field("size", e.DataSize);
        json.Field("bookFile", BookFile::IsBookFileEntry(e));
        json.Key("search");
        if (BookFile::IsBookFileEntry(e))
            json.Bool(BookFile::InSearch(e));
        else
            json.Null();
        json.EndObject();
    }
    json.EndArray();

    json.Key("source");
    json.BeginObject();
    json.Field("folder", r.Source.SourceDir());
    json.Field("startPage", r.Source.StartPage());
    json.Field("output", r.Source.OutputFile());
    json.Field("compression", CompressionNameOf(r.Source.CompressLevel()));
    json.Field("compressLevel", r.Source.CompressLevel());
    json.Field("enableToc", r.Source.EnableToc());
    json.Field("showToc", r.Source.ShowToc());
    json.EndObject();

    json.Key("viewer");
    json.BeginObject();
    json.Field("title", r.Viewer.Title());
    json.Field("defaultTitle", r.Viewer.DefaultTitle());
    json.Field("icon", r.Viewer.IconFile());
    json.Field("defaultIcon", r.Viewer.DefaultIcon());
    json.Field("splash", r.Viewer.SplashFile());
    json.Field("noSplash", r.Viewer.NoSplash());
    json.Field("left", r.Viewer.Left());
    json.Field("top", r.Viewer.Top());
    json.Field("width", r.Viewer.Width());
    json.Field("height", r.Viewer.Height());
    json.Field("fullScreen", r.Viewer.FullScreen());
    json.Field("screenCenter", r.Viewer.ScreenCenter());
    json.Field("defaultSize", r.Viewer.DefaultSize());
    json.Field("defaultPos", r.Viewer.DefaultPos());
    json.Field("allowNetwork", !r.Viewer.NoNetwork());
    json.EndObject();

    json.Key("menu");
    json.BeginObject();
    json.Field("menuMark", r.Menu.MenuMark());
    json.Field("allowPrint", r.Menu.AllowPrint());
    json.Field("allowCopy", r.Menu.AllowCopy());
    json.Field("allowViewSource", r.Menu.AllowViewSource());
    json.EndObject();

    json.Key("about");
    json.BeginObject();
    json.Field("author", r.About.Author());
    json.Field("bookId", r.About.BookId());
    json.Field("homePage", r.About.HomePage());
    json.Field("email", r.About.EMail());
    json.Field("copyright", r.About.CopyRight());
    json.Field("misc", r.About.Misc());
    json.Field("buildTime", FormatDateTime(r.About.BuildTime(), true));
    json.Field("buildTimeValue", r.About.BuildTime());
    json.EndObject();

    json.Field("version", r.GlobalInfo.Version());
    json.Field("hasSourceTree", r.SourceTree.Size() != 0);
    json.Field("hasToc", r.TocTree.Size() != 0);
    json.Field("languageSize", r.Language.Size());
    json.EndObject();
}

void Line(std::ostream& out, const char* label, const std::string& value)
{
    char padded[24];
    std::snprintf(padded, sizeof padded, "%-19s", label);
    out << padded << value << '\n';
}

std::string Switch(bool on) { return on ? "on" : "off"; }

std::string Chosen(bool useDefault, const std::string& value, const char* defaultText)
{
    return useDefault ? std::string(defaultText) : value;
}

void WriteText(BookFile& file, std::ostream& out, const std::string& shown)
{
    const TeBookSet2& r = file.Records();
    Line(out, "File:", shown);
    std::string kind = KindName(file.FileKind());
    if (file.FileKind() == BookFile::Kind::Book)
        kind += " (reader program of " + std::to_string(file.ContainerStart()) + " bytes in front)";
    Line(out, "Kind:", kind);

    size_t bookFiles = 0, searched = 0;
    for (const TResIdxEntry& e : file.Entries()) {
        bookFiles += BookFile::IsBookFileEntry(e);
        searched += BookFile::IsBookFileEntry(e) && BookFile::InSearch(e);
    }
    Line(out, "Entries:",
         std::to_string(file.Entries().size()) + " (" + std::to_string(bookFiles) + " book files, " +
             std::to_string(searched) + " in search)");
    for (const TResIdxEntry& e : file.Entries()) {
        char row[40];
        std::snprintf(row, sizeof row, "%12u  ", e.DataSize);
        out << "  " << row
            << (BookFile::IsBookFileEntry(e) ? (BookFile::InSearch(e) ? "search " : "       ") : "       ")
            << e.EntryName << '\n';
    }

    const SourceInfo& s = r.Source;
    Line(out, "Title:", Chosen(r.Viewer.DefaultTitle(), r.Viewer.Title(), "(the reader's own)"));
    Line(out, "Start page:", s.StartPage().empty() ? "(none)" : s.StartPage());
    Line(out, "Source folder:", s.SourceDir());
    Line(out, "Output:", s.OutputFile());
    Line(out, "Compression:", CompressionNameOf(s.CompressLevel()) + " (" + std::to_string(s.CompressLevel()) + ")");
    Line(out,
         "Contents:", std::string(s.EnableToc() ? "enabled" : "disabled") + (s.ShowToc() ? ", shown at start" : ""));
    Line(out, "Icon:", Chosen(r.Viewer.DefaultIcon(), r.Viewer.IconFile(), "(the reader's own)"));
    Line(out, "Splash:", Chosen(r.Viewer.NoSplash(), r.Viewer.SplashFile(), "(none)"));
    const ViewerOption& v = r.Viewer;
    std::string window = v.DefaultSize() ? "default size"
                       : v.FullScreen()  ? "full screen"
                                         : std::to_string(v.Width()) + " x " + std::to_string(v.Height());
    window += v.DefaultPos()   ? ", default position"
            : v.ScreenCenter() ? ", centred"
                               : ", at " + std::to_string(v.Left()) + ", " + std::to_string(v.Top());
    Line(out, "Window:", window);
    Line(out, "Network:", v.NoNetwork() ? "remote content held back" : "pages may load from the internet");
    Line(out, "Functions:",
         "print " + Switch(r.Menu.AllowPrint()) + ", copy " + Switch(r.Menu.AllowCopy()) + ", view source " +
             Switch(r.Menu.AllowViewSource()));
    Line(out, "Author:", r.About.Author());
    Line(out, "Website:", r.About.HomePage());
    Line(out, "eMail:", r.About.EMail());
    Line(out, "Copyright:", r.About.CopyRight());
    Line(out, "eBook ID:", r.About.BookId());
    Line(out, "Build time:", FormatDateTime(r.About.BuildTime()));
    const std::vector<std::string> misc = SplitLines(r.About.Misc());
    Line(out, "Other information:", misc.empty() ? "" : misc.front());
    for (size_t i = 1; i < misc.size(); ++i)
        Line(out, "", misc[i]);
    Line(out, "Version:", r.GlobalInfo.Version());
}

// The JSON form, as the project file it stands for: written aside for the
// reading, and gone again at once.
class TextAsProjectFile {
public:
    explicit TextAsProjectFile(const std::string& path)
    {
        ProjectFile project(BookText());
        OpenProjectOrText(project, path);
        const Bytes bytes = ProjectFileBytes(project.Collect());
        const char* tmp = std::getenv("TMPDIR");
        path_ = std::string(tmp && *tmp ? tmp : "/tmp") + "/folivo-info-XXXXXX";
        const int fd = ::mkstemp(path_.data());
        if (fd < 0)
            throw IoError("A temporary file for reading \"" + path + "\" could not be made");
        ::close(fd);
        ReplaceFileContents(path_, ByteView(bytes));
    }
    ~TextAsProjectFile() { std::remove(path_.c_str()); }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

int RunInfo(const InfoOptions& o)
{
    const std::string path = AbsolutePath(o.File);
    std::unique_ptr<TextAsProjectFile> text;
    if (LooksLikeProjectText(path))
        text = std::make_unique<TextAsProjectFile>(path);
    BookFile file(text ? text->Path() : path);
    if (o.Json)
        WriteJson(file, std::cout, path);
    else
        WriteText(file, std::cout, path);
    return kExitOk;
}

} // namespace

void AddInfoCommand(CLI::App& app, CommandAction& action)
{
    auto o = std::make_shared<InfoOptions>();
    CLI::App* sub = app.add_subcommand("info", "Show the entries and settings of a project file or a book");
    sub->add_option("FILE", o->File, "Project file, its JSON form, or book")->required();
    sub->add_flag("--json", o->Json, "Print JSON for scripts (shape documented in README.md)");
    sub->callback([o, &action] { action = [o] { return RunInfo(*o); }; });
}

} // namespace folivo::cli
