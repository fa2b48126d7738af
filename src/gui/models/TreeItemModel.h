#pragma once

#include "project/Tree.h"

#include <QAbstractItemModel>
#include <QStringList>

namespace folivo::gui {

// The shared half of the item models over a core Tree: indexes carry the
// node, and every change the tree reports becomes the matching begin/end
// call, so views and proxies follow without a copy of the tree.
class TreeItemModel : public QAbstractItemModel, protected TreeObserver {
    Q_OBJECT
public:
    // The tree must outlive the model; `captions` name its columns (the
    // pages rename them in the author's language).
    TreeItemModel(Tree& tree, QStringList captions, QObject* parent);
    ~TreeItemModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;

    TreeNode* NodeOf(const QModelIndex& index) const;
    const Tree& Nodes() const { return tree_; }
    QModelIndex IndexOf(const TreeNode* node, int column = 0) const;

protected:
    Tree& tree_;
    QStringList captions_;

    void BeforeInsert(const TreeNode* parent, size_t row) override;
    void AfterInsert(const TreeNode* parent, size_t row) override;
    void BeforeRemove(const TreeNode* parent, size_t row) override;
    void AfterRemove(const TreeNode* parent, size_t row) override;
    void BeforeMove(const TreeNode* oldParent, size_t oldRow, const TreeNode* newParent, size_t destRow) override;
    void AfterMove(const TreeNode* oldParent, size_t oldRow, const TreeNode* newParent, size_t destRow) override;
    void ValueChanged(const TreeNode* node, size_t column) override;
    void BeforeReset() override;
    void AfterReset() override;
};

} // namespace folivo::gui
