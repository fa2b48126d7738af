/*
 * Builds the one CheckInputs form that the check works on, either from an open project's file tree
 * or from a compiled book's entries and records. Both ways share GatherToc for the contents and
 * hand back a const object, so the inputs stay fixed once gathered.
 */
#include "check/CheckInputs.h"

#include "codec/ContentCodec.h"
#include "io/Error.h"
#include "io/Paths.h"
#include "project/AboutDefaults.h"
#include "project/BookFile.h"
#include "project/ProjectFile.h"

#include <algorithm>

namespace folivo {

namespace {

void GatherToc(const TocTree& toc, CheckInputs& inputs)
{
    const Tree& tree = toc.Nodes();
    for (size_t i = 0; i < tree.Count(); ++i) {
        const TreeNode* node = tree.NodeAt(i);
        const std::string& path = node->Value(TocColumn::ResPath).Text();
        // Nodes without a path open nothing and are left out, but i still counts them: if node 0
        // has no path and node 1 has one, the first entry gets Index 1.
        if (!path.empty())
            inputs.Toc.push_back({node->Value(TocColumn::Toc).Text(), path, i});
    }
}

} // namespace

std::shared_ptr<const CheckInputs> GatherCheckInputs(const ProjectFile& project)
{
    auto inputs = std::make_shared<CheckInputs>();
    std::string folder = project.Records.Source.SourceDir();
    if (!folder.empty() && folder.back() != kPathSeparator)
        folder += kPathSeparator; // so that RelativeBookPath need not ask the disk
    inputs->SourceFolder = folder;
    const Tree& tree = project.Files.Nodes();
    std::string firstPage;
    for (size_t i = 1; i < tree.Count(); ++i) {
        const TreeNode* node = tree.NodeAt(i);
        // The flag is needed beside the child test, because an empty folder has no children and
        // would pass for a file.
        if (node->HasChildren() || node->Value(SourceColumn::IsDir).IsTrue())
            continue;
        CheckFile file;
        file.DiskPath = node->Value(SourceColumn::RealPath).Text();
        // For /book/img/A.png in /book/ the book path is img\a.png, 9 bytes, so Name takes the
        // last 9 bytes of the disk path and keeps the capital A. The min keeps the offset from
        // wrapping below zero should the book path be the longer one.
        file.BookPath = RelativeBookPath(file.DiskPath, folder);
        // The book path is the tail of the disk path, lower-cased.
        file.Name = file.DiskPath.substr(file.DiskPath.size() - std::min(file.DiskPath.size(), file.BookPath.size()));
        std::replace(file.Name.begin(), file.Name.end(), kPathSeparator, kBookSeparator);
        // A '\' in a file's own name stays as it is, so two files that one
        // book path names are told apart.
        file.Shown = file.DiskPath.starts_with(folder) ? file.DiskPath.substr(folder.size()) : file.DiskPath;
        file.Included = node->Value(SourceColumn::Include).IsTrue();
        // The first ticked file wins even when it is not included; CheckStartPage then reports it.
        if (node->Value(SourceColumn::StartPage).IsTrue() && inputs->StartPage.empty())
            inputs->StartPage = file.BookPath;
        if (file.Included && firstPage.empty() && IsPagePath(file.BookPath))
            firstPage = file.BookPath;
        inputs->Files.push_back(std::move(file));
    }
    // A compile with no start page ticked takes the first included page.
    if (inputs->StartPage.empty())
        inputs->StartPage = firstPage;
    GatherToc(project.Toc, *inputs);
    inputs->TocShown = project.Records.Source.EnableToc();
    inputs->VendorAboutFields = VendorAboutFields(project.Records.About);
    return inputs;
}

std::shared_ptr<const CheckInputs> GatherBookCheckInputs(const std::string& bookPath, const std::string& contentKey)
{
    BookFile book(bookPath);
    // Stops before any entry is read, so what follows can rely on a book's layout.
    if (book.FileKind() != BookFile::Kind::Book)
        throw Error("\"" + bookPath + "\" is not a compiled book");
    auto inputs = std::make_shared<CheckInputs>();
    inputs->FromBook = true;
    inputs->BookFile = bookPath;
    inputs->ContentKey = contentKey;
    const auto& entries = book.Entries();
    for (size_t i = 0; i < entries.size(); ++i) {
        // Skipped entries make positions in Files differ from those in the book, hence the book's
        // own index kept in Entry.
        if (!BookFile::IsBookFileEntry(entries[i]))
            continue;
        CheckFile file;
        // DiskPath and Name stay empty and Included stays true, which is how later steps know a
        // book's entry.
        file.BookPath = LowerAscii(entries[i].EntryName);
        file.Shown = entries[i].EntryName;
        std::replace(file.Shown.begin(), file.Shown.end(), kBookSeparator, '/');
        file.Entry = i;
        inputs->Files.push_back(std::move(file));
    }
    TocTree toc;
    toc.Load(ByteView(book.Records().TocTree.Data()));
    GatherToc(toc, *inputs);
    inputs->TocShown = book.Records().Source.EnableToc();
    // Taken as stored, with no fallback to a first page, so a book without one is reported.
    inputs->StartPage = book.Records().Source.StartPage();
    inputs->VendorAboutFields = VendorAboutFields(book.Records().About);
    return inputs;
}

} // namespace folivo
