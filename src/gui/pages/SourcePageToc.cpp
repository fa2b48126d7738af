// The table-of-contents half of the source page: its buttons, drops and
// Auto TOC. Every rule is the core's TocTree; this file only finds the
// focused entry, records each edit as an undo step and shows the result.
#include "pages/SourcePage.h"

#include "common/Dialogs.h"
#include "edit/EditHistory.h"
#include "edit/ProjectEdit.h"
#include "io/Paths.h"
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

// Made stays null when MakeToc threw, and Error then carries the exception's text, so AutoTocDone
// tests Made before it uses it.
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
    // The four moves differ only in the TocTree method handed over, from which MoveClicked also
    // picks the undo label.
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
    // The button owns the menu as its parent; setMenu itself takes no ownership.
    btnAuto_->setMenu(menu);
}

// Only starts the choice: the dialog is opened without waiting, and the chosen page reaches
// AutoTocClicked later from the accepted signal. AutoTocClicked therefore asks Working() again, as
// other work may have begun by then.
void TfrmSource::ChooseContentsPage()
{
    if (Working())
        return;
    const std::vector<std::string> pages = ContentsPageChoices(Project().Files, Project().Records.Source.SourceDir());
    if (pages.empty()) {
        ShowError(this, Tr("No page (.htm, .html) is included, so there is no contents page to choose."));
        return;
    }
    auto* dialog = new QDialog(this);
    dialog->setObjectName("dlgContentsPage");
    // The dialog deletes itself once closed. That deletion waits for the event loop, so the combo
    // box still exists when the accepted handler reads it.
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
        choice->addItem(QString::fromStdString(ShownBookPath(page)), QString::fromStdString(page));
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
    // The keyboard comes back to the window, on the contents table it fills.
    connect(dialog, &QDialog::finished, this, [this] {
        // finished is emitted for OK and for Cancel, so the focus comes back either way.
        window()->activateWindow();
        tvlToc_->setFocus(Qt::OtherFocusReason);
    });
    dialog->open();
}

// Null while there is no model. ChildClicked and MoveClicked rely on this instead of testing
// tocModel_ themselves.
TreeNode* TfrmSource::FocusedEntry() const { return tocModel_ ? tocModel_->NodeOf(tvlToc_->currentIndex()) : nullptr; }

void TfrmSource::FocusEntry(const TreeNode* entry)
{
    if (entry)
        tvlToc_->setCurrentIndex(tocModel_->IndexOf(entry));
}

// Takes the entry's creation index, not its row, and returns false when there is no table or no
// such entry.
bool TfrmSource::SelectTocEntry(size_t creationIndex)
{
    const TreeNode* entry = tocModel_ ? Project().Toc.Nodes().NodeAt(creationIndex) : nullptr;
    if (!entry)
        return false;
    const QModelIndex index = tocModel_->IndexOf(entry);
    // Opens each ancestor, from the parent up to the top level, whose own parent index is invalid
    // and ends the loop.
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
        tvlToc_->expand(up);
    tvlToc_->setCurrentIndex(index);
    tvlToc_->scrollTo(index);
    tvlToc_->setFocus();
    return true;
}

// The order matters: the view takes the focus before the editor opens, because taking it
// afterwards would pull it out of the editor and close it. The entry must already be in the model.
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
    // The editor opens after Record has returned, so the title typed into it is not part of the
    // Insert step.
    if (added)
        RenameNew(added);
}

// Unlike InsertClicked, which passes on whatever FocusedEntry gives, this adds nothing without a
// focused entry, and the step then reports no change.
void TfrmSource::ChildClicked()
{
    TreeNode* focused = FocusedEntry();
    TreeNode* added = nullptr;
    Record("Child", [&] {
        added = focused ? Project().Toc.Child(focused, ToUtf8(Tr("NewDoc"))) : nullptr;
        return added != nullptr;
    });
    if (added) {
        // A child of a collapsed entry has no row on screen, so the parent is opened before the
        // editor is placed on the child.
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
        // Worked out before Clear changes the tree. One entry titled with the book text and
        // without a path is what counts as already cleared, so the step reports no change; the
        // same entry with a path reports one. The count is tested first, so TopLevel(0) is not
        // asked of an empty table.
        const bool cleared = tree.Count() == 1 &&
                             tree.TopLevel(0)->Value(TocColumn::Toc).Text() == Project().BookText() &&
                             tree.TopLevel(0)->Value(TocColumn::ResPath).IsUnset();
        Project().Toc.Clear(Project().BookText());
        return !cleared;
    });
}

void TfrmSource::MoveClicked(bool (TocTree::*move)(TreeNode*))
{
    // Bottom is the fallback, so a further move method needs its own branch here or its undo step
    // is labelled Bottom.
    const char* label = move == &TocTree::Up   ? "Up"
                      : move == &TocTree::Down ? "Down"
                      : move == &TocTree::Top  ? "Top"
                                               : "Bottom";
    // The node is kept across the move because its row changes; the focus is then set again from
    // the node, and only if the move did something.
    TreeNode* focused = FocusedEntry();
    if (focused && Record(label, [&] { return (Project().Toc.*move)(focused); }))
        FocusEntry(focused);
}

// Entries are creation indexes in the file tree. TocView emits the drop only with a valid target,
// so the model exists here.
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
                // AddFromSource stands left of the || so that it runs for every file. With added
                // first, three dropped files would end as one entry, since the first success would
                // skip the other two calls.
                added = Project().Toc.AddFromSource(files, file, parent, folder) != nullptr || added;
            } catch (const std::exception& e) {
                // The entry stays, with its path and no title.
                added = true;
                // Errors are gathered and shown after Record, so one bad file neither stops the
                // rest nor opens a message in the middle of the step.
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
    if (node &&
        Record("Move Entry", [&] { return Project().Toc.MoveEntry(node, tocModel_->NodeOf(target), asChild); })) {
        // An entry put before the target lies beside a row already in view, but a new child may be
        // under a collapsed one.
        if (asChild)
            tvlToc_->expand(target);
        FocusEntry(node);
    }
}

void TfrmSource::AutoTocClicked(TocSource source, const std::string& page)
{
    if (Working())
        return;
    // The worker gets a snapshot, so the project's files can change while it reads. Its lambda
    // captures no page pointer, only copies and this shared tree.
    auto files = std::make_shared<SourceTree>(Project().SnapshotFiles());
    const std::string folder = Project().Records.Source.SourceDir();
    const std::string bookText = Project().BookText();
    // Remembers which state the work belongs to; AutoTocDone drops the table if ticket_ has
    // changed by then.
    workTicket_ = ticket_;
    SetWorking(true);
    autoToc_.setFuture(QtConcurrent::run([files, folder, bookText, source, page] {
        auto result = std::make_shared<AutoTocResult>();
        try {
            result->Made = std::make_unique<ContentsPageResult>(MakeToc(source, *files, folder, bookText, page));
        } catch (const std::exception& e) {
            // Caught here because an exception that left the worker would come out of result() in
            // AutoTocDone instead.
            result->Error = e.what();
        }
        return result;
    }));
}

// Adopts the table only if the ticket still matches, but shows an error and emits workFinished
// whether it does or not.
void TfrmSource::AutoTocDone()
{
    const std::shared_ptr<AutoTocResult> result = autoToc_.result();
    if (result->Made && workTicket_ == ticket_) {
        // A page that could not be read keeps its file name as its title; say which.
        QStringList unreadable;
        // Read before AdoptToc, which is given the result by move.
        for (const std::string& page : result->Made->Toc.UnreadablePages())
            unreadable << FromUtf8(page);
        if (!unreadable.isEmpty())
            emit noticed(Tr("Titled with their file names, as they could not be read: %1")
                             .arg(unreadable.join(QStringLiteral(", "))));
        // A table edited by hand is replaced in one step that one undo takes back;
        // links a contents page named but the table left out are said, not dropped in silence.
        Record("Auto TOC", [&] {
            Tell(Edit().AdoptToc(std::move(*result->Made)));
            return true;
        });
        tvlToc_->expandAll();
    }
    // Asks Working() again instead of passing false, so the page shows the state that holds now.
    SetWorking(Working());
    if (!result->Error.empty())
        ShowError(this, QString::fromStdString(result->Error));
    emit workFinished();
}

} // namespace folivo::gui
