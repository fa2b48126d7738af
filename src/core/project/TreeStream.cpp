/*
 * Turns a Tree into a flat little-endian byte layout and back, and flattens a two-column tree into
 * a list of contents entries. Writing puts a header first, then one record per node, in an order
 * that has parents before their children. Reading goes through Cursor into parallel arrays of
 * parents, positions and values, which TreeBuilder links into a Tree once the bytes are used up.
 * Damage raises FormatError, some of it found while reading and some while linking, so a tree is
 * handed out only after both.
 */
#include "project/TreeStream.h"

#include "io/Endian.h"
#include "io/Error.h"

#include <cstring>
#include <stdexcept>

namespace folivo {

namespace {

constexpr size_t kNodeFixedSize = 8; // parent and position

[[noreturn]] void Damaged(const std::string& what) { throw FormatError("The tree data is damaged: " + what + "."); }

// The address is taken after the resize, since growing may move the buffer.
void PutU32(Bytes& out, uint32_t v)
{
    out.resize(out.size() + 4);
    le::PutU32(out.data() + out.size() - 4, v);
}

// Reads fields front to back; every read is checked against the bytes left.
class Cursor {
public:
    explicit Cursor(ByteView bytes) : bytes_(bytes) {}

    size_t Left() const { return bytes_.size() - pos_; }
    size_t Position() const { return pos_; }

    uint8_t U8(const char* field)
    {
        Need(1, field);
        return bytes_[pos_++];
    }
    uint16_t U16(const char* field)
    {
        Need(2, field);
        uint16_t v = le::GetU16(bytes_.data() + pos_);
        pos_ += 2;
        return v;
    }
    uint32_t U32(const char* field)
    {
        Need(4, field);
        uint32_t v = le::GetU32(bytes_.data() + pos_);
        pos_ += 4;
        return v;
    }
    std::string Text(size_t length, const char* field)
    {
        Need(length, field);
        std::string s(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
        pos_ += length;
        return s;
    }

private:
    // Compares with the bytes left instead of adding to pos_, so a huge length cannot wrap around.
    // pos_ thus never passes the end, and Left never drops below zero.
    void Need(size_t n, const char* field) const
    {
        if (n > Left())
            Damaged(std::string(field) + " at offset " + std::to_string(pos_) + " runs past the end");
    }

    ByteView bytes_;
    size_t pos_ = 0;
};

} // namespace

// Builds a Tree straight from the stored layout, in linear time; it has to
// reach into the node storage, which the public operations keep consistent.
class TreeBuilder {
public:
    // Needs arrays of one size, each parent reference at most the node's own index, and `columns`
    // cells per node; DeserializeTree sees to this. Positions are checked here, since only the
    // full child counts show how many places a parent has.
    static Tree Build(size_t columns, std::vector<uint32_t> parents, const std::vector<uint32_t>& positions,
                      std::vector<std::vector<TreeValue>> values)
    {
        const size_t count = parents.size();
        Tree tree(columns);
        // Child counts first (index 0 stands for the top level), then slots.
        std::vector<uint32_t> childCount(count + 1, 0);
        for (uint32_t p : parents)
            ++childCount[p];

        tree.nodes_.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            auto node = std::make_unique<TreeNode>();
            node->values_ = std::move(values[i]);
            node->serial_ = i;
            node->row_ = positions[i];
            tree.nodes_.push_back(std::move(node));
        }
        tree.nextSerial_ = count;

        auto holderOf = [&](uint32_t ref) { return ref == 0 ? tree.top_.get() : tree.nodes_[ref - 1].get(); };
        // All slots are laid out before any node is placed, because siblings may be stored in
        // another order than they are shown.
        for (size_t i = 0; i < count; ++i) {
            TreeNode* holder = holderOf(uint32_t(i + 1));
            holder->children_.assign(childCount[i + 1], nullptr);
        }
        tree.top_->children_.assign(childCount[0], nullptr);

        // For two siblings, position 2 is refused as out of range and a second 0 as taken, so only
        // 0 and 1 together can pass.
        for (size_t i = 0; i < count; ++i) {
            TreeNode* node = tree.nodes_[i].get();
            TreeNode* holder = holderOf(parents[i]);
            if (positions[i] >= holder->children_.size())
                Damaged("node " + std::to_string(i) + " has position " + std::to_string(positions[i]) + " among " +
                        std::to_string(holder->children_.size()) + " siblings");
            TreeNode*& slot = holder->children_[positions[i]];
            if (slot)
                Damaged("node " + std::to_string(i) + " takes a position that is already taken");
            slot = node;
            node->parent_ = holder;
        }
        // Every slot is filled now: the counts match and no two nodes share one.
        return tree;
    }
};

namespace {

// The order the nodes are written in: creation order, except that a node
// moved below one made after it (a contents entry dragged onto a later
// one) waits for that node, since the format names only earlier parents.
// Answers each node's creation index; `written` gets each creation index's
// place in the order.
std::vector<size_t> WriteOrder(const Tree& tree, std::vector<size_t>& written)
{
    const size_t count = tree.Count();
    std::vector<size_t> order;
    order.reserve(count);
    written.assign(count, SIZE_MAX);
    std::vector<std::vector<size_t>> waiting(count);
    std::vector<size_t> pending;
    // Take nodes 0 (the root), 1 and 2, with 1 moved below 2: 0 is written, 1 waits, then 2 is
    // written and releases 1, so the order is 0, 2, 1. Parent chains end at the top level, so
    // every waiting node is released in the end.
    for (size_t i = 0; i < count; ++i) {
        const TreeNode* parent = tree.NodeAt(i)->Parent();
        if (parent) {
            const size_t p = tree.CreationIndex(parent);
            if (written[p] == SIZE_MAX) {
                waiting[p].push_back(i);
                continue;
            }
        }
        pending.push_back(i);
        while (!pending.empty()) {
            const size_t next = pending.back();
            pending.pop_back();
            written[next] = order.size();
            order.push_back(next);
            // Pushed in reverse, so that the stack gives out the earliest-made waiting node first.
            pending.insert(pending.end(), waiting[next].rbegin(), waiting[next].rend());
        }
    }
    return order;
}

} // namespace

Bytes SerializeTree(const Tree& tree)
{
    // A tree without nodes has no stored form. DeserializeTree refuses empty input, so a caller
    // has to treat that case itself.
    if (tree.Empty())
        return Bytes();
    if (tree.ColumnCount() == 0 || tree.ColumnCount() > kMaxTreeColumns)
        throw std::length_error("a tree of " + std::to_string(tree.ColumnCount()) + " columns cannot be stored");
    Bytes out(kTreeHeaderSize);
    std::memcpy(out.data(), kTreeSignature, 4);
    le::PutU16(&out[4], kTreeFormatVersion);
    le::PutU16(&out[6], uint16_t(tree.ColumnCount()));
    le::PutU32(&out[8], uint32_t(tree.Count()));
    std::vector<size_t> written;
    for (size_t i : WriteOrder(tree, written)) {
        const TreeNode* node = tree.NodeAt(i);
        const TreeNode* parent = node->Parent();
        // References are one-based places in the written order, leaving 0 for the top level. In
        // the order 0, 2, 1, node 2 stands at place 1, so its child names it as 2.
        PutU32(out, parent ? uint32_t(written[tree.CreationIndex(parent)] + 1) : 0);
        PutU32(out, uint32_t(node->Row()));
        for (size_t c = 0; c < tree.ColumnCount(); ++c) {
            const TreeValue& v = node->Value(c);
            // The Kind numbers are the stored tags, so renumbering them would change the format.
            out.push_back(uint8_t(v.GetKind()));
            if (v.IsText()) {
                if (v.Text().size() > UINT32_MAX)
                    throw std::length_error("a tree text longer than 4 GiB cannot be stored");
                PutU32(out, uint32_t(v.Text().size()));
                out.insert(out.end(), v.Text().begin(), v.Text().end());
            }
        }
    }
    return out;
}

Tree DeserializeTree(ByteView bytes)
{
    if (bytes.empty())
        Damaged("it is empty");
    Cursor in(bytes);
    if (bytes.size() < 4 || std::memcmp(bytes.data(), kTreeSignature, 4) != 0)
        Damaged("the signature is not \"FVTR\"");
    in.Text(4, "the signature");
    const uint16_t version = in.U16("the version");
    if (version != kTreeFormatVersion)
        throw FormatError("The tree data has format version " + std::to_string(version) +
                          ", which this program does not read.");
    const size_t columns = in.U16("the column count");
    if (columns == 0 || columns > kMaxTreeColumns)
        Damaged("the column count " + std::to_string(columns) + " is out of range");
    const size_t count = in.U32("the node count");
    if (count == 0)
        Damaged("it holds no node");
    // Every node takes at least its fixed fields and one tag per column, so
    // a count the bytes cannot hold is refused before anything is allocated.
    if (count > in.Left() / (kNodeFixedSize + columns))
        Damaged("it claims " + std::to_string(count) + " nodes, more than its " + std::to_string(bytes.size()) +
                " bytes can hold");

    std::vector<uint32_t> parents(count), positions(count);
    std::vector<std::vector<TreeValue>> values(count);
    for (size_t i = 0; i < count; ++i) {
        parents[i] = in.U32("a parent reference");
        // References are one-based, so the value i names the node just before this one, and node 0
        // can only be top-level. Allowing only earlier nodes also rules out cycles.
        if (parents[i] > i)
            Damaged("node " + std::to_string(i) + " names parent " + std::to_string(parents[i]) +
                    ", which is not an earlier node");
        positions[i] = in.U32("a position");
        values[i].resize(columns);
        for (size_t c = 0; c < columns; ++c) {
            const uint8_t tag = in.U8("a value tag");
            switch (TreeValue::Kind(tag)) {
            case TreeValue::Kind::Unset: break;
            case TreeValue::Kind::False: values[i][c] = false; break;
            case TreeValue::Kind::True: values[i][c] = true; break;
            case TreeValue::Kind::Text: {
                const size_t length = in.U32("a text length");
                values[i][c] = in.Text(length, "a text");
                break;
            }
            default:
                Damaged("value tag " + std::to_string(tag) + " at offset " + std::to_string(in.Position() - 1) +
                        " is unknown");
            }
        }
    }
    if (in.Left() != 0)
        Damaged(std::to_string(in.Left()) + " bytes follow the last node");
    return TreeBuilder::Build(columns, std::move(parents), positions, std::move(values));
}

// The bytes are read in full first, so damage is reported ahead of a wrong column count.
Tree DeserializeTree(ByteView bytes, size_t columnCount)
{
    Tree tree = DeserializeTree(bytes);
    if (tree.ColumnCount() != columnCount)
        throw FormatError("The tree data has " + std::to_string(tree.ColumnCount()) + " columns instead of " +
                          std::to_string(columnCount) + ".");
    return tree;
}

// A root with children A (holding A1) and B gives root, A, A1, B, with levels 0, 1, 2, 1 and
// parents -1, 0, 1, 0. Unset cells come out as empty text.
std::vector<TocEntry> ReadTocEntries(ByteView bytes)
{
    const Tree tree = DeserializeTree(bytes, 2);
    std::vector<TocEntry> entries;
    entries.reserve(tree.Count());
    // Depth first without recursion; each stack item is a node and the
    // index of its parent's entry.
    std::vector<std::pair<const TreeNode*, int>> pending;
    // Pushed last to first, so that the first node is popped first; the same holds for the
    // children below.
    for (size_t r = tree.TopLevelCount(); r-- > 0;)
        pending.emplace_back(tree.TopLevel(r), -1);
    while (!pending.empty()) {
        auto [node, parent] = pending.back();
        pending.pop_back();
        TocEntry e;
        e.Title = node->Value(0).Text();
        e.ResPath = node->Value(1).Text();
        e.Parent = parent;
        // A parent's entry is added before its children are pushed, so its level is already known
        // here.
        e.Level = parent < 0 ? 0 : entries[size_t(parent)].Level + 1;
        e.Row = node->Row();
        e.ChildCount = node->ChildCount();
        entries.push_back(std::move(e));
        const int self = int(entries.size() - 1);
        for (size_t r = node->ChildCount(); r-- > 0;)
            pending.emplace_back(node->Child(r), self);
    }
    return entries;
}

} // namespace folivo
