#pragma once

#include "io/Stream.h"
#include "project/Records.h"

#include <string>
#include <vector>

namespace folivo {

class TResFileAccess;

// One project as read back from a project file or from the container at the
// end of a compiled book.
class TeBookSet2 {
public:
    AboutInfo About;
    SourceInfo Source;
    Global GlobalInfo;
    ViewerOption Viewer;
    MenuOption Menu;
    MemoryStream TocTree;
    MemoryStream SourceTree;
    MemoryStream Language;
    MemoryStream FileRules; // empty when the file has no rules

    // Reads the container at the end of the stream. Record entries are
    // copied into their records (a short entry zero-extended, a long one cut);
    // the tree and language streams are replaced, or emptied when absent.
    void LoadFromStream(Stream& stream);
    // The same from a container whose index `access` has read already (a
    // book's index of ten thousand entries is not read twice);
    // `containerFound` is what that read answered (a nonzero length).
    void LoadFromAccess(TResFileAccess& access, bool containerFound);
    // Opens an existing file read-only and loads it; a missing file changes nothing.
    void LoadFromFile(const std::string& path);

    // What the last load found, for callers that must tell a damaged or
    // foreign file from a project.
    bool ContainerFound = false;
    std::vector<std::string> MissingRecords; // record entries that were absent
    std::vector<std::string> MisSizedRecords; // record entries of the wrong size
};

} // namespace folivo
