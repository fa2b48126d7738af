// The trees of the JSON form, written to diff like source: one entry a line,
// named by its path, with nothing (no id, no position) that an added file
// would renumber. The file tree is listed in creation order, which is the
// order of a scan (each folder's names sorted, a folder's files right after
// it), so an added page is one added line; where it lies in the tree follows
// from its path. The contents are listed in reading order, each with its
// level.

#include "project/ProjectTextJson.h"

#include "io/Paths.h"
#include "project/TreeStream.h"

#include <map>
#include <optional>

namespace folivo::text {

namespace {

// What the layout of a scan needs to know of an entry.
struct Shape {
    bool HasPath = false;
    std::string Path; // below the source folder; a folder's ends with '/'
    bool Folder = false;
};

std::string WithSlash(const std::string& folder) { return folder.ends_with('/') ? folder : folder + "/"; }

std::string ParentFolderOf(const std::string& path)
{
    const std::string bare = path.ends_with('/') ? path.substr(0, path.size() - 1) : path;
    const size_t slash = bare.rfind('/');
    return slash == std::string::npos ? std::string() : bare.substr(0, slash + 1);
}

// The tree a scan makes of these entries (in creation order): the first is
// the root, the one top-level node; every folder is a child of the root, in
// the reverse of the order they were made; each file is a child of its
// folder's entry (or of the root) in the order made, the root's files after
// its folders. None when the entries cannot form it.
std::optional<std::vector<std::pair<uint32_t, uint32_t>>> ScanLayout(const std::vector<Shape>& shapes)
{
    if (shapes.empty())
        return std::vector<std::pair<uint32_t, uint32_t>>();
    std::vector<std::pair<uint32_t, uint32_t>> layout(shapes.size());
    std::map<std::string, uint32_t> folders;
    std::vector<uint32_t> childCount(shapes.size(), 0);
    std::vector<uint32_t> rootFolders, rootFiles;
    for (uint32_t i = 1; i < shapes.size(); ++i) {
        const Shape& s = shapes[i];
        if (!s.HasPath)
            return std::nullopt;
        if (s.Folder) {
            folders.emplace(s.Path, i);
            rootFolders.push_back(i);
            continue;
        }
        const std::string parent = ParentFolderOf(s.Path);
        if (parent.empty()) {
            rootFiles.push_back(i);
            continue;
        }
        const auto found = folders.find(parent);
        if (found == folders.end())
            return std::nullopt;
        layout[i] = {found->second + 1, childCount[found->second]++};
    }
    uint32_t row = 0;
    for (auto it = rootFolders.rbegin(); it != rootFolders.rend(); ++it)
        layout[*it] = {1, row++};
    for (uint32_t file : rootFiles)
        layout[file] = {1, row++};
    layout[0] = {0, 0};
    return layout;
}

// A tick cell: true or false, a text should a tree hold one there; left out when unset.
void PutTick(Json& entry, const char* key, const TreeValue& v)
{
    if (v.IsText())
        entry[key] = TextValue(v.Text());
    else if (!v.IsUnset())
        entry[key] = v.IsTrue();
}

TreeValue TickOf(const Json& entry, const char* key, const std::string& field, const TextReader& in)
{
    if (!entry.contains(key))
        return TreeValue();
    const Json& v = entry[key];
    if (v.is_boolean())
        return TreeValue(v.get<bool>());
    if (v.is_null())
        return TreeValue();
    return TreeValue(in.TextOf(v, TextReader::Join(field, key)));
}

std::string LastName(const std::string& path)
{
    const std::string bare = path.ends_with('/') ? path.substr(0, path.size() - 1) : path;
    return bare.substr(bare.rfind('/') + 1);
}

// A tree read back from its own bytes: its nodes in the order stored, each
// parent before its children.
Tree StoredOrder(const Tree& tree)
{
    return tree.Empty() ? Tree(tree.ColumnCount()) : DeserializeTree(ByteView(SerializeTree(tree)));
}

} // namespace

Bytes FlatTreeBytes(const std::vector<FlatTreeNode>& nodes, size_t columnCount)
{
    if (nodes.empty())
        return Bytes();
    Bytes out(kTreeHeaderSize);
    const auto put = [&out](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    const auto append = [&](uint32_t v) {
        out.resize(out.size() + 4);
        put(out.size() - 4, v);
    };
    std::copy(std::begin(kTreeSignature), std::end(kTreeSignature), out.begin());
    out[4] = uint8_t(kTreeFormatVersion);
    out[6] = uint8_t(columnCount);
    put(8, uint32_t(nodes.size()));
    for (const FlatTreeNode& node : nodes) {
        append(node.Parent);
        append(node.Row);
        for (size_t c = 0; c < columnCount; ++c) {
            const TreeValue v = c < node.Values.size() ? node.Values[c] : TreeValue();
            out.push_back(uint8_t(v.GetKind()));
            if (v.IsText()) {
                append(uint32_t(v.Text().size()));
                out.insert(out.end(), v.Text().begin(), v.Text().end());
            }
        }
    }
    return out;
}

std::vector<Json> SourceEntriesToText(const SourceTree& files, const std::string& sourceFolder, const PathWriter& paths)
{
    const Tree tree = StoredOrder(files.Nodes());
    const std::string folder = WithSlash(sourceFolder);
    std::vector<Json> entries;
    std::vector<Shape> shapes;
    for (size_t i = 0; i < tree.Count(); ++i) {
        const TreeNode* node = tree.NodeAt(i);
        const TreeValue& real = node->Value(SourceColumn::RealPath);
        const TreeValue& dir = node->Value(SourceColumn::IsDir);
        Shape shape;
        Json e = Json::object();
        // A path that ends in '/' would read as a folder's: such an entry is named by its disk path.
        if (real.IsText() && !sourceFolder.empty() && real.Text().size() > folder.size() &&
            real.Text().starts_with(folder) && !real.Text().ends_with('/')) {
            shape = {true, real.Text().substr(folder.size()) + (dir.IsTrue() ? "/" : ""), dir.IsTrue()};
            e["path"] = TextValue(shape.Path);
        } else if (real.IsText()) {
            e["diskPath"] = paths.Path(real.Text());
        }
        const TreeValue& name = node->Value(SourceColumn::Source);
        if (!shape.HasPath || !name.IsText() || name.Text() != LastName(shape.Path))
            e["name"] = name.IsText() ? TextValue(name.Text()) : Json(nullptr);
        PutTick(e, "include", node->Value(SourceColumn::Include));
        PutTick(e, "search", node->Value(SourceColumn::Search));
        PutTick(e, "start", node->Value(SourceColumn::StartPage));
        // A folder's path says it is one (it ends in '/'); a file's says it is none.
        if (!shape.HasPath)
            PutTick(e, "dir", dir);
        else if (!dir.IsTrue() && !dir.IsFalse())
            e["dir"] = dir.IsText() ? TextValue(dir.Text()) : Json(nullptr);
        entries.push_back(std::move(e));
        shapes.push_back(std::move(shape));
    }
    // A tree of another shape than a scan's keeps it, spelled out.
    const auto layout = ScanLayout(shapes);
    bool asScanned = layout.has_value();
    for (size_t i = 0; asScanned && i < tree.Count(); ++i) {
        const TreeNode* node = tree.NodeAt(i);
        const uint32_t parent = node->Parent() ? uint32_t(tree.CreationIndex(node->Parent()) + 1) : 0;
        asScanned = (*layout)[i] == std::make_pair(parent, uint32_t(node->Row()));
    }
    if (!asScanned) {
        for (size_t i = 0; i < tree.Count(); ++i) {
            const TreeNode* node = tree.NodeAt(i);
            entries[i]["parent"] = node->Parent() ? Json(tree.CreationIndex(node->Parent())) : Json(nullptr);
            entries[i]["row"] = node->Row();
        }
    }
    return entries;
}

Bytes SourceEntriesFromText(const Json& entries, const std::string& sourceFolder, const TextReader& in)
{
    if (!entries.is_array())
        in.Fail("files", "must be an array");
    const std::string folder = WithSlash(sourceFolder);
    std::vector<FlatTreeNode> nodes;
    std::vector<Shape> shapes;
    size_t spelledOut = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        const Json& e = entries[i];
        const std::string field = "files[" + std::to_string(i) + "]";
        in.CheckFields(e, field, {},
                       {"path", "diskPath", "name", "include", "search", "start", "dir", "parent", "row"});
        if (e.contains("path") && e.contains("diskPath"))
            in.Fail(field, "has both a path and a diskPath");
        FlatTreeNode node;
        node.Values.resize(SourceColumn::Count);
        Shape shape;
        if (e.contains("path")) {
            if (sourceFolder.empty())
                in.Fail(TextReader::Join(field, "path"), "needs a source folder");
            shape.HasPath = true;
            shape.Path = in.Text(e, "path", field);
            shape.Folder = shape.Path.ends_with('/');
            if (shape.Path.empty() || shape.Path == "/")
                in.Fail(TextReader::Join(field, "path"), "is empty");
            node.Values[SourceColumn::RealPath] =
                folder + (shape.Folder ? shape.Path.substr(0, shape.Path.size() - 1) : shape.Path);
            node.Values[SourceColumn::IsDir] = shape.Folder;
            node.Values[SourceColumn::Source] = LastName(shape.Path);
        } else if (e.contains("diskPath")) {
            node.Values[SourceColumn::RealPath] = in.PathOf(e["diskPath"], TextReader::Join(field, "diskPath"));
        }
        if (e.contains("name"))
            node.Values[SourceColumn::Source] =
                e["name"].is_null() ? TreeValue() : TreeValue(in.Text(e, "name", field));
        node.Values[SourceColumn::Include] = TickOf(e, "include", field, in);
        node.Values[SourceColumn::Search] = TickOf(e, "search", field, in);
        node.Values[SourceColumn::StartPage] = TickOf(e, "start", field, in);
        if (e.contains("dir") || !shape.HasPath)
            node.Values[SourceColumn::IsDir] = TickOf(e, "dir", field, in);
        if (e.contains("parent") || e.contains("row")) {
            ++spelledOut;
            const Json& parent = in.Field(e, "parent", field);
            node.Parent = parent.is_null() ? 0 : uint32_t(in.Integer(e, "parent", field, 0, int64_t(i) - 1) + 1);
            node.Row = uint32_t(in.Integer(e, "row", field, 0, UINT32_MAX));
        }
        nodes.push_back(std::move(node));
        shapes.push_back(std::move(shape));
    }
    if (spelledOut != 0 && spelledOut != nodes.size())
        in.Fail("files", "gives some entries a parent and row and others none; give every entry both, or none");
    if (spelledOut == 0) {
        const auto layout = ScanLayout(shapes);
        if (!layout)
            in.Fail("files", "do not form a scanned folder (the first entry the root, each file after its "
                             "folder's entry); give every entry a parent and row");
        for (size_t i = 0; i < nodes.size(); ++i)
            std::tie(nodes[i].Parent, nodes[i].Row) = (*layout)[i];
    }
    return FlatTreeBytes(nodes, SourceColumn::Count);
}

std::vector<Json> TocEntriesToText(const TocTree& toc)
{
    std::vector<Json> entries;
    std::vector<std::pair<const TreeNode*, size_t>> pending;
    const Tree& tree = toc.Nodes();
    for (size_t row = tree.TopLevelCount(); row-- > 0;)
        pending.emplace_back(tree.TopLevel(row), 0);
    while (!pending.empty()) {
        const auto [node, level] = pending.back();
        pending.pop_back();
        Json e = Json::object();
        e["level"] = level;
        for (const auto& [key, column] :
             {std::pair {"title", TocColumn::Toc}, std::pair {"path", TocColumn::ResPath}}) {
            const TreeValue& v = node->Value(column);
            if (v.IsText())
                e[key] = TextValue(v.Text());
            else if (!v.IsUnset())
                e[key] = v.IsTrue();
        }
        entries.push_back(std::move(e));
        for (size_t row = node->ChildCount(); row-- > 0;)
            pending.emplace_back(node->Child(row), level + 1);
    }
    return entries;
}

Bytes TocEntriesFromText(const Json& entries, const TextReader& in)
{
    if (!entries.is_array())
        in.Fail("toc", "must be an array");
    std::vector<FlatTreeNode> nodes;
    // The entry last met at each level, and how many children it has so far.
    std::vector<uint32_t> open;
    std::vector<uint32_t> children {0}; // [0]: the top level
    for (size_t i = 0; i < entries.size(); ++i) {
        const Json& e = entries[i];
        const std::string field = "toc[" + std::to_string(i) + "]";
        in.CheckFields(e, field, {"level"}, {"title", "path"});
        const size_t level = size_t(in.Integer(e, "level", field, 0, int64_t(open.size())));
        open.resize(level);
        children.resize(level + 1);
        FlatTreeNode node;
        node.Parent = level == 0 ? 0 : open.back() + 1;
        node.Row = children[level]++;
        node.Values.resize(TocColumn::Count);
        for (const auto& [key, column] : {std::pair {"title", TocColumn::Toc}, std::pair {"path", TocColumn::ResPath}})
            node.Values[column] = TickOf(e, key, field, in);
        open.push_back(uint32_t(i));
        children.push_back(0);
        nodes.push_back(std::move(node));
    }
    return FlatTreeBytes(nodes, TocColumn::Count);
}

} // namespace folivo::text
