#include "pages/TreeViews.h"

#include "models/SourceTreeModel.h"
#include "models/TocTreeModel.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QStyledItemDelegate>

namespace folivo::gui {

namespace {

// The TOC pictures: a closed book for an entry with sub-entries while
// collapsed, an open one while expanded, a page for an entry without.
class TocDelegate : public QStyledItemDelegate {
public:
    explicit TocDelegate(QTreeView* view) : QStyledItemDelegate(view), view_(view) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.column() != 0)
            return;
        const QStyle* style = view_->style();
        QStyle::StandardPixmap picture = QStyle::SP_FileIcon;
        if (index.model()->hasChildren(index))
            picture = view_->isExpanded(index) ? QStyle::SP_DirOpenIcon : QStyle::SP_DirClosedIcon;
        option->icon = style->standardIcon(picture);
        option->features |= QStyleOptionViewItem::HasDecoration;
    }

private:
    QTreeView* view_;
};

} // namespace

SourceView::SourceView(QWidget* parent) : QTreeView(parent)
{
    setUniformRowHeights(true); // keeps big folders quick
    setSortingEnabled(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::Fixed);
}

int SourceView::Share(int width, int percent)
{
    const long long scaled = static_cast<long long>(width) * percent;
    long long whole = scaled / 100;
    const long long rest = scaled % 100;
    if (rest > 50 || (rest == 50 && whole % 2 != 0))
        ++whole;
    return int(whole);
}

QList<int> SourceView::ColumnWidths(int width, const QList<int>& tickNeeds)
{
    QList<int> widths {Share(width, 55)};
    int ticks = 0;
    for (int need : tickNeeds) {
        widths.append(qMax(Share(width, 10), need));
        ticks += widths.back();
    }
    // The tree is wide enough for the shares: they stand as the page sets
    // them. Otherwise the names give way, down to a third of the width.
    widths[0] = qMax(qMin(widths[0], width - ticks), Share(width, 33));
    return widths;
}

void SourceView::resizeEvent(QResizeEvent* event)
{
    QTreeView::resizeEvent(event);
    FitColumns();
}

void SourceView::FitColumns()
{
    if (!model())
        return;
    const int columns[] = {SourceTreeModel::Start, SourceTreeModel::Search, SourceTreeModel::Include};
    const int margin = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header()) + 6;
    QList<int> needs;
    for (int column : columns)
        needs.append(header()->fontMetrics().horizontalAdvance(model()->headerData(column, Qt::Horizontal).toString()) +
                     margin);
    const QList<int> widths = ColumnWidths(viewport()->width(), needs);
    header()->resizeSection(SourceTreeModel::Source, widths[0]);
    for (int i = 0; i < 3; ++i)
        header()->resizeSection(columns[i], widths[i + 1]);
}

void SourceView::selectAll()
{
    QAbstractItemModel* shown = model();
    if (!shown || !selectionModel())
        return;
    // Runs of neighbouring files become one range each, so a big folder is
    // one range, not thousands.
    QItemSelection files;
    std::vector<QModelIndex> pending {QModelIndex()};
    while (!pending.empty()) {
        const QModelIndex parent = pending.back();
        pending.pop_back();
        int first = -1;
        const int rows = shown->rowCount(parent);
        for (int row = 0; row <= rows; ++row) {
            const QModelIndex index = row < rows ? shown->index(row, 0, parent) : QModelIndex();
            const bool file = index.isValid() && !shown->hasChildren(index) &&
                              !index.siblingAtColumn(SourceTreeModel::IsDir).data().toBool();
            if (index.isValid() && shown->hasChildren(index))
                pending.push_back(index);
            if (file && first < 0)
                first = row;
            if (!file && first >= 0) {
                files.select(shown->index(first, 0, parent),
                             shown->index(row - 1, shown->columnCount(parent) - 1, parent));
                first = -1;
            }
        }
    }
    selectionModel()->select(files, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The space bar then starts from the first chosen file, in sight.
    if (files.isEmpty() || selectionModel()->isSelected(currentIndex()))
        return;
    for (QModelIndex row = shown->index(0, 0); row.isValid(); row = indexBelow(row))
        if (selectionModel()->isSelected(row)) {
            selectionModel()->setCurrentIndex(row, QItemSelectionModel::NoUpdate);
            scrollTo(row);
            return;
        }
}

void SourceView::keyPressEvent(QKeyEvent* event)
{
    const QModelIndex current = currentIndex();
    if (event->key() == Qt::Key_Space && current.isValid() && event->modifiers() == Qt::NoModifier) {
        emit toggleRequested(current);
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

TocView::TocView(QWidget* parent) : QTreeView(parent)
{
    setItemDelegate(new TocDelegate(this));
    setUniformRowHeights(true);
    setSortingEnabled(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::CopyAction);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::SelectedClicked);
    header()->setSectionsMovable(false);
}

QModelIndex TocView::DropTarget(const QPoint& viewportPos) const
{
    // The column headers are their own widget, so a point over them never
    // reaches the viewport; a point below the last entry has none under it.
    return indexAt(viewportPos).siblingAtColumn(0);
}

void TocView::dragEnterEvent(QDragEnterEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (data->hasFormat(SourceTreeModel::kMimeType) || data->hasFormat(TocTreeModel::kMimeType))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TocView::dragMoveEvent(QDragMoveEvent* event)
{
    // The base class paints the drop indicator and scrolls near the edges.
    QTreeView::dragMoveEvent(event);
    const QMimeData* data = event->mimeData();
    const QModelIndex target = DropTarget(event->position().toPoint());
    const bool known = data->hasFormat(SourceTreeModel::kMimeType) || data->hasFormat(TocTreeModel::kMimeType);
    if (!known || !target.isValid()) {
        event->ignore();
        return;
    }
    // The entry under a drag is focused and selected.
    setCurrentIndex(target);
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void TocView::dropEvent(QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    const QPoint pos = event->position().toPoint();
    const QModelIndex target = DropTarget(pos);
    if (!target.isValid()) {
        event->ignore();
        return;
    }
    if (data->hasFormat(SourceTreeModel::kMimeType)) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
        emit sourceDropped(SourceTreeModel::DraggedEntries(data), target);
    } else if (auto* toc = qobject_cast<TocTreeModel*>(model()); toc && toc->DraggedEntry(data)) {
        // The middle of a row makes the entry a child; its top or bottom
        // edge puts it before the target.
        const QRect row = visualRect(target);
        const int edge = qMax(2, row.height() / 4);
        const bool asChild = pos.y() > row.top() + edge && pos.y() < row.bottom() - edge;
        event->setDropAction(Qt::CopyAction);
        event->accept();
        emit entryDropped(toc->IndexOf(toc->DraggedEntry(data)), target, asChild);
    } else {
        event->ignore();
    }
    stopAutoScroll();
    setState(NoState);
    viewport()->update();
}

void TocView::resizeEvent(QResizeEvent* event)
{
    QTreeView::resizeEvent(event);
    // Titles get the room; paths are short book paths.
    if (model())
        header()->resizeSection(0, viewport()->width() * 3 / 5);
}

void TocView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete && state() != EditingState) {
        emit deletePressed();
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

} // namespace folivo::gui
