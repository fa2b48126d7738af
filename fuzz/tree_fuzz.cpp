// Serialised trees over arbitrary bytes. Every outcome is a tree or a
// FormatError. The format has one encoding per tree, so a tree that reads
// must write back to the very same bytes. Trees of the table of contents and
// of the source page then go through the editing rules, which must cope with
// whatever shape a damaged project gives them.
#include "io/Error.h"
#include "project/SourceTree.h"
#include "project/TocTree.h"
#include "project/TreeStream.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace folivo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const ByteView input(data, size);
    size_t columns = 0;
    try {
        const Tree tree = DeserializeTree(input);
        if (SerializeTree(tree) != Bytes(input.begin(), input.end()))
            std::abort();
        columns = tree.ColumnCount();
    } catch (const FormatError&) {
        return 0;
    }

    if (columns == TocColumn::Count) {
        if (ReadTocEntries(input).size() == 0)
            std::abort();
        TocTree toc;
        toc.Load(input);
        // Each button on a node picked by the creation index, walking backwards
        // so that deletions leave the indexes still to come in place.
        for (size_t i = toc.Nodes().Count(); i-- > 0;) {
            TreeNode* n = toc.Nodes().NodeAt(i);
            switch (i % 6) {
            case 0: toc.Up(n); break;
            case 1: toc.Down(n); break;
            case 2: toc.Top(n); break;
            case 3: toc.Bottom(n); break;
            case 4: toc.Insert(n, "x"); break;
            default: toc.Delete(n); break;
            }
        }
        TocTree again;
        again.Load(toc.Serialize());
    } else if (columns == SourceColumn::Count) {
        SourceTree source;
        source.Load(input);
        source.EnsureStartPage();
        for (size_t i = 0; i < source.Nodes().Count(); ++i) {
            TreeNode* n = source.Nodes().NodeAt(i);
            source.ClickInclude(n);
            source.ClickSearch(n);
            source.ClickStart(n);
        }
        source.GetStartPage("/");
        source.GetIncludeList();
        source.GetSearchList();
    }
    return 0;
}
