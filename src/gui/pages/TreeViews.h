#pragma once

#include <QTreeView>

namespace folivo::gui {

// The file tree of the source page: fixed column shares, and the space bar
// as a click on the tick cell in focus (the file's Include when the name
// has the focus).
class SourceView : public QTreeView {
    Q_OBJECT
public:
    explicit SourceView(QWidget* parent = nullptr);

    // Source 55 %, each tick column 10 % of the width, to the nearest pixel
    // (halves to even).
    static int Share(int width, int percent);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FitColumns();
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
