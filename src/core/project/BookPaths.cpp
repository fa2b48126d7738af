/*
 * Makes the paths in a book's records relative when it is written, and turns them back into full
 * paths when it is opened. Both directions use an anchor folder: RecordsForBook takes the
 * project's folder, or the book's when there is no separate project file, and ResolveBookPaths
 * finds it by climbing from the book's present folder. The recorded output file links the two,
 * since its folders give the number of levels to climb. Source folder, icon, splash and source
 * tree paths all go through the same pair of conversions.
 */
#include "project/BookPaths.h"

#include "io/Paths.h"

#include <algorithm>
#include <filesystem>

namespace folivo {

namespace {

namespace fs = std::filesystem;

constexpr size_t kFieldBytes = 255; // a path field of SourceInfo and ViewerOption

std::string WithoutTrailingSlash(std::string path)
{
    // A lone "/" is kept, because stripping it would leave no path at all.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// "/a/b/docs/" from "/a/b": "./docs/"; "/a/art/x.ico": "../art/x.ico".
std::string RelativeTo(const std::string& path, const std::string& anchor)
{
    // Empty texts and paths that do not start at the root, such as "C:\docs", pass through
    // unchanged.
    if (path.empty() || path.front() != '/')
        return path;
    // Noted before the slash is stripped, so that it can be put back at the end.
    const bool folder = path.back() == '/';
    const fs::path relative = fs::path(WithoutTrailingSlash(path)).lexically_relative(anchor);
    // An empty result means no relative path could be formed, so the full one stays.
    if (relative.empty())
        return path;
    std::string text = relative.generic_string();
    // The anchor folder itself comes out as "." and ends as "./".
    if (text == ".")
        text.clear();
    if (!text.starts_with(".."))
        text = "./" + text;
    if (folder && !text.ends_with('/'))
        text += '/';
    return text;
}

// Only these forms are resolved later. A bare "docs/x" or a full path is taken as it stands.
bool IsRelative(const std::string& path)
{
    return path == "." || path == ".." || path.starts_with("./") || path.starts_with("../");
}

std::string Resolve(const std::string& path, const std::string& anchor)
{
    if (!IsRelative(path))
        return path;
    std::string resolved = WithoutTrailingSlash((fs::path(anchor) / path).lexically_normal().generic_string());
    // A folder gets its slash back: "./docs/" from "/a/b" gives "/a/b/docs/". The inner test keeps
    // the root from becoming "//".
    if (path.ends_with('/') || path == "." || path == "..")
        resolved += resolved.ends_with('/') ? "" : "/";
    return resolved;
}

// A record field takes the relative form only when it fits.
std::string FieldForm(const std::string& path, const std::string& anchor)
{
    const std::string relative = RelativeTo(path, anchor);
    // Many "../" steps can make the relative form the longer one, so the original path is the
    // fallback.
    return relative.size() <= kFieldBytes ? relative : path;
}

void MapTreePaths(SourceTree& files, const auto& map)
{
    Tree& nodes = files.Nodes();
    for (size_t i = 0; i < nodes.Count(); ++i) {
        TreeNode* node = nodes.NodeAt(i);
        const TreeValue& value = node->Value(SourceColumn::RealPath);
        // Nodes without a text in this column are left alone.
        if (value.IsText())
            nodes.SetValue(node, SourceColumn::RealPath, map(value.Text()));
    }
}

} // namespace

ProjectRecords RecordsForBook(ProjectRecords records, const std::string& bookFile, const std::string& projectFile)
{
    // Both as absolute, normal paths: a project named from the current
    // folder ("p.ebp") starts the paths where it lies.
    const auto normal = [](const std::string& path) {
        // An empty path stays empty, so that the anchor choice below can still tell that no
        // project file was given.
        return path.empty() ? path : fs::absolute(path).lexically_normal().generic_string();
    };
    const std::string bookPath = normal(bookFile);
    const std::string projectPath = normal(projectFile);
    const std::string bookFolder = ExtractFileDir(bookPath);
    const std::string anchor =
        projectPath.empty() || projectPath == bookPath ? bookFolder : ExtractFileDir(projectPath);
    const auto field = [&](const std::string& path) { return FieldForm(path, anchor); };

    records.Source.SetSourceDir(field(records.Source.SourceDir()));
    const std::string book = RelativeTo(bookPath, anchor);
    // Only a book at or below the anchor keeps its folders, as in "./out/Book". Otherwise, or when
    // that is too long for the field, just the file name is recorded.
    records.Source.SetOutputFile(book.starts_with("./") && book.size() <= kFieldBytes ? book
                                                                                      : ExtractFileName(bookPath));
    records.Viewer.SetIconFile(field(records.Viewer.IconFile()));
    records.Viewer.SetSplashFile(field(records.Viewer.SplashFile()));
    if (!records.SourceTree.empty()) {
        SourceTree files;
        files.Load(ByteView(records.SourceTree));
        // Tree paths use RelativeTo directly, as the 255-byte limit is applied only to the record
        // fields.
        MapTreePaths(files, [&](const std::string& path) { return RelativeTo(path, anchor); });
        records.SourceTree = files.Serialize();
    }
    return records;
}

void ResolveBookPaths(SourceInfo& source, ViewerOption& viewer, SourceTree& files, const std::string& bookPath)
{
    // Must be read before SetOutputFile below replaces it. Once that has stored an absolute path,
    // a second call returns early and changes nothing.
    const std::string recorded = source.OutputFile();
    if (recorded.empty() || recorded.front() == '/')
        return; // an absolute book path: the paths were recorded as they were on disk
    // Up from the book's folder, one level for each folder of the recorded
    // book path ("./out/Book": one).
    const std::string below = recorded.starts_with("./") ? recorded.substr(2) : recorded;
    fs::path anchor = fs::path(ExtractFileDir(bookPath));
    // "out/Book" holds one slash, so the loop climbs once; a bare "Book" holds none, and the
    // book's own folder is the anchor.
    for (size_t levels = size_t(std::count(below.begin(), below.end(), '/')); levels > 0; --levels)
        anchor = anchor.parent_path();
    const std::string folder = anchor.generic_string();

    source.SetSourceDir(Resolve(source.SourceDir(), folder));
    source.SetOutputFile(bookPath);
    viewer.SetIconFile(Resolve(viewer.IconFile(), folder));
    viewer.SetSplashFile(Resolve(viewer.SplashFile(), folder));
    MapTreePaths(files, [&](const std::string& path) { return Resolve(path, folder); });
}

} // namespace folivo
