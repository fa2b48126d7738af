#pragma once

#include "io/Stream.h"
#include "project/Tree.h"

#include <string>
#include <vector>

namespace folivo {

// Columns of the source tree, in stored order.
namespace SourceColumn {
enum : size_t {
    Source = 0, // the root's text is the book text; every other node its file or folder name
    Search, // the book's search covers the file
    Include, // the file goes into the book
    RealPath, // full disk path, without a trailing separator
    StartPage, // the book opens with this file
    IsDir, // a folder, or the root
    Count
};
}

// Two files of the source folder that one book path would name: a '\' in
// a file name reads as a folder in the book (a file "a\b.htm" and a file
// "b.htm" in the folder "a").
struct BookPathCollision {
    std::string BookPath;
    std::string First; // disk paths, in the order given
    std::string Second;
};

// Why the file at this path cannot go into a book, as words that follow its
// quoted name ("is missing", "is a link to "…", which is not there",
// "cannot be read: …"); empty text when it is a regular file this program
// can read. The compile and the book check say the same of a file.
std::string SourceFileProblem(const std::string& path);
// The same as a message key with %1 places and what fills them, for a
// window that says it in the author's language; an empty key when the file
// is fine. SourceFileProblem is its English text.
struct FileProblem {
    std::string Key;
    std::vector<std::string> Args;
};
FileProblem SourceFileProblemText(const std::string& path);

// The collisions among these disk paths: each path whose book path another
// path already had, with that earlier path. Paths that differ only in letter
// case are not collisions (the book keeps both under one name).
std::vector<BookPathCollision> FindBookPathCollisions(const std::vector<std::string>& paths,
                                                      const std::string& sourceFolder);

// The files of the source folder with their per-file flags, and the rules of
// the source page: which tick box may change and how, the default start page
// and the lists the compile step reads. The shape is one root whose children
// are every folder (at any depth) and the source folder's own files; each
// folder holds the files directly inside it.
class SourceTree {
public:
    SourceTree();

    Tree& Nodes() { return tree_; }
    const Tree& Nodes() const { return tree_; }
    // The first node in creation order; nullptr when the tree is empty.
    TreeNode* Root() const { return tree_.NodeAt(0); }

    // Replaces the tree with a fresh scan of the folder (which should end
    // with the separator) under a root titled with the book text, as one
    // reset. Answers the default output file: folder + book text + the
    // platform's program suffix. That file, and every compiled book of the
    // folder whatever its name, is listed but not included.
    std::string SetSourceFolder(const std::string& folder, const std::string& bookText);
    // Adds the entries of a folder below parent, in the order the system
    // lists them; folders move to the front of the root and are scanned in
    // turn. A folder that cannot be listed adds nothing. A folder reached a
    // second time (through a link) is listed but not scanned again, so links
    // that point back up cannot make the scan endless.
    void ScanFolder(TreeNode* parent, const std::string& folder);
    // Pipes, sockets and devices met by the scans since the last
    // SetSourceFolder: left out of the tree, for the caller to mention.
    const std::vector<std::string>& SkippedSpecialFiles() const { return skipped_; }
    // Compiled books (IsCompiledBook) met by the scans since the last
    // SetSourceFolder, under any name: listed with Include and Search
    // unticked, for the caller to mention.
    const std::vector<std::string>& CompiledBooks() const { return books_; }
    // Marks a default start page: the source folder's own index.html (then
    // index.htm, default.htm, in any letter case) when it is included; else
    // the first included .htm/.html in creation order, with any included file
    // that is last in display order marked on the way.
    void EnsureStartPage();

    // The start page as a book path, or empty text.
    std::string GetStartPage(const std::string& sourceFolder) const;
    // RealPaths in creation order: of the included files (never a folder),
    // and of the entries whose Search is ticked.
    std::vector<std::string> GetIncludeList() const;
    std::vector<std::string> GetSearchList() const;
    // File entries (included or not) that share a book path with another,
    // for the page to warn about; the compile refuses such included files.
    std::vector<BookPathCollision> BookPathCollisions(const std::string& sourceFolder) const;

    // The clicks of the page's tick cells; each answers whether it changed
    // anything. A click that the rules refuse does nothing.
    bool ClickStart(TreeNode* node);
    // The first file (not folder) in creation order whose book path below the
    // source folder is this one, in any letter case and with '/' or '\\'
    // between folders; nullptr when there is none.
    TreeNode* FindFile(const std::string& bookPath, const std::string& sourceFolder) const;
    // The Start tick on the file with this book path below the source folder
    // (any letter case, '/' or '\\' between folders). Answers false, changing
    // nothing, when no file has that path or the rules refuse it the tick.
    bool ChooseStartPage(const std::string& page, const std::string& sourceFolder);
    bool ClickInclude(TreeNode* node);
    bool ClickSearch(TreeNode* node);

    // The name the file tree shows: a folder's path below the source folder
    // with the platform's separators and one at its end ("whatsnew/c-api/"),
    // so two folders of one name never look alike; the stored Source text
    // otherwise (and for a folder outside the source folder).
    std::string ShownName(const TreeNode* node, const std::string& sourceFolder) const;

    // Whether the cell shows a tick box (otherwise it is a blank read-only
    // cell); only the Search, Include and StartPage columns ever do.
    bool CellShowsTickBox(const TreeNode* node, size_t column) const;
    // Whether a click on the cell would change it (the Click* rules).
    bool CellEditable(const TreeNode* node, size_t column) const;
    // Only entries without children can be dragged to the table of contents;
    // the root never can.
    bool CanDrag(const TreeNode* node) const;

    // The serialised tree (empty bytes when there is no node).
    Bytes Serialize() const;
    // Replaces the tree with the one read, as one reset; empty bytes leave
    // it as it is. Raises FormatError for damaged bytes or the wrong columns.
    void Load(ByteView bytes);
    void Clear() { tree_.Clear(); }

private:
    bool IsFileEntry(const TreeNode* node) const;
    bool IsIncludedFile(const TreeNode* node) const;

    Tree tree_;
    std::vector<std::string> skipped_;
    std::vector<std::string> books_;
};

} // namespace folivo
