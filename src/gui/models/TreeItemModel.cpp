/*
 * Adapts a core tree to Qt's item model without copying it: an index holds a pointer to its node,
 * and rows are read from the tree when asked for. The model observes the tree from construction to
 * destruction. Each Before call opens a Qt change and its After call closes it, so the tree must
 * report the two as a pair around the real change. A plain index kept across a removal or reset
 * may point to a node that is gone.
 */
#include "models/TreeItemModel.h"

namespace folivo::gui {

TreeItemModel::TreeItemModel(Tree& tree, QStringList captions, QObject* parent)
    : QAbstractItemModel(parent), tree_(tree), captions_(std::move(captions))
{
    tree_.AddObserver(this);
}

QVariant TreeItemModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= captions_.size() || role != Qt::DisplayRole)
        return {};
    return captions_[section];
}

bool TreeItemModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role)
{
    if (orientation != Qt::Horizontal || section < 0 || section >= captions_.size() ||
        (role != Qt::DisplayRole && role != Qt::EditRole))
        return false;
    captions_[section] = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

// Needs the tree still alive, and keeps it from calling a model that is gone.
TreeItemModel::~TreeItemModel() { tree_.RemoveObserver(this); }

TreeNode* TreeItemModel::NodeOf(const QModelIndex& index) const
{
    // The cast holds just for indexes this model made; an index from a proxy must be mapped to the
    // source first.
    return index.isValid() ? static_cast<TreeNode*>(index.internalPointer()) : nullptr;
}

QModelIndex TreeItemModel::IndexOf(const TreeNode* node, int column) const
{
    // No node means the root, which Qt writes as an invalid index; the observer calls below use
    // this for top-level rows.
    if (!node)
        return {};
    return createIndex(int(node->Row()), column, const_cast<TreeNode*>(node));
}

QModelIndex TreeItemModel::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || column < 0 || column >= columnCount(parent))
        return {};
    const TreeNode* holder = NodeOf(parent);
    if (parent.isValid() && parent.column() != 0)
        return {};
    // A row past the end is not tested here: a null node from the tree becomes an invalid index.
    TreeNode* node = holder ? holder->Child(size_t(row)) : tree_.TopLevel(size_t(row));
    return node ? createIndex(row, column, node) : QModelIndex();
}

QModelIndex TreeItemModel::parent(const QModelIndex& child) const
{
    const TreeNode* node = NodeOf(child);
    return node ? IndexOf(node->Parent()) : QModelIndex();
}

int TreeItemModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return int(tree_.TopLevelCount());
    if (parent.column() != 0)
        return 0;
    return int(NodeOf(parent)->ChildCount());
}

bool TreeItemModel::hasChildren(const QModelIndex& parent) const { return rowCount(parent) > 0; }

void TreeItemModel::BeforeInsert(const TreeNode* parent, size_t row)
{
    // Qt wants the first and last row, both included, so one node at row 3 is reported as 3 to 3.
    beginInsertRows(IndexOf(parent), int(row), int(row));
}

void TreeItemModel::AfterInsert(const TreeNode*, size_t) { endInsertRows(); }

void TreeItemModel::BeforeRemove(const TreeNode* parent, size_t row)
{
    beginRemoveRows(IndexOf(parent), int(row), int(row));
}

void TreeItemModel::AfterRemove(const TreeNode*, size_t) { endRemoveRows(); }

void TreeItemModel::BeforeMove(const TreeNode* oldParent, size_t oldRow, const TreeNode* newParent, size_t destRow)
{
    // destRow goes to Qt unchanged, so it must be counted before the move, as the row the node
    // lands in front of. Moving row 1 to just after row 3 of the same parent takes 4; Qt refuses 1
    // or 2 there.
    beginMoveRows(IndexOf(oldParent), int(oldRow), int(oldRow), IndexOf(newParent), int(destRow));
}

void TreeItemModel::AfterMove(const TreeNode*, size_t, const TreeNode*, size_t) { endMoveRows(); }

void TreeItemModel::ValueChanged(const TreeNode* node, size_t)
{
    // A value can change what other cells of the row offer (a tick box or
    // a blank), so the whole row is shown again.
    emit dataChanged(IndexOf(node, 0), IndexOf(node, columnCount() - 1));
}

void TreeItemModel::BeforeReset() { beginResetModel(); }

void TreeItemModel::AfterReset() { endResetModel(); }

} // namespace folivo::gui
