#pragma once

#include "pages/ProjectPage.h"

#include "io/Stream.h"

#include <QFutureWatcher>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QSortFilterProxyModel;
class QSplitter;
class QToolButton;

namespace folivo {
class EditHistory;
enum class FileAction;
struct FileActionResult;
struct RefreshReport;
struct SourceScan;
class TreeNode;
class TocTree;
enum class TocSource : uint8_t;
} // namespace folivo

namespace folivo::gui {

class SourceTreeModel;
class SourceView;
class TocTreeModel;
class TocView;

// "Basic Settings": the source folder, the book file, the compression, the
// file tree and the table-of-contents editor.
class TfrmSource : public ProjectPage {
    Q_OBJECT
public:
    explicit TfrmSource(QWidget* parent = nullptr);
    ~TfrmSource() override;

    void Bind(ProjectFile& project, const TMultiLang& lang) override;
    void ShowProject() override;

    // The column headers of both trees from the translator's keys.
    void SetColumnCaptions(const TMultiLang& lang);

    // What the main window's task list points at.
    QAbstractButton* BrowseButton() const;
    QCheckBox* EnableTocBox() const;

    // A folder scan or an Auto TOC is running on a worker.
    bool Working() const;

    // The undo stack of the page's edits: the file tree's ticks, the table
    // of contents and the page's settings. Another project or folder
    // empties it. Valid once bound.
    EditHistory& History() const { return *history_; }

    // Where a book check points: the file with this book path (any letter
    // case, '/' or '\' between folders) selected in the file tree, and the
    // TOC entry with this creation index selected in the TOC, each expanded
    // to and scrolled into view. The filter is cleared when it hides the
    // file. Each answers false, changing nothing, when there is no such node.
    bool SelectBookPath(const std::string& bookPath);
    bool SelectTocEntry(size_t creationIndex);

public slots:
    // The folder "Browse" and "Refresh" buttons, as if clicked.
    void Browse();
    // "Refresh" keeps the author's choices (ProjectEdit::AdoptRefresh);
    // "Refresh, Starting Over", in the menu beside it, scans as Browse does.
    void Refresh();
    void RefreshStartingOver();
    // A folder chosen elsewhere (dropped on the window), scanned as Browse
    // scans the one chosen in its dialog.
    void ChooseFolder(const QString& folder);
    // The Edit menu's Undo and Redo; the rows in focus stay where they were.
    void Undo();
    void Redo();
    // The file tree's context menu: on every chosen file, and on every file
    // below a chosen folder.
    void ApplyToChosen(FileAction action);

signals:
    // The page's own Compile button.
    void compileRequested();
    // A folder scan or Auto TOC has ended and its result (if any) is shown.
    void workFinished();
    // The undo or redo stack changed (for the Edit menu).
    void historyChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void ProjectReplaced() override;

private:
    QWidget* BuildFileSettings();
    QWidget* BuildFileTree();
    // The file tree's menu of tick actions, made once and named.
    void BuildFilesMenu(QWidget* parent);
    QWidget* BuildTocTree();
    void SetPageEnabled(bool enabled);
    void ApplyTocRule();
    void SetWorking(bool working);

    // Runs an edit as one undo step; a refusal shows the standard error box.
    bool Record(const char* label, const std::function<bool()>& edit);
    void TakeBack(bool (EditHistory::*how)());
    // The file tree's chosen rows (or the one in focus) as the core's entries.
    std::vector<TreeNode*> ChosenEntries() const;
    void ToggleChosen(const QModelIndex& current);
    void Apply(FileAction action, const std::vector<TreeNode*>& entries);
    void TellResult(FileAction action, const FileActionResult& result);
    void ShowFilesMenu(const QPoint& pos);

    void BuildRefreshButtons();
    enum class ScanKind { Browse, Refresh, StartOver };
    void StartScan(const QString& folder, ScanKind kind = ScanKind::Browse);
    // The status bar's account of a refresh: what came, what went, what the
    // contents and the start page lost.
    void TellRefresh(const RefreshReport& report);
    void ScanDone();
    // The line under the file tree that names the files the last scan left
    // out (pipes, sockets, devices); hidden when it left out none.
    void ShowLeftOut(const std::vector<std::string>& paths, const std::string& folder);
    void BrowseOutput();
    void CompressChosen(int position);
    void EnableTocClicked(bool on);

    // The table of contents (SourcePageToc.cpp).
    void ConnectTocButtons();
    TreeNode* FocusedEntry() const;
    void FocusEntry(const TreeNode* entry);
    void InsertClicked();
    void ChildClicked();
    void DeleteClicked();
    void ClearClicked();
    void MoveClicked(bool (TocTree::*move)(TreeNode*));
    void SourceDropped(const QList<qulonglong>& entries, const QModelIndex& target);
    void EntryDropped(const QModelIndex& entry, const QModelIndex& target, bool asChild);
    // "Auto TOC" offers its three sources in the button's menu; a contents
    // page is chosen in a small dialog first.
    void BuildAutoTocMenu();
    void ChooseContentsPage();
    void AutoTocClicked(TocSource source, const std::string& page = std::string());
    void AutoTocDone();
    // A new entry selected, with its title open for typing.
    void RenameNew(const TreeNode* entry);

    QLineEdit* edtSource_;
    QPushButton* btnRefresh_;
    QToolButton* btnRefreshMore_;
    QPushButton* btnBrowse_;
    QLineEdit* edtOutPut_;
    QPushButton* btnOutPut_;
    QComboBox* cboCompress_;
    QPushButton* btnCompile_;
    QWidget* fileSettings_;
    QSplitter* splitter_;
    QWidget* sourceHalf_;
    QWidget* tocHalf_;
    QLineEdit* edtFilter_;
    SourceView* tvlSource_;
    QLabel* lblLeftOut_;
    QProgressBar* proWork_;
    QCheckBox* chkEnableToc_;
    QCheckBox* chkShowToc_;
    QPushButton* btnAuto_;
    QMenu* mnuFiles_;
    TocView* tvlToc_;
    QToolButton* btnInsert_;
    QToolButton* btnChild_;
    QToolButton* btnDelete_;
    QToolButton* btnClear_;
    QToolButton* btnUp_;
    QToolButton* btnDown_;
    QToolButton* btnTop_;
    QToolButton* btnBottom_;

    SourceTreeModel* sourceModel_ = nullptr;
    QSortFilterProxyModel* sourceFilter_ = nullptr;
    TocTreeModel* tocModel_ = nullptr;

    // Work off the window's thread; each result is taken only when nothing
    // replaced the project meanwhile (the ticket has not moved).
    struct ScanResult;
    QFutureWatcher<std::shared_ptr<ScanResult>> scan_;
    struct AutoTocResult;
    QFutureWatcher<std::shared_ptr<AutoTocResult>> autoToc_;
    unsigned ticket_ = 0;
    unsigned workTicket_ = 0;
    ScanKind scanKind_ = ScanKind::Browse;
    std::unique_ptr<EditHistory> history_;
    bool pageEnabled_ = false;
    // The folder whose left-out files the line names; empty when it is hidden.
    std::string leftOutFolder_;
};

} // namespace folivo::gui
