#include "project/TocTree.h"

#include "io/Error.h"
#include "io/Paths.h"
#include "io/Text.h"
#include "io/WriteLog.h"
#include "project/SourceTree.h"
#include "project/TreeStream.h"

namespace folivo {

namespace {

std::vector<TreeValue> Entry(TreeValue title, TreeValue path = TreeValue())
{
    return {std::move(title), std::move(path)};
}

const std::string& SourceText(const TreeNode* node) { return node->Value(SourceColumn::Source).Text(); }
const std::string& RealPath(const TreeNode* node) { return node->Value(SourceColumn::RealPath).Text(); }

// Entries for the children of sourceNode below tocNode, depth first, so
// that a folder's entries are made right after the folder's own entry. No
// recursion: a loaded source tree may be deep.
void Build(Tree& toc, THTMLParser& parser, const TreeNode* sourceNode, TreeNode* tocNode,
           const std::string& sourceFolder, std::vector<std::string>& unreadable)
{
    struct Level {
        const TreeNode* source;
        TreeNode* toc;
        size_t next;
    };
    std::vector<Level> pending {{sourceNode, tocNode, 0}};
    while (!pending.empty()) {
        Level& level = pending.back();
        if (level.next == level.source->ChildCount()) {
            pending.pop_back();
            continue;
        }
        const TreeNode* child = level.source->Child(level.next++);
        TreeNode* parent = level.toc;
        if (child->Value(SourceColumn::Include).IsTrue()) {
            // A page that cannot be read is one broken link of many: it
            // keeps its entry, titled as a page without a title is, and the
            // rest of the table is built.
            std::string title;
            try {
                parser.LoadFromFile(RealPath(child));
                title = parser.GetTitle();
            } catch (const IoError&) {
                unreadable.push_back(RealPath(child));
            }
            toc.Append(parent, Entry(Trim(title).empty() ? SourceText(child) : std::move(title),
                                     RelativeBookPath(RealPath(child), sourceFolder)));
        } else if (child->HasChildren()) {
            TreeNode* entry = toc.Append(parent, Entry(SourceText(child), std::string()));
            pending.push_back({child, entry, 0}); // `level` is void from here on
        }
    }
}

// The text of the first log line of a visited entry; empty when the title
// or the path is unset.
std::string VisitLine(const TreeNode* entry, size_t index)
{
    const TreeValue& title = entry->Value(TocColumn::Toc);
    const TreeValue& path = entry->Value(TocColumn::ResPath);
    if (!title.IsText() || !path.IsText())
        return std::string();
    return title.Text() + "|" + path.Text() + " " + std::to_string(index);
}

// Removes grouping entries left without sub-entries. It walks by creation
// index; a removal shifts the later entries down, so the index then stays.
void Prune(Tree& toc)
{
    const size_t rounds = toc.Count();
    size_t i = 1;
    for (size_t round = 0; round < rounds && i < toc.Count(); ++round) {
        TreeNode* entry = toc.NodeAt(i);
        WriteLog(VisitLine(entry, i));
        WriteLog(std::string("has children ") + (entry->HasChildren() ? "True" : "False"));
        WriteLog("Nodes count" + std::to_string(toc.Count()));
        const TreeValue& path = entry->Value(TocColumn::ResPath);
        if (!entry->HasChildren() && path.IsText() && path.Text().empty()) {
            WriteLog("delete");
            toc.Remove(entry);
        } else {
            ++i;
        }
    }
}

} // namespace

TocTarget SplitTocPath(std::string_view path, const std::function<bool(std::string_view)>& isFile)
{
    const size_t first = path.find('#');
    if (first == std::string_view::npos || isFile(path))
        return {std::string(path), std::string()};
    for (size_t hash = first; hash != std::string_view::npos; hash = path.find('#', hash + 1))
        if (isFile(path.substr(0, hash)))
            return {std::string(path.substr(0, hash)), std::string(path.substr(hash + 1))};
    return {std::string(path.substr(0, first)), std::string(path.substr(first + 1))};
}

TocTree::TocTree() : tree_(TocColumn::Count) {}

TreeNode* TocTree::AddTocRoot(const std::string& bookText) { return tree_.Append(nullptr, Entry(bookText)); }

void TocTree::Clear(const std::string& bookText)
{
    Tree fresh(TocColumn::Count);
    fresh.Append(nullptr, Entry(bookText));
    tree_.ReplaceWith(std::move(fresh));
}

TreeNode* TocTree::Insert(TreeNode* focused, const std::string& newEntryText)
{
    if (!focused || focused->IsTopLevel()) {
        TreeNode* root = focused ? focused : Root();
        return root ? tree_.Append(root, Entry(newEntryText)) : nullptr;
    }
    return tree_.Insert(focused->Parent(), focused->Row() + 1, Entry(newEntryText));
}

TreeNode* TocTree::Child(TreeNode* focused, const std::string& newEntryText)
{
    return focused ? tree_.Append(focused, Entry(newEntryText)) : nullptr;
}

bool TocTree::Delete(TreeNode* focused)
{
    if (!focused || focused->IsTopLevel())
        return false;
    tree_.Remove(focused);
    return true;
}

bool TocTree::Up(TreeNode* focused)
{
    // The entry before a non-root entry in display order is the root only
    // when the entry is the root's first child, and then it has no previous
    // sibling either.
    if (!focused || focused->IsTopLevel() || focused->Row() == 0)
        return false;
    return tree_.Move(focused, focused->Parent(), focused->Row() - 1);
}

bool TocTree::Down(TreeNode* focused)
{
    if (!focused || focused->IsTopLevel() || focused->Row() + 1 >= focused->Parent()->ChildCount())
        return false;
    return tree_.Move(focused, focused->Parent(), focused->Row() + 2);
}

bool TocTree::Top(TreeNode* focused) { return focused && tree_.Move(focused, focused->Parent(), 0); }

bool TocTree::Bottom(TreeNode* focused)
{
    if (!focused)
        return false;
    const size_t siblings = focused->IsTopLevel() ? tree_.TopLevelCount() : focused->Parent()->ChildCount();
    return tree_.Move(focused, focused->Parent(), siblings);
}

TreeNode* TocTree::AddFromSource(const SourceTree& source, const TreeNode* sourceNode, TreeNode* target,
                                 const std::string& sourceFolder)
{
    if (!source.CanDrag(sourceNode))
        return nullptr;
    TreeNode* parent = target ? target : Root();
    if (!parent)
        return nullptr;
    const std::string& path = RealPath(sourceNode);
    TreeNode* entry = tree_.Append(parent, Entry(TreeValue(), RelativeBookPath(path, sourceFolder)));
    const std::string ext = ExtractFileExt(path);
    if (ext == ".html" || ext == ".htm") {
        parser_.LoadFromFile(path);
        tree_.SetValue(entry, TocColumn::Toc, parser_.GetTitle());
    } else {
        tree_.SetValue(entry, TocColumn::Toc, SourceText(sourceNode));
    }
    return entry;
}

bool TocTree::MoveEntry(TreeNode* entry, TreeNode* target, bool asChild)
{
    if (!entry || !target || entry->IsTopLevel() || entry == target || tree_.IsDescendantOf(target, entry))
        return false;
    if (asChild)
        return tree_.Move(entry, target, target->ChildCount());
    if (target->IsTopLevel())
        return false;
    return tree_.Move(entry, target->Parent(), target->Row());
}

void TocTree::BuildAutoToc(const TreeNode* sourceNode, TreeNode* tocNode, const std::string& sourceFolder)
{
    unreadable_.clear();
    Build(tree_, parser_, sourceNode, tocNode, sourceFolder, unreadable_);
}

void TocTree::AutoToc(const SourceTree& source, const std::string& sourceFolder, const std::string& bookText)
{
    // Built aside and handed over as one reset; a failure hands over what
    // was made so far.
    unreadable_.clear();
    Tree fresh(TocColumn::Count);
    TreeNode* root = fresh.Append(nullptr, Entry(bookText));
    try {
        if (const TreeNode* sourceRoot = source.Root())
            Build(fresh, parser_, sourceRoot, root, sourceFolder, unreadable_);
        Prune(fresh);
    } catch (...) {
        tree_.ReplaceWith(std::move(fresh));
        throw;
    }
    tree_.ReplaceWith(std::move(fresh));
}

bool TocTree::CanEditCell(const TreeNode* node, size_t column) const
{
    if (!node)
        return false;
    if (column == TocColumn::Toc)
        return true;
    return column == TocColumn::ResPath && !node->IsTopLevel();
}

Bytes TocTree::Serialize() const { return SerializeTree(tree_); }

void TocTree::Load(ByteView bytes)
{
    if (bytes.empty())
        return;
    tree_.ReplaceWith(DeserializeTree(bytes, TocColumn::Count));
}

} // namespace folivo
