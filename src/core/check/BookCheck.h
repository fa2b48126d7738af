#pragma once

#include "check/FindingText.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace folivo {

class ProjectFile;

// What a book check can find. Errors break a reader's click; warnings make a
// poorer book; notices work in the book but would not elsewhere.
enum class FindingKind {
    SourceFolder, // a project without a source folder, or whose folder is gone: nothing else is checked
    MissingFile, // an included file of a project that is missing, a link to nothing, or unreadable
    MissingTarget, // a reference to a file that is not in the folder (or not in the book)
    NotIncluded, // a reference to a file that is there but not included
    MissingFragment, // "#name" that no id or name of the target page defines
    TocMissing, // a TOC entry whose file is missing
    TocNotIncluded, // a TOC entry whose file is not included
    StartPage, // no start page, or one that is missing or not a page
    NameCollision, // two files that one book path names, or that share their first 255 bytes
    LocalLink, // file: or a local disk path: works on the author's machine only
    Orphan, // a page that no link, TOC entry or the start page reaches
    NoTitle, // a page with an empty or missing <title>
    DuplicateTitle, // a title that several pages share
    AboutDefault, // the About page still credits the program's vendor, not the book's author
    CaseMismatch, // a reference in another letter case than the file
    External, // a link with a scheme (listed only on request)
};

enum class Severity { Error, Warning, Notice, Info };

// A page that holds references of a grouped finding.
struct FindingPlace {
    std::string Page; // book path
    std::string PageName; // as the author knows it (see Finding::PageName)
    size_t Line = 0; // its first such reference
    size_t Count = 0; // such references on this page
};

// How many pages of a grouped finding it names; the others are counted.
constexpr size_t kFindingPlaces = 5;

struct Finding {
    FindingKind Kind {};
    Severity Level {};
    std::string Page; // book path of the page that holds the reference; empty for TOC and book-wide findings
    // The same page as its author knows it: its path below the source folder
    // as on disk ('/' between folders); a compiled book's entry name with '/'.
    std::string PageName;
    size_t Line = 0; // 1-based line of the reference in that page; 0 when none
    std::string Reference; // the reference exactly as written (or the TOC path, or the clashing disk paths)
    std::string Message; // one line for the author, naming what is wrong (in English)
    // The same words for a window that says them in the author's language:
    // SayMessage(Text) is Message.
    MessageText Text;
    // For a TOC finding: the entry's creation index in the TOC tree, so a view can select it.
    std::optional<size_t> TocEntry;
    // References that miss one target in one way (a missing page linked
    // from 1,451 places) are one finding: Count references on Pages pages,
    // the first kFindingPlaces of them (by path, then line) in Places; Page,
    // Line and Reference are the first reference's. One place for a finding
    // of one reference; none for a book-wide one.
    size_t Count = 1;
    size_t Pages = 0;
    std::vector<FindingPlace> Places;
};

struct CheckReport {
    std::vector<Finding> Findings; // grouped by kind (the order above), then by page and line
    size_t Pages = 0; // HTML pages parsed
    size_t Files = 0; // files in the book
    size_t References = 0; // references followed
    bool Stopped = false; // CheckOptions::Stop asked: nothing was found or kept
    size_t Count(Severity level) const;
};

struct CheckOptions {
    bool External = false; // list links with a scheme
    unsigned Threads = 0; // 0: one per hardware thread
    // Where the scans of a project's pages are kept between checks
    // (ScanCache::PathFor of its source folder); empty: every page is
    // parsed. What a compiled book's pages hold is never kept.
    std::string CachePath;
    // Asked before each file; true stops the check at once (CheckReport::Stopped).
    std::function<bool()> Stop;
};

// Everything a check reads, gathered on the project's own thread (cheap: no
// file is read), so that the check itself may run on any thread while the
// project goes on changing.
struct CheckInputs;
std::shared_ptr<const CheckInputs> GatherCheckInputs(const ProjectFile& project);
// The pages of a compiled book, decoded with the content key. Raises Error
// naming the file when it is no book.
std::shared_ptr<const CheckInputs> GatherBookCheckInputs(const std::string& bookPath, const std::string& contentKey);

// Runs the check. Never raises for what the pages hold (bad HTML, charsets,
// binary files): it reports what it can. Raises Error when no page of a
// compiled book decodes (the content key is not the book's).
CheckReport CheckBook(const CheckInputs& inputs, const CheckOptions& options);

// "missing-target", "not-included", … for reports and JSON.
const char* FindingKindName(FindingKind kind);
const char* SeverityName(Severity level);

} // namespace folivo
