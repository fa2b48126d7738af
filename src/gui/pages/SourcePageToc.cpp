// The table-of-contents half of the source page: its buttons, drops and
// Auto TOC. Every rule is the core's TocTree; this file only finds the
// focused entry and shows the result.
#include "pages/SourcePage.h"

#include "common/Dialogs.h"
#include "edit/ProjectEdit.h"
#include "models/SourceTreeModel.h"
#include "models/TocTreeModel.h"
#include "pages/TreeViews.h"
#include "project/ContentsPageToc.h"
#include "project/ProjectFile.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace folivo::gui {

struct TfrmSource::AutoTocResult {
    std::unique_ptr<ContentsPageResult> Made;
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
    BuildAutoTocMenu();
}

void TfrmSource::BuildAutoTocMenu()
{
    // Named children of the page, so that the page's translation finds them.
    auto* menu = new QMenu(btnAuto_);
    menu->setObjectName("mnuAutoToc");
    const auto add = [menu](const char* name, const char* text) {
        QAction* action = menu->addAction(text);
        action->setObjectName(name);
        return action;
    };
    connect(add("actAutoEveryFile", "&Every File"), &QAction::triggered, this,
            [this] { AutoTocClicked(TocSource::EveryFile); });
    connect(add("actAutoPagesOnly", "&Pages Only"), &QAction::triggered, this,
            [this] { AutoTocClicked(TocSource::PagesOnly); });
    connect(add("actAutoContentsPage", "From a &Contents Page..."), &QAction::triggered, this,
            &TfrmSource::ChooseContentsPage);
    btnAuto_->setMenu(menu);
}

void TfrmSource::ChooseContentsPage()
{
    if (Working())
        return;
    const std::vector<std::string> pages =
        ContentsPageChoices(Project().Files, Project().Records.Source.SourceDir());
    if (pages.empty()) {
        ShowError(this, Tr("No page (.htm, .html) is included, so there is no contents page to choose."));
        return;
    }
    auto* dialog = new QDialog(this);
    dialog->setObjectName("dlgContentsPage");
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(Tr("Table of Contents from a Page"));
    auto* label = new QLabel(Tr("The lists of links of this page become the table of contents; each entry opens "
                                "the place its link names. Likely contents pages come first."),
                             dialog);
    label->setWordWrap(true);
    auto* choice = new QComboBox(dialog);
    choice->setObjectName("cboContentsPage");
    for (const std::string& page : pages) {
        // Shown with the platform's '/', kept as the book path.
        QString shown = QString::fromStdString(page);
        shown.replace(QLatin1Char('\\'), QLatin1Char('/'));
        choice->addItem(shown, QString::fromStdString(page));
    }
    label->setBuddy(choice);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->setObjectName("btnsContentsPage");
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(label);
    layout->addWidget(choice);
    layout->addWidget(buttons);
    dialog->resize(480, dialog->sizeHint().height());
    connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    connect(dialog, &QDialog::accepted, this, [this, choice] {
        AutoTocClicked(TocSource::ContentsPage, choice->currentData().toString().toStdString());
    });
    dialog->open();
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

void TfrmSource::AutoTocClicked(TocSource source, const std::string& page)
{
    if (Working())
        return;
    auto files = std::make_shared<SourceTree>(Project().SnapshotFiles());
    const std::string folder = Project().Records.Source.SourceDir();
    const std::string bookText = Project().BookText();
    workTicket_ = ticket_;
    SetWorking(true);
    autoToc_.setFuture(QtConcurrent::run([files, folder, bookText, source, page] {
        auto result = std::make_shared<AutoTocResult>();
        try {
            result->Made = std::make_unique<ContentsPageResult>(MakeToc(source, *files, folder, bookText, page));
        } catch (const std::exception& e) {
            result->Error = e.what();
        }
        return result;
    }));
}

void TfrmSource::AutoTocDone()
{
    const std::shared_ptr<AutoTocResult> result = autoToc_.result();
    if (result->Made && workTicket_ == ticket_) {
        Bytes before = Project().Toc.Serialize();
        adoptingToc_ = true;
        // Links a contents page named but the table left out are said, not dropped in silence.
        Tell(Edit().AdoptToc(std::move(*result->Made)));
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
