/*
 * Shows and edits the core's table of contents in two columns, straight from the tree's nodes. An
 * edit is first allowed by the core, then turned into the stored form and written with SetValue,
 * inside a history step if there is one. The row is shown again by the base class when the tree
 * reports the change. A drag carries the creation index of one entry as text, which DraggedEntry
 * turns back into a node; the model itself moves nothing.
 */
#include "models/TocTreeModel.h"

#include "edit/EditHistory.h"
#include "io/Paths.h"
#include "project/TocTree.h"

#include <QMimeData>

namespace folivo::gui {

TocTreeModel::TocTreeModel(TocTree& toc, QObject* parent)
    : TreeItemModel(toc.Nodes(), {"TOC", "Path"}, parent), toc_(toc)
{
}

int TocTreeModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() && parent.column() != 0 ? 0 : ColumnCount;
}

QVariant TocTreeModel::data(const QModelIndex& index, int role) const
{
    const TreeNode* node = NodeOf(index);
    if (!node || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    if (index.column() == Title)
        return QString::fromStdString(node->Value(TocColumn::Toc).Text());
    // The place is shown, and edited, with the platform's separator.
    return QString::fromStdString(ShownBookPath(node->Value(TocColumn::ResPath).Text()));
}

bool TocTreeModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    TreeNode* node = NodeOf(index);
    const size_t column = index.column() == Title ? TocColumn::Toc : TocColumn::ResPath;
    if (!node || role != Qt::EditRole || !toc_.CanEditCell(node, column))
        return false;
    const std::string typed = value.toString().toStdString();
    // A path is turned back into its stored form before the comparison below, so that a mere
    // difference of separators does not count as an edit.
    TreeValue text(column == TocColumn::ResPath ? BookPathFromShown(typed) : typed);
    const auto edit = [this, node, column, &text] {
        // An edit that leaves the text as it was is no step to undo.
        if (node->Value(column) == text)
            return false;
        // The text is moved away here, so the closure can run only once, and it must run before
        // setData returns because it holds text by reference.
        toc_.Nodes().SetValue(node, column, std::move(text));
        return true;
    };
    if (history_)
        history_->Record("Edit Entry", edit);
    else
        edit();
    // An unchanged text is answered with true as well: the edit was accepted, there was just
    // nothing to store.
    return true;
}

Qt::ItemFlags TocTreeModel::flags(const QModelIndex& index) const
{
    const TreeNode* node = NodeOf(index);
    if (!node)
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    // The same question setData asks, so an editor opens just where its result would be taken.
    if (toc_.CanEditCell(node, index.column() == Title ? TocColumn::Toc : TocColumn::ResPath))
        flags |= Qt::ItemIsEditable;
    return flags;
}

QStringList TocTreeModel::mimeTypes() const { return {kMimeType}; }

QMimeData* TocTreeModel::mimeData(const QModelIndexList& indexes) const
{
    // One entry moves at a time, with its sub-entries.
    const TreeNode* node = indexes.isEmpty() ? nullptr : NodeOf(indexes.first());
    if (!node)
        return nullptr;
    auto* data = new QMimeData;
    // Written as decimal digits, so entry 12 travels as "12", the form DraggedEntry parses.
    data->setData(kMimeType, QByteArray::number(qulonglong(tree_.CreationIndex(node))));
    return data;
}

// Copy, not Move: the core moves the entry, and a Move would have the view
// remove the dragged row as well.
Qt::DropActions TocTreeModel::supportedDragActions() const { return Qt::CopyAction; }

Qt::DropActions TocTreeModel::supportedDropActions() const { return Qt::CopyAction; }

TreeNode* TocTreeModel::DraggedEntry(const QMimeData* data) const
{
    if (!data || !data->hasFormat(kMimeType))
        return nullptr;
    bool ok = false;
    const qulonglong entry = data->data(kMimeType).toULongLong(&ok);
    return ok ? tree_.NodeAt(size_t(entry)) : nullptr;
}

} // namespace folivo::gui
