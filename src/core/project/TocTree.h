#pragma once

#include "project/HtmlParser.h"
#include "io/Stream.h"
#include "project/Tree.h"

#include <functional>
#include <string>
#include <vector>
#include <string_view>

namespace folivo {

class SourceTree;

// Columns of the table of contents, in stored order.
namespace TocColumn {
enum : size_t {
    Toc = 0, // the entry's title as the reader shows it
    ResPath, // book path of the entry's page; empty or unset for an entry that only groups others
    Count
};
}

// An entry's path may name a place on its page, as a link does:
// "guide\one.html#part". The page is the whole path when the book has a
// file of that very name (a file name may hold '#'), else the part before the
// first '#' that names a file of the book, else the part before the first '#'.
struct TocTarget {
    std::string File;
    std::string Fragment; // as written, without the '#'; empty when none
};
TocTarget SplitTocPath(std::string_view path, const std::function<bool(std::string_view)>& isFile);

// The table of contents and the rules of its editor: the toolbar buttons,
// drops from the source tree, the automatic table and which cells can be
// edited. There is one root entry (titled with the book text, no path);
// every other entry lies below it. The top-level entries count as roots.
class TocTree {
public:
    TocTree();

    Tree& Nodes() { return tree_; }
    const Tree& Nodes() const { return tree_; }
    // The first top-level entry; nullptr when the tree is empty.
    TreeNode* Root() const { return tree_.TopLevel(0); }

    TreeNode* AddTocRoot(const std::string& bookText);
    // Empties the tree and adds the root, as one reset.
    void Clear(const std::string& bookText);

    // The toolbar buttons, each on the focused entry (nullptr when none).
    // Those that add an entry answer it (nullptr when nothing was added), the
    // others whether anything changed; a button whose condition is not met
    // does nothing. "Child" answers the new entry, whose parent the view
    // expands.
    // "Insert" adds the new entry right below the focused one, as its next
    // sibling (with a root or nothing focused: as the root's last child), so
    // that repeated inserts on the new entry list in reading order.
    TreeNode* Insert(TreeNode* focused, const std::string& newEntryText);
    TreeNode* Child(TreeNode* focused, const std::string& newEntryText);
    bool Delete(TreeNode* focused);
    bool Up(TreeNode* focused);
    bool Down(TreeNode* focused);
    bool Top(TreeNode* focused);
    bool Bottom(TreeNode* focused);

    // A file dropped from the source tree: a new entry as the last child of
    // target (nullptr: of the root), with the file's book path and, for an
    // exact ".html"/".htm", the page's title, otherwise the file's name.
    // Answers the new entry; nullptr for a node that cannot be dragged. When
    // the page cannot be read the entry stays, with its path and no title,
    // and the IoError goes on to the caller.
    TreeNode* AddFromSource(const SourceTree& source, const TreeNode* sourceNode, TreeNode* target,
                            const std::string& sourceFolder);
    // An entry dragged onto another: made target's last child, or put right
    // before it. Refused (false) for a top-level entry, for a target inside
    // the entry, and for putting an entry beside a top-level one.
    bool MoveEntry(TreeNode* entry, TreeNode* target, bool asChild);

    // Adds below tocNode an entry for every included file below sourceNode
    // and a grouping entry for every folder, titles from the pages (a file
    // that cannot be read is titled with its name and noted).
    void BuildAutoToc(const TreeNode* sourceNode, TreeNode* tocNode, const std::string& sourceFolder);
    // The "Auto TOC" command: a fresh root, BuildAutoToc from the source
    // root, then grouping entries left empty are removed (logging each entry
    // visited). One reset. A file that cannot be read (gone, a link to
    // nothing) is titled with its file name, as a page without a title is,
    // and the rest of the table is built; UnreadablePages names such files
    // for the caller to mention.
    void AutoToc(const SourceTree& source, const std::string& sourceFolder, const std::string& bookText);
    // The disk paths of the files the last BuildAutoToc or AutoToc could not
    // read, in the order met.
    const std::vector<std::string>& UnreadablePages() const { return unreadable_; }

    // Every title can be edited; every path except those of the roots.
    bool CanEditCell(const TreeNode* node, size_t column) const;

    // The serialised tree (empty bytes when there is no node).
    Bytes Serialize() const;
    // Replaces the tree with the one read, as one reset; empty bytes leave
    // it as it is. Raises FormatError for damaged bytes or the wrong columns.
    void Load(ByteView bytes);

private:
    THTMLParser parser_;
    Tree tree_;
    std::vector<std::string> unreadable_;
};

} // namespace folivo
