/*
 * Keeps a tree in two structures: nodes_ owns the nodes in creation order, while the children_
 * vectors hold plain pointers in display order, hung from a hidden holder. Insert and Remove
 * change both; Move relinks pointers only, so the creation order survives it. Each of the three
 * announces the change, relinks, brings the cached row_ of the shifted siblings up to date and
 * then reports. Clear and ReplaceWith swap the whole content between one pair of reset callbacks.
 */
#include "project/Tree.h"

#include <algorithm>
#include <stdexcept>

namespace folivo {

const TreeValue& TreeNode::Value(size_t column) const
{
    // Static, so that the reference handed out outlives the call.
    static const TreeValue unset;
    return column < values_.size() ? values_[column] : unset;
}

Tree::Tree(size_t columnCount) : columnCount_(columnCount), top_(std::make_unique<TreeNode>()) {}

Tree::~Tree() = default;

// Top-level nodes point at the holder by address, so the holder itself is handed over; `other`
// gets a new one and stays usable as an empty tree.
Tree::Tree(Tree&& other) noexcept
    : columnCount_(other.columnCount_), top_(std::move(other.top_)), nodes_(std::move(other.nodes_)),
      nextSerial_(other.nextSerial_)
{
    other.top_ = std::make_unique<TreeNode>();
    other.nodes_.clear();
}

template <class F>
void Tree::Notify(F&& f)
{
    // A copy, so that an observer may detach itself from inside a callback.
    const auto observers = observers_;
    for (TreeObserver* o : observers)
        f(*o);
}

TreeNode* Tree::NodeAt(size_t creationIndex) const
{
    return creationIndex < nodes_.size() ? nodes_[creationIndex].get() : nullptr;
}

// The node must belong to this tree. With serials 0, 1 and 3 left after a removal, the node of
// serial 3 has index 2.
size_t Tree::CreationIndex(const TreeNode* node) const
{
    // nodes_ stays sorted by serial: nodes are appended as they are made and
    // removal keeps the order of the rest.
    auto at = std::lower_bound(nodes_.begin(), nodes_.end(), node->serial_,
                               [](const std::unique_ptr<TreeNode>& n, uint64_t s) { return n->serial_ < s; });
    return size_t(at - nodes_.begin());
}

TreeNode* Tree::LastInDisplayOrder() const
{
    TreeNode* node = top_->children_.empty() ? nullptr : top_->children_.back();
    while (node && node->HasChildren())
        node = node->children_.back();
    return node;
}

bool Tree::IsDescendantOf(const TreeNode* node, const TreeNode* ancestor) const
{
    for (const TreeNode* p = node ? node->Parent() : nullptr; p; p = p->Parent())
        if (p == ancestor)
            return true;
    return false;
}

void Tree::Renumber(TreeNode* parent, size_t fromRow)
{
    for (size_t i = fromRow; i < parent->children_.size(); ++i)
        parent->children_[i]->row_ = i;
}

TreeNode* Tree::Insert(TreeNode* parent, size_t row, std::vector<TreeValue> values)
{
    if (values.size() > columnCount_)
        throw std::out_of_range("more values than the tree has columns");
    TreeNode* holder = Holder(parent);
    row = std::min(row, holder->children_.size());
    // Every node gets exactly columnCount_ cells, which lets SetValue index them after checking
    // the column alone.
    values.resize(columnCount_);

    auto owned = std::make_unique<TreeNode>();
    TreeNode* node = owned.get();
    node->parent_ = holder;
    node->values_ = std::move(values);
    node->serial_ = nextSerial_++;

    Notify([&](TreeObserver& o) { o.BeforeInsert(parent, row); });
    nodes_.push_back(std::move(owned));
    holder->children_.insert(holder->children_.begin() + std::ptrdiff_t(row), node);
    Renumber(holder, row);
    Notify([&](TreeObserver& o) { o.AfterInsert(parent, row); });
    return node;
}

TreeNode* Tree::Append(TreeNode* parent, std::vector<TreeValue> values)
{
    return Insert(parent, Holder(parent)->children_.size(), std::move(values));
}

void Tree::Remove(TreeNode* node)
{
    // `parent` is what observers are told, nullptr at the top level; `holder` is the node whose
    // children_ change in either case.
    TreeNode* parent = node->Parent();
    TreeNode* holder = node->parent_;
    const size_t row = node->row_;

    Notify([&](TreeObserver& o) { o.BeforeRemove(parent, row); });
    holder->children_.erase(holder->children_.begin() + std::ptrdiff_t(row));
    Renumber(holder, row);

    // Mark the subtree without recursion: a loaded tree may be deep.
    std::vector<TreeNode*> pending {node};
    while (!pending.empty()) {
        TreeNode* n = pending.back();
        pending.pop_back();
        n->parent_ = nullptr;
        pending.insert(pending.end(), n->children_.begin(), n->children_.end());
    }
    // Only the removed subtree has no parent now (every node kept has one).
    std::erase_if(nodes_, [](const std::unique_ptr<TreeNode>& n) { return n->parent_ == nullptr; });
    Notify([&](TreeObserver& o) { o.AfterRemove(parent, row); });
}

bool Tree::Move(TreeNode* node, TreeNode* newParent, size_t destRow)
{
    if (newParent == node || IsDescendantOf(newParent, node))
        return false;
    TreeNode* oldParent = node->Parent();
    TreeNode* oldHolder = node->parent_;
    TreeNode* newHolder = Holder(newParent);
    const size_t oldRow = node->row_;
    destRow = std::min(destRow, newHolder->children_.size());
    // Destinations count before the move, so for a node at row 2 both 2 (before itself) and 3
    // (before its next sibling) mean no change.
    if (oldHolder == newHolder && (destRow == oldRow || destRow == oldRow + 1))
        return false;

    Notify([&](TreeObserver& o) { o.BeforeMove(oldParent, oldRow, newParent, destRow); });
    oldHolder->children_.erase(oldHolder->children_.begin() + std::ptrdiff_t(oldRow));
    Renumber(oldHolder, oldRow);
    // Taking the node out shifts its later siblings up by one. Moving B in A B C D from row 1 to
    // destRow 3 first leaves A C D, so it goes in at 2, giving A C B D.
    const size_t insertAt = (oldHolder == newHolder && destRow > oldRow) ? destRow - 1 : destRow;
    newHolder->children_.insert(newHolder->children_.begin() + std::ptrdiff_t(insertAt), node);
    node->parent_ = newHolder;
    Renumber(newHolder, insertAt);
    Notify([&](TreeObserver& o) { o.AfterMove(oldParent, oldRow, newParent, destRow); });
    return true;
}

void Tree::SetValue(TreeNode* node, size_t column, TreeValue value)
{
    if (column >= columnCount_)
        throw std::out_of_range("the tree has no column " + std::to_string(column));
    // The kind counts as well as the text: going from unset to "" is a change.
    if (node->values_[column] == value)
        return;
    node->values_[column] = std::move(value);
    Notify([&](TreeObserver& o) { o.ValueChanged(node, column); });
}

void Tree::Clear()
{
    Notify([](TreeObserver& o) { o.BeforeReset(); });
    top_->children_.clear();
    nodes_.clear();
    Notify([](TreeObserver& o) { o.AfterReset(); });
}

void Tree::ReplaceWith(Tree&& other)
{
    // Checked before BeforeReset, so that a refusal leaves no unpaired callback.
    if (other.columnCount_ != columnCount_)
        throw std::invalid_argument("a tree can only take nodes of a tree with the same columns");
    Notify([](TreeObserver& o) { o.BeforeReset(); });
    nodes_ = std::move(other.nodes_);
    other.nodes_.clear();
    top_ = std::move(other.top_);
    other.top_ = std::make_unique<TreeNode>();
    // The adopted nodes bring their serials along. Numbering must go on from their tree's counter,
    // or a new node could get a lower serial than those before it and break the binary search in
    // CreationIndex.
    nextSerial_ = other.nextSerial_;
    Notify([](TreeObserver& o) { o.AfterReset(); });
}

void Tree::AddObserver(TreeObserver* observer)
{
    if (std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
        observers_.push_back(observer);
}

void Tree::RemoveObserver(TreeObserver* observer) { std::erase(observers_, observer); }

} // namespace folivo
