/*
 * Edits trees through their public calls and compares the outcome with expected shapes, creation
 * orders and notifications. A mirror built from the notifications stands beside the tree in the
 * tests that edit under observation; its shape is compared with the tree's own, so a wrong row or
 * a missed call shows as a difference in text. A separate check walks the tree and compares rows,
 * parents and creation indexes. The last test puts thousands of random edits through the same
 * comparison.
 */
#include "project/Tree.h"

#include "TreeShape.h"

#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <stdexcept>

using namespace folivo;
using folivo::test::CreationOrder;
using folivo::test::Shape;

namespace {

// Keeps a copy of the tree's shape from the notifications alone, the way an
// item model and its view do: positions are worked out in Before* (while the
// tree still has its old shape) and applied in After*. If the tree reports a
// change wrongly, the copy drifts away from the tree.
class Mirror : public TreeObserver {
public:
    // Copies what the tree holds now but does not register itself: the caller must pass it to
    // AddObserver before the first edit, or the copy stays as it is.
    explicit Mirror(Tree& tree) : tree_(tree) { Rebuild(); }

    void BeforeInsert(const TreeNode* parent, size_t row) override
    {
        path_ = PathOf(parent);
        EXPECT_LE(row, Holder(path_).children.size());
    }
    void AfterInsert(const TreeNode* parent, size_t row) override
    {
        auto& children = Holder(path_).children;
        // The new node is looked up in the tree, which already has its new shape, while the place
        // in the copy comes from the path saved before the change.
        children.insert(children.begin() + std::ptrdiff_t(row), Copy(Child(parent, row)));
    }
    void BeforeRemove(const TreeNode* parent, size_t row) override
    {
        path_ = PathOf(parent);
        // Compares identities, not texts: the copy must hold the very node the tree is about to
        // remove at this row.
        EXPECT_EQ(Holder(path_).children.at(row)->node, Child(parent, row));
    }
    void AfterRemove(const TreeNode*, size_t row) override
    {
        auto& children = Holder(path_).children;
        children.erase(children.begin() + std::ptrdiff_t(row));
    }
    void BeforeMove(const TreeNode* oldParent, size_t oldRow, const TreeNode* newParent, size_t destRow) override
    {
        path_ = PathOf(oldParent);
        destPath_ = PathOf(newParent);
        EXPECT_EQ(Holder(path_).children.at(oldRow)->node, Child(oldParent, oldRow));
        // The row may equal the child count, which means the end, but not exceed it: a Move asked
        // for row 50 among three children has to be reported with 3.
        EXPECT_LE(destRow, Holder(destPath_).children.size());
    }
    void AfterMove(const TreeNode*, size_t oldRow, const TreeNode*, size_t destRow) override
    {
        // Find both holders before taking anything out, because both paths describe the old shape.
        // When a moves from row 0 of r into its sibling b, the path of b is {0, 1}; once a is
        // gone, b sits at row 0 and that path would miss it.
        Node& from = Holder(path_);
        Node& to = Holder(destPath_);
        auto moved = std::move(from.children[oldRow]);
        from.children.erase(from.children.begin() + std::ptrdiff_t(oldRow));
        // The destination was counted with the node still in place. Moving a from row 0 to 2 in
        // (a,b,c) leaves (b,c) after the erase, so the insert must go to row 1 to give (b,a,c).
        if (&from == &to && destRow > oldRow)
            --destRow;
        to.children.insert(to.children.begin() + std::ptrdiff_t(destRow), std::move(moved));
    }
    void ValueChanged(const TreeNode*, size_t) override { ++valueChanges; }
    void BeforeReset() override { ++resets; }
    void AfterReset() override { Rebuild(); }

    // The copy's shape, drawn from the node identities it holds.
    std::string Shape() const
    {
        std::string s;
        for (size_t i = 0; i < top_.children.size(); ++i)
            s += (i ? " " : "") + ShapeOf(*top_.children[i]);
        return s;
    }

    int valueChanges = 0;
    int resets = 0;

private:
    // One node of the copy. It owns its children but only points at the tree's node, so the
    // pointer may be read just as long as that node lives. The children are held by unique_ptr so
    // that a reference to a Node stays valid while the vector around it shifts.
    struct Node {
        const TreeNode* node = nullptr;
        std::vector<std::unique_ptr<Node>> children;
    };

    static std::string ShapeOf(const Node& n)
    {
        std::string s = n.node->Value(0).Text();
        if (!n.children.empty()) {
            s += "(";
            for (size_t i = 0; i < n.children.size(); ++i)
                s += (i ? "," : "") + ShapeOf(*n.children[i]);
            s += ")";
        }
        return s;
    }
    const TreeNode* Child(const TreeNode* parent, size_t row) const
    {
        return parent ? parent->Child(row) : tree_.TopLevel(row);
    }
    static std::unique_ptr<Node> Copy(const TreeNode* node)
    {
        auto n = std::make_unique<Node>();
        n->node = node;
        for (size_t i = 0; i < node->ChildCount(); ++i)
            n->children.push_back(Copy(node->Child(i)));
        return n;
    }
    // The rows from the top level down to the node; null gives the empty path, which Holder
    // resolves to top_. In r(a(a1,a2),b,c) the path of a2 is {0, 0, 1}.
    std::vector<size_t> PathOf(const TreeNode* node) const
    {
        std::vector<size_t> path;
        for (; node; node = node->Parent())
            path.insert(path.begin(), node->Row());
        return path;
    }
    // at() throws once the copy has drifted so far that a path no longer exists in it, which fails
    // the test instead of reading past a vector.
    Node& Holder(const std::vector<size_t>& path)
    {
        Node* n = &top_;
        for (size_t row : path)
            n = n->children.at(row).get();
        return *n;
    }
    void Rebuild()
    {
        top_.children.clear();
        for (size_t i = 0; i < tree_.TopLevelCount(); ++i)
            top_.children.push_back(Copy(tree_.TopLevel(i)));
    }

    Tree& tree_;
    Node top_;
    // Set in Before* and used in the After* that follows. There is room for one change at a time,
    // so another edit between the two calls would overwrite them.
    std::vector<size_t> path_, destPath_;
};

// Every node's Row() agrees with its place, and the creation order holds
// exactly the nodes reachable in display order.
void ExpectConsistent(const Tree& tree)
{
    size_t reachable = 0;
    std::vector<const TreeNode*> pending;
    for (size_t i = 0; i < tree.TopLevelCount(); ++i) {
        EXPECT_EQ(tree.TopLevel(i)->Row(), i);
        EXPECT_EQ(tree.TopLevel(i)->Parent(), nullptr);
        pending.push_back(tree.TopLevel(i));
    }
    while (!pending.empty()) {
        const TreeNode* n = pending.back();
        pending.pop_back();
        ++reachable;
        // Each node reached must own its creation index. Together with the equal count at the end,
        // this shows that the creation order holds no node that the walk misses.
        EXPECT_EQ(tree.NodeAt(tree.CreationIndex(n)), n);
        for (size_t i = 0; i < n->ChildCount(); ++i) {
            EXPECT_EQ(n->Child(i)->Row(), i);
            EXPECT_EQ(n->Child(i)->Parent(), n);
            pending.push_back(n->Child(i));
        }
    }
    EXPECT_EQ(reachable, tree.Count());
}

// r(a(a1,a2),b,c), made in the order r, a, a1, a2, b, c. Members are initialized in the order they
// are declared, so the tree must stay first and moving a line changes the creation indexes the
// tests expect.
struct Fixture {
    Tree tree {2};
    TreeNode* root = tree.Append(nullptr, {"r"});
    TreeNode* a = tree.Append(root, {"a"});
    TreeNode* a1 = tree.Append(a, {"a1"});
    TreeNode* a2 = tree.Append(a, {"a2"});
    TreeNode* b = tree.Append(root, {"b"});
    TreeNode* c = tree.Append(root, {"c"});
};

} // namespace

TEST(Tree, InsertKeepsCreationOrderApartFromDisplayOrder)
{
    Tree tree(2);
    TreeNode* root = tree.Append(nullptr, {"r"});
    tree.Append(root, {"x"});
    tree.Insert(root, 0, {"y"});
    tree.Insert(root, 1, {"z", "path"});
    tree.Insert(root, 99, {"w"}); // past the end appends
    EXPECT_EQ(Shape(tree), "r(y,z,x,w)");
    EXPECT_EQ(CreationOrder(tree), "r x y z w");
    EXPECT_EQ(root->Child(1)->Value(1).Text(), "path");
    EXPECT_TRUE(root->Child(0)->Value(1).IsUnset()) << "missing values are unset";
    EXPECT_TRUE(root->Value(7).IsUnset()) << "a column out of range reads as unset";
    EXPECT_EQ(root->Child(4), nullptr);
    EXPECT_EQ(tree.NodeAt(5), nullptr);
    ExpectConsistent(tree);
}

TEST(Tree, MovesFollowItemModelDestinationRows)
{
    // destRow names a gap between the children as they stand before the move. For b at row 1 both
    // 1 and 2 are the gaps next to it, so nothing moves; for a at row 0, 2 lies between b and c
    // and leaves it at row 1.
    struct Case {
        const char* name;
        const char* node;
        const char* newParent; // nullptr: top level
        size_t destRow;
        bool moved;
        const char* shape;
    } cases[] = {
        {"down one", "a", "r", 2, true, "r(b,a(a1,a2),c)"},
        {"to the end", "a", "r", 3, true, "r(b,c,a(a1,a2))"},
        {"past the end", "a", "r", 50, true, "r(b,c,a(a1,a2))"},
        {"up one", "c", "r", 1, true, "r(a(a1,a2),c,b)"},
        {"to the front", "c", "r", 0, true, "r(c,a(a1,a2),b)"},
        {"onto itself", "b", "r", 1, false, "r(a(a1,a2),b,c)"},
        {"right after itself", "b", "r", 2, false, "r(a(a1,a2),b,c)"},
        {"into another parent", "c", "a", 1, true, "r(a(a1,c,a2),b)"},
        {"out to a grandparent", "a2", "r", 0, true, "r(a2,a(a1),b,c)"},
        {"to the top level", "b", nullptr, 1, true, "r(a(a1,a2),c) b"},
        {"into its own child", "a", "a1", 0, false, "r(a(a1,a2),b,c)"},
        {"into itself", "a", "a", 0, false, "r(a(a1,a2),b,c)"},
    };
    for (const auto& c : cases) {
        Fixture f;
        Mirror mirror(f.tree);
        f.tree.AddObserver(&mirror);
        // Gives null for an unknown name, and Move reads a null parent as the top level, so a
        // misspelt newParent in the table would test another move.
        auto find = [&](const char* name) -> TreeNode* {
            for (size_t i = 0; i < f.tree.Count(); ++i)
                if (f.tree.NodeAt(i)->Value(0).Text() == name)
                    return f.tree.NodeAt(i);
            return nullptr;
        };
        TreeNode* node = find(c.node);
        const size_t creation = f.tree.CreationIndex(node);
        EXPECT_EQ(f.tree.Move(node, c.newParent ? find(c.newParent) : nullptr, c.destRow), c.moved) << c.name;
        EXPECT_EQ(Shape(f.tree), c.shape) << c.name;
        EXPECT_EQ(mirror.Shape(), c.shape) << c.name;
        EXPECT_EQ(f.tree.CreationIndex(node), creation) << c.name << ": moves keep the creation order";
        ExpectConsistent(f.tree);
    }
}

TEST(Tree, RemoveTakesTheSubtreeAndShiftsLaterCreationIndexes)
{
    Fixture f;
    Mirror mirror(f.tree);
    f.tree.AddObserver(&mirror);
    f.tree.Remove(f.a);
    EXPECT_EQ(Shape(f.tree), "r(b,c)");
    EXPECT_EQ(mirror.Shape(), "r(b,c)");
    EXPECT_EQ(CreationOrder(f.tree), "r b c");
    // c was made sixth, at index 5; a, a1 and a2 before it are gone, which leaves 2.
    EXPECT_EQ(f.tree.CreationIndex(f.c), 2u);
    EXPECT_EQ(f.c->Row(), 1u);
    ExpectConsistent(f.tree);
}

TEST(Tree, SetValueNotifiesRealChangesAndRefusesUnknownColumns)
{
    Fixture f;
    Mirror mirror(f.tree);
    f.tree.AddObserver(&mirror);
    // Unset to true, true to empty text and empty text to unset are three changes; setting true a
    // second time is none.
    f.tree.SetValue(f.b, 1, true);
    f.tree.SetValue(f.b, 1, true);
    f.tree.SetValue(f.b, 1, "");
    f.tree.SetValue(f.b, 1, TreeValue());
    EXPECT_EQ(mirror.valueChanges, 3);
    EXPECT_THROW(f.tree.SetValue(f.b, 2, "x"), std::out_of_range);
    EXPECT_THROW(f.tree.Append(f.b, {"x", "y", "z"}), std::out_of_range);
    EXPECT_NE(TreeValue(""), TreeValue()) << "empty text and unset stay apart";
    EXPECT_NE(TreeValue(false), TreeValue());
}

TEST(Tree, ResetsAndObserverDetach)
{
    Fixture f;
    Mirror mirror(f.tree);
    f.tree.AddObserver(&mirror);
    f.tree.AddObserver(&mirror); // a second add is ignored

    Tree other(2);
    other.Append(nullptr, {"x"});
    other.Append(other.TopLevel(0), {"y"});
    f.tree.ReplaceWith(std::move(other));
    EXPECT_EQ(mirror.resets, 1);
    EXPECT_EQ(mirror.Shape(), "x(y)");
    EXPECT_TRUE(other.Empty());
    // The column counts must agree. The count of 2 after Clear below also shows that this refused
    // call announced no reset.
    EXPECT_THROW(f.tree.ReplaceWith(Tree(3)), std::invalid_argument);

    f.tree.Clear();
    EXPECT_EQ(mirror.resets, 2);
    EXPECT_TRUE(f.tree.Empty());
    EXPECT_EQ(f.tree.TopLevelCount(), 0u);

    // One removal is enough after the two adds, so the mirror misses the next Append and stays
    // empty.
    f.tree.RemoveObserver(&mirror);
    f.tree.Append(nullptr, {"z"});
    EXPECT_EQ(mirror.Shape(), "");
}

TEST(Tree, LastInDisplayOrderIsTheDeepestLastDescendant)
{
    Fixture f;
    EXPECT_EQ(f.tree.LastInDisplayOrder(), f.c);
    f.tree.Move(f.a, f.tree.TopLevel(0), 3);
    EXPECT_EQ(f.tree.LastInDisplayOrder(), f.a2);
    EXPECT_EQ(Tree(1).LastInDisplayOrder(), nullptr);
}

TEST(Tree, RandomEditsKeepTheObserversCopyInStep)
{
    // The fixed seed repeats the same edits on each run with the same standard library, so a
    // failing step can be reached again.
    std::mt19937 rng(20240611);
    Tree tree(1);
    Mirror mirror(tree);
    tree.AddObserver(&mirror);
    int names = 0;
    for (int step = 0; step < 3000; ++step) {
        auto pick = [&]() -> TreeNode* {
            return tree.Empty() ? nullptr
                                : tree.NodeAt(std::uniform_int_distribution<size_t>(0, tree.Count() - 1)(rng));
        };
        const int op = std::uniform_int_distribution<int>(0, 9)(rng);
        TreeNode* node = pick();
        // Out of ten, five draws insert, three move and two remove. An empty tree can only take an
        // insert, and draw 0 inserts at the top level even when there are nodes.
        if (op < 5 || !node) {
            TreeNode* parent = (node && op != 0) ? node : nullptr;
            const size_t count = parent ? parent->ChildCount() : tree.TopLevelCount();
            tree.Insert(parent, std::uniform_int_distribution<size_t>(0, count)(rng), {std::to_string(names++)});
        } else if (op < 8) {
            TreeNode* target = std::uniform_int_distribution<int>(0, 4)(rng) == 0 ? nullptr : pick();
            const size_t count = target ? target->ChildCount() : tree.TopLevelCount();
            // May go one past the end, which the tree has to clamp. The target can also be the
            // node itself or lie below it; such a move is refused and both shapes must stay as
            // they were.
            tree.Move(node, target, std::uniform_int_distribution<size_t>(0, count + 1)(rng));
        } else {
            tree.Remove(node);
        }
        ASSERT_EQ(mirror.Shape(), Shape(tree)) << "step " << step;
    }
    ExpectConsistent(tree);
}
