// folivo-cli info: what a project file or a book holds, as text or as JSON
// (the JSON shape is documented in README.md, "Command line").

#include "CliSupport.h"
#include "Commands.h"

#include "edit/ProjectFields.h"
#include "io/Text.h"
#include "io/AtomicFile.h"
#include "io/Error.h"
#include "io/Json.h"
#include "project/BookFile.h"
#include "project/ProjectText.h"
#include "project/Records.h"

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

// `shown` is the path to report. It can differ from the path `file` was opened by, which for a
// JSON project is a temporary copy.
void WriteJson(BookFile& file, std::ostream& out, const std::string& shown)
{
    const TeBookSet2& r = file.Records();
    Json entries = Json::array();
    for (const TResIdxEntry& e : file.Entries()) {
        // The search flag is only asked of book files. Other entries get an empty Json value
        // instead of false, so a script can tell "does not apply" from "not searched".
        const bool bookFile = BookFile::IsBookFileEntry(e);
        entries.push_back({{"name", JsonText(e.EntryName)},
                           {"offset", e.DataOffset},
                           {"size", e.DataSize},
                           {"bookFile", bookFile},
                           {"search", bookFile ? Json(BookFile::InSearch(e)) : Json()}});
    }
    // Compression is given twice, as a name for people and as the stored level, so the number is
    // not lost when a name is shown.
    const Json source = {{"folder", JsonText(r.Source.SourceDir())},
                         {"startPage", JsonText(r.Source.StartPage())},
                         {"output", JsonText(r.Source.OutputFile())},
                         {"compression", CompressionNameOf(r.Source.CompressLevel())},
                         {"compressLevel", r.Source.CompressLevel()},
                         {"enableToc", r.Source.EnableToc()},
                         {"showToc", r.Source.ShowToc()}};
    // The default flags stand beside the values they override, unlike in WriteText, which shows
    // only the one that counts. allowNetwork is the stored NoNetwork turned round.
    const Json viewer = {{"title", JsonText(r.Viewer.Title())},
                         {"defaultTitle", r.Viewer.DefaultTitle()},
                         {"icon", JsonText(r.Viewer.IconFile())},
                         {"defaultIcon", r.Viewer.DefaultIcon()},
                         {"splash", JsonText(r.Viewer.SplashFile())},
                         {"noSplash", r.Viewer.NoSplash()},
                         {"left", r.Viewer.Left()},
                         {"top", r.Viewer.Top()},
                         {"width", r.Viewer.Width()},
                         {"height", r.Viewer.Height()},
                         {"fullScreen", r.Viewer.FullScreen()},
                         {"screenCenter", r.Viewer.ScreenCenter()},
                         {"defaultSize", r.Viewer.DefaultSize()},
                         {"defaultPos", r.Viewer.DefaultPos()},
                         {"allowNetwork", !r.Viewer.NoNetwork()}};
    const Json menu = {{"menuMark", r.Menu.MenuMark()},
                       {"allowPrint", r.Menu.AllowPrint()},
                       {"allowCopy", r.Menu.AllowCopy()},
                       {"allowViewSource", r.Menu.AllowViewSource()}};
    // The build time appears as ISO text and as the raw number it was made from.
    const Json about = {{"author", JsonText(r.About.Author())},
                        {"bookId", JsonText(r.About.BookId())},
                        {"homePage", JsonText(r.About.HomePage())},
                        {"email", JsonText(r.About.EMail())},
                        {"copyright", JsonText(r.About.CopyRight())},
                        {"misc", JsonText(r.About.Misc())},
                        {"buildTime", DateTimeToIsoSeconds(r.About.BuildTime())},
                        {"buildTimeValue", JsonNumber(r.About.BuildTime())}};
    // The two trees and the language are reported only as present or by size; their contents are
    // not part of the output.
    const Json document = {{"format", 1},
                           {"file", JsonText(shown)},
                           {"kind", KindName(file.FileKind())},
                           {"containerOffset", file.ContainerStart()},
                           {"entries", entries},
                           {"source", source},
                           {"viewer", viewer},
                           {"menu", menu},
                           {"about", about},
                           {"version", JsonText(r.GlobalInfo.Version())},
                           {"hasSourceTree", r.SourceTree.Size() != 0},
                           {"hasToc", r.TocTree.Size() != 0},
                           {"languageSize", r.Language.Size()}};
    out << JsonDocumentText(document);
}

// Pads the label to 19 columns so the values line up. The longest label in use, "Other
// information:", has 18 characters and so keeps one space before its value. snprintf would cut a
// label at 23 characters, the room in the buffer.
void Line(std::ostream& out, const char* label, const std::string& value)
{
    char padded[24];
    std::snprintf(padded, sizeof padded, "%-19s", label);
    out << padded << value << '\n';
}

std::string Switch(bool on) { return on ? "on" : "off"; }

// The default flag wins: when it is set, a stored value is ignored even if it is not empty.
std::string Chosen(bool useDefault, const std::string& value, const char* defaultText)
{
    return useDefault ? std::string(defaultText) : value;
}

// Prints the same records as WriteJson, but settles each default flag into the one setting that
// counts. As there, `shown` is the path to report, not necessarily the one that was opened.
void WriteText(BookFile& file, std::ostream& out, const std::string& shown)
{
    const TeBookSet2& r = file.Records();
    Line(out, "File:", shown);
    std::string kind = KindName(file.FileKind());
    // In a book the container starts behind the reader program, so the container's offset is also
    // that program's size.
    if (file.FileKind() == BookFile::Kind::Book)
        kind += " (reader program of " + std::to_string(file.ContainerStart()) + " bytes in front)";
    Line(out, "Kind:", kind);

    // Each test adds 0 or 1. A searched file must also be a book file, so the second count never
    // exceeds the first.
    size_t bookFiles = 0, searched = 0;
    for (const TResIdxEntry& e : file.Entries()) {
        bookFiles += BookFile::IsBookFileEntry(e);
        searched += BookFile::IsBookFileEntry(e) && BookFile::InSearch(e);
    }
    Line(out, "Entries:",
         std::to_string(file.Entries().size()) + " (" + std::to_string(bookFiles) + " book files, " +
             std::to_string(searched) + " in search)");
    // The size is right-aligned in 12 columns, and "search " is as wide as the blanks used in its
    // place, so the entry names start in one column.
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
    // The two flags are read independently: the second part is added whether or not the contents
    // are enabled.
    Line(out,
         "Contents:", std::string(s.EnableToc() ? "enabled" : "disabled") + (s.ShowToc() ? ", shown at start" : ""));
    Line(out, "Icon:", Chosen(r.Viewer.DefaultIcon(), r.Viewer.IconFile(), "(the reader's own)"));
    Line(out, "Splash:", Chosen(r.Viewer.NoSplash(), r.Viewer.SplashFile(), "(none)"));
    const ViewerOption& v = r.Viewer;
    // Size and position are settled separately, the default flag first in both. Without default
    // size, full screen beats the stored numbers; without default position, centring does. With
    // all four flags off, 800 by 600 at 10, 20 reads "800 x 600, at 10, 20".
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
    Line(out, "Build time:", DateTimeToIsoSeconds(r.About.BuildTime(), ' '));
    // The first line goes behind the label and the rest under an empty label, which keeps them in
    // the value column. An empty text gives no lines, hence the test before front().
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
    // Loads the text into a ProjectFile, collects it into the bytes of a project file and writes
    // those to a new temporary file. This is needed because BookFile reads from a path. The text
    // is parsed first, so a project that cannot be opened throws before any file is made.
    explicit TextAsProjectFile(const std::string& path)
    {
        ProjectFile project(BookText());
        OpenProjectOrText(project, path);
        const Bytes bytes = ProjectFileBytes(project.Collect());
        const char* tmp = std::getenv("TMPDIR");
        // An empty TMPDIR counts as unset. mkstemp replaces the six X's in place, so from then on
        // path_ holds the real name, which the destructor removes.
        path_ = std::string(tmp && *tmp ? tmp : "/tmp") + "/folivo-info-XXXXXX";
        const int fd = ::mkstemp(path_.data());
        if (fd < 0)
            throw IoError("A temporary file for reading \"" + path + "\" could not be made");
        ::close(fd);
        // The descriptor only served to claim a unique name; the contents are written by path.
        ReplaceFileContents(path_, ByteView(bytes));
    }
    ~TextAsProjectFile() { std::remove(path_.c_str()); }
    // The file behind this path exists only as long as this object does.
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// Sends all three kinds of input through BookFile, so both writers need to know only one type.
int RunInfo(const InfoOptions& o)
{
    const std::string path = AbsolutePath(o.File);
    // Declared before `file` and so destroyed after it: the temporary copy stays on disk for as
    // long as the BookFile exists.
    std::unique_ptr<TextAsProjectFile> text;
    if (LooksLikeProjectText(path))
        text = std::make_unique<TextAsProjectFile>(path);
    BookFile file(text ? text->Path() : path);
    // Both writers get the path the user named, so the temporary name never shows up in the
    // output.
    if (o.Json)
        WriteJson(file, std::cout, path);
    else
        WriteText(file, std::cout, path);
    return kExitOk;
}

} // namespace

void AddInfoCommand(CLI::App& app, CommandAction& action)
{
    // The parser and the stored action share these options, which must live on after this function
    // returns.
    auto o = std::make_shared<InfoOptions>();
    CLI::App* sub = app.add_subcommand("info", "Show the entries and settings of a project file or a book");
    sub->add_option("FILE", o->File, "Project file, its JSON form, or book")->required();
    sub->add_flag("--json", o->Json, "Print JSON for scripts (shape documented in README.md)");
    sub->callback([o, &action] { action = [o] { return RunInfo(*o); }; });
}

} // namespace folivo::cli
