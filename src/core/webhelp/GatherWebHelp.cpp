/*
 * Turns an open project into the plain inputs the web help is published from. One pass over the
 * source tree picks the included files, names each relative to the source folder and records that
 * name under a case-blind book path. The contents tree is read afterwards, because its entries are
 * resolved against the names that pass collected. An entry whose file was not gathered keeps its
 * title and children, loses its link and adds a note. Title and About come from the project's
 * records.
 */
#include "webhelp/WebHelpInputs.h"

#include "io/Paths.h"
#include "project/ProjectFile.h"

#include <algorithm>
#include <unordered_map>

namespace folivo::webhelp {

namespace {

// Contents paths and file names are compared by this key, so "Guide/Intro.html" and
// "guide/intro.html" meet in one entry whichever of the two separators they were written with.
std::string BookKey(std::string_view path)
{
    std::string key = LowerAscii(path);
    std::replace(key.begin(), key.end(), '/', kBookSeparator);
    return key;
}

// Holds references only, so the map and the notes must outlive the reader. Read can be const and
// still add notes, since it writes through the reference and not into the reader itself.
struct TocReader {
    const std::unordered_map<std::string, std::string>& names; // book path -> Name
    std::vector<std::string>& notes;

    // Calls itself for each child, so the result mirrors the tree's nesting and order. A node
    // without a path becomes an entry with an empty File, and its children are still read.
    WebHelpTocEntry Read(const TreeNode& node) const
    {
        WebHelpTocEntry entry;
        entry.Title = node.Value(TocColumn::Toc).Text();
        const std::string& path = node.Value(TocColumn::ResPath).Text();
        if (!path.empty()) {
            // The split may ask whether a candidate name is a gathered file. The answer uses the
            // same key as the lookup below, so the two cannot disagree about what is in the book.
            const TocTarget target =
                SplitTocPath(path, [&](std::string_view file) { return names.contains(BookKey(file)); });
            const auto found = names.find(BookKey(target.File));
            if (found != names.end()) {
                entry.File = found->second;
                entry.Fragment = target.Fragment;
            } else {
                notes.push_back("The contents entry \"" + entry.Title + "\" names \"" + path +
                                "\", which is not in the book; it is shown without a link");
            }
        }
        for (size_t row = 0; row < node.ChildCount(); ++row)
            entry.Children.push_back(Read(*node.Child(row)));
        return entry;
    }
};

} // namespace

WebHelpInputs GatherWebHelpInputs(const ProjectFile& project)
{
    WebHelpInputs in;
    std::string folder = project.Records.Source.SourceDir();
    // With the separator at its end, "/src/book/" does not match "/src/book2/a.html" in the prefix
    // test below.
    if (!folder.empty() && folder.back() != kPathSeparator)
        folder += kPathSeparator;
    std::unordered_map<std::string, std::string> names;
    std::string ticked;
    const Tree& tree = project.Files.Nodes();
    for (size_t i = 1; i < tree.Count(); ++i) {
        const TreeNode* node = tree.NodeAt(i);
        // Only leaves that are not folders and are ticked for inclusion become files. A folder
        // contributes nothing itself, as its name is already part of its files' names.
        if (node->HasChildren() || node->Value(SourceColumn::IsDir).IsTrue() ||
            !node->Value(SourceColumn::Include).IsTrue())
            continue;
        WebHelpFile file;
        file.DiskPath = node->Value(SourceColumn::RealPath).Text();
        // A file from outside the source folder keeps just its own name and so lands at the top of
        // the help folder. For example, with "/src/book/" the file "/src/book/img/a.png" becomes
        // "img/a.png", while "/other/b.png" becomes "b.png".
        file.Name =
            file.DiskPath.starts_with(folder) ? file.DiskPath.substr(folder.size()) : ExtractFileName(file.DiskPath);
        std::replace(file.Name.begin(), file.Name.end(), kPathSeparator, '/');
        file.Search = node->Value(SourceColumn::Search).IsTrue();
        // Two files of one book path ("A.html" and "a.html") are both
        // copied, as they are distinct on the disk; the contents name the first.
        names.emplace(BookKey(file.Name), file.Name);
        // The first ticked file wins. It is held apart from in.StartPage because that may already
        // contain an earlier page chosen as the fallback.
        if (node->Value(SourceColumn::StartPage).IsTrue() && ticked.empty())
            ticked = file.Name;
        // Without a ticked file the help opens with the first page in tree order; a tick found
        // later still overrides this after the loop.
        if (in.StartPage.empty() && IsPagePath(file.Name))
            in.StartPage = file.Name;
        in.Files.push_back(std::move(file));
    }
    if (!ticked.empty())
        in.StartPage = ticked;
    const TocReader reader {names, in.Notes};
    const Tree& toc = project.Toc.Nodes();
    for (size_t row = 0; row < toc.TopLevelCount(); ++row)
        in.Toc.push_back(reader.Read(*toc.TopLevel(row)));
    // The title stays empty when the project uses the default one; BookTitle then takes it from
    // the start page.
    if (!project.Records.Viewer.DefaultTitle())
        in.Title = project.Records.Viewer.Title();
    in.About = project.Records.About;
    return in;
}

} // namespace folivo::webhelp
