#pragma once

// The book check's worker, shared by its two halves: BookCheck.cpp reads and
// scans the files and follows each reference; BookWideChecks.cpp looks at
// the book as a whole once they are scanned (the contents, the start page,
// orphans, titles, names). Not for use outside the check room.

#include "check/BookCheck.h"
#include "check/CheckInputs.h"
#include "check/FindingGroups.h"
#include "check/LinkResolver.h"
#include "check/PageScan.h"
#include "check/ScanCache.h"
#include "io/Paths.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace folivo::checking {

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

inline MessageText Of(std::string text) { return MessageText::Of(std::move(text)); }

// A book path for the author's eyes: '/' between folders, as the platform writes them.
inline std::string Slashed(std::string path)
{
    std::replace(path.begin(), path.end(), kBookSeparator, '/');
    return path;
}

class FileReader;

class Checker {
public:
    Checker(const CheckInputs& inputs, const CheckOptions& options)
        : inputs_(inputs), options_(options), resolver_(inputs), results_(inputs.Files.size())
    {
    }

    CheckReport Run();

private:
    // A finding on a file of the book (none: a book-wide one).
    Finding MakeFinding(FindingKind kind, std::optional<size_t> file, size_t line, std::string reference,
                        MessageText text) const;
    // A finding of one reference, grouped with the others of its kind and key.
    static RawFinding Grouped(Finding f, std::string key, MessageText head);
    void Add(Finding f) { findings_.push_back({std::move(f), {}, {}}); }
    std::optional<Finding> SourceFolderGone() const;
    bool StopAsked() const { return stopped_.load(std::memory_order_relaxed); }
    std::string Shown(size_t file) const;

    void ScanFiles();
    // One file, read, parsed (or its scan taken from an earlier check) and
    // let go: only what the graph needs stays.
    void ScanFile(FileReader& reader, size_t index);
    // The next check finds every file scanned now, and nothing else: a
    // file that changed or left the project takes its old scan with it.
    void SaveScans();
    void Follow(size_t from, const std::string& base, const RawReference& ref, FileResult& result);

    // A project's included files that the compile could not take: it fails
    // on each by name. A file read for the scan needs no second look; a
    // compiled book's entries are checked by decoding, not here.
    void CheckMissingFiles();
    // A book's entry that does not decode is said by name; when none of
    // them does, the key is wrong and nothing was checked.
    void CheckUndecodedEntries();
    void CheckFragments();
    void CheckToc();
    void CheckStartPage();
    void CheckOrphans();
    void CheckTitles();
    void CheckCollisions();
    // A book built without a look at its About page names the program's
    // vendor as its author, site and mail.
    void CheckAbout();

    const CheckInputs& inputs_;
    const CheckOptions& options_;
    std::optional<ScanCache> cache_;
    LinkResolver resolver_;
    std::vector<FileResult> results_;
    std::vector<RawFinding> findings_;
    std::atomic<bool> stopped_ {false};
};

} // namespace folivo::checking
