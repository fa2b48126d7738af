/*
 * Finds files of the source tree by pattern, by rule or by selected rows, and sets or clears their
 * Include and Search ticks. The public actions first reduce their input to a list of file nodes,
 * then hand it to one shared routine that clicks only where a tick differs and tallies the
 * outcome. Paths and patterns are folded to one spelling before they are compared. The ticks live
 * in the tree itself, so an action sees what earlier ones did. Choosing what the space bar means
 * only reads them.
 */
#include "edit/SourceGlob.h"

#include "edit/ProjectFields.h"
#include "io/Paths.h"

#include <algorithm>
#include <set>

namespace folivo {

namespace {

// Pattern and path both pass through here, so "Img/A.PNG" and "img/a.png" compare as equal.
std::string Normalised(std::string_view text)
{
    std::string out = LowerAscii(text);
    std::replace(out.begin(), out.end(), kBookSeparator, '/');
    return out;
}

// Both texts have to be used up for a match. A star tries every length it may cover, from none
// upwards, and recurses on the rest.
bool Match(std::string_view p, std::string_view s)
{
    while (!p.empty()) {
        if (p.starts_with("**")) {
            p.remove_prefix(2);
            for (size_t i = 0; i <= s.size(); ++i)
                if (Match(p, s.substr(i)))
                    return true;
            return false;
        }
        if (p.front() == '*') {
            p.remove_prefix(1);
            for (size_t i = 0; i <= s.size(); ++i) {
                if (Match(p, s.substr(i)))
                    return true;
                if (i < s.size() && s[i] == '/')
                    return false;
            }
            return false;
        }
        // The empty test comes first because front() needs a character. '?' takes one character
        // other than '/'.
        if (s.empty() || (p.front() == '?' ? s.front() == '/' : p.front() != s.front()))
            return false;
        p.remove_prefix(1);
        s.remove_prefix(1);
    }
    return s.empty();
}

// An empty folder has no children either, so the IsDir column is needed to tell it from a file.
bool IsFile(const TreeNode* node) { return !node->HasChildren() && !node->Value(SourceColumn::IsDir).IsTrue(); }

} // namespace

// Patterns start at the source folder: "*.png" does not reach "img/a.png", while "**.png" does. An
// empty path matches nothing, not even "**".
bool SourceGlobMatch(std::string_view pattern, std::string_view bookPath)
{
    const std::string p = Normalised(pattern);
    const std::string path = Normalised(bookPath);
    // The file itself, or any folder it lies in.
    for (size_t end = path.size(); end != std::string::npos && end > 0; end = path.rfind('/', end - 1)) {
        // For "img/icons/a.png" end is 15, then 9, then 3, which tries the file, "img/icons" and
        // "img". The pattern "img" therefore matches on the third try.
        if (Match(p, std::string_view(path).substr(0, end)))
            return true;
        if (end == 0)
            break;
    }
    return false;
}

// The path comes back folded, in lower case, and this is also how it appears in the messages about
// refused files.
std::string SourceBookPath(const TreeNode* node, const std::string& sourceFolder)
{
    return Normalised(RelativeBookPath(node->Value(SourceColumn::RealPath).Text(), sourceFolder));
}

std::vector<TreeNode*> MatchSourceFiles(const SourceTree& files, const std::string& sourceFolder,
                                        std::string_view pattern)
{
    std::vector<TreeNode*> found;
    const Tree& tree = files.Nodes();
    for (size_t i = 0; i < tree.Count(); ++i) {
        TreeNode* node = tree.NodeAt(i);
        if (node != files.Root() && IsFile(node) && SourceGlobMatch(pattern, SourceBookPath(node, sourceFolder)))
            found.push_back(node);
    }
    return found;
}

namespace {

// The page's click rules on each file that is not yet as asked.
FileActionResult Apply(SourceTree& files, const std::string& sourceFolder, FileAction action,
                       const std::vector<TreeNode*>& nodes)
{
    FileActionResult result;
    result.Matched = nodes.size();
    for (TreeNode* node : nodes) {
        // Both ticks are read before any click. A file already as asked is neither clicked nor
        // counted as changed: of 5 matched files with 2 included, Include can change at most 3.
        const bool included = node->Value(SourceColumn::Include).IsTrue();
        const bool searched = node->Value(SourceColumn::Search).IsTrue();
        bool changed = false;
        switch (action) {
        case FileAction::Include: changed = !included && files.ClickInclude(node); break;
        case FileAction::Exclude:
            // An included file whose Include cell cannot be edited is taken to be the start page.
            // It is reported instead of clicked.
            if (included && !files.CellEditable(node, SourceColumn::Include)) {
                result.StartPageKept = SourceBookPath(node, sourceFolder);
                result.Refused.push_back(result.StartPageKept + " stays included: it is the start page");
            } else {
                changed = included && files.ClickInclude(node);
            }
            break;
        case FileAction::Search:
            // Inclusion is checked before the Search tick, so a file left out of the book is
            // reported even if that tick is already set.
            if (!included) {
                ++result.NotIncluded;
                result.Refused.push_back(SourceBookPath(node, sourceFolder) + " is not searched: it is not included");
            } else {
                changed = !searched && files.ClickSearch(node);
            }
            break;
        case FileAction::NoSearch: changed = searched && files.ClickSearch(node); break;
        }
        result.Changed += changed ? 1 : 0;
    }
    return result;
}

} // namespace

FileActionResult ApplyFileAction(SourceTree& files, const std::string& sourceFolder, FileAction action,
                                 const std::vector<std::string>& patterns)
{
    // All patterns are resolved before the first click, so one that matches nothing raises its
    // error with every tick unchanged. A file that several patterns match is kept once, where it
    // was first found.
    std::vector<TreeNode*> nodes;
    for (const std::string& pattern : patterns) {
        const std::vector<TreeNode*> found = MatchSourceFiles(files, sourceFolder, pattern);
        if (found.empty())
            throw FieldError("\"" + pattern + "\" matches no file of the book");
        for (TreeNode* node : found)
            if (std::find(nodes.begin(), nodes.end(), node) == nodes.end())
                nodes.push_back(node);
    }
    return Apply(files, sourceFolder, action, nodes);
}

FileActionResult ApplyFileActionOn(SourceTree& files, const std::string& sourceFolder, FileAction action,
                                   const std::vector<TreeNode*>& nodes)
{
    // The list is used as given: folders are not filtered out and repeats are not removed, so
    // callers pass file entries, each once.
    return Apply(files, sourceFolder, action, nodes);
}

FileActionResult ApplyFileRules(SourceTree& tree, const std::string& sourceFolder, const std::vector<FileRule>& rules,
                                const std::vector<TreeNode*>& files)
{
    // Each rule works on the ticks the previous one left. Including "**" and then excluding "tmp"
    // ends with the files under tmp left out.
    FileActionResult total;
    for (const FileRule& rule : rules) {
        std::vector<TreeNode*> nodes;
        for (TreeNode* node : files)
            if (SourceGlobMatch(rule.Pattern, SourceBookPath(node, sourceFolder)))
                nodes.push_back(node);
        FileActionResult r = Apply(tree, sourceFolder, rule.Action, nodes);
        // The counts are sums over the rules, not numbers of distinct files: if 10 files match the
        // first rule and 3 of them the second, Matched is 13. Refusals are merged by their text,
        // so each is told once.
        total.Matched += r.Matched;
        total.Changed += r.Changed;
        total.NotIncluded += r.NotIncluded;
        if (!r.StartPageKept.empty())
            total.StartPageKept = r.StartPageKept;
        for (std::string& refused : r.Refused)
            if (std::find(total.Refused.begin(), total.Refused.end(), refused) == total.Refused.end())
                total.Refused.push_back(std::move(refused));
    }
    return total;
}

std::vector<TreeNode*> FilesBeneath(const SourceTree& files, const std::vector<TreeNode*>& entries)
{
    std::set<const TreeNode*> chosen;
    std::set<std::string, std::less<>> folders; // disk paths with their separator
    bool all = false;
    for (const TreeNode* entry : entries) {
        if (!entry)
            continue;
        if (entry == files.Root()) {
            all = true;
        } else if (IsFile(entry)) {
            chosen.insert(entry);
        } else {
            // The closing separator keeps the folder "img" from also claiming files in "img2".
            folders.insert(entry->Value(SourceColumn::RealPath).Text() + kPathSeparator);
            // Its own rows too, should a loaded tree's paths have gone stale.
            for (size_t row = 0; row < entry->ChildCount(); ++row)
                chosen.insert(entry->Child(row));
        }
    }
    // Looks up each leading part of the path that ends in a separator. With '/' as the separator,
    // "book/img/a.png" asks for "book/" and then "book/img/", so a chosen folder is found at any
    // depth.
    const auto below = [&folders](const std::string& path) {
        for (size_t at = path.find(kPathSeparator); at != std::string::npos; at = path.find(kPathSeparator, at + 1))
            if (folders.contains(std::string_view(path).substr(0, at + 1)))
                return true;
        return false;
    };
    // Walking the tree instead of the entries gives tree order, and a file chosen both by itself
    // and through its folder appears once. Folders that got into chosen as child rows are dropped
    // by IsFile.
    std::vector<TreeNode*> found;
    const Tree& tree = files.Nodes();
    for (size_t i = 1; i < tree.Count(); ++i) {
        TreeNode* node = tree.NodeAt(i);
        if (IsFile(node) && (all || chosen.contains(node) || below(node->Value(SourceColumn::RealPath).Text())))
            found.push_back(node);
    }
    return found;
}

FileActionResult ApplyFileActionTo(SourceTree& files, const std::string& sourceFolder, FileAction action,
                                   const std::vector<TreeNode*>& entries)
{
    return Apply(files, sourceFolder, action, FilesBeneath(files, entries));
}

FileAction ToggleAction(const TreeNode* focused, size_t column, const std::vector<TreeNode*>& files)
{
    const bool search = column == SourceColumn::Search;
    // Any column other than Search is treated as Include.
    const size_t tick = search ? SourceColumn::Search : SourceColumn::Include;
    bool on = false;
    if (focused && IsFile(focused)) {
        on = focused->Value(tick).IsTrue();
    } else {
        // Only included files can be searched, so only they decide Search.
        size_t counted = 0;
        // Files that are not included pass without being counted. If none was counted, all_of is
        // true with nothing behind it, and the count turns that into off, so the answer is Search.
        // The count is filled in by all_of and must be read after it.
        on = std::all_of(files.begin(), files.end(),
                         [&](const TreeNode* f) {
                             if (search && !f->Value(SourceColumn::Include).IsTrue())
                                 return true;
                             ++counted;
                             return f->Value(tick).IsTrue();
                         }) &&
             counted > 0;
    }
    if (search)
        return on ? FileAction::NoSearch : FileAction::Search;
    return on ? FileAction::Exclude : FileAction::Include;
}

} // namespace folivo
