#pragma once

#include "project/FileRules.h"
#include "project/ProjectDocument.h"
#include "project/Records.h"
#include "project/SourceTree.h"
#include "project/TocTree.h"

#include <string>
#include <vector>

namespace folivo {

// Told when the project's records or trees were replaced as a whole (New,
// Open, a folder chosen or refreshed, Auto TOC), so that views show them
// afresh. Changes inside a tree also reach the tree's own TreeObservers.
class ProjectObserver {
public:
    virtual ~ProjectObserver() = default;
    virtual void ProjectChanged() = 0;
};

// A folder scanned away from the project (on any thread), for
// ProjectFile::AdoptScan to take over on the project's own thread.
struct SourceScan {
    std::string Folder; // with its trailing separator
    std::string OutputFile; // the default book of that folder
    SourceTree Files;
    // Files that one book path would name, for the page to warn about.
    std::vector<BookPathCollision> Collisions;
};

// A project as the desktop program holds it between opening and saving: the
// records as its pages show them, the source tree and the table of contents.
// Without a window it gives the command line and the tests the program's own
// New, Open, folder choice, Refresh, Auto TOC and Save.
class ProjectFile {
public:
    // A new project (the records of NewProjectRecords: a fresh eBook ID and
    // build time), the source tree empty and the table of contents cleared
    // to its root. `bookText` titles the tree roots and names the default
    // output file ("eBook" unless translated).
    explicit ProjectFile(std::string bookText);
    ProjectFile(const ProjectFile&) = delete;
    ProjectFile& operator=(const ProjectFile&) = delete;

    // Reads a project file of either version into this (new) project. A
    // version 1.0 (XML) project is converted and its source tree rebuilt
    // from its folder, as the desktop program refreshes it. A compiled book
    // opens as the project it was built from (FromBook), so an author who
    // lost a project gets it back; a book is told from a project by
    // IsBookContainer. Raises IoError when the file cannot be read,
    // FormatError naming the file when it is no project, is a project (or
    // book) cut short or damaged, or was written in a newer format.
    // The project is left exactly as it was when this raises: the file is
    // read aside and taken over only when whole; the trees keep their
    // observers, which see one reset each.
    void Open(const std::string& path);
    // New: the records of a new project (fresh eBook ID and build time), the
    // source tree emptied, the table of contents cleared to its root.
    void Reset();

    // The folder "Browse" of the source page: the folder scanned afresh, the
    // default output file, a default start page.
    void ChooseSourceFolder(const std::string& folder);
    // "Refresh": the same for the folder already set.
    void Refresh();
    // "Auto TOC" (ticking "Enable Table Of Content" is the caller's choice).
    void AutoToc();

    // The folder choice in two halves, so a big folder is scanned off the
    // window's thread: Scan touches nothing of a project and may run
    // anywhere; AdoptScan takes the result over as ChooseSourceFolder would.
    static SourceScan Scan(const std::string& folder, const std::string& bookText);
    void AdoptScan(SourceScan&& scan);
    // Auto TOC in two halves: the source tree is copied here, the table is
    // built from the copy anywhere, and AdoptToc takes it over. Pages that
    // could not be read are named by the built table's UnreadablePages (and
    // after AutoToc by Toc.UnreadablePages).
    SourceTree SnapshotFiles() const;
    static TocTree BuildAutoToc(const SourceTree& files, const std::string& sourceFolder, const std::string& bookText);
    void AdoptToc(TocTree&& toc);

    void AddObserver(ProjectObserver* observer);
    void RemoveObserver(ProjectObserver* observer);
    // Tells the observers; for a caller that changed Records as a whole.
    void NotifyChanged();

    // The records and trees that saving and compiling write, as the pages
    // give them back: the start page from the source tree, MenuMark 1,
    // window values within the page's 0..1024, unused bytes zero.
    ProjectRecords Collect() const;
    // Writes the project file atomically.
    void Save(const std::string& path) const;

    // What the pages hold. Trees live in Files and Toc, not in Records.
    ProjectRecords Records;
    SourceTree Files;
    TocTree Toc;
    // The ticks given by pattern, in the order given (see FileRule).
    std::vector<FileRule> Rules;
    bool Converted = false; // opened from a version 1.0 file
    bool FromBook = false; // opened from a compiled book
    const std::string& BookText() const { return bookText_; }

private:
    void TakeScan(SourceScan&& scan);

    std::string bookText_;
    std::vector<ProjectObserver*> observers_;
};

// The records as showing them on the pages and reading them back gives them.
SourceInfo SourceInfoAsShown(const SourceInfo& record, const std::string& startPage);
ViewerOption ViewerOptionAsShown(const ViewerOption& record);
MenuOption MenuOptionAsShown(const MenuOption& record);
AboutInfo AboutInfoAsShown(const AboutInfo& record);

} // namespace folivo
