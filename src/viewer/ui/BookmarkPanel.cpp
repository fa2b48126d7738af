/*
 * Shows the bookmark store as an editable list and turns clicks and edits into store changes or
 * signals. The store holds the data and the list is only a picture of it: a change goes to the
 * store first, then Refill rebuilds every row. Row n is therefore item n of the store, and the
 * handlers rely on that to find the bookmark behind a row.
 */
#include "ui/BookmarkPanel.h"

#include "reading/ReaderTexts.h"
#include "ui/DisplayText.h"

#include <QListWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace folivo::reader {

BookmarkPanel::BookmarkPanel(QSettings& settings, const std::string& bookId, const ReaderTexts& texts, QWidget* parent)
    : QWidget(parent), store_(settings, bookId)
{
    setObjectName("bookmarkPanel");
    list_ = new QListWidget(this);
    list_->setObjectName("bookmarkList");

    auto* add = new QToolButton(this);
    add->setObjectName("addBookmark");
    add->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    add->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    add->setText(QString::fromStdString(texts.Text("Add")));
    add->setToolTip(QString::fromStdString(texts.Text("Add this page to the bookmarks")));
    auto* remove = new QToolButton(this);
    remove->setObjectName("removeBookmark");
    remove->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    remove->setIcon(style()->standardIcon(QStyle::SP_DialogDiscardButton));
    remove->setText(QString::fromStdString(texts.Text("Remove")));

    auto* rename = new QToolButton(this);
    rename->setObjectName("renameBookmark");
    rename->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    rename->setText(QString::fromStdString(texts.Text("Rename")));
    rename->setToolTip(QString::fromStdString(texts.Text("Give the bookmark a name of your own (F2)")));

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(add);
    row->addWidget(remove);
    row->addWidget(rename);
    row->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(row);
    layout->addWidget(list_, 1);

    // The panel does not know which page is shown, so it only asks; the bookmark itself comes in
    // through AddBookmark.
    connect(add, &QToolButton::clicked, this, &BookmarkPanel::addCurrentRequested);
    connect(remove, &QToolButton::clicked, this, [this] {
        // The row is -1 when nothing is current. Refill clears the list and with it the current
        // row, so another click removes nothing until a row is current again.
        const int row = list_->currentRow();
        if (row < 0)
            return;
        store_.Remove(size_t(row));
        Refill();
    });
    // Shared by click and activation. The size check keeps a row without a store item from being
    // used as an index.
    auto open = [this](QListWidgetItem* item) {
        const int row = list_->row(item);
        if (row >= 0 && size_t(row) < store_.Items().size())
            emit pageRequested(store_.Items()[size_t(row)]);
    };
    // A name is edited in place (the button, F2); a blank one gives the old back.
    list_->setEditTriggers(QAbstractItemView::EditKeyPressed);
    connect(rename, &QToolButton::clicked, this, [this] {
        if (QListWidgetItem* item = list_->currentItem())
            list_->editItem(item);
    });
    // Runs when an edit in place is finished. The row number is taken before Refill, which deletes
    // the item the pointer refers to, and is then used to select the rebuilt row. Refilling also
    // makes the row show the name as the store now holds it.
    connect(list_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        const int row = list_->row(item);
        if (row < 0 || refilling_)
            return;
        store_.Rename(size_t(row), item->text());
        Refill();
        list_->setCurrentRow(row);
    });
    connect(list_, &QListWidget::itemClicked, this, open);
    connect(list_, &QListWidget::itemActivated, this, open);
    Refill();
}

// The list is rebuilt only when the store took the bookmark, so a refused one leaves the current
// row alone.
bool BookmarkPanel::AddBookmark(const Bookmark& bookmark)
{
    if (!store_.Add(bookmark))
        return false;
    Refill();
    return true;
}

// Call this after every change to the store, or row numbers no longer match its items.
void BookmarkPanel::Refill()
{
    // The items belong to the list from their construction on, so setting a tool tip or flags
    // would emit itemChanged and be taken for a rename. Blocking the list's signals prevents that,
    // and refilling_ makes the handler return as well.
    const QSignalBlocker blocker(list_);
    refilling_ = true;
    list_->clear();
    for (const Bookmark& bookmark : store_.Items()) {
        const QString title = DisplayText(bookmark.title);
        // A bookmark whose title comes out blank is listed by its path.
        auto* item = new QListWidgetItem(style()->standardIcon(QStyle::SP_FileIcon),
                                         title.isEmpty() ? QString::fromStdString(bookmark.path) : title, list_);
        // The tool tip gives the full place, such as "ch1.html#notes" for the path "ch1.html" and
        // the anchor "notes".
        QString place = QString::fromStdString(bookmark.path);
        if (!bookmark.anchor.empty())
            place += u'#' + QString::fromStdString(bookmark.anchor);
        item->setToolTip(place);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    refilling_ = false;
}

} // namespace folivo::reader
