#pragma once

#include "io/Stream.h"
#include "project/Records.h"

#include <string>

namespace folivo {

// Everything a project file holds: the five records and the two serialised
// trees (empty when the tree has no node).
struct ProjectRecords {
    SourceInfo Source;
    AboutInfo About;
    MenuOption Menu;
    ViewerOption Viewer;
    Global GlobalInfo = Global::Current();
    Bytes SourceTree;
    Bytes TocTree;
    // FileRulesText of the project's rules; empty for none.
    std::string FileRules;
};

// The records of a new project: SourceInfo empty but for compression code 2
// ("Default(Recommended)"); ViewerOption 800 x 600 with DefaultSize,
// DefaultPos, DefaultTitle, DefaultIcon, NoSplash and NoNetwork set; AboutInfo with the
// kept About defaults (the author's own, else the publisher's texts), a fresh
// eBook ID and the build time now; MenuOption zero.
ProjectRecords NewProjectRecords();

// Starts a fresh container at the end of the stream and adds, in this order,
// SourceInfo, SourceTree (when not empty), TOCTree (when not empty),
// AboutInfo, MenuOption, ViewerOption and Global, raw and without extra
// data, then the FileRules entry when there are rules, then writes the index.
void WriteProjectData(Stream& target, const ProjectRecords& project);
Bytes ProjectFileBytes(const ProjectRecords& project);

// Writes a project file atomically.
void SaveProjectFile(const std::string& path, const ProjectRecords& project);

} // namespace folivo
