#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace folivo {

// One cell of a tree node: unset, false, true or a text. An unset tick shows
// as unticked; an unset text shows as empty, but stays distinct from "" (the
// byte format keeps the difference).
class TreeValue {
public:
    enum class Kind : uint8_t { Unset = 0, False = 1, True = 2, Text = 3 };

    TreeValue() = default;
    TreeValue(bool value) : kind_(value ? Kind::True : Kind::False) {}
    TreeValue(std::string text) : kind_(Kind::Text), text_(std::move(text)) {}
    TreeValue(const char* text) : TreeValue(std::string(text)) {}

    Kind GetKind() const { return kind_; }
    bool IsUnset() const { return kind_ == Kind::Unset; }
    bool IsTrue() const { return kind_ == Kind::True; }
    bool IsFalse() const { return kind_ == Kind::False; }
    bool IsText() const { return kind_ == Kind::Text; }
    // The text of a text value; empty for every other kind.
    const std::string& Text() const { return text_; }

    friend bool operator==(const TreeValue&, const TreeValue&) = default;

private:
    Kind kind_ = Kind::Unset;
    std::string text_;
};

// A node of a Tree. Its address is its identity: it stays valid through
// moves and value changes until the node (or an ancestor) is removed or the
// tree is reset. Nodes are changed only through their Tree, which notifies
// the observers.
class TreeNode {
public:
    // nullptr for a top-level node.
    TreeNode* Parent() const { return parent_ && parent_->parent_ ? parent_ : nullptr; }
    size_t ChildCount() const { return children_.size(); }
    bool HasChildren() const { return !children_.empty(); }
    // nullptr when row is out of range.
    TreeNode* Child(size_t row) const { return row < children_.size() ? children_[row] : nullptr; }
    // Position among the parent's children (or among the top-level nodes).
    size_t Row() const { return row_; }
    // An unset value for a column out of range.
    const TreeValue& Value(size_t column) const;
    bool IsTopLevel() const { return Parent() == nullptr; }

private:
    friend class Tree;
    friend class TreeBuilder;

    TreeNode* parent_ = nullptr; // the tree's hidden holder for top-level nodes
    std::vector<TreeNode*> children_;
    std::vector<TreeValue> values_;
    uint64_t serial_ = 0; // grows with every node added; orders creation
    size_t row_ = 0;
};

// Callbacks around every change of a tree, paired so that an item model can
// call beginInsertRows/endInsertRows and the like. `parent` is nullptr for the
// top level; rows are positions among the parent's children. Between Before*
// and After* the tree still has its old shape.
class TreeObserver {
public:
    virtual ~TreeObserver() = default;
    virtual void BeforeInsert(const TreeNode* /*parent*/, size_t /*row*/) {}
    virtual void AfterInsert(const TreeNode* /*parent*/, size_t /*row*/) {}
    // The node at row is removed with all its descendants.
    virtual void BeforeRemove(const TreeNode* /*parent*/, size_t /*row*/) {}
    virtual void AfterRemove(const TreeNode* /*parent*/, size_t /*row*/) {}
    // destRow counts in the new parent's children before the move, as
    // QAbstractItemModel::beginMoveRows expects its destinationChild.
    virtual void BeforeMove(const TreeNode* /*oldParent*/, size_t /*oldRow*/, const TreeNode* /*newParent*/,
                            size_t /*destRow*/)
    {
    }
    virtual void AfterMove(const TreeNode* /*oldParent*/, size_t /*oldRow*/, const TreeNode* /*newParent*/,
                           size_t /*destRow*/)
    {
    }
    virtual void ValueChanged(const TreeNode* /*node*/, size_t /*column*/) {}
    // Everything may have changed; every node pointer taken before is void.
    virtual void BeforeReset() {}
    virtual void AfterReset() {}
};

// A tree of nodes with a fixed number of value columns. Besides the display
// order (children in order, depth first) it keeps the creation order: the
// order in which nodes were added, whatever moves happened later. The
// creation index of a node is its rank among the nodes that exist now, so
// removing a node shifts the indexes of the nodes created after it.
class Tree {
public:
    explicit Tree(size_t columnCount);
    ~Tree();
    // A moved tree carries its nodes, not its observers.
    Tree(Tree&& other) noexcept;
    Tree& operator=(Tree&&) = delete;
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;

    size_t ColumnCount() const { return columnCount_; }
    size_t Count() const { return nodes_.size(); }
    bool Empty() const { return nodes_.empty(); }

    size_t TopLevelCount() const { return top_->children_.size(); }
    TreeNode* TopLevel(size_t row) const { return top_->Child(row); }

    // The node with this creation index; nullptr when out of range.
    TreeNode* NodeAt(size_t creationIndex) const;
    size_t CreationIndex(const TreeNode* node) const;

    // The last node in display order: the deepest last descendant of the last
    // top-level node; nullptr for an empty tree.
    TreeNode* LastInDisplayOrder() const;
    bool IsDescendantOf(const TreeNode* node, const TreeNode* ancestor) const;

    // Adds a node at row among parent's children (nullptr: the top level).
    // Missing values are unset; a row past the end appends.
    TreeNode* Insert(TreeNode* parent, size_t row, std::vector<TreeValue> values = {});
    TreeNode* Append(TreeNode* parent, std::vector<TreeValue> values = {});
    // Removes the node and all its descendants.
    void Remove(TreeNode* node);
    // Moves the node (with its descendants) to stand before the node now at
    // destRow of newParent's children (past the end: last). Answers false and
    // changes nothing when that leaves the node where it is, or when newParent
    // is the node itself or one of its descendants.
    bool Move(TreeNode* node, TreeNode* newParent, size_t destRow);
    // Notifies only when the value really changes. Throws std::out_of_range
    // for a column the tree does not have.
    void SetValue(TreeNode* node, size_t column, TreeValue value);
    void Clear();
    // Takes all nodes of another tree with the same column count, as one reset.
    void ReplaceWith(Tree&& other);

    void AddObserver(TreeObserver* observer);
    void RemoveObserver(TreeObserver* observer);

private:
    friend class TreeBuilder;

    void Renumber(TreeNode* parent, size_t fromRow);
    TreeNode* Holder(TreeNode* parent) const { return parent ? parent : top_.get(); }
    template <class F>
    void Notify(F&& f);

    size_t columnCount_;
    std::unique_ptr<TreeNode> top_; // hidden holder of the top-level nodes
    std::vector<std::unique_ptr<TreeNode>> nodes_; // creation order
    uint64_t nextSerial_ = 0;
    std::vector<TreeObserver*> observers_;
};

} // namespace folivo
