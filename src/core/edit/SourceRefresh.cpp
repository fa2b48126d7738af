/*
 * Matches the files of two source trees by disk path, edits the fresh tree in place and collects
 * the differences in a report. Files found in both take over the old ticks; the other fresh ones
 * go through the rules, and only then is a start page settled. The contents are searched last, and
 * only when some file is gone. The finished report can then be turned into warning texts.
 */
#include "edit/SourceRefresh.h"

#include "io/Paths.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace folivo {

namespace {

// Having no children is not enough: an empty folder has none either, so the IsDir mark is tested
// too.
bool IsFile(const TreeNode* node) { return !node->HasChildren() && !node->Value(SourceColumn::IsDir).IsTrue(); }

// With the folder "/s/", the path "/s/a/b.htm" gives "a/b.htm"; a path that does not begin with
// the folder is kept whole.
std::string InFolder(const std::string& path, const std::string& folder)
{
    std::string out = path.starts_with(folder) ? path.substr(folder.size()) : path;
    std::replace(out.begin(), out.end(), kPathSeparator, '/');
    return out;
}

// The files of a tree by their disk path (the first of a path, as the book
// keeps the first entry of a name).
std::unordered_map<std::string, const TreeNode*> FilesByPath(const SourceTree& tree)
{
    // The map holds pointers into the tree, so it must not outlive the tree's nodes.
    std::unordered_map<std::string, const TreeNode*> files;
    const Tree& nodes = tree.Nodes();
    // Node 0 is left out here and in the other walks over a source tree; the walk over the
    // contents begins at 0.
    for (size_t i = 1; i < nodes.Count(); ++i) {
        const TreeNode* node = nodes.NodeAt(i);
        if (IsFile(node))
            files.emplace(node->Value(SourceColumn::RealPath).Text(), node);
    }
    return files;
}

// The first ticked file in node order, or null when no file has the tick.
const TreeNode* StartNode(const SourceTree& tree)
{
    const Tree& nodes = tree.Nodes();
    for (size_t i = 1; i < nodes.Count(); ++i)
        if (IsFile(nodes.NodeAt(i)) && nodes.NodeAt(i)->Value(SourceColumn::StartPage).IsTrue())
            return nodes.NodeAt(i);
    return nullptr;
}

// The book paths of a tree's files, as the contents name them.
std::unordered_set<std::string> BookPaths(const SourceTree& tree, const std::string& folder)
{
    std::unordered_set<std::string> paths;
    const Tree& nodes = tree.Nodes();
    for (size_t i = 1; i < nodes.Count(); ++i)
        if (IsFile(nodes.NodeAt(i)))
            paths.insert(RelativeBookPath(nodes.NodeAt(i)->Value(SourceColumn::RealPath).Text(), folder));
    return paths;
}

// The entries of the contents whose page the old tree had and the fresh one
// has not. Looked up by book path in sets: a contents page of the Python
// documentation has 13,000 entries.
void FindTocGone(const TocTree& toc, const SourceTree& fresh, const SourceTree& old, const std::string& folder,
                 RefreshReport& report)
{
    const std::unordered_set<std::string> before = BookPaths(old, folder);
    const std::unordered_set<std::string> now = BookPaths(fresh, folder);
    // Brings a contents path to lower case and the book separator. The sets are searched for this
    // exact spelling, so it must agree with what RelativeBookPath returns.
    const auto key = [](std::string_view path) {
        std::string k = LowerAscii(path);
        std::replace(k.begin(), k.end(), '/', kBookSeparator);
        return k;
    };
    const auto inOld = [&](std::string_view path) { return before.contains(key(path)); };
    const Tree& nodes = toc.Nodes();
    for (size_t i = 0; i < nodes.Count(); ++i) {
        const TreeNode* entry = nodes.NodeAt(i);
        const std::string& path = entry->Value(TocColumn::ResPath).Text();
        if (path.empty())
            continue;
        // The split is given the old tree's names, because a page that is gone can no longer be
        // found among the fresh ones.
        const TocTarget target = SplitTocPath(path, inOld);
        // Both tests are needed: an entry whose page the old tree did not have either is not
        // reported, as this refresh did not break it.
        if (inOld(target.File) && !now.contains(key(target.File)))
            report.TocGone.push_back("\"" + entry->Value(TocColumn::Toc).Text() + "\" (" + path + ")");
    }
}

} // namespace

RefreshReport MergeRefresh(SourceTree& fresh, const SourceTree& old, const std::string& sourceFolder,
                           const std::vector<FileRule>& rules, const TocTree& toc)
{
    RefreshReport report;
    const auto oldFiles = FilesByPath(old);
    const auto freshFiles = FilesByPath(fresh);
    Tree& tree = fresh.Nodes();
    std::vector<TreeNode*> added;
    for (size_t i = 1; i < tree.Count(); ++i) {
        TreeNode* node = tree.NodeAt(i);
        if (!IsFile(node))
            continue;
        const std::string& path = node->Value(SourceColumn::RealPath).Text();
        const auto found = oldFiles.find(path);
        // A new file must lose the scan's start tick, or StartNode below could find it and the
        // loss of the old start page would go unreported.
        if (found == oldFiles.end()) {
            // The scan's default start page is chosen again below, if need be.
            tree.SetValue(node, SourceColumn::StartPage, false);
            // Only these nodes are handed to the rules, so that the ticks copied from the old tree
            // are not the rules' to change.
            added.push_back(node);
            report.Added.push_back(InFolder(path, sourceFolder));
            continue;
        }
        for (size_t column : {SourceColumn::Include, SourceColumn::Search, SourceColumn::StartPage})
            tree.SetValue(node, column, found->second->Value(column));
    }
    for (size_t i = 1; i < old.Nodes().Count(); ++i) {
        const TreeNode* node = old.Nodes().NodeAt(i);
        const std::string& path = node->Value(SourceColumn::RealPath).Text();
        // The last test reports a path that occurs twice in the old tree only once, for its first
        // node. IsFile must come first: at() throws for a path that is not in the map, and only
        // files are in it.
        if (IsFile(node) && !freshFiles.contains(path) && oldFiles.at(path) == node)
            report.Gone.push_back(InFolder(path, sourceFolder));
    }
    report.Refused = ApplyFileRules(fresh, sourceFolder, rules, added).Refused;
    if (!StartNode(fresh)) {
        if (const TreeNode* was = StartNode(old))
            report.StartPageGone = InFolder(was->Value(SourceColumn::RealPath).Text(), sourceFolder);
        fresh.EnsureStartPage();
    }
    // Asked again because the tick may just have been set; if there is still none, StartPage stays
    // empty.
    if (const TreeNode* start = StartNode(fresh))
        report.StartPage = InFolder(start->Value(SourceColumn::RealPath).Text(), sourceFolder);
    // Only a page that is gone can leave an entry without its page.
    if (!report.Gone.empty())
        FindTocGone(toc, fresh, old, sourceFolder, report);
    return report;
}

std::vector<std::string> RefreshWarnings(const RefreshReport& report)
{
    std::vector<std::string> warnings = report.Refused;
    for (const std::string& path : report.Gone)
        warnings.push_back("\"" + path + "\" is gone from the folder and left the project");
    for (const std::string& entry : report.TocGone)
        warnings.push_back("the contents entry " + entry + " names a page that is gone from the folder");
    // The ending depends on whether a replacement was found, which an empty StartPage denies.
    if (!report.StartPageGone.empty())
        warnings.push_back("the start page \"" + report.StartPageGone + "\" is gone from the folder; " +
                           (report.StartPage.empty() ? std::string("the book has no start page now")
                                                     : "\"" + report.StartPage + "\" is the start page now"));
    return warnings;
}

} // namespace folivo
