/*
 * Checks a project's folder or a compiled book for broken references and similar faults. Pages and
 * style sheets are scanned first, by several threads, each file's outcome going into its own slot
 * of `results_`. Once the threads have joined, one thread merges the slots and runs the checks
 * that need the whole book, and the findings are then sorted and grouped into the report. That
 * order matters, because a link's target may be scanned later than the page that links to it.
 */
#include "check/BookCheck.h"

#include "check/Checker.h"
#include "check/CheckInputs.h"
#include "check/FindingGroups.h"
#include "check/LinkResolver.h"
#include "check/PageScan.h"
#include "check/ScanCache.h"
#include "codec/ContentCodec.h"
#include "io/Paths.h"
#include "io/Stream.h"
#include "project/BookFile.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <thread>
#include <unordered_set>

namespace folivo {

namespace checking {

namespace {

// A kind not listed here counts as an error, so a new milder kind has to be added to the switch.
Severity SeverityOf(FindingKind kind)
{
    switch (kind) {
    case FindingKind::Orphan:
    case FindingKind::NoTitle:
    case FindingKind::DuplicateTitle:
    case FindingKind::AboutDefault: return Severity::Warning;
    case FindingKind::CaseMismatch: return Severity::Notice;
    case FindingKind::External: return Severity::Info;
    default: return Severity::Error;
    }
}

bool IsStyleSheetPath(const std::string& path) { return LowerAscii(ExtractFileExt(path)) == ".css"; }

} // namespace

// Reads a file's bytes: a project's from disk, a book's decoded from its entry.
class FileReader {
public:
    explicit FileReader(const CheckInputs& inputs) : inputs_(inputs) {}

    // Lets read and decode errors through to the caller; ScanFile turns them into that file's
    // `ReadError`.
    std::string Read(const CheckFile& file)
    {
        if (!inputs_.FromBook) {
            const Bytes bytes = ReadFileBytes(file.DiskPath);
            return std::string(bytes.begin(), bytes.end());
        }
        // The book is opened at the first read, so a worker that gets no file never opens it. Each
        // worker has its own reader, so no `BookFile` is shared between threads.
        if (!book_)
            book_ = std::make_unique<BookFile>(inputs_.BookFile);
        const Bytes plain =
            DecodeEntry(ByteView(book_->ReadEntry(book_->Entries().at(file.Entry))), inputs_.ContentKey);
        return std::string(plain.begin(), plain.end());
    }

private:
    const CheckInputs& inputs_;
    std::unique_ptr<BookFile> book_;
};

CheckReport Checker::Run()
{
    CheckReport report;
    // Without its folder every file of a project would be missing: one
    // finding says why, and nothing else is looked at.
    if (auto gone = SourceFolderGone()) {
        report.Findings.push_back(std::move(*gone));
        return report;
    }
    // Scans are kept for projects only, and only when a cache path is given; otherwise `cache_`
    // stays unset and every page is parsed.
    const bool keepScans = !options_.CachePath.empty() && !inputs_.FromBook;
    if (keepScans)
        cache_ = ScanCache::Load(options_.CachePath);
    ScanFiles();
    if (StopAsked()) {
        // What was scanned so far is let go: keeping it would drop the
        // kept scans of every file not reached.
        report.Stopped = true;
        return report;
    }
    if (keepScans)
        SaveScans();
    // Merging in file order keeps the findings independent of which thread finished first. Style
    // sheets are parsed too, but are not counted as pages.
    for (size_t i = 0; i < inputs_.Files.size(); ++i) {
        report.Files += inputs_.Files[i].Included ? 1 : 0;
        report.Pages += results_[i].Parsed && IsPagePath(inputs_.Files[i].BookPath) ? 1 : 0;
        report.References += results_[i].References;
        for (RawFinding& f : results_[i].Findings)
            findings_.push_back(std::move(f));
    }
    CheckMissingFiles();
    CheckFragments();
    CheckToc();
    CheckStartPage();
    CheckOrphans();
    CheckTitles();
    CheckCollisions();
    CheckAbout();
    report.Findings = SortAndGroup(std::move(findings_));
    return report;
}

// Without a file, `Page` and `PageName` stay empty, as for a book-wide finding. `Message` is made
// from `text` before `text` is moved into the finding; the other way round it would be built from
// a moved-from value.
Finding Checker::MakeFinding(FindingKind kind, std::optional<size_t> file, size_t line, std::string reference,
                             MessageText text) const
{
    Finding f;
    f.Kind = kind;
    f.Level = SeverityOf(kind);
    f.Line = line;
    f.Reference = std::move(reference);
    f.Message = SayMessage(text);
    f.Text = std::move(text);
    if (file) {
        f.Page = inputs_.Files[*file].BookPath;
        f.PageName = Shown(*file);
    }
    return f;
}

RawFinding Checker::Grouped(Finding f, std::string key, MessageText head)
{
    return RawFinding {std::move(f), std::move(key), std::move(head)};
}

std::optional<Finding> Checker::SourceFolderGone() const
{
    const std::string& folder = inputs_.SourceFolder; // ends with the separator
    if (inputs_.FromBook || (!folder.empty() && DirectoryExists(folder)))
        return std::nullopt;
    // The empty case must be handled before the separator is cut off below: `size() - 1` on an
    // empty string would wrap around.
    if (folder.empty())
        return MakeFinding(FindingKind::SourceFolder, std::nullopt, 0, "", {"the project has no source folder"});
    const std::string path = folder.substr(0, folder.size() - 1);
    return MakeFinding(FindingKind::SourceFolder, std::nullopt, 0, path,
                       {"the source folder \"%1\" does not exist", {Of(path)}});
}

void Checker::ScanFiles()
{
    std::vector<size_t> work;
    for (size_t i = 0; i < inputs_.Files.size(); ++i) {
        const CheckFile& file = inputs_.Files[i];
        if (file.Included && (IsPagePath(file.BookPath) || IsStyleSheetPath(file.BookPath)))
            work.push_back(i);
    }
    unsigned threads = options_.Threads ? options_.Threads : std::max(1u, std::thread::hardware_concurrency());
    // No more threads than files, and at least one: with 8 hardware threads, 3 files give 3
    // threads and no files give 1. `hardware_concurrency` may answer 0, hence the `max` above.
    threads = unsigned(std::min<size_t>(threads, std::max<size_t>(1, work.size())));
    // Hands each position in `work` to exactly one worker, so a worker can write its file's result
    // without a lock. The counter may run past the end, which simply ends the loop.
    std::atomic<size_t> next {0};
    auto worker = [&] {
        FileReader reader(inputs_);
        for (size_t n; !StopAsked() && (n = next.fetch_add(1)) < work.size();) {
            // Called from whichever worker is about to take a file, so `Stop` must bear calls from
            // several threads at once. A file already being scanned is finished first.
            if (options_.Stop && options_.Stop()) {
                stopped_ = true;
                break;
            }
            ScanFile(reader, work[n]);
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t)
        pool.emplace_back(worker);
    // The calling thread works as well, which is why the pool above starts counting at 1.
    worker();
    for (std::thread& t : pool)
        t.join();
}

// Gets a scan from the cache or by parsing, then follows its references. Exceptions are caught
// here because one that left a pool thread would end the program.
void Checker::ScanFile(FileReader& reader, size_t index)
{
    FileResult& result = results_[index];
    const CheckFile& file = inputs_.Files[index];
    try {
        std::string bytes = reader.Read(file);
        const bool page = IsPagePath(file.BookPath);
        PageScan fresh;
        const PageScan* scan = nullptr;
        if (cache_) {
            // The key comes from the file's bytes and whether it is a page, so an edited file is
            // parsed again without any look at its date.
            result.Key = ScanCache::KeyOf(bytes, page);
            scan = cache_->Find(*result.Key);
        }
        if (!scan) {
            if (page) {
                const std::string text = PageTextAsUtf8(bytes);
                // Lets go of the raw bytes before parsing, so a large page is not held twice.
                bytes = std::string();
                fresh = ScanHtml(text);
            } else {
                ScanCssUrls(bytes, 1, fresh.References);
            }
            scan = &fresh;
        }
        result.Parsed = true;
        result.Anchors.insert(scan->Anchors.begin(), scan->Anchors.end());
        result.HasTitle = scan->HasTitle;
        result.Title = scan->Title;
        result.TitleLine = scan->TitleLine;
        // Runs for cached scans too: what a reference leads to depends on the book's other files,
        // which may have changed while this page did not.
        for (const RawReference& ref : scan->References)
            Follow(index, scan->Base, ref, result);
        // Must come after the last use of `scan`, which points at `fresh`. The new scan waits in
        // the file's own result, so workers only read the shared cache.
        if (cache_ && scan == &fresh)
            result.Fresh.emplace(*result.Key, std::move(fresh));
    } catch (const std::exception& e) {
        // What it would have linked to stays unknown; a project's file
        // that cannot be read is reported as missing-file.
        result.Parsed = false;
        result.ReadError = e.what();
    }
}

// Builds the next cache from this run's files alone, so scans of deleted or changed files drop
// out. Needs `cache_` set and all workers joined.
void Checker::SaveScans()
{
    ScanCache next;
    bool changed = false;
    for (FileResult& result : results_) {
        if (result.Fresh) {
            next.Put(result.Fresh->first, std::move(result.Fresh->second));
            changed = true;
        } else if (result.Key) {
            // Nothing is found when parsing failed after the key was made; such a file is left out
            // and tried again next time.
            if (const PageScan* kept = cache_->Find(*result.Key))
                next.Put(*result.Key, *kept);
        }
        result.Fresh.reset();
    }
    // Saves nothing when the same scans remain. If 10 were kept and one page was deleted, nothing
    // is fresh but 9 differs from 10, so the cache is written.
    if (changed || next.Size() != cache_->Size())
        next.Save(options_.CachePath);
    cache_.reset();
}

// Turns one reference into a finding, a link or both. Links out of the book and to the local disk
// are not counted in `References`; missing, not included and found targets are.
void Checker::Follow(size_t from, const std::string& base, const RawReference& ref, FileResult& result)
{
    const Resolution r = resolver_.Resolve(from, base, ref.Text);
    const MessageText what = ReferenceText(ref.Role, ref.Text);
    // `head` says it of the target alone, for when references are grouped.
    const auto add = [&](FindingKind kind, std::string key, MessageText message, MessageText head) {
        result.Findings.push_back(
            Grouped(MakeFinding(kind, from, ref.Line, ref.Text, std::move(message)), std::move(key), std::move(head)));
    };
    using O = Resolution::Outcome;
    switch (r.Result) {
    case O::Ignored: return;
    case O::External:
        if (options_.External) {
            const MessageText text("%1 leads out of the book", {what});
            add(FindingKind::External, ref.Text, text, text);
        }
        return;
    case O::Local: {
        const MessageText text("%1 names a file on this machine's disk, which readers do not have", {what});
        add(FindingKind::LocalLink, ref.Text, text, text);
        return;
    }
    case O::Missing: {
        ++result.References;
        // Keyed by the target, not the text, so different spellings that resolve to one missing
        // file share a key.
        add(FindingKind::MissingTarget, r.Target, {"%1: \"%2\" is not in the book", {what, Of(r.Shown)}},
            {"\"%1\" is not in the book", {Of(r.Shown)}});
        return;
    }
    case O::NotIncluded: {
        ++result.References;
        add(FindingKind::NotIncluded, r.Target, {"%1: \"%2\" is in the folder but not included", {what, Of(r.Shown)}},
            {"\"%1\" is in the folder but not included", {Of(r.Shown)}});
        return;
    }
    case O::Found: break;
    }
    ++result.References;
    // No return here: the link works inside the book, so it is still recorded below.
    if (r.CaseDiffers) {
        const MessageText text("%1 is written in another letter case than the file \"%2\" (a case-sensitive web "
                               "server would not find it)",
                               {what, Of(Shown(r.File))});
        // The target is part of the key because the same relative text in two folders can name two
        // different files.
        add(FindingKind::CaseMismatch, ref.Text + "\n" + r.Target, text, text);
    }
    if (IsPagePath(inputs_.Files[r.File].BookPath)) {
        // A page's link to itself is not recorded as a link, but its fragment still is.
        if (r.File != from)
            result.Links.push_back(r.File);
        // Only noted here, since the target's anchors may not have been scanned yet;
        // CheckFragments runs after all scans. A bare "page.html#" has nothing to look up.
        if (r.HasFragment && !r.Fragment.empty())
            result.Fragments.push_back({r.File, r.Fragment, ref.Text, ref.Line});
    }
}

std::string Checker::Shown(size_t file) const
{
    const CheckFile& f = inputs_.Files[file];
    return f.Shown.empty() ? Slashed(f.BookPath) : f.Shown;
}

} // namespace checking

// Counts findings after grouping: one missing page linked from 40 places adds 1, not 40.
size_t CheckReport::Count(Severity level) const
{
    return size_t(std::count_if(Findings.begin(), Findings.end(), [&](const Finding& f) { return f.Level == level; }));
}

CheckReport CheckBook(const CheckInputs& inputs, const CheckOptions& options)
{
    return checking::Checker(inputs, options).Run();
}

// No `default` in the switch, so compilers that warn about unhandled enum values can point out a
// new kind; "unknown" covers a value outside the enum.
const char* FindingKindName(FindingKind kind)
{
    switch (kind) {
    case FindingKind::SourceFolder: return "source-folder";
    case FindingKind::MissingFile: return "missing-file";
    case FindingKind::MissingTarget: return "missing-target";
    case FindingKind::NotIncluded: return "not-included";
    case FindingKind::MissingFragment: return "missing-fragment";
    case FindingKind::TocMissing: return "toc-missing";
    case FindingKind::TocNotIncluded: return "toc-not-included";
    case FindingKind::StartPage: return "start-page";
    case FindingKind::NameCollision: return "name-collision";
    case FindingKind::LocalLink: return "local-link";
    case FindingKind::Orphan: return "orphan";
    case FindingKind::NoTitle: return "no-title";
    case FindingKind::DuplicateTitle: return "duplicate-title";
    case FindingKind::AboutDefault: return "about-default";
    case FindingKind::CaseMismatch: return "case-mismatch";
    case FindingKind::External: return "external";
    }
    return "unknown";
}

const char* SeverityName(Severity level)
{
    switch (level) {
    case Severity::Error: return "error";
    case Severity::Warning: return "warning";
    case Severity::Notice: return "notice";
    case Severity::Info: return "info";
    }
    return "unknown";
}

} // namespace folivo
