#pragma once

#include "models/TreeItemModel.h"

#include <QIcon>

#include <string>

namespace folivo {
class EditHistory;
class SourceTree;
} // namespace folivo

namespace folivo::gui {

// The source tree as the file tree of the source page shows it: the visible
// columns in the page's order, then the two the view hides. Every tick click
// goes to the core's click rules, which also decide where a tick box shows
// and what may be dragged to the table of contents. Folders show their path
// below the source folder, so that two folders of one name differ.
class SourceTreeModel : public TreeItemModel {
    Q_OBJECT
public:
    enum Column { Source, Start, Search, Include, RealPath, IsDir, ColumnCount };
    static constexpr const char* kMimeType = "application/x-folivo-source-entries";

    explicit SourceTreeModel(SourceTree& files, QObject* parent = nullptr);

    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override;

    // The entries a drag carries, as creation indexes in the order dragged.
    static QList<qulonglong> DraggedEntries(const QMimeData* data);
    // The core column behind a model column.
    static size_t CoreColumn(int column);

    SourceTree& Files() const { return files_; }
    // Folders show their path below this folder.
    void SetSourceFolder(const std::string& folder);
    // Where every tick click goes as an undo step; none: straight to the tree.
    void SetHistory(EditHistory* history) { history_ = history; }

private:
    SourceTree& files_;
    std::string folder_;
    EditHistory* history_ = nullptr;
    QIcon folderIcon_;
    QIcon fileIcon_;
};

} // namespace folivo::gui
