#pragma once

#include "check/BookCheck.h"
#include "check/CheckInputs.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace folivo {

class ProjectFile;

struct EpubTocEntry {
    std::string Title;
    std::string Path; // as the TOC stores it, fragment included; empty for a heading
    std::vector<EpubTocEntry> Children;
};

// Everything an EPUB is made of, gathered from a project on its own thread
// (no page is read), so that the publish may run on any thread.
struct EpubInputs {
    std::shared_ptr<const CheckInputs> Book; // the files, the start page, the check's TOC
    std::string TocTitle; // the TOC's root entry
    std::vector<EpubTocEntry> Toc; // below the root; empty when the TOC is off
    std::string Title; // the window title when the author set one
    std::string Creator, Publisher, Rights; // the About page's author, web site, copyright
    std::string BookId; // the eBook ID, "{…}"
    double BuildTime = 0;
};
EpubInputs GatherEpubInputs(const ProjectFile& project);

// Where an EPUB goes unless the author says otherwise: beside the book
// program, named like it ("Manual.exe" gives "Manual.epub"); empty when the
// project names no book file.
std::string EpubPathBesideBook(const std::string& book);

struct EpubOptions {
    bool Force = false; // go on past the check's errors; links to what is not in the book become text
    unsigned Threads = 0; // 0: one per hardware thread
    std::string CachePath; // the check's kept scans (ScanCache::PathFor); empty: none
};

enum class EpubResult { Done, CheckFailed, Stopped };

struct EpubOutcome {
    EpubResult Result = EpubResult::Done;
    CheckReport Report; // the check run before
    std::vector<std::string> Notes; // what the EPUB holds otherwise than the book would
    size_t Files = 0; // the book's files in the EPUB
};

// (files done, files in all); false stops the publish, nothing written.
using EpubProgress = std::function<bool(size_t, size_t)>;

// Runs the book check and, unless it finds errors (or Force is set),
// writes the EPUB to `output`: in a temporary file beside it that replaces
// it only at the end. Raises Error for a file that cannot be read or written.
EpubOutcome PublishEpub(const EpubInputs& inputs, const std::string& output, const EpubOptions& options,
                        const EpubProgress& progress);

} // namespace folivo
