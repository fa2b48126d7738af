#pragma once

#include "project/ProjectDocument.h"
#include "project/Records.h"
#include "project/SourceTree.h"
#include "project/TocTree.h"

#include <string>

namespace folivo {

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
    // from its folder, as the desktop program refreshes it. Raises IoError
    // when the file cannot be read, FormatError naming the file when it is
    // no project (another kind of file, a compiled book) or is damaged.
    void Open(const std::string& path);

    // The folder "Browse" of the source page: the folder scanned afresh, the
    // default output file, a default start page.
    void ChooseSourceFolder(const std::string& folder);
    // "Refresh": the same for the folder already set.
    void Refresh();
    // "Auto TOC" (ticking "Enable Table Of Content" is the caller's choice).
    void AutoToc();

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
    bool Converted = false; // opened from a version 1.0 file
    const std::string& BookText() const { return bookText_; }

private:
    std::string bookText_;
};

// The records as showing them on the pages and reading them back gives them.
SourceInfo SourceInfoAsShown(const SourceInfo& record, const std::string& startPage);
ViewerOption ViewerOptionAsShown(const ViewerOption& record);
MenuOption MenuOptionAsShown(const MenuOption& record);
AboutInfo AboutInfoAsShown(const AboutInfo& record);

} // namespace folivo
