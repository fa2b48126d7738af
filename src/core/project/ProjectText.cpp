#include "project/ProjectText.h"

#include "io/AtomicFile.h"
#include "io/Error.h"
#include "io/Paths.h"
#include "project/TreeStream.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

namespace folivo {

namespace {

using Json = nlohmann::ordered_json;

// Source tree columns and TOC columns by their names in the text.
constexpr const char* kSourceColumns[] = {"name", "search", "include", "path", "start", "dir"};
constexpr const char* kTocColumns[] = {"title", "path"};
static_assert(std::size(kSourceColumns) == SourceColumn::Count);
static_assert(std::size(kTocColumns) == TocColumn::Count);
// JSON nests a tree's levels, and writing it recurses once per level.
constexpr size_t kMaxTextDepth = 1000;

// The columns that hold disk paths.
constexpr size_t kSourcePathColumn = SourceColumn::RealPath;

bool IsUtf8(std::string_view s)
{
    for (size_t i = 0; i < s.size();) {
        const uint8_t c = uint8_t(s[i]);
        const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size())
            return false;
        for (size_t k = 1; k < n; ++k)
            if ((uint8_t(s[i + k]) & 0xC0) != 0x80)
                return false;
        i += n;
    }
    return true;
}

// A text that is not UTF-8 (old projects keep ANSI code-page bytes) is
// written as {"hex": "..."}, so that it comes back byte for byte.
Json TextValue(const std::string& text)
{
    if (IsUtf8(text))
        return text;
    std::string hex;
    char two[3];
    for (char c : text) {
        std::snprintf(two, sizeof two, "%02x", uint8_t(c));
        hex += two;
    }
    return Json {{"hex", hex}};
}

class Writer {
public:
    explicit Writer(const std::string& folder) : prefix_(folder.ends_with('/') ? folder : folder + "/") {}

    Json Path(const std::string& path) const
    {
        if (path.size() >= prefix_.size() && path.compare(0, prefix_.size(), prefix_) == 0)
            return TextValue("./" + path.substr(prefix_.size()));
        return TextValue(path);
    }

    Json TreeNodes(const Tree& tree, const char* const* columns, size_t pathColumn, const char* what) const
    {
        std::vector<std::pair<const TreeNode*, size_t>> pending;
        for (size_t row = 0; row < tree.TopLevelCount(); ++row)
            pending.emplace_back(tree.TopLevel(row), 1);
        while (!pending.empty()) {
            const auto [node, depth] = pending.back();
            pending.pop_back();
            if (depth > kMaxTextDepth)
                throw FormatError(std::string("The ") + what + " is nested more than " +
                                  std::to_string(kMaxTextDepth) + " levels deep; the JSON form does not hold it");
            for (size_t row = 0; row < node->ChildCount(); ++row)
                pending.emplace_back(node->Child(row), depth + 1);
        }
        Json out = Json::array();
        for (size_t row = 0; row < tree.TopLevelCount(); ++row)
            out.push_back(Node(tree, tree.TopLevel(row), columns, pathColumn));
        return out;
    }

private:
    Json Node(const Tree& tree, const TreeNode* node, const char* const* columns, size_t pathColumn) const
    {
        Json n;
        n["id"] = tree.CreationIndex(node);
        for (size_t c = 0; c < tree.ColumnCount(); ++c) {
            const TreeValue& v = node->Value(c);
            if (v.IsUnset())
                n[columns[c]] = nullptr;
            else if (v.IsText())
                n[columns[c]] = c == pathColumn ? Path(v.Text()) : TextValue(v.Text());
            else
                n[columns[c]] = v.IsTrue();
        }
        Json children = Json::array();
        for (size_t row = 0; row < node->ChildCount(); ++row)
            children.push_back(Node(tree, node->Child(row), columns, pathColumn));
        n["children"] = std::move(children);
        return n;
    }

    std::string prefix_;
};

class Reader {
public:
    Reader(const std::string& folder, const std::string& name)
        : folder_(folder.ends_with('/') ? folder : folder + "/"), name_(name)
    {
    }

    [[noreturn]] void Fail(const std::string& field, const std::string& what) const
    {
        throw FormatError("\"" + name_ + "\": " + (field.empty() ? "" : "field " + field + " ") + what);
    }

    // The object's fields must be exactly these.
    // `optional` fields may be left out; the caller gives their default.
    const Json& Object(const Json& parent, const std::string& key, const std::string& path,
                       std::initializer_list<const char*> fields,
                       std::initializer_list<const char*> optional = {}) const
    {
        const Json& o = Field(parent, key, path);
        CheckFields(o, Join(path, key), fields, optional);
        return o;
    }

    void CheckFields(const Json& o, const std::string& path, std::initializer_list<const char*> fields,
                     std::initializer_list<const char*> optional = {}) const
    {
        if (!o.is_object())
            Fail(path, "must be an object");
        auto listed = [](std::initializer_list<const char*> list, const std::string& key) {
            return std::find_if(list.begin(), list.end(), [&](const char* f) { return key == f; }) != list.end();
        };
        for (auto it = o.begin(); it != o.end(); ++it) {
            const std::string& key = it.key();
            if (!listed(fields, key) && !listed(optional, key))
                Fail(Join(path, key), "is not a field of this form");
        }
        for (const char* f : fields)
            if (!o.contains(f))
                Fail(Join(path, f), "is missing");
    }

    const Json& Field(const Json& o, const std::string& key, const std::string& path) const
    {
        if (!o.contains(key))
            Fail(Join(path, key), "is missing");
        return o.at(key);
    }

    std::string Text(const Json& o, const std::string& key, const std::string& path) const
    {
        return TextOf(Field(o, key, path), Join(path, key));
    }

    std::string TextOf(const Json& v, const std::string& field) const
    {
        if (v.is_string())
            return v.get<std::string>();
        if (v.is_object() && v.size() == 1 && v.contains("hex") && v["hex"].is_string()) {
            const std::string hex = v["hex"].get<std::string>();
            std::string out;
            if (hex.size() % 2 != 0)
                Fail(field, "has an odd number of hex digits");
            for (size_t i = 0; i < hex.size(); i += 2) {
                unsigned byte = 0;
                if (std::sscanf(hex.substr(i, 2).c_str(), "%2x", &byte) != 1 || !std::isxdigit(uint8_t(hex[i + 1])))
                    Fail(field, "has a bad hex digit");
                out += char(byte);
            }
            return out;
        }
        Fail(field, "must be a text");
    }

    std::string PathOf(const Json& v, const std::string& field) const
    {
        const std::string text = TextOf(v, field);
        return text.starts_with("./") ? folder_ + text.substr(2) : text;
    }

    bool Flag(const Json& o, const std::string& key, const std::string& path) const
    {
        const Json& v = Field(o, key, path);
        if (!v.is_boolean())
            Fail(Join(path, key), "must be true or false");
        return v.get<bool>();
    }

    int64_t Integer(const Json& o, const std::string& key, const std::string& path, int64_t low, int64_t high) const
    {
        const Json& v = Field(o, key, path);
        if (!v.is_number_integer())
            Fail(Join(path, key), "must be a whole number");
        const int64_t n = v.get<int64_t>();
        if (n < low || n > high)
            Fail(Join(path, key), "must lie between " + std::to_string(low) + " and " + std::to_string(high));
        return n;
    }

    double Number(const Json& o, const std::string& key, const std::string& path) const
    {
        const Json& v = Field(o, key, path);
        if (!v.is_number())
            Fail(Join(path, key), "must be a number");
        return v.get<double>();
    }

    // The tree as its stored bytes, so that the tree reader checks that it
    // holds together.
    Bytes TreeBytes(const Json& nodes, const std::string& path, const char* const* columns, size_t columnCount,
                    size_t pathColumn) const
    {
        if (!nodes.is_array())
            Fail(path, "must be an array");
        struct Flat {
            uint32_t parent;
            uint32_t row;
            const Json* node;
            std::string field;
        };
        std::map<uint64_t, Flat> byId;
        struct Pending {
            const Json* list;
            uint32_t parentId; // 0 top, otherwise 1 + id
            std::string field;
        };
        std::vector<Pending> pending {{&nodes, 0, path}};
        while (!pending.empty()) {
            const Pending p = pending.back();
            pending.pop_back();
            if (!p.list->is_array())
                Fail(p.field, "must be an array");
            for (size_t row = 0; row < p.list->size(); ++row) {
                const Json& n = (*p.list)[row];
                const std::string field = p.field + "[" + std::to_string(row) + "]";
                if (columnCount == SourceColumn::Count)
                    CheckFields(n, field, {"id", "name", "search", "include", "path", "start", "dir", "children"});
                else
                    CheckFields(n, field, {"id", "title", "path", "children"});
                const uint64_t id = uint64_t(Integer(n, "id", field, 0, UINT32_MAX - 1));
                if (!byId.emplace(id, Flat {p.parentId, uint32_t(row), &n, field}).second)
                    Fail(Join(field, "id"), std::to_string(id) + " is used twice");
                pending.push_back({&n["children"], uint32_t(id + 1), Join(field, "children")});
            }
        }
        if (byId.empty())
            return Bytes();
        Bytes out(kTreeHeaderSize);
        std::copy(std::begin(kTreeSignature), std::end(kTreeSignature), out.begin());
        out[4] = uint8_t(kTreeFormatVersion);
        out[6] = uint8_t(columnCount);
        PutU32(out, 8, uint32_t(byId.size()));
        uint64_t expected = 0;
        for (const auto& [id, flat] : byId) {
            if (id != expected++)
                Fail(path, "node ids must run from 0 without gaps (" + std::to_string(expected - 1) + " is missing)");
            if (flat.parent > id)
                Fail(Join(flat.field, "id"), "must be greater than its parent's");
            Append(out, flat.parent);
            Append(out, flat.row);
            for (size_t c = 0; c < columnCount; ++c) {
                const Json& v = (*flat.node)[columns[c]];
                const std::string field = Join(flat.field, columns[c]);
                if (v.is_null()) {
                    out.push_back(uint8_t(TreeValue::Kind::Unset));
                } else if (v.is_boolean()) {
                    out.push_back(uint8_t(v.get<bool>() ? TreeValue::Kind::True : TreeValue::Kind::False));
                } else {
                    const std::string text = c == pathColumn ? PathOf(v, field) : TextOf(v, field);
                    out.push_back(uint8_t(TreeValue::Kind::Text));
                    Append(out, uint32_t(text.size()));
                    out.insert(out.end(), text.begin(), text.end());
                }
            }
        }
        return out;
    }

    static std::string Join(const std::string& path, const std::string& key)
    {
        return path.empty() ? key : path + "." + key;
    }

private:
    static void PutU32(Bytes& out, size_t at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            out[at + i] = uint8_t(v >> (8 * i));
    }
    static void Append(Bytes& out, uint32_t v)
    {
        out.resize(out.size() + 4);
        PutU32(out, out.size() - 4, v);
    }

    std::string folder_;
    std::string name_;
};

} // namespace

std::string ProjectToText(const ProjectFile& project, const std::string& textFolder)
{
    const ProjectRecords r = project.Collect();
    const Writer w(textFolder);
    Json j;
    j["format"] = kProjectTextFormat;
    j["source"] = {
        {"folder", w.Path(r.Source.SourceDir())},
        {"startPage", TextValue(r.Source.StartPage())},
        {"output", w.Path(r.Source.OutputFile())},
        {"compressLevel", r.Source.CompressLevel()},
        {"enableToc", r.Source.EnableToc()},
        {"showToc", r.Source.ShowToc()},
    };
    const ViewerOption& v = r.Viewer;
    j["viewer"] = {
        {"title", TextValue(v.Title())}, {"icon", w.Path(v.IconFile())}, {"splash", w.Path(v.SplashFile())},
        {"defaultTitle", v.DefaultTitle()}, {"defaultIcon", v.DefaultIcon()}, {"noSplash", v.NoSplash()},
        {"fullScreen", v.FullScreen()}, {"screenCenter", v.ScreenCenter()}, {"defaultSize", v.DefaultSize()},
        {"defaultPos", v.DefaultPos()}, {"left", v.Left()}, {"top", v.Top()}, {"width", v.Width()},
        {"height", v.Height()}, {"noNetwork", v.NoNetwork()},
    };
    j["menu"] = {
        {"allowPrint", r.Menu.AllowPrint()},
        {"allowCopy", r.Menu.AllowCopy()},
        {"allowViewSource", r.Menu.AllowViewSource()},
    };
    const AboutInfo& a = r.About;
    j["about"] = {
        {"author", TextValue(a.Author())},     {"bookId", TextValue(a.BookId())},
        {"homePage", TextValue(a.HomePage())}, {"email", TextValue(a.EMail())},
        {"copyright", TextValue(a.CopyRight())}, {"misc", TextValue(a.Misc())},
        {"buildTimeValue", a.BuildTime()},
    };
    j["files"] = w.TreeNodes(project.Files.Nodes(), kSourceColumns, kSourcePathColumn, "file tree");
    j["toc"] = w.TreeNodes(project.Toc.Nodes(), kTocColumns, size_t(-1), "table of contents");
    return j.dump(2) + "\n";
}

void ProjectFromText(ProjectFile& project, std::string_view text, const std::string& textFolder,
                     const std::string& name)
{
    Json j;
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    try {
        j = Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        // The library's message names the line and column, or the number
        // too large for any field ("1e999").
        std::string what = e.what();
        const size_t cut = what.find("] ");
        throw FormatError("\"" + name + "\" is not JSON: " + (cut == std::string::npos ? what : what.substr(cut + 2)));
    }
    const Reader in(textFolder, name);
    in.CheckFields(j, "", {"format", "source", "viewer", "menu", "about", "files", "toc"});
    const int64_t format = in.Integer(j, "format", "", 0, INT32_MAX);
    if (format != kProjectTextFormat)
        in.Fail("format", "is " + std::to_string(format) + "; this program reads format " +
                              std::to_string(kProjectTextFormat));

    ProjectRecords r;
    const Json& s = in.Object(j, "source", "", {"folder", "startPage", "output", "compressLevel", "enableToc", "showToc"});
    r.Source.SetSourceDir(in.PathOf(s["folder"], "source.folder"));
    r.Source.SetStartPage(in.Text(s, "startPage", "source"));
    r.Source.SetOutputFile(in.PathOf(s["output"], "source.output"));
    r.Source.SetCompressLevel(uint8_t(in.Integer(s, "compressLevel", "source", 0, 3)));
    r.Source.SetEnableToc(in.Flag(s, "enableToc", "source"));
    r.Source.SetShowToc(in.Flag(s, "showToc", "source"));

    // "noNetwork" came later: text written before it reads as network allowed, as such books always were.
    const Json& v = in.Object(j, "viewer", "",
                              {"title", "icon", "splash", "defaultTitle", "defaultIcon", "noSplash", "fullScreen",
                               "screenCenter", "defaultSize", "defaultPos", "left", "top", "width", "height"},
                              {"noNetwork"});
    ViewerOption& vo = r.Viewer;
    vo.SetTitle(in.Text(v, "title", "viewer"));
    vo.SetIconFile(in.PathOf(v["icon"], "viewer.icon"));
    vo.SetSplashFile(in.PathOf(v["splash"], "viewer.splash"));
    vo.SetDefaultTitle(in.Flag(v, "defaultTitle", "viewer"));
    vo.SetDefaultIcon(in.Flag(v, "defaultIcon", "viewer"));
    vo.SetNoSplash(in.Flag(v, "noSplash", "viewer"));
    vo.SetFullScreen(in.Flag(v, "fullScreen", "viewer"));
    vo.SetScreenCenter(in.Flag(v, "screenCenter", "viewer"));
    vo.SetDefaultSize(in.Flag(v, "defaultSize", "viewer"));
    vo.SetDefaultPos(in.Flag(v, "defaultPos", "viewer"));
    vo.SetLeft(int32_t(in.Integer(v, "left", "viewer", 0, 1024)));
    vo.SetTop(int32_t(in.Integer(v, "top", "viewer", 0, 1024)));
    vo.SetWidth(int32_t(in.Integer(v, "width", "viewer", 0, 1024)));
    vo.SetHeight(int32_t(in.Integer(v, "height", "viewer", 0, 1024)));
    vo.SetNoNetwork(v.contains("noNetwork") && in.Flag(v, "noNetwork", "viewer"));

    const Json& m = in.Object(j, "menu", "", {"allowPrint", "allowCopy", "allowViewSource"});
    r.Menu.SetMenuMark(1);
    r.Menu.SetAllowPrint(in.Flag(m, "allowPrint", "menu"));
    r.Menu.SetAllowCopy(in.Flag(m, "allowCopy", "menu"));
    r.Menu.SetAllowViewSource(in.Flag(m, "allowViewSource", "menu"));

    const Json& a = in.Object(j, "about", "",
                              {"author", "bookId", "homePage", "email", "copyright", "misc", "buildTimeValue"});
    r.About.SetAuthor(in.Text(a, "author", "about"));
    r.About.SetBookId(in.Text(a, "bookId", "about"));
    r.About.SetHomePage(in.Text(a, "homePage", "about"));
    r.About.SetEMail(in.Text(a, "email", "about"));
    r.About.SetCopyRight(in.Text(a, "copyright", "about"));
    r.About.SetMisc(in.Text(a, "misc", "about"));
    r.About.SetBuildTime(in.Number(a, "buildTimeValue", "about"));

    // Texts that would not fit their record are refused rather than cut.
    const std::pair<const char*, std::string> shortTexts[] = {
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
    for (const auto& [field, value] : shortTexts)
        if (value.size() > 255)
            in.Fail(field, "is longer than 255 bytes");
    if (r.About.Misc() != in.Text(a, "misc", "about"))
        in.Fail("about.misc", "is longer than " + std::to_string(AboutInfo::kMiscMaxText) + " UTF-16 units");

    SourceTree files;
    TocTree toc;
    try {
        files.Load(ByteView(in.TreeBytes(j["files"], "files", kSourceColumns, SourceColumn::Count, kSourcePathColumn)));
        toc.Load(ByteView(in.TreeBytes(j["toc"], "toc", kTocColumns, TocColumn::Count, size_t(-1))));
    } catch (const FormatError& e) {
        if (std::string(e.what()).starts_with("\"" + name + "\""))
            throw;
        throw FormatError("\"" + name + "\": " + e.what());
    }

    project.Records = r;
    project.Converted = false;
    project.FromBook = false;
    project.Files.Nodes().ReplaceWith(std::move(files.Nodes()));
    if (toc.Nodes().Empty())
        project.Toc.Clear(project.BookText());
    else
        project.Toc.Nodes().ReplaceWith(std::move(toc.Nodes()));
    project.NotifyChanged();
}

bool LooksLikeProjectText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    char c = 0;
    // Editors on some systems start a UTF-8 file with its byte-order mark.
    char bom[3] = {};
    if (!in.read(bom, 3) || std::string_view(bom, 3) != "\xEF\xBB\xBF") {
        in.clear();
        in.seekg(0);
    }
    while (in.get(c))
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            return c == '{';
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
    for (size_t done = 0, n = 0; done < text.size(); done += n)
        if ((n = file.Read(text.data() + done, text.size() - done)) == 0)
            throw IoError("\"" + path + "\" could not be read to its end");
    ProjectFromText(project, text, std::filesystem::path(path).parent_path().string(), path);
}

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
    const std::string text = ProjectToText(project, std::filesystem::path(path).parent_path().string());
    ReplaceFileContents(path, ByteView(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

} // namespace folivo
