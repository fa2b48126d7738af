/*
 * Looks at the book as a whole and appends what it finds to findings_. The passes read
 * inputs_.Files and results_, two lists that share one index, so a file number taken from one is
 * good for the other. The passes over fragments, contents, orphans and titles rest on the anchors,
 * links and titles the scan left in results_, so they must run after it. Paths stored in the book
 * go through resolver_.Find, whose -1 has to be ruled out before the number is used as an index.
 */
#include "check/Checker.h"

#include "io/Error.h"
#include "io/Paths.h"
#include "project/HtmlLink.h"
#include "project/SourceTree.h"
#include "project/TocTree.h"

#include <map>

namespace folivo::checking {

namespace {

// A book path longer than this is cut by the book's index, so two paths
// alike up to here name one entry.
constexpr size_t kEntryNameBytes = 255;

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

} // namespace

void Checker::CheckMissingFiles()
{
    // A book's entries have no file on disk to look at, so they are judged by how their decoding
    // went.
    if (inputs_.FromBook)
        return CheckUndecodedEntries();
    for (size_t i = 0; i < inputs_.Files.size(); ++i) {
        const CheckFile& file = inputs_.Files[i];
        // A parsed file was evidently read, so the disk is asked only about the others.
        if (!file.Included || results_[i].Parsed)
            continue;
        const FileProblem trouble = SourceFileProblemText(file.DiskPath);
        MessageText problem(trouble.Key);
        for (const std::string& arg : trouble.Args)
            problem.Args.push_back(Of(arg));
        // The disk's own reason comes first; the scan's read error is used only when the disk
        // shows nothing wrong. With neither, the key stays empty and no finding is made, as for an
        // included file that was simply not parsed.
        if (trouble.Key.empty() && !results_[i].ReadError.empty())
            problem = MessageText("cannot be read (%1)", {Of(results_[i].ReadError)});
        // Named as the folder holds it (the reference column has the full path).
        if (!problem.Key.empty())
            Add(MakeFinding(FindingKind::MissingFile, i, 0, file.DiskPath,
                            {"\"%1\" %2: the book cannot be built without it", {Of(Shown(i)), std::move(problem)}}));
    }
}

void Checker::CheckUndecodedEntries()
{
    // Counts the entries that were parsed or failed. Entries that were neither say nothing about
    // the key and must not weigh in the comparison below.
    size_t tried = 0;
    std::vector<size_t> failed;
    for (size_t i = 0; i < inputs_.Files.size(); ++i) {
        if (!results_[i].ReadError.empty())
            failed.push_back(i);
        tried += results_[i].Parsed || !results_[i].ReadError.empty() ? 1 : 0;
    }
    // With 3 failures out of 3 tried the whole check ends here; with 3 out of 4 each failure
    // becomes a finding. The empty test matters: a book with nothing tried would otherwise give 0
    // == 0 and throw.
    if (!failed.empty() && failed.size() == tried)
        throw Error(Quoted(inputs_.BookFile) + ": no page of the book decodes with this content key");
    for (size_t i : failed)
        Add(MakeFinding(FindingKind::MissingFile, i, 0, inputs_.Files[i].BookPath,
                        {"\"%1\" cannot be decoded (%2)", {Of(Shown(i)), Of(results_[i].ReadError)}}));
}

void Checker::CheckFragments()
{
    for (size_t i = 0; i < results_.size(); ++i)
        for (const FragmentUse& use : results_[i].Fragments) {
            const FileResult& target = results_[use.Target];
            // The anchors of a target that was not parsed are unknown, so nothing can be said
            // about a place on it.
            if (!target.Parsed || HasPlace(target.Anchors, use.Fragment))
                continue;
            const MessageText problem("no id or name \"%1\" on \"%2\"", {Of(use.Fragment), Of(Shown(use.Target))});
            // The key joins the target's book path and the decoded fragment, so "#a%20b" and "#a
            // b" on one page fall into one group even when different files refer to them. The same
            // problem text serves the single finding and the head of the group.
            findings_.push_back(Grouped(MakeFinding(FindingKind::MissingFragment, i, use.Line, use.Reference, problem),
                                        inputs_.Files[use.Target].BookPath + "#" + PercentDecoded(use.Fragment),
                                        problem));
        }
}

void Checker::CheckToc()
{
    for (const CheckTocEntry& entry : inputs_.Toc) {
        // An entry may open a place on its page ("page.html#part").
        const TocTarget target =
            SplitTocPath(entry.Path, [this](std::string_view path) { return resolver_.Find(std::string(path)) >= 0; });
        const long file = resolver_.Find(target.File);
        const MessageText title = Of(entry.Title);
        // The tests run from the coarsest fault to the finest and an entry gets one finding at
        // most. The first one also guards the indexing in the others. An entry without a fragment
        // passes the last, since HasPlace accepts an empty one.
        Finding f;
        if (file < 0)
            f = MakeFinding(FindingKind::TocMissing, std::nullopt, 0, entry.Path,
                            {"contents entry \"%1\": \"%2\" is not in the book", {title, Of(Slashed(entry.Path))}});
        else if (!inputs_.Files[size_t(file)].Included)
            f = MakeFinding(
                FindingKind::TocNotIncluded, std::nullopt, 0, entry.Path,
                {"contents entry \"%1\": \"%2\" is in the folder but not included", {title, Of(Shown(size_t(file)))}});
        else if (results_[size_t(file)].Parsed && IsPagePath(inputs_.Files[size_t(file)].BookPath) &&
                 !HasPlace(results_[size_t(file)].Anchors, target.Fragment))
            f = MakeFinding(FindingKind::MissingFragment, std::nullopt, 0, entry.Path,
                            {"contents entry \"%1\": no id or name \"%2\" on \"%3\"",
                             {title, Of(target.Fragment), Of(Shown(size_t(file)))}});
        else
            continue;
        // These findings carry no file, so the entry's index in the contents tree is what ties
        // them to their place.
        f.TocEntry = entry.Index;
        Add(std::move(f));
    }
}

void Checker::CheckStartPage()
{
    const std::string& start = inputs_.StartPage;
    if (start.empty()) {
        Add(MakeFinding(FindingKind::StartPage, std::nullopt, 0, "", {"the book has no start page"}));
        return;
    }
    const long file = resolver_.Find(start);
    // Only the first problem that applies is reported, and the test for -1 must stay first because
    // the later ones index Files. The disk is asked only for a project, as a book's entries have
    // an empty DiskPath.
    const char* problem = nullptr;
    if (file < 0)
        problem = "the start page \"%1\" is not in the book";
    else if (!inputs_.Files[size_t(file)].Included)
        problem = "the start page \"%1\" is not included";
    else if (!IsPagePath(start))
        problem = "the start page \"%1\" is not a page (.htm, .html)";
    else if (!inputs_.FromBook && !FileExists(inputs_.Files[size_t(file)].DiskPath))
        problem = "the start page \"%1\" is missing from the folder";
    if (problem)
        Add(MakeFinding(FindingKind::StartPage, std::nullopt, 0, start,
                        {problem, {Of(file < 0 ? Slashed(start) : Shown(size_t(file)))}}));
}

// Walks the links outward from the pages a reader can start at, then reports the parsed pages
// never met. If the start page links to A, and C and D link only to each other, A is reached while
// C and D are both reported.
void Checker::CheckOrphans()
{
    std::vector<bool> reached(inputs_.Files.size(), false);
    std::vector<size_t> pending;
    // Marks a file before queueing it, so each file is queued once at most and pages that link in
    // a circle cannot keep the walk going. A -1 from Find is passed over.
    auto reach = [&](long file) {
        if (file >= 0 && !reached[size_t(file)]) {
            reached[size_t(file)] = true;
            pending.push_back(size_t(file));
        }
    };
    reach(resolver_.Find(inputs_.StartPage));
    if (inputs_.TocShown)
        for (const CheckTocEntry& entry : inputs_.Toc)
            reach(resolver_.Find(entry.Path));
    while (!pending.empty()) {
        const size_t page = pending.back();
        pending.pop_back();
        for (size_t target : results_[page].Links)
            reach(long(target));
    }
    for (size_t i = 0; i < inputs_.Files.size(); ++i)
        if (results_[i].Parsed && IsPagePath(inputs_.Files[i].BookPath) && !reached[i])
            Add(MakeFinding(FindingKind::Orphan, i, 0, "",
                            {"no link, contents entry or start page leads to this page"}));
}

void Checker::CheckTitles()
{
    // Titles are compared byte for byte, so two that differ in letter case count as different.
    std::map<std::string, std::vector<size_t>> byTitle;
    for (size_t i = 0; i < inputs_.Files.size(); ++i) {
        const FileResult& r = results_[i];
        if (!r.Parsed || !IsPagePath(inputs_.Files[i].BookPath))
            continue;
        if (r.HasTitle)
            byTitle[r.Title].push_back(i);
        else
            Add(MakeFinding(FindingKind::NoTitle, i, r.TitleLine, "",
                            {"the page has no title (Auto TOC would show its file name)"}));
    }
    for (const auto& [title, pages] : byTitle) {
        if (pages.size() < 2)
            continue;
        for (size_t i : pages) {
            // The first page names the second, and all the others name the first, so no page names
            // itself. For pages 4, 7 and 9, page 4 names 7 while 7 and 9 name 4, and %3 is 3 - 2 =
            // 1.
            const size_t other = pages[i == pages.front() ? 1 : 0];
            MessageText text = pages.size() > 2
                                 ? MessageText("the title \"%1\" is shared with \"%2\" and %3 other pages",
                                               {Of(title), Of(Shown(other)), MessageText::Of(pages.size() - 2)})
                                 : MessageText("the title \"%1\" is shared with \"%2\"", {Of(title), Of(Shown(other))});
            Add(MakeFinding(FindingKind::DuplicateTitle, i, results_[i].TitleLine, title, std::move(text)));
        }
    }
}

void Checker::CheckCollisions()
{
    // Files are keyed by the cut name, so one group can hold equal paths as well as long ones that
    // differ only after the cut. Excluded files take no part.
    std::map<std::string, std::vector<size_t>> byName;
    for (size_t i = 0; i < inputs_.Files.size(); ++i)
        if (inputs_.Files[i].Included)
            byName[inputs_.Files[i].BookPath.substr(0, kEntryNameBytes)].push_back(i);
    // Named as the build names them: by the files on disk (the
    // reference column has the full paths).
    const auto disk = [this](size_t file) {
        const CheckFile& f = inputs_.Files[file];
        return f.DiskPath.empty() ? Shown(file) : f.DiskPath;
    };
    for (const auto& [name, files] : byName) {
        // Each later file is paired with the first of its group: three files give two findings,
        // not three.
        for (size_t k = 1; k < files.size(); ++k) {
            const CheckFile& a = inputs_.Files[files[0]];
            const CheckFile& b = inputs_.Files[files[k]];
            std::vector<MessageText> both {Of(Shown(files[0])), Of(Shown(files[k]))};
            MessageText message;
            // Different paths under one key can only come from the cut. Equal paths are then told
            // apart by their shown names: alike but for case, or else different in another way, as
            // when a file itself named "a\b.htm" meets b.htm in folder a.
            if (a.BookPath != b.BookPath)
                message = {"\"%1\" and \"%2\" share their first 255 bytes: the reader can open only one of them",
                           std::move(both)};
            else if (LowerAscii(Shown(files[0])) == LowerAscii(Shown(files[k])))
                message = {"\"%1\" and \"%2\" differ only in letter case: the book keeps one name for both, and "
                           "the reader can open only one of them",
                           std::move(both)};
            else {
                both.push_back(Of(a.BookPath));
                message = {"\"%1\" and \"%2\" would both be stored as \"%3\" in the book; rename one of them",
                           std::move(both)};
            }
            Add(MakeFinding(FindingKind::NameCollision, std::nullopt, 0, disk(files[0]) + " | " + disk(files[k]),
                            std::move(message)));
        }
    }
}

void Checker::CheckAbout()
{
    if (inputs_.VendorAboutFields.empty())
        return;
    // The fields by the names the About page gives them.
    std::string fields;
    // The same list is built twice: plain for the reference column, and as nested messages so that
    // each field name is looked up in the author's language. Fields A, B and C become "%1, %2" of
    // ("%1, %2" of A and B) and C.
    MessageText named;
    for (const std::string& field : inputs_.VendorAboutFields) {
        fields += (fields.empty() ? "" : ", ") + field;
        named = named.Key.empty() ? MessageText(field) : MessageText("%1, %2", {std::move(named), MessageText(field)});
    }
    Add(MakeFinding(FindingKind::AboutDefault, std::nullopt, 0, fields,
                    {"the About page still credits the program's vendor (%1): fill in your own details, or keep "
                     "yours with \"Use as my defaults\"",
                     {std::move(named)}}));
}

} // namespace folivo::checking
