#include "check/BookCheck.h"

#include "check/CheckInputs.h"
#include "check/FindingGroups.h"
#include "check/LinkResolver.h"
#include "check/PageScan.h"
#include "check/ScanCache.h"
#include "codec/ContentCodec.h"
#include "io/Error.h"
#include "io/Paths.h"
#include "io/Stream.h"
#include "project/BookFile.h"
#include "project/SourceTree.h"
#include "project/HtmlLink.h"
#include "project/TocTree.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <optional>
#include <thread>
#include <tuple>
#include <unordered_set>

namespace folivo {

namespace {

// A book path longer than this is cut by the book's index, so two paths
// alike up to here name one entry.
constexpr size_t kEntryNameBytes = 255;

struct FragmentUse {
    size_t Target;
    std::string Fragment; // as written
    std::string Reference;
    size_t Line;
};

// What one file of the book gave.
struct FileResult {
    bool Parsed = false;
    std::vector<RawFinding> Findings;
    std::vector<size_t> Links; // pages it leads to
    std::vector<FragmentUse> Fragments;
    std::unordered_set<std::string> Anchors;
    bool HasTitle = false;
    std::string Title;
    size_t TitleLine = 0;
    size_t References = 0;
    // Why a project's file could not be read; empty when it was, or not tried.
    std::string ReadError;
    // The scan to keep for the next check, when it was parsed this time.
    std::optional<std::pair<ScanCache::Key, PageScan>> Fresh;
    std::optional<ScanCache::Key> Key;
};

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

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }
MessageText Of(std::string text) { return MessageText::Of(std::move(text)); }

// A book path for the author's eyes: '/' between folders, as the platform writes them.
std::string Slashed(std::string path)
{
    std::replace(path.begin(), path.end(), kBookSeparator, '/');
    return path;
}

bool IsStyleSheetPath(const std::string& path) { return LowerAscii(ExtractFileExt(path)) == ".css"; }

// Reads a file's bytes: a project's from disk, a book's decoded from its entry.
class FileReader {
public:
    explicit FileReader(const CheckInputs& inputs) : inputs_(inputs) {}

    std::string Read(const CheckFile& file)
    {
        if (!inputs_.FromBook) {
            const Bytes bytes = ReadFileBytes(file.DiskPath);
            return std::string(bytes.begin(), bytes.end());
        }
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

class Checker {
public:
    Checker(const CheckInputs& inputs, const CheckOptions& options)
        : inputs_(inputs), options_(options), resolver_(inputs), results_(inputs.Files.size())
    {
    }

    CheckReport Run()
    {
        CheckReport report;
        // Without its folder every file of a project would be missing: one
        // finding says why, and nothing else is looked at.
        if (auto gone = SourceFolderGone()) {
            report.Findings.push_back(std::move(*gone));
            return report;
        }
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

private:
    // A finding on a file of the book (none: a book-wide one).
    Finding MakeFinding(FindingKind kind, std::optional<size_t> file, size_t line, std::string reference,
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

    // A finding of one reference, grouped with the others of its kind and key.
    static RawFinding Grouped(Finding f, std::string key, MessageText head)
    {
        return RawFinding {std::move(f), std::move(key), std::move(head)};
    }
    void Add(Finding f) { findings_.push_back({std::move(f), {}, {}}); }

    std::optional<Finding> SourceFolderGone() const
    {
        const std::string& folder = inputs_.SourceFolder; // ends with the separator
        if (inputs_.FromBook || (!folder.empty() && DirectoryExists(folder)))
            return std::nullopt;
        if (folder.empty())
            return MakeFinding(FindingKind::SourceFolder, std::nullopt, 0, "", {"the project has no source folder"});
        const std::string path = folder.substr(0, folder.size() - 1);
        return MakeFinding(FindingKind::SourceFolder, std::nullopt, 0, path,
                           {"the source folder \"%1\" does not exist", {Of(path)}});
    }

    bool StopAsked() const { return stopped_.load(std::memory_order_relaxed); }

    void ScanFiles()
    {
        std::vector<size_t> work;
        for (size_t i = 0; i < inputs_.Files.size(); ++i) {
            const CheckFile& file = inputs_.Files[i];
            if (file.Included && (IsPagePath(file.BookPath) || IsStyleSheetPath(file.BookPath)))
                work.push_back(i);
        }
        unsigned threads = options_.Threads ? options_.Threads : std::max(1u, std::thread::hardware_concurrency());
        threads = unsigned(std::min<size_t>(threads, std::max<size_t>(1, work.size())));
        std::atomic<size_t> next {0};
        auto worker = [&] {
            FileReader reader(inputs_);
            for (size_t n; !StopAsked() && (n = next.fetch_add(1)) < work.size();) {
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
        worker();
        for (std::thread& t : pool)
            t.join();
    }

    // One file, read, parsed (or its scan taken from an earlier check) and
    // let go: only what the graph needs stays.
    void ScanFile(FileReader& reader, size_t index)
    {
        FileResult& result = results_[index];
        const CheckFile& file = inputs_.Files[index];
        try {
            std::string bytes = reader.Read(file);
            const bool page = IsPagePath(file.BookPath);
            PageScan fresh;
            const PageScan* scan = nullptr;
            if (cache_) {
                result.Key = ScanCache::KeyOf(bytes, page);
                scan = cache_->Find(*result.Key);
            }
            if (!scan) {
                if (page) {
                    const std::string text = PageTextAsUtf8(bytes);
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
            for (const RawReference& ref : scan->References)
                Follow(index, scan->Base, ref, result);
            if (cache_ && scan == &fresh)
                result.Fresh.emplace(*result.Key, std::move(fresh));
        } catch (const std::exception& e) {
            // What it would have linked to stays unknown; a project's file
            // that cannot be read is reported as missing-file.
            result.Parsed = false;
            result.ReadError = e.what();
        }
    }

    // The next check finds every file scanned now, and nothing else: a
    // file that changed or left the project takes its old scan with it.
    void SaveScans()
    {
        ScanCache next;
        bool changed = false;
        for (FileResult& result : results_) {
            if (result.Fresh) {
                next.Put(result.Fresh->first, std::move(result.Fresh->second));
                changed = true;
            } else if (result.Key) {
                if (const PageScan* kept = cache_->Find(*result.Key))
                    next.Put(*result.Key, *kept);
            }
            result.Fresh.reset();
        }
        if (changed || next.Size() != cache_->Size())
            next.Save(options_.CachePath);
        cache_.reset();
    }

    void Follow(size_t from, const std::string& base, const RawReference& ref, FileResult& result)
    {
        const Resolution r = resolver_.Resolve(from, base, ref.Text);
        const MessageText what = ReferenceText(ref.Role, ref.Text);
        // `head` says it of the target alone, for when references are grouped.
        const auto add = [&](FindingKind kind, std::string key, MessageText message, MessageText head) {
            result.Findings.push_back(Grouped(MakeFinding(kind, from, ref.Line, ref.Text, std::move(message)),
                                              std::move(key), std::move(head)));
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
            add(FindingKind::MissingTarget, r.Target, {"%1: \"%2\" is not in the book", {what, Of(r.Shown)}},
                {"\"%1\" is not in the book", {Of(r.Shown)}});
            return;
        }
        case O::NotIncluded: {
            ++result.References;
            add(FindingKind::NotIncluded, r.Target,
                {"%1: \"%2\" is in the folder but not included", {what, Of(r.Shown)}},
                {"\"%1\" is in the folder but not included", {Of(r.Shown)}});
            return;
        }
        case O::Found: break;
        }
        ++result.References;
        if (r.CaseDiffers) {
            const MessageText text("%1 is written in another letter case than the file \"%2\" (a case-sensitive web "
                                   "server would not find it)",
                                   {what, Of(Shown(r.File))});
            add(FindingKind::CaseMismatch, ref.Text + "\n" + r.Target, text, text);
        }
        if (IsPagePath(inputs_.Files[r.File].BookPath)) {
            if (r.File != from)
                result.Links.push_back(r.File);
            if (r.HasFragment && !r.Fragment.empty())
                result.Fragments.push_back({r.File, r.Fragment, ref.Text, ref.Line});
        }
    }

    // A project's included files that the compile could not take: it fails
    // on each by name. A file read for the scan needs no second look; a
    // compiled book's entries are checked by decoding, not here.
    void CheckMissingFiles()
    {
        if (inputs_.FromBook)
            return CheckUndecodedEntries();
        for (size_t i = 0; i < inputs_.Files.size(); ++i) {
            const CheckFile& file = inputs_.Files[i];
            if (!file.Included || results_[i].Parsed)
                continue;
            const FileProblem trouble = SourceFileProblemText(file.DiskPath);
            MessageText problem(trouble.Key);
            for (const std::string& arg : trouble.Args)
                problem.Args.push_back(Of(arg));
            if (trouble.Key.empty() && !results_[i].ReadError.empty())
                problem = MessageText("cannot be read (%1)", {Of(results_[i].ReadError)});
            // Named as the folder holds it (the reference column has the full path).
            if (!problem.Key.empty())
                Add(MakeFinding(
                    FindingKind::MissingFile, i, 0, file.DiskPath,
                    {"\"%1\" %2: the book cannot be built without it", {Of(Shown(i)), std::move(problem)}}));
        }
    }

    // A book's entry that does not decode is said by name; when none of
    // them does, the key is wrong and nothing was checked.
    void CheckUndecodedEntries()
    {
        size_t tried = 0;
        std::vector<size_t> failed;
        for (size_t i = 0; i < inputs_.Files.size(); ++i) {
            if (!results_[i].ReadError.empty())
                failed.push_back(i);
            tried += results_[i].Parsed || !results_[i].ReadError.empty() ? 1 : 0;
        }
        if (!failed.empty() && failed.size() == tried)
            throw Error(Quoted(inputs_.BookFile) + ": no page of the book decodes with this content key");
        for (size_t i : failed)
            Add(MakeFinding(FindingKind::MissingFile, i, 0, inputs_.Files[i].BookPath,
                            {"\"%1\" cannot be decoded (%2)", {Of(Shown(i)), Of(results_[i].ReadError)}}));
    }

    void CheckFragments()
    {
        for (size_t i = 0; i < results_.size(); ++i)
            for (const FragmentUse& use : results_[i].Fragments) {
                const FileResult& target = results_[use.Target];
                if (!target.Parsed || HasPlace(target.Anchors, use.Fragment))
                    continue;
                const MessageText problem("no id or name \"%1\" on \"%2\"", {Of(use.Fragment), Of(Shown(use.Target))});
                findings_.push_back(
                    Grouped(MakeFinding(FindingKind::MissingFragment, i, use.Line, use.Reference, problem),
                            inputs_.Files[use.Target].BookPath + "#" + PercentDecoded(use.Fragment), problem));
            }
    }

    void CheckToc()
    {
        for (const CheckTocEntry& entry : inputs_.Toc) {
            // An entry may open a place on its page ("page.html#part").
            const TocTarget target = SplitTocPath(
                entry.Path, [this](std::string_view path) { return resolver_.Find(std::string(path)) >= 0; });
            const long file = resolver_.Find(target.File);
            const MessageText title = Of(entry.Title);
            Finding f;
            if (file < 0)
                f = MakeFinding(FindingKind::TocMissing, std::nullopt, 0, entry.Path,
                                {"contents entry \"%1\": \"%2\" is not in the book", {title, Of(Slashed(entry.Path))}});
            else if (!inputs_.Files[size_t(file)].Included)
                f = MakeFinding(FindingKind::TocNotIncluded, std::nullopt, 0, entry.Path,
                                {"contents entry \"%1\": \"%2\" is in the folder but not included",
                                 {title, Of(Shown(size_t(file)))}});
            else if (results_[size_t(file)].Parsed && IsPagePath(inputs_.Files[size_t(file)].BookPath) &&
                     !HasPlace(results_[size_t(file)].Anchors, target.Fragment))
                f = MakeFinding(FindingKind::MissingFragment, std::nullopt, 0, entry.Path,
                                {"contents entry \"%1\": no id or name \"%2\" on \"%3\"",
                                 {title, Of(target.Fragment), Of(Shown(size_t(file)))}});
            else
                continue;
            f.TocEntry = entry.Index;
            Add(std::move(f));
        }
    }

    void CheckStartPage()
    {
        const std::string& start = inputs_.StartPage;
        if (start.empty()) {
            Add(MakeFinding(FindingKind::StartPage, std::nullopt, 0, "", {"the book has no start page"}));
            return;
        }
        const long file = resolver_.Find(start);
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

    void CheckOrphans()
    {
        std::vector<bool> reached(inputs_.Files.size(), false);
        std::vector<size_t> pending;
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

    void CheckTitles()
    {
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
                const size_t other = pages[i == pages.front() ? 1 : 0];
                MessageText text =
                    pages.size() > 2
                        ? MessageText("the title \"%1\" is shared with \"%2\" and %3 other pages",
                                      {Of(title), Of(Shown(other)), MessageText::Of(pages.size() - 2)})
                        : MessageText("the title \"%1\" is shared with \"%2\"", {Of(title), Of(Shown(other))});
                Add(MakeFinding(FindingKind::DuplicateTitle, i, results_[i].TitleLine, title, std::move(text)));
            }
        }
    }

    std::string Shown(size_t file) const
    {
        const CheckFile& f = inputs_.Files[file];
        return f.Shown.empty() ? Slashed(f.BookPath) : f.Shown;
    }

    void CheckCollisions()
    {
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
            for (size_t k = 1; k < files.size(); ++k) {
                const CheckFile& a = inputs_.Files[files[0]];
                const CheckFile& b = inputs_.Files[files[k]];
                std::vector<MessageText> both {Of(Shown(files[0])), Of(Shown(files[k]))};
                MessageText message;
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

    // A book built without a look at its About page names the program's
    // vendor as its author, site and mail.
    void CheckAbout()
    {
        if (inputs_.VendorAboutFields.empty())
            return;
        // The fields by the names the About page gives them.
        std::string fields;
        MessageText named;
        for (const std::string& field : inputs_.VendorAboutFields) {
            fields += (fields.empty() ? "" : ", ") + field;
            named =
                named.Key.empty() ? MessageText(field) : MessageText("%1, %2", {std::move(named), MessageText(field)});
        }
        Add(MakeFinding(FindingKind::AboutDefault, std::nullopt, 0, fields,
                        {"the About page still credits the program's vendor (%1): fill in your own details, or keep "
                         "yours with \"Use as my defaults\"",
                         {std::move(named)}}));
    }

    const CheckInputs& inputs_;
    const CheckOptions& options_;
    std::optional<ScanCache> cache_;
    LinkResolver resolver_;
    std::vector<FileResult> results_;
    std::vector<RawFinding> findings_;
    std::atomic<bool> stopped_ {false};
};

} // namespace

size_t CheckReport::Count(Severity level) const
{
    return size_t(std::count_if(Findings.begin(), Findings.end(), [&](const Finding& f) { return f.Level == level; }));
}

CheckReport CheckBook(const CheckInputs& inputs, const CheckOptions& options) { return Checker(inputs, options).Run(); }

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
