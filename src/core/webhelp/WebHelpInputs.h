#pragma once

#include "project/Records.h"

#include <string>
#include <vector>

namespace folivo {
class ProjectFile;
}

namespace folivo::webhelp {

// One included file of the book, as the web help copies it.
struct WebHelpFile {
    std::string Name; // below the source folder, '/' between folders, the file's own letter case
    std::string DiskPath; // where it is read from
    bool Search = false; // the search covers it
};

// One entry of the contents; an entry with no file only groups others.
struct WebHelpTocEntry {
    std::string Title;
    std::string File; // a WebHelpFile's Name; empty when none
    std::string Fragment; // the place on the page, without '#'
    std::vector<WebHelpTocEntry> Children;
};

// Everything the web help is made of, read from a project at one moment.
struct WebHelpInputs {
    std::vector<WebHelpFile> Files; // the included files, in the source tree's order
    std::vector<WebHelpTocEntry> Toc; // the top-level entries
    std::string StartPage; // a WebHelpFile's Name; empty when the book has no page
    std::string Title; // the author's window title; empty for the default one
    AboutInfo About;
    // Contents entries that name a file the book leaves out: kept, without
    // a link, and said to the author.
    std::vector<std::string> Notes;
};

// The start page is the one ticked, else the first included page, as a
// compile takes it.
WebHelpInputs GatherWebHelpInputs(const ProjectFile& project);

} // namespace folivo::webhelp
