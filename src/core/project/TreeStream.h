#pragma once

#include "io/Stream.h"
#include "project/Tree.h"

#include <string>
#include <vector>

namespace folivo {

// The byte format of a serialised tree: the "SourceTree" and "TOCTree"
// entries of a project file and of a compiled book. The reader program reads
// it too. All integers are little-endian.
//
//   offset  size  field
//   0       4     signature "FVTR" (46 56 54 52)
//   4       2     format version, 1
//   6       2     column count C, 1..kMaxTreeColumns
//   8       4     node count N, at least 1
//   12      ...   N nodes, in creation order (but that a node moved below
//                 one made after it is written right after that node):
//                   4  parent: 0 for a top-level node, otherwise 1 + the
//                      creation index of the parent, which must come earlier
//                   4  position among the parent's children in display order
//                   C values, in column order, each a tag byte:
//                      0 unset, 1 false, 2 true,
//                      3 text, followed by a 4-byte length and that many bytes
//                        (UTF-8, no terminator)
//
// Nothing follows the last node. The positions of the children of one
// parent (and of the top-level nodes) are exactly 0..k-1, each once.
// A tree without nodes is not written at all (an empty byte string), so a
// project leaves out its entry. Equal trees give equal bytes; reading gives
// the same tree, with the creation order being the order of the nodes read.

inline constexpr uint8_t kTreeSignature[4] = {'F', 'V', 'T', 'R'};
inline constexpr uint16_t kTreeFormatVersion = 1;
inline constexpr size_t kTreeHeaderSize = 12;
inline constexpr size_t kMaxTreeColumns = 64;

// Empty bytes for a tree without nodes.
Bytes SerializeTree(const Tree& tree);
// Raises FormatError, naming the fault, for anything that is not a whole,
// valid tree (empty bytes included).
Tree DeserializeTree(ByteView bytes);
// The same, also refusing a tree with another number of columns.
Tree DeserializeTree(ByteView bytes, size_t columnCount);

// The table of contents as the reader program needs it: entries in display
// order (depth first), each with its level and the index of its parent.
// Unset texts read as empty.
struct TocEntry {
    std::string Title;
    std::string ResPath;
    int Parent = -1; // index into the list; -1 for a top-level entry
    size_t Level = 0; // 0 for a top-level entry
    size_t Row = 0; // position among the parent's entries
    size_t ChildCount = 0;
};

// Reads a serialised table of contents (two columns: title and path);
// FormatError for damaged bytes or another number of columns.
std::vector<TocEntry> ReadTocEntries(ByteView bytes);

} // namespace folivo
