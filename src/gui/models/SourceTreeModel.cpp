/*
 * Answers the file tree's view from the core source tree, keeping only the two icons and the
 * source folder's path for itself. Reads go from an index to its node and through CoreColumn to
 * the node's value. Tick clicks go the other way, to the core's click rules, as an undo step once
 * a history is set. Nothing here repaints after a click: that rests on the change reports the base
 * class turns into dataChanged. Drags leave as a list of creation indexes, packed by mimeData and
 * unpacked by DraggedEntries, so both must keep one format.
 */
#include "models/SourceTreeModel.h"

#include "edit/EditHistory.h"
#include "project/SourceTree.h"

#include <QApplication>
#include <QDataStream>
#include <QIODevice>
#include <QMimeData>
#include <QStyle>

namespace folivo::gui {

namespace {

QString Text(const TreeValue& value) { return QString::fromStdString(value.Text()); }

} // namespace

size_t SourceTreeModel::CoreColumn(int column)
{
    // Indexed by the Column enum, so the two must keep the same order: Start is 1 and gives
    // SourceColumn::StartPage.
    static constexpr size_t map[ColumnCount] = {SourceColumn::Source,  SourceColumn::StartPage, SourceColumn::Search,
                                                SourceColumn::Include, SourceColumn::RealPath,  SourceColumn::IsDir};
    // There is no range check: column must lie between 0 and ColumnCount - 1, which is 5.
    return map[column];
}

// The icons come from the application's style, so a QApplication must exist before the model is
// built, and a later change of style does not reach them.
SourceTreeModel::SourceTreeModel(SourceTree& files, QObject* parent)
    : TreeItemModel(files.Nodes(), {"Source", "Start", "Search", "Include", "RealPath", "IsDir"}, parent),
      files_(files),
      // Asked for with every painted row: looked up once.
      folderIcon_(QApplication::style()->standardIcon(QStyle::SP_DirIcon)),
      fileIcon_(QApplication::style()->standardIcon(QStyle::SP_FileIcon))
{
}

int SourceTreeModel::columnCount(const QModelIndex& parent) const
{
    // Column 0 alone carries children, as in rowCount, so an index in another column has no
    // columns below it either.
    return parent.isValid() && parent.column() != 0 ? 0 : ColumnCount;
}

QVariant SourceTreeModel::data(const QModelIndex& index, int role) const
{
    const TreeNode* node = NodeOf(index);
    if (!node)
        return {};
    const int column = index.column();
    const TreeValue& value = node->Value(CoreColumn(column));
    switch (column) {
    case Source:
        if (role == Qt::DisplayRole)
            return QString::fromStdString(files_.ShownName(node, folder_));
        if (role == Qt::ToolTipRole)
            return Text(node->Value(SourceColumn::RealPath));
        if (role == Qt::DecorationRole) {
            return node->Value(SourceColumn::IsDir).IsTrue() ? folderIcon_ : fileIcon_;
        }
        return {};
    case RealPath: return role == Qt::DisplayRole ? QVariant(Text(value)) : QVariant();
    case IsDir: return role == Qt::DisplayRole ? QVariant(value.IsTrue()) : QVariant();
    default:
        // A cell without a tick box is blank, never "True" or "False".
        if (role == Qt::CheckStateRole && files_.CellShowsTickBox(node, CoreColumn(column)))
            return value.IsTrue() ? Qt::Checked : Qt::Unchecked;
        return {};
    }
}

bool SourceTreeModel::setData(const QModelIndex& index, const QVariant&, int role)
{
    TreeNode* node = NodeOf(index);
    if (!node || role != Qt::CheckStateRole)
        return false;
    // A click is a click: the core decides what it turns into.
    const int column = index.column();
    // Start, Search and Include alone react to a click; the closure's default case below counts on
    // this check and takes whatever is left as Include.
    if (column != Start && column != Search && column != Include)
        return false;
    const auto click = [this, node, column] {
        switch (column) {
        case Start: return files_.ClickStart(node);
        case Search: return files_.ClickSearch(node);
        default: return files_.ClickInclude(node);
        }
    };
    if (!history_)
        return click();
    // Indexed by the model column; the blanks stand for the columns refused above.
    static constexpr const char* labels[ColumnCount] = {"", "Start", "Search", "Include", "", ""};
    return history_->Record(labels[column], click);
}

void SourceTreeModel::SetSourceFolder(const std::string& folder)
{
    if (folder == folder_)
        return;
    // Must be stored before the signals below, since a view answers them by calling data(), which
    // reads folder_.
    folder_ = folder;
    // Only the folders' names change, and every folder is a row of the
    // root: rows, selection and scroll stay.
    for (int row = 0; row < rowCount(); ++row) {
        const QModelIndex top = index(row, Source);
        // A top row without children is skipped, as its last row would be -1.
        if (const int count = rowCount(top); count > 0)
            emit dataChanged(index(0, Source, top), index(count - 1, Source, top), {Qt::DisplayRole});
    }
}

Qt::ItemFlags SourceTreeModel::flags(const QModelIndex& index) const
{
    const TreeNode* node = NodeOf(index);
    if (!node)
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (files_.CanDrag(node))
        flags |= Qt::ItemIsDragEnabled;
    const int column = index.column();
    // The range test relies on Start, Search and Include standing side by side in the enum.
    if (column >= Start && column <= Include && files_.CellEditable(node, CoreColumn(column)))
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QStringList SourceTreeModel::mimeTypes() const { return {kMimeType}; }

QMimeData* SourceTreeModel::mimeData(const QModelIndexList& indexes) const
{
    QList<qulonglong> entries;
    for (const QModelIndex& index : indexes) {
        const TreeNode* node = NodeOf(index);
        if (!node || !files_.CanDrag(node))
            continue;
        const qulonglong entry = tree_.CreationIndex(node);
        // A view can pass one index for each selected cell, so a row selected across three columns
        // arrives three times and is kept once, at its first place.
        if (!entries.contains(entry))
            entries.append(entry);
    }
    // Qt's views start no drag when they get no data; otherwise the caller owns the returned
    // object.
    if (entries.isEmpty())
        return nullptr;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << entries;
    auto* data = new QMimeData;
    data->setData(kMimeType, bytes);
    return data;
}

// Copy only, so that the view does not remove the dragged rows after the drop.
Qt::DropActions SourceTreeModel::supportedDragActions() const { return Qt::CopyAction; }

QList<qulonglong> SourceTreeModel::DraggedEntries(const QMimeData* data)
{
    QList<qulonglong> entries;
    if (!data || !data->hasFormat(kMimeType))
        return entries;
    QDataStream in(data->data(kMimeType));
    in >> entries;
    // Bytes that do not read as a whole list give an empty one, the same answer as for a foreign
    // drag. The numbers are not matched with a tree here; that is left to the caller.
    return in.status() == QDataStream::Ok ? entries : QList<qulonglong>();
}

} // namespace folivo::gui
