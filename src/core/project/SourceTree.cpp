#include "project/SourceTree.h"

#include "io/Paths.h"
#include "io/Text.h"
#include "project/BookFile.h"
#include "project/TreeStream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <map>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace folivo {

namespace {

using FolderId = std::pair<uint64_t, uint64_t>; // device and inode

bool FolderIdOf(const std::string& path, FolderId& id)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    id = {uint64_t(st.st_dev), uint64_t(st.st_ino)};
    return true;
}

// The names of a folder, "." and ".." left out; false when the folder cannot
// be listed. Raw readdir order depends on the file system and even differs
// between two copies of one folder, so the names are put in the order NTFS
// lists them (by upper-cased name, so that '_', '[' or '^' come after the
// letters): the same folder then gives the same tree, start page and book on
// every machine. The listing is read whole before anything else happens, so
// deep scans never hold many folders open.
bool ListFolder(const std::string& folder, std::vector<std::string>& names)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return false;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::string ua = UpperAscii(a), ub = UpperAscii(b);
        return ua != ub ? ua < ub : a < b;
    });
    return true;
}

bool IsSearchExtension(const std::string& ext) { return ext == ".html" || ext == ".txt" || ext == ".htm"; }

// What the scan met: its lists of the entries it left out or unticked.
struct ScanNotes {
    std::vector<std::string>& Skipped;
    std::vector<std::string>& Books;
};

// `seen` holds every folder scanned so far: a folder met again through a
// link is listed but not entered, which ends loops of links pointing up.
// A pipe, socket or device (or a link to one) is never a book file, and
// reading one could wait for ever: it is left out of the tree. A compiled
// book is listed unticked: it would carry a whole book inside the next one.
void Scan(Tree& tree, TreeNode* parent, const std::string& folder, std::set<FolderId>& seen, ScanNotes& notes)
{
    std::vector<std::string> names;
    if (!ListFolder(folder, names))
        return;
    for (const std::string& name : names) {
        const std::string path = folder + name;
        // One stat an entry (a link to nothing answers none and is listed as a file).
        struct stat st {};
        const bool exists = ::stat(path.c_str(), &st) == 0;
        const bool isFolder = exists && S_ISDIR(st.st_mode);
        if (exists && !isFolder && !S_ISREG(st.st_mode)) {
            notes.Skipped.push_back(path);
            continue;
        }
        std::vector<TreeValue> values(SourceColumn::Count);
        values[SourceColumn::Source] = name;
        values[SourceColumn::RealPath] = path;
        values[SourceColumn::Include] = true;
        values[SourceColumn::StartPage] = false;
        values[SourceColumn::IsDir] = false;
        if (IsSearchExtension(ExtractFileExt(name)))
            values[SourceColumn::Search] = true;
        if (isFolder) {
            values[SourceColumn::StartPage] = TreeValue();
            values[SourceColumn::Include] = TreeValue();
            values[SourceColumn::IsDir] = true;
        } else if (exists && IsCompiledBook(path, uint64_t(st.st_size))) {
            values[SourceColumn::Include] = false;
            values[SourceColumn::Search] = false;
            notes.Books.push_back(path);
        }
        TreeNode* node = tree.Append(parent, std::move(values));
        if (!isFolder)
            continue;
        tree.Move(node, tree.NodeAt(0), 0);
        if (seen.insert({uint64_t(st.st_dev), uint64_t(st.st_ino)}).second)
            Scan(tree, node, AddSlashIfDir(path), seen, notes);
    }
}

void ScanFrom(Tree& tree, TreeNode* parent, const std::string& folder, ScanNotes notes)
{
    std::set<FolderId> seen;
    FolderId id;
    if (FolderIdOf(folder, id))
        seen.insert(id);
    Scan(tree, parent, folder, seen, notes);
}

} // namespace

SourceTree::SourceTree() : tree_(SourceColumn::Count) {}

std::string SourceTree::SetSourceFolder(const std::string& folder, const std::string& bookText)
{
    Tree fresh(SourceColumn::Count);
    std::vector<TreeValue> rootValues(SourceColumn::Count);
    rootValues[SourceColumn::Source] = bookText;
    TreeNode* root = fresh.Append(nullptr, std::move(rootValues));

    skipped_.clear();
    books_.clear();
    ScanFrom(fresh, root, folder, {skipped_, books_});
    fresh.SetValue(root, SourceColumn::IsDir, true);
    // The default book lies in the source folder: a book built before is
    // never a file of the next one.
    const std::string output = folder + bookText + std::string(ProgramSuffix());
    for (size_t i = 1; i < fresh.Count(); ++i) {
        TreeNode* node = fresh.NodeAt(i);
        if (node->Value(SourceColumn::RealPath).Text() == output && !node->Value(SourceColumn::IsDir).IsTrue()) {
            fresh.SetValue(node, SourceColumn::Include, false);
            fresh.SetValue(node, SourceColumn::Search, false);
        }
    }
    tree_.ReplaceWith(std::move(fresh));
    return output;
}

void SourceTree::ScanFolder(TreeNode* parent, const std::string& folder)
{
    ScanFrom(tree_, parent, folder, {skipped_, books_});
}

void SourceTree::EnsureStartPage()
{
    // A folder's own front page is what a browser would open, and what an
    // author means; the first page in listing order (about.html before
    // index.html) is only the fallback.
    if (const TreeNode* root = tree_.NodeAt(0)) {
        for (const char* front : {"index.html", "index.htm", "default.htm"}) {
            for (size_t row = 0; row < root->ChildCount(); ++row) {
                TreeNode* node = root->Child(row);
                if (!node->Value(SourceColumn::IsDir).IsTrue() && node->Value(SourceColumn::Include).IsTrue() &&
                    LowerAscii(ExtractFileName(node->Value(SourceColumn::RealPath).Text())) == front) {
                    tree_.SetValue(node, SourceColumn::StartPage, true);
                    return;
                }
            }
        }
    }
    const TreeNode* last = tree_.LastInDisplayOrder();
    for (size_t i = 1; i < tree_.Count(); ++i) {
        TreeNode* node = tree_.NodeAt(i);
        if (node->Value(SourceColumn::IsDir).IsTrue() || node->Value(SourceColumn::Include).IsFalse())
            continue;
        const std::string ext = ExtractFileExt(node->Value(SourceColumn::RealPath).Text());
        if (ext == ".htm" || ext == ".html") {
            tree_.SetValue(node, SourceColumn::StartPage, true);
            return;
        }
        if (node == last)
            tree_.SetValue(node, SourceColumn::StartPage, true);
    }
}

std::string SourceTree::GetStartPage(const std::string& sourceFolder) const
{
    for (size_t i = 1; i < tree_.Count(); ++i) {
        const TreeNode* node = tree_.NodeAt(i);
        if (node->Value(SourceColumn::StartPage).IsTrue())
            return RelativeBookPath(node->Value(SourceColumn::RealPath).Text(), sourceFolder);
    }
    return std::string();
}

std::vector<std::string> SourceTree::GetIncludeList() const
{
    std::vector<std::string> list;
    for (size_t i = 0; i < tree_.Count(); ++i) {
        const TreeNode* node = tree_.NodeAt(i);
        // A loaded tree could mark a folder included; a folder is never a book file.
        if (node->Value(SourceColumn::Include).IsTrue() && !node->Value(SourceColumn::IsDir).IsTrue())
            list.push_back(node->Value(SourceColumn::RealPath).Text());
    }
    return list;
}

std::vector<std::string> SourceTree::GetSearchList() const
{
    std::vector<std::string> list;
    for (size_t i = 0; i < tree_.Count(); ++i) {
        const TreeNode* node = tree_.NodeAt(i);
        if (node->Value(SourceColumn::Search).IsTrue())
            list.push_back(node->Value(SourceColumn::RealPath).Text());
    }
    return list;
}

std::vector<BookPathCollision> SourceTree::BookPathCollisions(const std::string& sourceFolder) const
{
    std::vector<std::string> files;
    for (size_t i = 1; i < tree_.Count(); ++i) {
        const TreeNode* node = tree_.NodeAt(i);
        if (!node->Value(SourceColumn::IsDir).IsTrue())
            files.push_back(node->Value(SourceColumn::RealPath).Text());
    }
    return FindBookPathCollisions(files, sourceFolder);
}

FileProblem SourceFileProblemText(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        const int error = errno;
        struct stat link {};
        if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
            if (error == ELOOP)
                return {"is a symbolic link that leads round in a loop", {}};
            std::string target(size_t(link.st_size > 0 ? link.st_size : 255), '\0');
            const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
            target.resize(n > 0 ? size_t(n) : 0);
            return {"is a symbolic link to \"%1\", which is not there", {target}};
        }
        if (error == ENOENT || error == ENOTDIR)
            return {"is missing", {}};
        return {"cannot be read: %1", {std::strerror(error)}};
    }
    if (S_ISDIR(st.st_mode))
        return {"is a folder, not a file", {}};
    if (!S_ISREG(st.st_mode))
        return {"is not a regular file (a pipe, socket or device)", {}};
    if (::access(path.c_str(), R_OK) != 0)
        return {"cannot be read: %1", {std::strerror(errno)}};
    return {};
}

std::string SourceFileProblem(const std::string& path)
{
    const FileProblem problem = SourceFileProblemText(path);
    return FillMessage(problem.Key, problem.Args);
}

std::vector<BookPathCollision> FindBookPathCollisions(const std::vector<std::string>& paths,
                                                      const std::string& sourceFolder)
{
    // Names that differ only in letter case meet in one book path too; the
    // reader then shows one of them under that name and extracting keeps
    // both, so only a clash of different names counts here.
    std::map<std::string, const std::string*> first;
    std::vector<BookPathCollision> collisions;
    for (const std::string& path : paths) {
        std::string bookPath = RelativeBookPath(path, sourceFolder);
        auto [at, isNew] = first.try_emplace(bookPath, &path);
        if (!isNew && LowerAscii(*at->second) != LowerAscii(path))
            collisions.push_back({std::move(bookPath), *at->second, path});
    }
    return collisions;
}

bool SourceTree::IsFileEntry(const TreeNode* node) const
{
    return node && !node->HasChildren() && !node->Value(SourceColumn::IsDir).IsTrue();
}

bool SourceTree::IsIncludedFile(const TreeNode* node) const
{
    return IsFileEntry(node) && node->Value(SourceColumn::Include).IsTrue();
}

bool SourceTree::ClickStart(TreeNode* node)
{
    if (!CellEditable(node, SourceColumn::StartPage))
        return false;
    tree_.SetValue(node, SourceColumn::StartPage, true);
    for (size_t i = 0; i < tree_.Count(); ++i) {
        TreeNode* other = tree_.NodeAt(i);
        if (other != node && !other->Value(SourceColumn::IsDir).IsTrue())
            tree_.SetValue(other, SourceColumn::StartPage, false);
    }
    return true;
}

TreeNode* SourceTree::FindFile(const std::string& bookPath, const std::string& sourceFolder) const
{
    std::string wanted = LowerAscii(bookPath);
    std::replace(wanted.begin(), wanted.end(), '/', kBookSeparator);
    for (size_t i = 1; i < tree_.Count(); ++i) {
        TreeNode* node = tree_.NodeAt(i);
        if (!node->Value(SourceColumn::IsDir).IsTrue() &&
            RelativeBookPath(node->Value(SourceColumn::RealPath).Text(), sourceFolder) == wanted)
            return node;
    }
    return nullptr;
}

bool SourceTree::ChooseStartPage(const std::string& page, const std::string& sourceFolder)
{
    // The first file of that path decides, as the book keeps the first entry of a name.
    TreeNode* node = FindFile(page, sourceFolder);
    return node && (node->Value(SourceColumn::StartPage).IsTrue() || ClickStart(node));
}

bool SourceTree::ClickInclude(TreeNode* node)
{
    if (!CellEditable(node, SourceColumn::Include))
        return false;
    if (node->Value(SourceColumn::Include).IsTrue()) {
        tree_.SetValue(node, SourceColumn::Include, false);
        tree_.SetValue(node, SourceColumn::Search, false);
        tree_.SetValue(node, SourceColumn::StartPage, false);
    } else {
        tree_.SetValue(node, SourceColumn::Include, true);
    }
    return true;
}

bool SourceTree::ClickSearch(TreeNode* node)
{
    if (!CellEditable(node, SourceColumn::Search))
        return false;
    tree_.SetValue(node, SourceColumn::Search, !node->Value(SourceColumn::Search).IsTrue());
    return true;
}

std::string SourceTree::ShownName(const TreeNode* node, const std::string& sourceFolder) const
{
    const std::string& name = node->Value(SourceColumn::Source).Text();
    if (node == Root() || !node->Value(SourceColumn::IsDir).IsTrue())
        return name;
    const std::string& path = node->Value(SourceColumn::RealPath).Text();
    const std::string folder = AddSlashIfDir(sourceFolder);
    if (sourceFolder.empty() || path.size() <= folder.size() || path.compare(0, folder.size(), folder) != 0)
        return name + kPathSeparator;
    return path.substr(folder.size()) + kPathSeparator;
}

bool SourceTree::CellShowsTickBox(const TreeNode* node, size_t column) const
{
    if (column != SourceColumn::Search && column != SourceColumn::Include && column != SourceColumn::StartPage)
        return false;
    if (!IsFileEntry(node))
        return false;
    return column == SourceColumn::Include || node->Value(SourceColumn::Include).IsTrue();
}

bool SourceTree::CellEditable(const TreeNode* node, size_t column) const
{
    if (!CellShowsTickBox(node, column))
        return false;
    switch (column) {
    case SourceColumn::StartPage: return !node->Value(SourceColumn::StartPage).IsTrue();
    case SourceColumn::Include: return !node->Value(SourceColumn::StartPage).IsTrue();
    default: return true;
    }
}

bool SourceTree::CanDrag(const TreeNode* node) const { return node && !node->HasChildren() && node != Root(); }

Bytes SourceTree::Serialize() const { return SerializeTree(tree_); }

void SourceTree::Load(ByteView bytes)
{
    if (bytes.empty())
        return;
    tree_.ReplaceWith(DeserializeTree(bytes, SourceColumn::Count));
}

} // namespace folivo
