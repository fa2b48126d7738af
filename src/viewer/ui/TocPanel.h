#pragma once

#include "project/TreeStream.h"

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
    TocPanel(const std::vector<TocEntry>& entries, QWidget* parent = nullptr);

    // Selects the entry of a book path (any letter case), if there is one,
    // without asking for its page.
    void ShowCurrent(const std::string& bookPath);
    // Selects the start page's entry with the list at its top.
    void SelectStart(const std::string& bookPath);

signals:
    void pageRequested(const std::string& bookPath);

private:
    void Activate(QTreeWidgetItem* item);

    QHash<QString, QTreeWidgetItem*> byPath_; // lower-cased path -> first entry
};

} // namespace folivo::reader
