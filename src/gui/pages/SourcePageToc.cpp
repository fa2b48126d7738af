// The table-of-contents half of the source page: its buttons, drops and
// Auto TOC. Every rule is the core's TocTree; this file only finds the
// focused entry, records each edit as an undo step and shows the result.
#include "pages/SourcePage.h"

#include "common/Dialogs.h"
#include "edit/EditHistory.h"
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

void TfrmSource::RenameNew(const TreeNode* entry)
{
    const QModelIndex index = tocModel_->IndexOf(entry);
    tvlToc_->setCurrentIndex(index);
    tvlToc_->scrollTo(index);
    tvlToc_->setFocus();
    tvlToc_->edit(index);
}

void TfrmSource::InsertClicked()
{
    if (!tocModel_)
        return;
    TreeNode* added = nullptr;
    Record("Insert", [&] {
        added = Project().Toc.Insert(FocusedEntry(), ToUtf8(Tr("NewDoc")));
        return added != nullptr;
    });
    if (added)
        RenameNew(added);
}

void TfrmSource::ChildClicked()
{
    TreeNode* focused = FocusedEntry();
    TreeNode* added = nullptr;
    Record("Child", [&] {
        added = focused ? Project().Toc.Child(focused, ToUtf8(Tr("NewDoc"))) : nullptr;
        return added != nullptr;
    });
    if (added) {
        tvlToc_->expand(tocModel_->IndexOf(focused));
        RenameNew(added);
    }
}

void TfrmSource::DeleteClicked()
{
    if (!tocModel_)
        return;
    // The view drops an editor whose row goes away. A group goes whole, and
    // comes back whole with one undo.
    Record("Delete", [&] { return Project().Toc.Delete(FocusedEntry()); });
}

void TfrmSource::ClearClicked()
{
    if (!tocModel_)
        return;
    Record("Clear", [&] {
        const Tree& tree = Project().Toc.Nodes();
        const bool cleared = tree.Count() == 1 && tree.TopLevel(0)->Value(TocColumn::Toc).Text() == Project().BookText() &&
                             tree.TopLevel(0)->Value(TocColumn::ResPath).IsUnset();
        Project().Toc.Clear(Project().BookText());
        return !cleared;
    });
}

void TfrmSource::MoveClicked(bool (TocTree::*move)(TreeNode*))
{
    const char* label = move == &TocTree::Up ? "Up" : move == &TocTree::Down ? "Down" : move == &TocTree::Top ? "Top" : "Bottom";
    TreeNode* focused = FocusedEntry();
    if (focused && Record(label, [&] { return (Project().Toc.*move)(focused); }))
        FocusEntry(focused);
}

void TfrmSource::SourceDropped(const QList<qulonglong>& entries, const QModelIndex& target)
{
    TreeNode* parent = tocModel_->NodeOf(target);
    const SourceTree& files = Project().Files;
    const std::string folder = Project().Records.Source.SourceDir();
    QStringList errors;
    // All the files of one drop are one step.
    Record("Add Files", [&] {
        bool added = false;
        for (qulonglong entry : entries) {
            const TreeNode* file = files.Nodes().NodeAt(size_t(entry));
            try {
                added = Project().Toc.AddFromSource(files, file, parent, folder) != nullptr || added;
            } catch (const std::exception& e) {
                // The entry stays, with its path and no title.
                added = true;
                errors << QString::fromUtf8(e.what());
            }
        }
        return added;
    });
    for (const QString& error : errors)
        ShowError(this, error);
    tvlToc_->expandRecursively(target);
}

void TfrmSource::EntryDropped(const QModelIndex& entry, const QModelIndex& target, bool asChild)
{
    TreeNode* node = tocModel_->NodeOf(entry);
    if (node && Record("Move Entry", [&] { return Project().Toc.MoveEntry(node, tocModel_->NodeOf(target), asChild); })) {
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
        // A table edited by hand is replaced in one step that one undo takes back.
        Record("Auto TOC", [&] {
            Project().AdoptToc(std::move(*result->Toc));
            return true;
        });
        tvlToc_->expandAll();
    }
    SetWorking(Working());
    if (!result->Error.empty())
        ShowError(this, QString::fromStdString(result->Error));
    emit workFinished();
}

} // namespace folivo::gui
