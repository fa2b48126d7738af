#pragma once

#include "project/TreeStream.h"

#include <QAction>
#include <QHash>
#include <QTreeWidget>

#include <string>
#include <vector>

namespace folivo::reader {

// The book's table of contents. Clicking an entry with a page asks for it;
// an entry that only groups others opens and closes.
class TocPanel final : public QTreeWidget {
    Q_OBJECT
public:
    // The root a new table of contents starts with shows `bookTitle` (TocEntryTitle).
    TocPanel(const std::vector<TocEntry>& entries, const std::string& bookTitle, QWidget* parent = nullptr);

    // Selects the entry of a book path (any letter case), if there is one,
    // without asking for its page.
    void ShowCurrent(const std::string& bookPath);
    // Selects the start page's entry with the list at its top.
    void SelectStart(const std::string& bookPath);
    // Selects the entry of the page shown, opening its parents and scrolling
    // to it, whether or not the list was moved since; false when no entry
    // lists the page.
    bool Sync(const std::string& bookPath);

    // The list's right click offers its actions (the window adds its own
    // before them): expand all, collapse all.
    QAction* ExpandAllAction() const { return expandAllAction_; }
    QAction* CollapseAllAction() const { return collapseAllAction_; }

signals:
    void pageRequested(const std::string& bookPath);

private:
    void Activate(QTreeWidgetItem* item);

    QHash<QString, QTreeWidgetItem*> byPath_;
    QAction* expandAllAction_ = nullptr;
    QAction* collapseAllAction_ = nullptr; // lower-cased path -> first entry
};

} // namespace folivo::reader
