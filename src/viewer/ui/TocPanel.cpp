#include "ui/TocPanel.h"

#include "reading/TocOrder.h"
#include "io/Paths.h"
#include "ui/DisplayText.h"

#include <QAction>
#include <QHeaderView>

namespace folivo::reader {

namespace {

constexpr int kPathRole = Qt::UserRole + 1;

} // namespace

TocPanel::TocPanel(const std::vector<TocEntry>& entries, const std::string& bookTitle, QWidget* parent)
    : QTreeWidget(parent)
{
    setObjectName("tocTree");
    setHeaderHidden(true);
    setColumnCount(1);
    setUniformRowHeights(true);
    setAnimated(true);
    setExpandsOnDoubleClick(false);

    std::vector<QTreeWidgetItem*> items;
    items.reserve(entries.size());
    for (const TocEntry& entry : entries) {
        QTreeWidgetItem* parentItem =
            entry.Parent >= 0 && size_t(entry.Parent) < items.size() ? items[size_t(entry.Parent)] : nullptr;
        auto* item = parentItem ? new QTreeWidgetItem(parentItem) : new QTreeWidgetItem(this);
        const QString title = DisplayText(TocEntryTitle(entry, bookTitle));
        item->setText(0, title.isEmpty() ? QString::fromStdString(entry.ResPath) : title);
        item->setToolTip(0, item->text(0));
        item->setData(0, kPathRole, QString::fromStdString(entry.ResPath));
        item->setIcon(0, style()->standardIcon(entry.ChildCount > 0 ? QStyle::SP_DirIcon : QStyle::SP_FileIcon));
        items.push_back(item);
        // The page an entry opens marks the first entry of that page, whatever
        // place on it ("page.html#part") the entry names.
        const std::string path = LowerAscii(entry.ResPath);
        for (const std::string& page : {path, path.substr(0, path.find('#'))}) {
            const QString key = QString::fromStdString(page);
            if (!key.isEmpty() && !byPath_.contains(key))
                byPath_.insert(key, item);
        }
    }
    // The root and the entries below it open; deeper levels on demand.
    expandToDepth(1);

    expandAllAction_ = new QAction(this);
    expandAllAction_->setObjectName("actionExpandAll");
    connect(expandAllAction_, &QAction::triggered, this, &QTreeView::expandAll);
    collapseAllAction_ = new QAction(this);
    collapseAllAction_->setObjectName("actionCollapseAll");
    connect(collapseAllAction_, &QAction::triggered, this, [this] {
        collapseAll();
        // The root stays open: a list of one closed line shows nothing.
        for (int k = 0; k < topLevelItemCount(); ++k)
            topLevelItem(k)->setExpanded(true);
    });
    setContextMenuPolicy(Qt::ActionsContextMenu);
    addActions({expandAllAction_, collapseAllAction_});

    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { Activate(item); });
    connect(this, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) { Activate(item); });
}

void TocPanel::Activate(QTreeWidgetItem* item)
{
    const QString path = item->data(0, kPathRole).toString();
    if (path.isEmpty()) {
        item->setExpanded(!item->isExpanded());
        return;
    }
    emit pageRequested(path.toStdString());
}

void TocPanel::ShowCurrent(const std::string& bookPath)
{
    QTreeWidgetItem* item = byPath_.value(QString::fromStdString(LowerAscii(bookPath)));
    // The entry shown already keeps the list where the reader left it, and so
    // does an entry of another place on the same page that the reader chose.
    if (!item || item == currentItem())
        return;
    if (const QTreeWidgetItem* current = currentItem()) {
        const std::string path = LowerAscii(current->data(0, kPathRole).toString().toStdString());
        if (path.substr(0, path.find('#')) == LowerAscii(bookPath) || path == LowerAscii(bookPath))
            return;
    }
    const QSignalBlocker blocker(this);
    setCurrentItem(item);
    scrollToItem(item);
}

bool TocPanel::Sync(const std::string& bookPath)
{
    const std::string page = LowerAscii(bookPath);
    QTreeWidgetItem* item = byPath_.value(QString::fromStdString(page));
    if (!item)
        return false;
    // An entry of another place on the same page, chosen by the reader, is the page's entry too.
    if (QTreeWidgetItem* current = currentItem()) {
        const std::string path = LowerAscii(current->data(0, kPathRole).toString().toStdString());
        if (path.substr(0, path.find('#')) == page)
            item = current;
    }
    for (QTreeWidgetItem* parent = item->parent(); parent; parent = parent->parent())
        parent->setExpanded(true);
    const QSignalBlocker blocker(this);
    setCurrentItem(item);
    scrollToItem(item, QAbstractItemView::PositionAtCenter);
    return true;
}

void TocPanel::SelectStart(const std::string& bookPath)
{
    QTreeWidgetItem* item = byPath_.value(QString::fromStdString(LowerAscii(bookPath)));
    const QSignalBlocker blocker(this);
    // Selecting scrolls to the entry by itself; the list opens at its top
    // however far down the start page is listed.
    const bool autoScrolls = hasAutoScroll();
    setAutoScroll(false);
    if (item)
        setCurrentItem(item);
    setAutoScroll(autoScrolls);
    scrollToTop();
}

} // namespace folivo::reader
