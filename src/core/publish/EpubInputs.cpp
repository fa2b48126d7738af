/*
 * Collects from a project what building an EPUB needs: the files as the check sees them, the
 * book's metadata and its contents tree. GatherEpubInputs copies the records and lets CollectToc
 * turn the tree's nodes into nested entries. EpubPathBesideBook derives an output path from a
 * book's path by its text alone.
 */
#include "publish/PublishEpub.h"

#include "io/Paths.h"
#include "project/ProjectFile.h"

namespace folivo {

namespace {

// Deeper TOCs are unknown in practice; past this depth entries are listed
// at the last level, so that writing them needs no deep recursion.
constexpr int kMaxTocDepth = 32;

// `depth` is the level at which the children of `node` are listed.
void CollectToc(const TreeNode* node, int depth, std::vector<EpubTocEntry>& out)
{
    for (size_t i = 0; i < node->ChildCount(); ++i) {
        const TreeNode* child = node->Child(i);
        EpubTocEntry entry {child->Value(TocColumn::Toc).Text(), child->Value(TocColumn::ResPath).Text(), {}};
        if (depth >= kMaxTocDepth) {
            // At the limit the entry is added before its descendants, which join the same list, so
            // the contents keep their reading order.
            out.push_back(std::move(entry));
            CollectToc(child, depth, out);
            continue;
        }
        CollectToc(child, depth + 1, entry.Children);
        out.push_back(std::move(entry));
    }
}

} // namespace

EpubInputs GatherEpubInputs(const ProjectFile& project)
{
    EpubInputs in;
    in.Book = GatherCheckInputs(project);
    const ProjectRecords& r = project.Records;
    // A default title is not passed on, so Title stays empty in that case.
    if (!r.Viewer.DefaultTitle())
        in.Title = r.Viewer.Title();
    in.Creator = r.About.Author();
    in.Publisher = r.About.HomePage();
    in.Rights = r.About.CopyRight();
    in.BookId = r.About.BookId();
    in.BuildTime = r.About.BuildTime();
    const Tree& toc = project.Toc.Nodes();
    if (r.Source.EnableToc()) {
        for (size_t i = 0; i < toc.TopLevelCount(); ++i) {
            const TreeNode* top = toc.TopLevel(i);
            // The first top-level node with a text names the contents.
            if (in.TocTitle.empty())
                in.TocTitle = top->Value(TocColumn::Toc).Text();
            // The root names the book; what it holds is the contents.
            if (top->Value(TocColumn::ResPath).Text().empty()) {
                CollectToc(top, 1, in.Toc);
            } else {
                // A top node with a path of its own stays as an entry, or its page would be lost
                // from the contents; its children therefore begin at level 2.
                EpubTocEntry entry {top->Value(TocColumn::Toc).Text(), top->Value(TocColumn::ResPath).Text(), {}};
                CollectToc(top, 2, entry.Children);
                in.Toc.push_back(std::move(entry));
            }
        }
    }
    return in;
}

std::string EpubPathBesideBook(const std::string& book)
{
    if (book.empty())
        return {};
    // The extension includes its dot: "a/book.chm" gives "a/book.epub", and a name without one
    // just gets ".epub" added.
    const std::string ext = ExtractFileExt(book);
    return book.substr(0, book.size() - ext.size()) + ".epub";
}

} // namespace folivo
