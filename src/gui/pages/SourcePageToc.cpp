// The table-of-contents half of the source page: its buttons, drops and
// Auto TOC. Every rule is the core's TocTree; this file only finds the
// focused entry and shows the result.
#include "pages/SourcePage.h"

#include "common/Dialogs.h"
#include "models/SourceTreeModel.h"
#include "models/TocTreeModel.h"
#include "pages/TreeViews.h"
#include "project/ProjectFile.h"

#include <QPushButton>
#include <QToolButton>
#include <QtConcurrent/QtConcurrentRun>

namespace folivo::gui {

struct TfrmSource::AutoTocResult {
    std::unique_ptr<TocTree> Toc;
    std::string Error;
};

void TfrmSource::ConnectTocButtons()
{
    connect(btnInsert_, &QToolButton::clicked, this, &TfrmSource::InsertClicked);
    connect(btnChild_, &QToolButton::clicked, this, &TfrmSource::ChildClicked);
    connect(btnDelete_, &QToolButton::clicked, this, &TfrmSource::DeleteClicked);
    connect(btnClear_, &QToolButton::clicked, this, &TfrmSource::ClearClicked);
    connect(btnUp_, &QToolButton::clicked, this, [this] { MoveClicked(&TocTree::Up); });
    connect(btnDown_, &QToolButton::clicked, this, [this] { MoveClicked(&TocTree::Down); });
    connect(btnTop_, &QToolButton::clicked, this, [this] { MoveClicked(&TocTree::Top); });
    connect(btnBottom_, &QToolButton::clicked, this, [this] { MoveClicked(&TocTree::Bottom); });
    connect(tvlToc_, &TocView::deletePressed, this, &TfrmSource::DeleteClicked);
    connect(tvlToc_, &TocView::sourceDropped, this, &TfrmSource::SourceDropped);
    connect(tvlToc_, &TocView::entryDropped, this, &TfrmSource::EntryDropped);
}

TreeNode* TfrmSource::FocusedEntry() const { return tocModel_ ? tocModel_->NodeOf(tvlToc_->currentIndex()) : nullptr; }

void TfrmSource::FocusEntry(const TreeNode* entry)
{
    if (entry)
        tvlToc_->setCurrentIndex(tocModel_->IndexOf(entry));
}

bool TfrmSource::SelectTocEntry(size_t creationIndex)
{
    const TreeNode* entry = tocModel_ ? Project().Toc.Nodes().NodeAt(creationIndex) : nullptr;
    if (!entry)
        return false;
    const QModelIndex index = tocModel_->IndexOf(entry);
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
        tvlToc_->expand(up);
    tvlToc_->setCurrentIndex(index);
    tvlToc_->scrollTo(index);
    tvlToc_->setFocus();
    return true;
}

void TfrmSource::InsertClicked()
{
    // The focus stays where it was, so repeated clicks keep adding in one place.
    if (tocModel_)
        Project().Toc.Insert(FocusedEntry(), ToUtf8(Tr("NewDoc")));
}

void TfrmSource::ChildClicked()
{
    TreeNode* focused = FocusedEntry();
    if (focused && Project().Toc.Child(focused, ToUtf8(Tr("NewDoc"))))
        tvlToc_->expand(tocModel_->IndexOf(focused));
}

void TfrmSource::DeleteClicked()
{
    if (!tocModel_)
        return;
    // The view drops an editor whose row goes away.
    Project().Toc.Delete(FocusedEntry());
}

void TfrmSource::ClearClicked()
{
    if (tocModel_)
        Project().Toc.Clear(Project().BookText());
}

void TfrmSource::MoveClicked(bool (TocTree::*move)(TreeNode*))
{
    if (TreeNode* focused = FocusedEntry(); focused && (Project().Toc.*move)(focused))
        FocusEntry(focused);
}

void TfrmSource::SourceDropped(const QList<qulonglong>& entries, const QModelIndex& target)
{
    TreeNode* parent = tocModel_->NodeOf(target);
    const SourceTree& files = Project().Files;
    const std::string folder = Project().Records.Source.SourceDir();
    for (qulonglong entry : entries) {
        const TreeNode* file = files.Nodes().NodeAt(size_t(entry));
        try {
            Project().Toc.AddFromSource(files, file, parent, folder);
        } catch (const std::exception& e) {
            // The entry stays, with its path and no title.
            ShowError(this, QString::fromUtf8(e.what()));
        }
    }
    tvlToc_->expandRecursively(target);
}

void TfrmSource::EntryDropped(const QModelIndex& entry, const QModelIndex& target, bool asChild)
{
    TreeNode* node = tocModel_->NodeOf(entry);
    if (node && Project().Toc.MoveEntry(node, tocModel_->NodeOf(target), asChild)) {
        if (asChild)
            tvlToc_->expand(target);
        FocusEntry(node);
    }
}

void TfrmSource::AutoTocClicked()
{
    if (Working())
        return;
    auto files = std::make_shared<SourceTree>(Project().SnapshotFiles());
    const std::string folder = Project().Records.Source.SourceDir();
    const std::string bookText = Project().BookText();
    workTicket_ = ticket_;
    SetWorking(true);
    autoToc_.setFuture(QtConcurrent::run([files, folder, bookText] {
        auto result = std::make_shared<AutoTocResult>();
        try {
            result->Toc = std::make_unique<TocTree>(ProjectFile::BuildAutoToc(*files, folder, bookText));
        } catch (const std::exception& e) {
            result->Error = e.what();
        }
        return result;
    }));
}

void TfrmSource::AutoTocDone()
{
    const std::shared_ptr<AutoTocResult> result = autoToc_.result();
    if (result->Toc && workTicket_ == ticket_) {
        // A page that could not be read keeps its file name as its title; say which.
        QStringList unreadable;
        for (const std::string& page : result->Toc->UnreadablePages())
            unreadable << FromUtf8(page);
        if (!unreadable.isEmpty())
            emit noticed(Tr("Titled with their file names, as they could not be read: %1")
                             .arg(unreadable.join(QStringLiteral(", "))));
        Bytes before = Project().Toc.Serialize();
        adoptingToc_ = true;
        Project().AdoptToc(std::move(*result->Toc));
        adoptingToc_ = false;
        undoToc_ = std::move(before);
        btnUndoAuto_->setEnabled(true);
        tvlToc_->expandAll();
    }
    SetWorking(Working());
    if (!result->Error.empty())
        ShowError(this, QString::fromStdString(result->Error));
    emit workFinished();
}

void TfrmSource::UndoAutoToc()
{
    if (undoToc_.empty())
        return;
    const Bytes before = std::move(undoToc_);
    adoptingToc_ = true;
    Project().Toc.Load(ByteView(before));
    adoptingToc_ = false;
    DropUndo();
    tvlToc_->expandAll();
}

void TfrmSource::DropUndo()
{
    if (adoptingToc_)
        return;
    undoToc_.clear();
    btnUndoAuto_->setEnabled(false);
}

} // namespace folivo::gui
