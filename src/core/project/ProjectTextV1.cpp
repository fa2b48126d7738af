// The JSON form's first format, still read: the records by their stored
// names and units, the trees nested with the ids of their creation order.

#include "project/ProjectTextJson.h"

#include <map>

namespace folivo::text {

namespace {

// Position counts here: the key at index c fills column c of each node, so the order must follow
// the SourceColumn constants. The assertions below compare only the number of keys and would not
// notice two of them swapped.
constexpr const char* kSourceColumns[] = {"name", "search", "include", "path", "start", "dir"};
constexpr const char* kTocColumns[] = {"title", "path"};
static_assert(std::size(kSourceColumns) == SourceColumn::Count);
static_assert(std::size(kTocColumns) == TocColumn::Count);

// Walks the nested lists with a stack of its own, gathers every node by its id, then writes them
// out in id order. The order in which the nodes are met is therefore free; only the ids decide the
// creation order.
Bytes TreeBytes(const TextReader& in, const Json& nodes, const std::string& path, const char* const* columns,
                size_t columnCount, size_t pathColumn)
{
    if (!nodes.is_array())
        in.Fail(path, "must be an array");
    struct Flat {
        uint32_t parent;
        uint32_t row;
        const Json* node;
        std::string field;
    };
    // Ordered by id, so that the loop further down meets the ids ascending and can spot a gap by
    // simply counting along.
    std::map<uint64_t, Flat> byId;
    struct Pending {
        const Json* list;
        uint32_t parentId; // 0 top, otherwise 1 + id
        std::string field;
    };
    std::vector<Pending> pending {{&nodes, 0, path}};
    while (!pending.empty()) {
        // Copied before the pop, because the push_back in the loop below may move the vector's
        // elements while p is still in use.
        const Pending p = pending.back();
        pending.pop_back();
        if (!p.list->is_array())
            in.Fail(p.field, "must be an array");
        for (size_t row = 0; row < p.list->size(); ++row) {
            const Json& n = (*p.list)[row];
            const std::string field = p.field + "[" + std::to_string(row) + "]";
            if (columnCount == SourceColumn::Count)
                in.CheckFields(n, field, {"id", "name", "search", "include", "path", "start", "dir", "children"});
            else
                in.CheckFields(n, field, {"id", "title", "path", "children"});
            // The upper limit leaves room for the id + 1 stored as parentId, which must still fit
            // 32 bits and never wrap to 0, the mark of the top level.
            const uint64_t id = uint64_t(in.Integer(n, "id", field, 0, UINT32_MAX - 1));
            if (!byId.emplace(id, Flat {p.parentId, uint32_t(row), &n, field}).second)
                in.Fail(TextReader::Join(field, "id"), std::to_string(id) + " is used twice");
            pending.push_back({&n["children"], uint32_t(id + 1), TextReader::Join(field, "children")});
        }
    }
    std::vector<FlatTreeNode> flat;
    uint64_t expected = 0;
    for (const auto& [id, node] : byId) {
        // The counter moves on even when the ids differ, hence the - 1 in the message: with ids 0,
        // 1, 3 the node 3 meets expected 2, which becomes 3, and 2 is reported missing.
        if (id != expected++)
            in.Fail(path, "node ids must run from 0 without gaps (" + std::to_string(expected - 1) + " is missing)");
        // The parent is held as 1 + its id, so this refuses a parent whose id is not below the
        // node's own: parent 4 is held as 5, which passes for node 5 and fails for node 3. It puts
        // each parent ahead of its children in the flat list.
        if (node.parent > id)
            in.Fail(TextReader::Join(node.field, "id"), "must be greater than its parent's");
        FlatTreeNode out {node.parent, node.row, {}};
        for (size_t c = 0; c < columnCount; ++c) {
            const Json& v = (*node.node)[columns[c]];
            const std::string field = TextReader::Join(node.field, columns[c]);
            // A null leaves the cell unset, which differs from false. Text in the path column goes
            // through PathOf, other text through TextOf.
            if (v.is_null())
                out.Values.emplace_back();
            else if (v.is_boolean())
                out.Values.emplace_back(v.get<bool>());
            else
                out.Values.emplace_back(c == pathColumn ? in.PathOf(v, field) : in.TextOf(v, field));
        }
        flat.push_back(std::move(out));
    }
    return FlatTreeBytes(flat, columnCount);
}

} // namespace

// Fills the records first and the two trees last, writing straight into the caller's objects, so a
// failure late in the text leaves the earlier parts already changed.
void ReadFormat1(const Json& j, const TextReader& in, ProjectRecords& r, SourceTree& files, TocTree& toc)
{
    in.CheckFields(j, "", {"format", "source", "viewer", "menu", "about", "files", "toc"});
    const Json& s =
        in.Object(j, "source", "", {"folder", "startPage", "output", "compressLevel", "enableToc", "showToc"});
    r.Source.SetSourceDir(in.PathOf(s["folder"], "source.folder"));
    r.Source.SetStartPage(in.Text(s, "startPage", "source"));
    r.Source.SetOutputFile(in.PathOf(s["output"], "source.output"));
    // The range is checked on the wide integer, before the cast to a byte could fold a larger
    // number into a valid level.
    r.Source.SetCompressLevel(uint8_t(in.Integer(s, "compressLevel", "source", 0, 3)));
    r.Source.SetEnableToc(in.Flag(s, "enableToc", "source"));
    r.Source.SetShowToc(in.Flag(s, "showToc", "source"));

    // "noNetwork" came later: text written before it reads as network allowed, as such books always were.
    const Json& v = in.Object(j, "viewer", "",
                              {"title", "icon", "splash", "defaultTitle", "defaultIcon", "noSplash", "fullScreen",
                               "screenCenter", "defaultSize", "defaultPos", "left", "top", "width", "height"},
                              {"noNetwork"});
    ViewerOption& vo = r.Viewer;
    ReadViewerWindow(v, in, vo);
    vo.SetNoNetwork(v.contains("noNetwork") && in.Flag(v, "noNetwork", "viewer"));

    ReadMenu(j, in, r.Menu);

    const Json& a =
        in.Object(j, "about", "", {"author", "bookId", "homePage", "email", "copyright", "misc", "buildTimeValue"});
    r.About.SetAuthor(in.Text(a, "author", "about"));
    r.About.SetBookId(in.Text(a, "bookId", "about"));
    r.About.SetHomePage(in.Text(a, "homePage", "about"));
    r.About.SetEMail(in.Text(a, "email", "about"));
    r.About.SetCopyRight(in.Text(a, "copyright", "about"));
    r.About.SetMisc(in.Text(a, "misc", "about"));
    r.About.SetBuildTime(in.Number(a, "buildTimeValue", "about"));

    CheckRecordTexts(in, s, v, a);
    // SetMisc cuts silently, so the stored text is read back and compared with the input; a cut
    // text comes back shorter and is reported.
    if (r.About.Misc() != in.Text(a, "misc", "about"))
        in.Fail("about.misc", "is longer than " + std::to_string(AboutInfo::kMiscMaxText) + " UTF-16 units");

    files.Load(
        ByteView(TreeBytes(in, j["files"], "files", kSourceColumns, SourceColumn::Count, SourceColumn::RealPath)));
    // No column has the index size_t(-1), so the "path" of a contents entry is read as plain text
    // and not through PathOf as a file's is.
    toc.Load(ByteView(TreeBytes(in, j["toc"], "toc", kTocColumns, TocColumn::Count, size_t(-1))));
}

} // namespace folivo::text
