#pragma once

#include <QTreeView>

namespace folivo::gui {

// The file tree of the source page: fixed column shares, many rows chosen
// at once, and the space bar handed to the page, which applies it to every
// chosen file (on the tick cell in focus; Include when the name has it).
class SourceView : public QTreeView {
    Q_OBJECT
public:
    explicit SourceView(QWidget* parent = nullptr);

    // Source 55 %, each tick column 10 % of the width, to the nearest pixel
    // (halves to even).
    static int Share(int width, int percent);
    // The widths of Source and the three tick columns: the shares, but each
    // tick column at least as wide as its header text needs, taken from
    // what Source leaves unused first and then from Source.
    static QList<int> ColumnWidths(int width, const QList<int>& tickNeeds);
    // Sets the columns again, for the width now and the header texts now.
    void FitColumns();

    // Chooses every file the filter shows (not the folders, which would
    // stand for their hidden files too). Ctrl+A.
    void selectAll() override;

signals:
    // The space bar, with the cell in focus.
    void toggleRequested(const QModelIndex& current);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// The table-of-contents tree: entries dropped from the file tree or moved
// inside it are handed to the page (which asks the core); Delete removes
// the focused entry, F2 renames it.
class TocView : public QTreeView {
    Q_OBJECT
public:
    explicit TocView(QWidget* parent = nullptr);

signals:
    // Entries of the file tree (creation indexes) dropped onto target.
    void sourceDropped(const QList<qulonglong>& entries, const QModelIndex& target);
    // An entry of this tree dropped onto target: as its last child, or before it.
    void entryDropped(const QModelIndex& entry, const QModelIndex& target, bool asChild);
    void deletePressed();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The entry under a drag, or an invalid index when the drop is refused there.
    QModelIndex DropTarget(const QPoint& viewportPos) const;
};

} // namespace folivo::gui
