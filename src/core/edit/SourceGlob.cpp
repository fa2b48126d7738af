#include "edit/SourceGlob.h"

#include "edit/ProjectFields.h"
#include "io/Paths.h"

#include <algorithm>

namespace folivo {

namespace {

std::string Normalised(std::string_view text)
{
    std::string out = LowerAscii(text);
    std::replace(out.begin(), out.end(), kBookSeparator, '/');
    return out;
}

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
        if (s.empty() || (p.front() == '?' ? s.front() == '/' : p.front() != s.front()))
            return false;
        p.remove_prefix(1);
        s.remove_prefix(1);
    }
    return s.empty();
}

bool IsFile(const TreeNode* node)
{
    return !node->HasChildren() && !node->Value(SourceColumn::IsDir).IsTrue();
}

} // namespace

bool SourceGlobMatch(std::string_view pattern, std::string_view bookPath)
{
    const std::string p = Normalised(pattern);
    const std::string path = Normalised(bookPath);
    // The file itself, or any folder it lies in.
    for (size_t end = path.size(); end != std::string::npos && end > 0; end = path.rfind('/', end - 1)) {
        if (Match(p, std::string_view(path).substr(0, end)))
            return true;
        if (end == 0)
            break;
    }
    return false;
}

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

FileActionResult ApplyFileAction(SourceTree& files, const std::string& sourceFolder, FileAction action,
                                 const std::vector<std::string>& patterns)
{
    std::vector<TreeNode*> nodes;
    for (const std::string& pattern : patterns) {
        const std::vector<TreeNode*> found = MatchSourceFiles(files, sourceFolder, pattern);
        if (found.empty())
            throw FieldError("\"" + pattern + "\" matches no file of the book");
        for (TreeNode* node : found)
            if (std::find(nodes.begin(), nodes.end(), node) == nodes.end())
                nodes.push_back(node);
    }
    FileActionResult result;
    result.Matched = nodes.size();
    for (TreeNode* node : nodes) {
        const bool included = node->Value(SourceColumn::Include).IsTrue();
        const bool searched = node->Value(SourceColumn::Search).IsTrue();
        const std::string path = SourceBookPath(node, sourceFolder);
        bool changed = false;
        switch (action) {
        case FileAction::Include:
            changed = !included && files.ClickInclude(node);
            break;
        case FileAction::Exclude:
            if (included && !files.CellEditable(node, SourceColumn::Include))
                result.Refused.push_back(path + " stays included: it is the start page");
            else
                changed = included && files.ClickInclude(node);
            break;
        case FileAction::Search:
            if (!included)
                result.Refused.push_back(path + " is not searched: it is not included");
            else
                changed = !searched && files.ClickSearch(node);
            break;
        case FileAction::NoSearch:
            changed = searched && files.ClickSearch(node);
            break;
        }
        result.Changed += changed ? 1 : 0;
    }
    return result;
}

} // namespace folivo
