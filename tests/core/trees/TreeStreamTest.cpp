/*
 * Pins down the byte form of a tree: exact bytes for known trees, round trips through
 * SerializeTree and DeserializeTree, and the reason given when damaged bytes are refused. Small
 * helpers put streams together by hand, so that a test can state counts, parents and positions
 * that do not fit together. A parent comes before its children in the stream, and each node
 * carries its parent, its place among its siblings and one tagged value per column. ReadTocEntries
 * turns the same bytes into a flat list in display order.
 */
#include "project/TreeStream.h"

#include "io/Endian.h"
#include "io/Error.h"

#include "TreeShape.h"

#include <gtest/gtest.h>

using namespace folivo;
using folivo::test::CreationOrder;
using folivo::test::Shape;

namespace {

// r("eBook", unset) with the children b and a, where a was made first.
Tree SmallToc()
{
    Tree tree(2);
    TreeNode* root = tree.Append(nullptr, {"eBook"});
    tree.Append(root, {"a", "a.htm"});
    // Row 0 puts b in front of a although it is made later, so creation order (eBook, a, b) and
    // display order (eBook, b, a) differ and a mix-up shows in the bytes.
    tree.Insert(root, 0, {"b", ""});
    return tree;
}

// Gives the text of the FormatError, or a phrase that holds none of the reasons looked for below,
// so that bytes accepted by mistake fail the search too.
std::string Message(ByteView bytes)
{
    try {
        DeserializeTree(bytes);
    } catch (const FormatError& e) {
        return e.what();
    }
    return "(no error)";
}

// Nothing is checked here: the count may disagree with the nodes appended later, which several
// damage cases need. Numbers are little-endian.
Bytes Header(uint16_t version, uint16_t columns, uint32_t count)
{
    Bytes b {'F', 'V', 'T', 'R', 0, 0, 0, 0, 0, 0, 0, 0};
    le::PutU16(&b[4], version);
    le::PutU16(&b[6], columns);
    le::PutU32(&b[8], count);
    return b;
}

void Append32(Bytes& b, uint32_t v)
{
    b.resize(b.size() + 4);
    le::PutU32(&b[b.size() - 4], v);
}

// One node of one column, the value unset.
void AppendNode(Bytes& b, uint32_t parent, uint32_t position)
{
    // The parent is stored as its index in the stream plus one, since 0 means top level: 1 names
    // node 0, 2 names node 1.
    Append32(b, parent);
    Append32(b, position);
    b.push_back(0);
}

} // namespace

TEST(TreeStream, KnownBytes)
{
    const Bytes b = SerializeTree(SmallToc());
    const Bytes expected = {
        'F', 'V', 'T', 'R', 1, 0,   2,   0,   3,   0,   0, 0, // signature, version 1, 2 columns, 3 nodes
        0,   0,   0,   0,   0, 0,   0,   0, // node 0: top level, position 0
        3,   5,   0,   0,   0, 'e', 'B', 'o', 'o', 'k', 0, //   "eBook", unset
        1,   0,   0,   0,   1, 0,   0,   0, // node 1 (a): parent node 0, position 1
        3,   1,   0,   0,   0, 'a', 3,   5,   0,   0,   0, 'a',
        '.', 'h', 't', 'm', 1, 0,   0,   0,   0,   0,   0, 0, // node 2 (b): parent node 0, position 0
        3,   1,   0,   0,   0, 'b', 3,   0,   0,   0,   0, //   "b", "" (empty text, not unset)
    };
    EXPECT_EQ(b, expected);

    // A one-column node without text takes 9 bytes: parent 4, position 4, tag 1. Node 0 starts at
    // 12 with its tag at 20, node 1 at 21 with its tag at 29.
    Tree bools(1);
    bools.Append(nullptr, {true});
    bools.Append(nullptr, {false});
    const Bytes tags = SerializeTree(bools);
    ASSERT_EQ(tags.size(), 12u + 2 * 9);
    EXPECT_EQ(tags[12 + 8], 2) << "true";
    EXPECT_EQ(tags[21 + 8], 1) << "false";
    EXPECT_EQ(le::GetU32(&tags[21 + 4]), 1u) << "second top-level position";
}

TEST(TreeStream, RoundTripKeepsShapeValuesAndCreationOrder)
{
    Tree tree(3);
    TreeNode* root = tree.Append(nullptr, {"root", true, TreeValue()});
    TreeNode* x = tree.Append(root, {"x", false, ""});
    // The length is given because the text has a zero byte inside: three UTF-8 bytes, the zero and
    // z make 5. Without it the string would end before the zero.
    TreeNode* y = tree.Append(root, {"y", TreeValue(), std::string("\xe4\xb8\xad\0z", 5)});
    tree.Append(x, {"x1"});
    tree.Append(y, {"y1", true});
    tree.Move(y, root, 0);
    tree.Move(tree.NodeAt(3), y, 0); // x1 under y, before y1
    tree.Append(nullptr, {"second top"});
    tree.Insert(nullptr, 0, {"first top"});

    const Bytes bytes = SerializeTree(tree);
    const Tree back = DeserializeTree(bytes);
    EXPECT_EQ(back.ColumnCount(), 3u);
    EXPECT_EQ(Shape(back), Shape(tree));
    EXPECT_EQ(Shape(back), "first top root(y(x1,y1),x) second top");
    EXPECT_EQ(CreationOrder(back), CreationOrder(tree));
    for (size_t c = 0; c < 3; ++c)
        EXPECT_EQ(Shape(back, c), Shape(tree, c)) << "column " << c;
    EXPECT_EQ(SerializeTree(back), bytes) << "equal trees, equal bytes";
}

TEST(TreeStream, EqualTreesGiveEqualBytes)
{
    // The same tree reached in two ways: with a node added and removed
    // on the way, and directly.
    Tree detour(2);
    TreeNode* r = detour.Append(nullptr, {"eBook"});
    TreeNode* gone = detour.Append(r, {"gone"});
    detour.Append(r, {"a", "a.htm"});
    detour.Append(gone, {"child of gone"});
    // Takes its child along, so a drops from creation index 2 to 1 and b is then made as 2, the
    // same numbers as in SmallToc.
    detour.Remove(gone);
    detour.Insert(r, 0, {"b", ""});

    EXPECT_EQ(SerializeTree(detour), SerializeTree(SmallToc()));
    EXPECT_TRUE(SerializeTree(Tree(2)).empty()) << "no node, no bytes";
}

TEST(TreeStream, AnEntryMovedBelowALaterOneIsWrittenAfterIt)
{
    // Dragged onto an entry made after it: stored as read back, not damaged.
    Tree toc(2);
    TreeNode* root = toc.Append(nullptr, {"eBook"});
    TreeNode* a = toc.Append(root, {"A"});
    TreeNode* b = toc.Append(root, {"B"});
    TreeNode* c = toc.Append(b, {"C"});
    // A has creation index 1, its new parent C has 3. The reader refuses a parent that comes
    // later, so A must follow C in the stream; the creation order changes on the way and is not
    // compared.
    ASSERT_TRUE(toc.Move(a, c, 0));
    const Bytes bytes = SerializeTree(toc);
    const Tree back = DeserializeTree(bytes, 2);
    EXPECT_EQ(Shape(back), "eBook(B(C(A)))");
    EXPECT_EQ(SerializeTree(back), bytes);
}

TEST(TreeStream, DamagedBytesAreRefusedWithAReason)
{
    const Bytes good = SerializeTree(SmallToc());
    auto with = [&](size_t at, uint8_t byte) {
        Bytes b = good;
        b[at] = byte;
        return b;
    };
    Bytes trailing = good;
    trailing.push_back(0);
    // Claims over four billion nodes with 9 bytes behind the header. The reason expected is about
    // the count itself, not about a read past the end.
    Bytes lying = Header(1, 1, 0xFFFFFFFFu);
    AppendNode(lying, 0, 0);
    // Node 1 with parent number 2 names itself; in laterParent below, node 0 with the same number
    // names node 1.
    Bytes selfParent = Header(1, 1, 2);
    AppendNode(selfParent, 0, 0);
    AppendNode(selfParent, 2, 0);
    Bytes laterParent = Header(1, 1, 2);
    AppendNode(laterParent, 2, 0);
    AppendNode(laterParent, 0, 0);
    Bytes gap = Header(1, 1, 2);
    AppendNode(gap, 0, 0);
    AppendNode(gap, 1, 1);
    Bytes twice = Header(1, 1, 3);
    AppendNode(twice, 0, 0);
    AppendNode(twice, 1, 0);
    AppendNode(twice, 1, 0);
    // Built by hand since AppendNode writes unset values. The text starts at offset 25, and 25 +
    // 0xFFFFFFF0 wraps to 9 in 32 bits, so a bounds check that adds in that width would let it
    // through.
    Bytes longText = Header(1, 1, 1);
    Append32(longText, 0);
    Append32(longText, 0);
    longText.push_back(3);
    Append32(longText, 0xFFFFFFF0u);
    longText.push_back('x');

    // The reason is a fragment of the message; matching it shows that the bytes were refused for
    // the damage meant and not for something else.
    struct Case {
        const char* name;
        Bytes bytes;
        const char* reason;
    } cases[] = {
        {"empty", {}, "it is empty"},
        {"short signature", {'F', 'V'}, "signature"},
        {"bad signature", with(0, 'X'), "signature"},
        {"unknown version", with(4, 2), "format version 2"},
        {"no column", Header(1, 0, 1), "column count 0"},
        {"too many columns", Header(1, 65, 1), "column count 65"},
        {"header cut short", Bytes(good.begin(), good.begin() + 10), "runs past the end"},
        {"no node", Header(1, 1, 0), "holds no node"},
        {"lying node count", lying, "more than its"},
        {"node count one too many", with(8, 4), "runs past the end"},
        {"parent is the node itself", selfParent, "not an earlier node"},
        {"parent comes later", laterParent, "not an earlier node"},
        {"position out of range", gap, "position 1 among 1"},
        {"position taken twice", twice, "already taken"},
        {"unknown value tag", with(20, 9), "value tag 9 at offset 20"},
        {"text length past the end", longText, "runs past the end"},
        {"text cut short", Bytes(good.begin(), good.end() - 1), "runs past the end"},
        {"trailing garbage", trailing, "1 bytes follow"},
    };
    for (const auto& c : cases)
        EXPECT_NE(Message(c.bytes).find(c.reason), std::string::npos) << c.name << ": " << Message(c.bytes);

    // Every cut of a good tree is refused, never read as a smaller tree.
    for (size_t n = 0; n < good.size(); ++n)
        EXPECT_THROW(DeserializeTree(ByteView(good.data(), n)), FormatError) << "cut at " << n;
}

TEST(TreeStream, ColumnCountIsChecked)
{
    const Bytes toc = SerializeTree(SmallToc());
    EXPECT_NO_THROW(DeserializeTree(toc, 2));
    EXPECT_THROW(DeserializeTree(toc, 6), FormatError);
    Tree one(1);
    one.Append(nullptr, {"x"});
    EXPECT_THROW(ReadTocEntries(SerializeTree(one)), FormatError);
}

TEST(TreeStream, TocEntriesForTheReaderInDisplayOrder)
{
    Tree tree(2);
    TreeNode* root = tree.Append(nullptr, {"eBook"});
    TreeNode* part = tree.Append(root, {"Part", ""});
    tree.Append(root, {"Home", "index.html"});
    tree.Append(part, {"One", "part\\one.htm"});
    // The destination row is counted with Part still in place at row 0: 2 is the gap after Home,
    // so Part ends at row 1.
    tree.Move(part, root, 2); // Home first

    const auto entries = ReadTocEntries(SerializeTree(tree));
    ASSERT_EQ(entries.size(), 4u);
    // Parent is an index into the returned list, not a creation index: One has 2, the place of
    // Part in display order, though Part was made as node 1.
    struct Want {
        const char* title;
        const char* path;
        int parent;
        size_t level, row, children;
    } want[] = {
        {"eBook", "", -1, 0, 0, 2},
        {"Home", "index.html", 0, 1, 0, 0},
        {"Part", "", 0, 1, 1, 1},
        {"One", "part\\one.htm", 2, 2, 0, 0},
    };
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(entries[i].Title, want[i].title) << i;
        EXPECT_EQ(entries[i].ResPath, want[i].path) << i;
        EXPECT_EQ(entries[i].Parent, want[i].parent) << i;
        EXPECT_EQ(entries[i].Level, want[i].level) << i;
        EXPECT_EQ(entries[i].Row, want[i].row) << i;
        EXPECT_EQ(entries[i].ChildCount, want[i].children) << i;
    }
}

TEST(TreeStream, DeepTreesNeedNoDeepRecursion)
{
    // A chain as deep as a hostile file can make it; reading, walking and
    // freeing it must not exhaust the stack.
    const uint32_t depth = 300000;
    Bytes b = Header(1, 1, depth);
    // Parent number i means node i - 1, and 0 the top level, so each node hangs below the one
    // before it.
    for (uint32_t i = 0; i < depth; ++i)
        AppendNode(b, i, 0);
    Tree tree = DeserializeTree(b);
    EXPECT_EQ(tree.Count(), depth);
    EXPECT_EQ(tree.CreationIndex(tree.LastInDisplayOrder()), depth - 1);
    EXPECT_EQ(SerializeTree(tree), b);
    tree.Remove(tree.NodeAt(1));
    EXPECT_EQ(tree.Count(), 1u);

    // Two columns this time, as ReadTocEntries needs, hence two unset tags for each node.
    Bytes toc = Header(1, 2, depth);
    for (uint32_t i = 0; i < depth; ++i) {
        Append32(toc, i);
        Append32(toc, 0);
        toc.push_back(0);
        toc.push_back(0);
    }
    const auto entries = ReadTocEntries(toc);
    EXPECT_EQ(entries.back().Level, depth - 1);
}
