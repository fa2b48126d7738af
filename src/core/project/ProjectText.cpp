/*
 * Turns a project into JSON text and back, and picks between that text and the binary project form
 * when opening and saving. Writing goes from the collected records through PathWriter and
 * TextValue into text laid out by hand, one list entry a line. Reading parses the text, checks the
 * fields, fills local records and trees, and moves them into the project once nothing can be
 * refused any more. The form of a file on disk is judged by its first non-blank byte; a name's
 * extension counts only for a path where no file exists yet.
 */
#include "project/ProjectText.h"

#include "io/AtomicFile.h"
#include "io/Error.h"
#include "io/Paths.h"
#include "project/ProjectTextJson.h"

#include <filesystem>
#include <fstream>

namespace folivo {

namespace text {

namespace {

// Walks the text by lead bytes: the top bits of each give the length of its sequence, and the
// bytes after it must look like 10xxxxxx. "caf" followed by the single ANSI byte E9 is refused,
// because E9 announces three bytes and only one is left.
bool IsUtf8(std::string_view s)
{
    for (size_t i = 0; i < s.size();) {
        const uint8_t c = uint8_t(s[i]);
        const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // Length 0 means a byte that cannot start a sequence, such as a stray 80. The size test
        // must come before the inner loop, which reads s[i + k] without a check of its own.
        if (n == 0 || i + n > s.size())
            return false;
        for (size_t k = 1; k < n; ++k)
            if ((uint8_t(s[i + k]) & 0xC0) != 0x80)
                return false;
        i += n;
    }
    return true;
}

std::string WithSlash(const std::string& folder) { return folder.ends_with('/') ? folder : folder + "/"; }

} // namespace

// TextReader::TextOf is the inverse: it takes a plain string, or an object whose one field is
// "hex". The bytes 63 E9 become {"hex": "63e9"}.
Json TextValue(const std::string& text)
{
    if (IsUtf8(text))
        return text;
    std::string hex;
    char two[3];
    for (char c : text) {
        // The cast keeps a negative char from being widened with its sign: E9 would otherwise
        // print as ffffffe9 and be cut to "ff".
        std::snprintf(two, sizeof two, "%02x", uint8_t(c));
        hex += two;
    }
    return Json {{"hex", hex}};
}

// With folder "/w/p", "./book/" gives "/w/p/book/" and "../docs/" gives "/w/docs/". A "./" text is
// only joined on, not normalised, so the rest of it comes back exactly as PathWriter cut it off.
std::string PathFromText(const std::string& text, const std::string& folder)
{
    if (text.starts_with("./"))
        return WithSlash(folder) + text.substr(2);
    if (!text.starts_with("../"))
        return text;
    // The normalising works on the text alone and does not look at the disk, so the folders need
    // not exist and links are not followed. The size test below keeps the root "/" from being
    // trimmed to nothing.
    std::string out = (std::filesystem::path(WithSlash(folder)) / text).lexically_normal().string();
    // A folder keeps the separator it was written with; a file never gains one.
    if (!text.ends_with('/'))
        while (out.size() > 1 && out.back() == '/')
            out.pop_back();
    return out;
}

PathWriter::PathWriter(const std::string& folder) : folder_(WithSlash(folder))
{
    // The checkout the JSON file lies in: the nearest folder up that holds
    // ".git" (a folder, or a file in a worktree).
    std::error_code error;
    // folder_ ends in a separator, so the first parent_path() only drops that, and the search
    // starts in the JSON file's own folder. With the error code, a folder that cannot be examined
    // counts as having no ".git" instead of raising.
    for (std::filesystem::path at = std::filesystem::path(folder_).parent_path();; at = at.parent_path()) {
        if (std::filesystem::exists(at / ".git", error)) {
            checkout_ = WithSlash(at.string());
            break;
        }
        // The root is its own parent, and a relative folder runs out to an empty path; without
        // this test the loop would not end. It comes after the search so that the root is looked
        // at too.
        if (at == at.parent_path() || at.empty())
            break;
    }
}

// Tries the JSON file's folder first, then the checkout, and otherwise keeps the path whole. A
// checkout at the root "/" is not used, since every absolute path would lie in it.
Json PathWriter::Path(const std::string& path) const
{
    if (path.starts_with(folder_))
        return TextValue("./" + path.substr(folder_.size()));
    // Beside the JSON file in its checkout: "../docs/" moves with the checkout.
    if (checkout_.empty() || checkout_ == "/" || !path.starts_with(checkout_))
        return TextValue(path);
    // The common part grows only at a separator, so that "/w/doc/" and "/w/docs/x" share "/w/" and
    // not half a name. For folder "/w/p/a/", checkout "/w/" and path "/w/p/b/x" it grows from 3 to
    // 5, which is "/w/p/".
    size_t common = checkout_.size();
    for (size_t i = common; i < path.size() && i < folder_.size() && path[i] == folder_[i]; ++i)
        if (path[i] == '/')
            common = i + 1;
    // One "../" for each folder left below the common part: in the same example "a/" remains, so
    // the result is "../b/x". The folder itself without its separator, "/w/p/a", becomes "../a"
    // and reads back without one.
    std::string up;
    for (size_t i = common; i < folder_.size(); ++i)
        if (folder_[i] == '/')
            up += "../";
    return TextValue(up + path.substr(common));
}

// Measures the decoded values: hex texts by their bytes, and paths after they are made absolute,
// so a short "./x" can still be too long in a deep folder. The three objects must have passed the
// field check before, because [] on a const Json does not handle a missing key.
void CheckRecordTexts(const TextReader& in, const Json& s, const Json& v, const Json& a)
{
    const std::pair<const char*, std::string> texts[] = {
        {"source.folder", in.PathOf(s["folder"], "source.folder")},
        {"source.startPage", in.Text(s, "startPage", "source")},
        {"source.output", in.PathOf(s["output"], "source.output")},
        {"viewer.title", in.Text(v, "title", "viewer")},
        {"viewer.icon", in.PathOf(v["icon"], "viewer.icon")},
        {"viewer.splash", in.PathOf(v["splash"], "viewer.splash")},
        {"about.author", in.Text(a, "author", "about")},
        {"about.bookId", in.Text(a, "bookId", "about")},
        {"about.homePage", in.Text(a, "homePage", "about")},
        {"about.email", in.Text(a, "email", "about")},
        {"about.copyright", in.Text(a, "copyright", "about")},
    };
    for (const auto& [field, value] : texts)
        if (value.size() > 255)
            in.Fail(field, "is longer than 255 bytes");
}

namespace {

// The position is the stored compression level, used as an index when writing and found by search
// when reading. Reordering the names would change the meaning of existing files.
constexpr const char* kCompressionNames[] = {"none", "fastest", "default", "smallest"};

// One entry of a list on one line, so that a diff shows one line for it.
std::string OneLine(const Json& entry)
{
    if (!entry.is_object())
        return entry.dump();
    std::string out = "{";
    // Put together by hand because dump() without an indent leaves no space after commas and
    // colons; the values inside still use that compact form.
    for (auto it = entry.begin(); it != entry.end(); ++it)
        out += (it == entry.begin() ? "" : ", ") + Json(it.key()).dump() + ": " + it.value().dump();
    return out + "}";
}

// An empty list stays on one line as "[]". `last` leaves out the comma, which JSON does not allow
// after the final member.
void AppendList(std::string& out, const char* key, const std::vector<Json>& entries, bool last)
{
    out += "  " + Json(key).dump() + ": [";
    for (size_t i = 0; i < entries.size(); ++i)
        out += (i == 0 ? "\n    " : ",\n    ") + OneLine(entries[i]);
    out += entries.empty() ? "]" : "\n  ]";
    out += last ? "\n" : ",\n";
}

void AppendObject(std::string& out, const char* key, const Json& object)
{
    // Line breaks inside strings are escaped by dump(), so each '\n' found here belongs to the
    // layout and indenting after it cannot alter a value. The closing comma is unconditional, so
    // an object written this way must not be the last member.
    std::string body = object.dump(2);
    // One level further in.
    for (size_t at = body.find('\n'); at != std::string::npos; at = body.find('\n', at + 1))
        body.insert(at + 1, "  ");
    out += "  " + Json(key).dump() + ": " + body + ",\n";
}

// Keeps the rules in the order of the list. A bad entry is named by its index counted from 0, so
// the third is "rules[2]".
std::vector<FileRule> ReadRules(const Json& j, const TextReader& in)
{
    const Json& list = in.Field(j, "rules", "");
    if (!list.is_array())
        in.Fail("rules", "must be an array");
    std::vector<FileRule> rules;
    for (size_t i = 0; i < list.size(); ++i) {
        FileRule rule;
        const std::string field = "rules[" + std::to_string(i) + "]";
        if (!list[i].is_string() || !ParseFileRule(list[i].get<std::string>(), rule))
            in.Fail(field, "must be \"include|exclude|search|nosearch GLOB\"");
        rules.push_back(std::move(rule));
    }
    return rules;
}

} // namespace

// Reads icon and splash with [], so the caller must have checked that the viewer object has them.
void ReadViewerWindow(const Json& v, const TextReader& in, ViewerOption& vo)
{
    vo.SetTitle(in.Text(v, "title", "viewer"));
    vo.SetIconFile(in.PathOf(v["icon"], "viewer.icon"));
    vo.SetSplashFile(in.PathOf(v["splash"], "viewer.splash"));
    vo.SetDefaultTitle(in.Flag(v, "defaultTitle", "viewer"));
    vo.SetDefaultIcon(in.Flag(v, "defaultIcon", "viewer"));
    vo.SetNoSplash(in.Flag(v, "noSplash", "viewer"));
    vo.SetDefaultSize(in.Flag(v, "defaultSize", "viewer"));
    vo.SetFullScreen(in.Flag(v, "fullScreen", "viewer"));
    vo.SetDefaultPos(in.Flag(v, "defaultPos", "viewer"));
    vo.SetScreenCenter(in.Flag(v, "screenCenter", "viewer"));
    // The bounds 0 to 1024 are checked on the 64-bit value first, so narrowing it to 32 bits loses
    // nothing.
    vo.SetWidth(int32_t(in.Integer(v, "width", "viewer", 0, 1024)));
    vo.SetHeight(int32_t(in.Integer(v, "height", "viewer", 0, 1024)));
    vo.SetLeft(int32_t(in.Integer(v, "left", "viewer", 0, 1024)));
    vo.SetTop(int32_t(in.Integer(v, "top", "viewer", 0, 1024)));
}

void ReadMenu(const Json& j, const TextReader& in, MenuOption& out)
{
    const Json& m = in.Object(j, "menu", "", {"allowPrint", "allowCopy", "allowViewSource"});
    // The JSON form has no field for this mark, so a project read from text gets the same value
    // each time.
    out.SetMenuMark(1);
    out.SetAllowPrint(in.Flag(m, "allowPrint", "menu"));
    out.SetAllowCopy(in.Flag(m, "allowCopy", "menu"));
    out.SetAllowViewSource(in.Flag(m, "allowViewSource", "menu"));
}

namespace {

// The viewer's record, by the names and units of set and get.
void ReadViewer(const Json& v, const TextReader& in, ViewerOption& vo)
{
    ReadViewerWindow(v, in, vo);
    // The text states the permission, the record its opposite; ProjectToText inverts it the same
    // way.
    vo.SetNoNetwork(!in.Flag(v, "allowNetwork", "viewer"));
}

void ReadFormat2(const Json& j, const TextReader& in, ProjectRecords& r, std::vector<FileRule>& rules,
                 SourceTree& files, TocTree& toc)
{
    // Besides refusing unknown fields, this guarantees that "files" and "toc" exist, which are
    // read with [] at the end.
    in.CheckFields(j, "", {"format", "source", "viewer", "menu", "about", "rules", "files", "toc"});
    const Json& s =
        in.Object(j, "source", "", {"folder", "startPage", "output", "compression", "enableToc", "showToc"});
    r.Source.SetSourceDir(in.PathOf(s["folder"], "source.folder"));
    r.Source.SetStartPage(in.Text(s, "startPage", "source"));
    r.Source.SetOutputFile(in.PathOf(s["output"], "source.output"));
    const std::string compression = in.Text(s, "compression", "source");
    const auto* code = std::find(std::begin(kCompressionNames), std::end(kCompressionNames), compression);
    if (code == std::end(kCompressionNames))
        in.Fail("source.compression", "must be none, fastest, default or smallest");
    // The distance from the start of the table is the level: "default" gives 2.
    r.Source.SetCompressLevel(uint8_t(code - std::begin(kCompressionNames)));
    r.Source.SetEnableToc(in.Flag(s, "enableToc", "source"));
    r.Source.SetShowToc(in.Flag(s, "showToc", "source"));

    const Json& v =
        in.Object(j, "viewer", "",
                  {"title", "icon", "splash", "defaultTitle", "defaultIcon", "noSplash", "defaultSize", "fullScreen",
                   "defaultPos", "screenCenter", "width", "height", "left", "top", "allowNetwork"});
    ReadViewer(v, in, r.Viewer);

    ReadMenu(j, in, r.Menu);

    const Json& a =
        in.Object(j, "about", "", {"author", "homePage", "email", "copyright", "buildTime", "bookId", "misc"},
                  {"buildTimeValue"});
    r.About.SetAuthor(in.Text(a, "author", "about"));
    r.About.SetHomePage(in.Text(a, "homePage", "about"));
    r.About.SetEMail(in.Text(a, "email", "about"));
    r.About.SetCopyRight(in.Text(a, "copyright", "about"));
    // The readable time must be valid even when "buildTimeValue" is there and takes its place.
    const std::optional<double> time = DateTimeFromIso(in.Text(a, "buildTime", "about"));
    if (!time)
        in.Fail("about.buildTime", "must be a date and time as YYYY-MM-DDTHH:MM:SS");
    // The exact value, written only when the text does not give it back.
    r.About.SetBuildTime(a.contains("buildTimeValue") ? in.Number(a, "buildTimeValue", "about") : *time);
    r.About.SetBookId(in.Text(a, "bookId", "about"));
    r.About.SetMisc(in.Text(a, "misc", "about"));

    // Looks at the JSON values, not at the records filled above, so a text is judged at its full
    // length. It has to run before the file tree is read, because that takes its paths from the
    // source folder in the record.
    CheckRecordTexts(in, s, v, a);
    // The misc text has its own limit, so it is tested by whether the record gives back what was
    // put in.
    if (r.About.Misc() != in.Text(a, "misc", "about"))
        in.Fail("about.misc", "is longer than " + std::to_string(AboutInfo::kMiscMaxText) + " UTF-16 units");

    rules = ReadRules(j, in);
    // The entries are turned into the stored tree's bytes and loaded by the tree itself, so its
    // own checks apply to JSON input as well.
    files.Load(ByteView(SourceEntriesFromText(j["files"], r.Source.SourceDir(), in)));
    toc.Load(ByteView(TocEntriesFromText(j["toc"], in)));
}

} // namespace

} // namespace text

std::string ProjectToText(const ProjectFile& project, const std::string& textFolder)
{
    const ProjectRecords r = project.Collect();
    const text::PathWriter w(textFolder);
    using text::TextValue;
    const SourceInfo& s = r.Source;
    const Json source = {
        {"folder", w.Path(s.SourceDir())},
        {"startPage", TextValue(s.StartPage())},
        {"output", w.Path(s.OutputFile())},
        {"compression", text::kCompressionNames[std::min<uint8_t>(s.CompressLevel(), 3)]},
        {"enableToc", s.EnableToc()},
        {"showToc", s.ShowToc()},
    };
    const ViewerOption& v = r.Viewer;
    const Json viewer = {
        {"title", TextValue(v.Title())},
        {"icon", w.Path(v.IconFile())},
        {"splash", w.Path(v.SplashFile())},
        {"defaultTitle", v.DefaultTitle()},
        {"defaultIcon", v.DefaultIcon()},
        {"noSplash", v.NoSplash()},
        {"defaultSize", v.DefaultSize()},
        {"fullScreen", v.FullScreen()},
        {"defaultPos", v.DefaultPos()},
        {"screenCenter", v.ScreenCenter()},
        {"width", v.Width()},
        {"height", v.Height()},
        {"left", v.Left()},
        {"top", v.Top()},
        {"allowNetwork", !v.NoNetwork()},
    };
    const Json menu = {
        {"allowPrint", r.Menu.AllowPrint()},
        {"allowCopy", r.Menu.AllowCopy()},
        {"allowViewSource", r.Menu.AllowViewSource()},
    };
    const AboutInfo& a = r.About;
    Json about = {
        {"author", TextValue(a.Author())},
        {"homePage", TextValue(a.HomePage())},
        {"email", TextValue(a.EMail())},
        {"copyright", TextValue(a.CopyRight())},
        {"buildTime", DateTimeToIso(a.BuildTime())},
    };
    // Reads the time text back and compares exactly, without a tolerance. A build time with a
    // fraction that the text cannot hold gets the extra number, so that rereading does not shift
    // it.
    const std::optional<double> shown = DateTimeFromIso(DateTimeToIso(a.BuildTime()));
    if (!shown || *shown != a.BuildTime())
        about["buildTimeValue"] = a.BuildTime();
    about["bookId"] = TextValue(a.BookId());
    about["misc"] = TextValue(a.Misc());

    std::string out = "{\n  \"format\": " + std::to_string(kProjectTextFormat) + ",\n";
    text::AppendObject(out, "source", source);
    text::AppendObject(out, "viewer", viewer);
    text::AppendObject(out, "menu", menu);
    text::AppendObject(out, "about", about);
    std::vector<Json> rules;
    // Each rule becomes one string, the action, a space and the pattern, which ReadRules hands to
    // ParseFileRule.
    for (const FileRule& rule : project.Rules)
        rules.push_back(std::string(FileActionName(rule.Action)) + " " + rule.Pattern);
    text::AppendList(out, "rules", rules, false);
    text::AppendList(out, "files", text::SourceEntriesToText(project.Files, s.SourceDir(), w), false);
    text::AppendList(out, "toc", text::TocEntriesToText(project.Toc), true);
    return out + "}\n";
}

void ProjectFromText(ProjectFile& project, std::string_view text, const std::string& textFolder,
                     const std::string& name)
{
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    Json j;
    try {
        j = Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        // The library's message names the line and column, or the number
        // too large for any field ("1e999").
        std::string what = e.what();
        // The library starts its messages with a tag such as "[json.exception.parse_error.101] ";
        // only what follows it is shown.
        const size_t cut = what.find("] ");
        throw FormatError("\"" + name + "\" is not JSON: " + (cut == std::string::npos ? what : what.substr(cut + 2)));
    }
    const text::TextReader in(textFolder, name);
    if (!j.is_object())
        in.Fail("", "must be a JSON object");
    // Read before any other field, since the number decides which reader checks the rest.
    const int64_t format = in.Integer(j, "format", "", 0, INT32_MAX);
    if (format != 1 && format != kProjectTextFormat)
        in.Fail("format", "is " + std::to_string(format) + "; this program reads formats 1 to " +
                              std::to_string(kProjectTextFormat));

    // Everything is read into these locals first, so an error on the way leaves the project
    // untouched. Format 1 does not fill the rules, so such a file leaves the project with none.
    ProjectRecords r;
    std::vector<FileRule> rules;
    SourceTree files;
    TocTree toc;
    try {
        if (format == 1)
            text::ReadFormat1(j, in, r, files, toc);
        else
            text::ReadFormat2(j, in, r, rules, files, toc);
    } catch (const FormatError& e) {
        // Errors from TextReader::Fail already start with the quoted name and pass as they are;
        // those raised elsewhere, such as by a tree's Load, get it put in front here.
        if (std::string(e.what()).starts_with("\"" + name + "\""))
            throw;
        throw FormatError("\"" + name + "\": " + e.what());
    }

    // From here on the project is altered, so any new check that can refuse the text belongs above
    // this line.
    project.Records = r;
    project.Rules = std::move(rules);
    project.Converted = false;
    project.FromBook = false;
    project.Files.Nodes().ReplaceWith(std::move(files.Nodes()));
    // Empty contents are set through Clear with the project's BookText, asked for after the new
    // records are in place, not by moving an empty tree in.
    if (toc.Nodes().Empty())
        project.Toc.Clear(project.BookText());
    else
        project.Toc.Nodes().ReplaceWith(std::move(toc.Nodes()));
    // Comes last, so that whoever is told finds records, rules and both trees already replaced.
    project.NotifyChanged();
}

bool LooksLikeProjectText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    char c = 0;
    // Editors on some systems start a UTF-8 file with its byte-order mark.
    char bom[3] = {};
    if (!in.read(bom, 3) || std::string_view(bom, 3) != "\xEF\xBB\xBF") {
        // A file shorter than three bytes, such as "{}", leaves the stream failed, and the seek
        // would do nothing until that is cleared.
        in.clear();
        in.seekg(0);
    }
    while (in.get(c))
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            return c == '{';
    // Reached for a file that is empty, holds only blanks or cannot be opened.
    return false;
}

void OpenProjectOrText(ProjectFile& project, const std::string& path)
{
    if (!LooksLikeProjectText(path)) {
        project.Open(path);
        return;
    }
    FileStream file(path, FileStream::Mode::Read);
    std::string text(size_t(file.Size()), '\0');
    // A read may give fewer bytes than asked for, so it goes on from where the last one stopped.
    // Zero bytes before the expected size means the file ended early; without the error the loop
    // would never end.
    for (size_t done = 0, n = 0; done < text.size(); done += n)
        if ((n = file.Read(text.data() + done, text.size() - done)) == 0)
            throw IoError("\"" + path + "\" could not be read to its end");
    ProjectFromText(project, text, std::filesystem::path(path).parent_path().string(), path);
}

// What is in an existing file outweighs its name: a JSON project called "a.ebp" is saved as JSON
// again. For a new path the extension decides, in any letter case.
bool SavesAsText(const std::string& path)
{
    if (FileExists(path))
        return LooksLikeProjectText(path);
    return LowerAscii(ExtractFileExt(path)) == ".json";
}

void SaveProjectOrText(const ProjectFile& project, const std::string& path)
{
    if (!SavesAsText(path)) {
        project.Save(path);
        return;
    }
    // The whole text is made before the file is touched, so an error while writing out the trees
    // leaves the old file as it was.
    const std::string text = ProjectToText(project, std::filesystem::path(path).parent_path().string());
    ReplaceFileContents(path, ByteView(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

} // namespace folivo
