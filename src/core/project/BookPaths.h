#pragma once

#include "project/ProjectDocument.h"
#include "project/Records.h"
#include "project/SourceTree.h"

#include <string>

namespace folivo {

// A compiled book carries the project it was built from, so that it opens
// as that project again; but it must not carry the machine it was built on:
// the same project built from two checkouts in different folders gives the
// same book, byte for byte. So the book records every disk path it holds
// relative to one folder, the anchor:
//
//  - the anchor is the project file's folder (the JSON form's or the
//    .ebp's), or the book's own folder when the project has no file yet or
//    is the book itself;
//  - the source folder, the icon, the splash and every path of the file
//    tree are written relative to it ("./docs/", "./docs/index.html",
//    "../art/book.ico"); a path whose relative form would not fit its
//    record field stays as it was;
//  - the book path is written relative to it when the book lies below it
//    ("./out/Book"), else as its file name alone ("Book"): that is all the
//    book needs to find the anchor again from wherever it lies, and a book
//    written outside the project's folder carries no folder of it at all.
//
// Opened as a project, a book goes back up from its own folder one level for
// each folder of the recorded book path and resolves the paths from there,
// and names itself as the book. A book built before paths were recorded this
// way holds absolute paths, which are left as they are.
ProjectRecords RecordsForBook(ProjectRecords records, const std::string& bookPath, const std::string& projectPath);

// The other way, for records read from the book at `bookPath`.
void ResolveBookPaths(SourceInfo& source, ViewerOption& viewer, SourceTree& files, const std::string& bookPath);

} // namespace folivo
