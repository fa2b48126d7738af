#pragma once

#include "models/TreeItemModel.h"

namespace folivo {
class EditHistory;
class TocTree;
} // namespace folivo

namespace folivo::gui {

// The table of contents as its editor shows it: titles and paths, edited in
// place where the core allows, entries dragged within the tree.
class TocTreeModel : public TreeItemModel {
    Q_OBJECT
public:
    enum Column { Title, Path, ColumnCount };
    static constexpr const char* kMimeType = "application/x-folivo-toc-entry";

    explicit TocTreeModel(TocTree& toc, QObject* parent = nullptr);

    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;

    // The entry a drag inside the tree carries; nullptr for any other drag.
    TreeNode* DraggedEntry(const QMimeData* data) const;

    TocTree& Toc() const { return toc_; }
    // Where every edit in place goes as an undo step; none: straight to the tree.
    void SetHistory(EditHistory* history) { history_ = history; }

private:
    TocTree& toc_;
    EditHistory* history_ = nullptr;
};

} // namespace folivo::gui
