/*
 * Builds the page's widgets, ties them to a project and turns what the author does in them into
 * edits that can be undone. The constructor makes the widgets and leaves them disabled; Bind then
 * creates the tree models, the filter between the file tree and its model, and the edit history.
 * ShowProject carries values from the project to the widgets, while clicks go the other way
 * through Record, which hands each edit to the history. Whether a control is enabled follows from
 * three things: pageEnabled_, the Enable TOC box and whether a worker is running. Until Bind has
 * run, the models and the history are null, and the methods that can be reached earlier test for
 * that.
 */
#include "pages/SourcePage.h"

#include "common/Dialogs.h"
#include "edit/EditHistory.h"
#include "edit/ProjectEdit.h"
#include "edit/SourceGlob.h"
#include "io/Paths.h"
#include "localization/MultiLang.h"
#include "models/SourceTreeModel.h"
#include "models/TocTreeModel.h"
#include "pages/TreeViews.h"
#include "project/ProjectFile.h"

#include <QCheckBox>
#include <QEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QAction>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace folivo::gui {

// The widget pointers have no initial values, so the three builders must run before
// SetPageEnabled, which touches widgets from each of them.
TfrmSource::TfrmSource(QWidget* parent) : ProjectPage(parent)
{
    setObjectName("TfrmSource");
    // Made first, so that Tab runs down the page as it reads: the folder and
    // book above, then the file tree, then the table of contents.
    QWidget* fileSettings = BuildFileSettings();
    splitter_ = Named(new QSplitter(Qt::Horizontal, this), "splitter");
    sourceHalf_ = BuildFileTree();
    tocHalf_ = BuildTocTree();
    splitter_->addWidget(sourceHalf_);
    splitter_->addWidget(tocHalf_);
    splitter_->setChildrenCollapsible(true);
    // Installed after both halves are built, because eventFilter answers a resize with
    // ApplyTocRule, which reads boxes and buttons inside them.
    splitter_->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MakeHeader("Basic Settings"));
    layout->addWidget(fileSettings);
    layout->addWidget(splitter_, 1);

    // The watchers live in the window's thread, so both handlers run there and may touch widgets,
    // although the work itself ran elsewhere.
    connect(&scan_, &QFutureWatcherBase::finished, this, &TfrmSource::ScanDone);
    connect(&autoToc_, &QFutureWatcherBase::finished, this, &TfrmSource::AutoTocDone);
    SetPageEnabled(false);
    btnBrowse_->setEnabled(false); // until a project is bound
}

// The history's callback captures this page and emits one of its signals, so it is taken away
// before the page's members are destroyed.
TfrmSource::~TfrmSource()
{
    // The workers read only their own copies; their results are dropped.
    scan_.disconnect(this);
    autoToc_.disconnect(this);
    // The models go with the page's children; the history tells no one then.
    if (history_)
        history_->OnChanged(nullptr);
}

QWidget* TfrmSource::BuildFileSettings()
{
    fileSettings_ = Named(new QGroupBox("File Settings", this), "grpFile");
    edtSource_ = Named(new QLineEdit(fileSettings_), "edtSource");
    edtSource_->setReadOnly(true);
    // Called at this point because Qt's default Tab order is the order of creation: folder,
    // Refresh, its menu button, then Browse. The buttons are parented to fileSettings_, which must
    // already be set.
    BuildRefreshButtons();
    btnBrowse_ = Named(new QPushButton("&Browse", fileSettings_), "btnBrowse");
    edtOutPut_ = Named(new QLineEdit(fileSettings_), "edtOutPut");
    edtOutPut_->setReadOnly(true);
    btnOutPut_ = Named(new QPushButton("Brow&se", fileSettings_), "btnOutPut");
    cboCompress_ = Named(new QComboBox(fileSettings_), "cboCompress");
    // CompressChosen uses the position of an item as an index into CompressionChoices(), so the
    // order here must match the order there.
    cboCompress_->addItems({"Default(Recommended)", "None", "Fastest", "Smallest"});
    btnCompile_ = Named(new QPushButton("Compile Boo&k", fileSettings_), "btnCompile");

    auto* grid = new QGridLayout(fileSettings_);
    const auto label = [this](const char* name, const char* text) {
        return Named(new QLabel(text, fileSettings_), name);
    };
    grid->addWidget(label("lblSource", "Source Folder"), 0, 0);
    grid->addWidget(edtSource_, 0, 1);
    auto* refresh = new QHBoxLayout;
    refresh->setSpacing(0);
    refresh->addWidget(btnRefresh_);
    refresh->addWidget(btnRefreshMore_);
    grid->addLayout(refresh, 0, 2);
    grid->addWidget(btnBrowse_, 0, 3);
    grid->addWidget(label("lblOutPut", "eBook File Name"), 1, 0);
    grid->addWidget(edtOutPut_, 1, 1);
    grid->addWidget(btnOutPut_, 1, 3);
    grid->addWidget(label("lblCompress", "Compression Level"), 2, 0);
    grid->addWidget(cboCompress_, 2, 1, Qt::AlignLeft);
    grid->addWidget(btnCompile_, 2, 3);
    // The text fields take all the spare width, so long paths gain room while labels and buttons
    // keep their size.
    grid->setColumnStretch(1, 1);

    connect(btnBrowse_, &QPushButton::clicked, this, &TfrmSource::Browse);
    connect(btnRefresh_, &QPushButton::clicked, this, &TfrmSource::Refresh);
    connect(btnOutPut_, &QPushButton::clicked, this, &TfrmSource::BrowseOutput);
    // The activated signal comes only from the author's own choice. The setCurrentIndex in
    // ShowProject does not send it, so showing a project records no edit.
    connect(cboCompress_, &QComboBox::activated, this, &TfrmSource::CompressChosen);
    connect(btnCompile_, &QPushButton::clicked, this, &TfrmSource::compileRequested);
    return fileSettings_;
}

void TfrmSource::BuildFilesMenu(QWidget* parent)
{
    // Made once and named, so that the translator and authoring mode reach it.
    mnuFiles_ = Named(new QMenu(parent), "mnuFiles");
    // Returns the action so that a caller can add to it, as the last item does with its shortcut.
    // Passing the page as context ends the connection when the page goes.
    const auto item = [this](const char* name, const char* text, auto slot) {
        QAction* action = mnuFiles_->addAction(text);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    item("actInclude", "&Include", [this] { ApplyToChosen(FileAction::Include); });
    item("actExclude", "&Exclude", [this] { ApplyToChosen(FileAction::Exclude); });
    item("actSearchOn", "&Search On", [this] { ApplyToChosen(FileAction::Search); });
    item("actSearchOff", "Search O&ff", [this] { ApplyToChosen(FileAction::NoSearch); });
    mnuFiles_->addSeparator();
    // Works on the view rather than on the model, so rows hidden by the filter are not selected.
    item("actSelectShown", "Select &All Shown", [this] {
        tvlSource_->selectAll();
    })->setShortcut(QKeySequence::SelectAll);
}

QWidget* TfrmSource::BuildFileTree()
{
    auto* half = new QWidget(splitter_);
    edtFilter_ = Named(new QLineEdit(half), "edtFilter");
    edtFilter_->setPlaceholderText("Filter");
    edtFilter_->setToolTip("Enter chooses every file shown");
    edtFilter_->setClearButtonEnabled(true);
    tvlSource_ = Named(new SourceView(half), "tvlSource");
    lblLeftOut_ = Named(new QLabel(half), "lblLeftOut");
    lblLeftOut_->setWordWrap(true);
    // A long file name wraps or is cut rather than widening the page.
    lblLeftOut_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    lblLeftOut_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblLeftOut_->hide();
    proWork_ = Named(new QProgressBar(half), "proWork");
    proWork_->setRange(0, 0); // busy: a scan has no known length
    proWork_->setMaximumHeight(8);
    proWork_->setTextVisible(false);
    proWork_->hide();
    chkEnableToc_ = Named(new QCheckBox("E&nable Table Of Content", half), "chkEnableToc");
    chkShowToc_ = Named(new QCheckBox("Show TOC at Startu&p", half), "chkShowToc");
    btnAuto_ = Named(new QPushButton("&Auto TOC", half), "btnAuto");

    BuildFilesMenu(half);

    // The boxes above each other and the buttons beside them: the strip is
    // what the file tree's half cannot be narrower than, and both halves must
    // fit the page area of the designed window.
    auto* strip = new QGridLayout;
    strip->addWidget(chkEnableToc_, 0, 0);
    strip->addWidget(chkShowToc_, 1, 0);
    strip->addWidget(btnAuto_, 0, 1);
    strip->setColumnStretch(2, 1);
    auto* layout = new QVBoxLayout(half);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(edtFilter_);
    layout->addWidget(tvlSource_, 1);
    layout->addWidget(lblLeftOut_);
    layout->addWidget(proWork_);
    layout->addLayout(strip);

    // Also runs when code clears the field, as ProjectReplaced and SelectBookPath do. The text is
    // matched literally, so a dot or a star stands for itself. Rows the filter brings back may be
    // collapsed, hence the expandAll.
    connect(edtFilter_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!sourceFilter_)
            return;
        sourceFilter_->setFilterFixedString(text);
        tvlSource_->expandAll();
    });
    // Both boxes use clicked, not toggled: setChecked in ShowProject and ApplyTocRule then changes
    // the box without recording an edit.
    connect(chkEnableToc_, &QCheckBox::clicked, this, &TfrmSource::EnableTocClicked);
    connect(chkShowToc_, &QCheckBox::clicked, this, [this](bool on) {
        Record("Show TOC at Startup", [&] {
            Tell(Edit().SetShowToc(on));
            return true;
        });
    });
    // Ctrl+F takes the author to the filter from anywhere in the window.
    auto* toFilter = new QAction(this);
    toFilter->setShortcut(QKeySequence::Find);
    toFilter->setShortcutContext(Qt::WindowShortcut); // while the page is in sight
    addAction(toFilter);
    connect(toFilter, &QAction::triggered, this, [this] {
        edtFilter_->setFocus(Qt::ShortcutFocusReason);
        edtFilter_->selectAll();
    });
    // Enter takes the author from the filter to the files it shows, all chosen.
    connect(edtFilter_, &QLineEdit::returnPressed, this, [this] {
        // Focus moves along with the selection, so the next key goes to the chosen files and not
        // into the filter text.
        tvlSource_->setFocus();
        tvlSource_->selectAll();
    });
    // With this policy Qt sends customContextMenuRequested instead of handling the menu event
    // itself, and gives the position in the viewport's coordinates, as ShowFilesMenu expects.
    tvlSource_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tvlSource_, &QWidget::customContextMenuRequested, this, &TfrmSource::ShowFilesMenu);
    connect(tvlSource_, &SourceView::toggleRequested, this, &TfrmSource::ToggleChosen);
    return half;
}

QWidget* TfrmSource::BuildTocTree()
{
    auto* half = new QWidget(splitter_);
    tvlToc_ = Named(new TocView(half), "tvlToc");
    const auto button = [half](const char* name, const char* text, QStyle::StandardPixmap picture) {
        auto* b = Named(new QToolButton(half), name);
        b->setText(text);
        b->setIcon(half->style()->standardIcon(picture));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setAutoRaise(true);
        return b;
    };
    btnInsert_ = button("btnInsert", "&Insert", QStyle::SP_FileDialogNewFolder);
    btnChild_ = button("btnChild", "Chi&ld", QStyle::SP_FileDialogDetailedView);
    btnDelete_ = button("btnDelete", "&Delete", QStyle::SP_TrashIcon);
    btnClear_ = button("btnClear", "&Clear", QStyle::SP_DialogResetButton);
    btnUp_ = button("btnUp", "&Up", QStyle::SP_ArrowUp);
    btnDown_ = button("btnDown", "Do&wn", QStyle::SP_ArrowDown);
    btnTop_ = button("btnTop", "T&op", QStyle::SP_MediaSkipBackward);
    btnBottom_ = button("btnBottom", "Botto&m", QStyle::SP_MediaSkipForward);

    auto* first = new QHBoxLayout;
    auto* second = new QHBoxLayout;
    first->setSpacing(0);
    second->setSpacing(0);
    // Two rows of four buttons keep the least width of this half to about half of what a single
    // row would need.
    for (QToolButton* b : {btnInsert_, btnChild_, btnDelete_, btnClear_})
        first->addWidget(b);
    for (QToolButton* b : {btnUp_, btnDown_, btnTop_, btnBottom_})
        second->addWidget(b);
    first->addStretch(1);
    second->addStretch(1);
    auto* layout = new QVBoxLayout(half);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tvlToc_, 1);
    layout->addLayout(first);
    layout->addLayout(second);
    // Must come after the buttons and tvlToc_ are made, since it connects them.
    ConnectTocButtons();
    return half;
}

// The models and the filter are children of the page, while the history is owned through history_.
// The models are built on the project's own trees, not on copies made here, so the project must
// outlive its use by the page.
void TfrmSource::Bind(ProjectFile& project, const TMultiLang& lang)
{
    sourceModel_ = new SourceTreeModel(project.Files, this);
    sourceFilter_ = new QSortFilterProxyModel(this);
    sourceFilter_->setSourceModel(sourceModel_);
    // A folder stays visible when something below it matches. Typing "intro" finds a row that
    // reads "Intro.html" and keeps the folders above it in sight, even though their own names do
    // not match.
    sourceFilter_->setRecursiveFilteringEnabled(true);
    // A folder the filter names shows with all its files.
    sourceFilter_->setAutoAcceptChildRows(true);
    sourceFilter_->setFilterCaseSensitivity(Qt::CaseInsensitive);
    sourceFilter_->setFilterKeyColumn(SourceTreeModel::Source);
    tvlSource_->setModel(sourceFilter_);
    // Columns can be hidden only once the view has its model; before that the header has no
    // sections and the call does nothing.
    tvlSource_->setColumnHidden(SourceTreeModel::RealPath, true);
    tvlSource_->setColumnHidden(SourceTreeModel::IsDir, true);

    tocModel_ = new TocTreeModel(project.Toc, this);
    tvlToc_->setModel(tocModel_);
    // A reset leaves the view's rows collapsed. This is connected after the filter took the model,
    // so on a reset the filter and the view rebuild first and expandAll meets the new rows.
    connect(sourceModel_, &QAbstractItemModel::modelReset, tvlSource_, &QTreeView::expandAll);

    history_ = std::make_unique<EditHistory>(project);
    history_->OnChanged([this] { emit historyChanged(); });
    // Both models borrow the pointer; the page keeps ownership.
    sourceModel_->SetHistory(history_.get());
    tocModel_->SetHistory(history_.get());

    Follow(project, lang);
    SetColumnCaptions(lang);
    tvlSource_->expandAll();
    tvlToc_->expandAll();
}

void TfrmSource::SetColumnCaptions(const TMultiLang& lang)
{
    // Hides QObject::tr inside this method, so the captions come from the given translator's keys
    // and not from Qt's own catalogues.
    const auto tr = [&lang](const char* key) { return QString::fromStdString(lang.Translate(key)); };
    if (sourceModel_) {
        sourceModel_->setHeaderData(SourceTreeModel::Source, Qt::Horizontal, tr("source"));
        sourceModel_->setHeaderData(SourceTreeModel::Start, Qt::Horizontal, tr("start"));
        sourceModel_->setHeaderData(SourceTreeModel::Search, Qt::Horizontal, tr("search"));
        sourceModel_->setHeaderData(SourceTreeModel::Include, Qt::Horizontal, tr("include"));
        tvlSource_->FitColumns(); // the header texts decide the tick columns' least width
    }
    if (tocModel_) {
        tocModel_->setHeaderData(TocTreeModel::Title, Qt::Horizontal, tr("toc"));
        tocModel_->setHeaderData(TocTreeModel::Path, Qt::Horizontal, tr("path"));
    }
}

QAbstractButton* TfrmSource::BrowseButton() const { return btnBrowse_; }
QCheckBox* TfrmSource::EnableTocBox() const { return chkEnableToc_; }
// A scan and an Auto TOC count alike, so that while one runs the controls that would start the
// other stay off.
bool TfrmSource::Working() const { return scan_.isRunning() || autoToc_.isRunning(); }

bool TfrmSource::SelectBookPath(const std::string& bookPath)
{
    if (!sourceModel_)
        return false;
    const TreeNode* found = Project().Files.FindFile(bookPath, Project().Records.Source.SourceDir());
    if (!found)
        return false;
    const QModelIndex inModel = sourceModel_->IndexOf(found);
    // An invalid mapping means the filter hides the row. Clearing the field sends textChanged at
    // once, so the filter is already reset when the index is mapped again below; the first mapping
    // could not be reused.
    if (!sourceFilter_->mapFromSource(inModel).isValid())
        edtFilter_->clear();
    const QModelIndex shown = sourceFilter_->mapFromSource(inModel);
    // The row may sit below collapsed folders, so each folder above it is opened before the view
    // scrolls there.
    for (QModelIndex up = shown.parent(); up.isValid(); up = up.parent())
        tvlSource_->expand(up);
    tvlSource_->setCurrentIndex(shown);
    tvlSource_->scrollTo(shown);
    tvlSource_->setFocus();
    return true;
}

void TfrmSource::ProjectReplaced()
{
    // The page's own recorded edits and undos replace trees too; those keep
    // the filter and any work running.
    if (history_ && history_->Busy())
        return;
    // A result being worked out for the old project must not land in the new one.
    ++ticket_;
    // Goes through the textChanged handler, so unless the field was already empty this also resets
    // the filter and expands the tree.
    edtFilter_->clear();
}

// Only fills widgets and never writes to the project. The setters used here do not send the
// clicked and activated signals that record edits, so it can run as often as needed.
void TfrmSource::ShowProject()
{
    const SourceInfo& source = Project().Records.Source;
    const QString folder = QString::fromStdString(source.SourceDir());
    if (sourceModel_)
        sourceModel_->SetSourceFolder(source.SourceDir());
    edtSource_->setText(folder);
    edtOutPut_->setText(FromUtf8(source.OutputFile()));
    // A code the list does not offer shows its first item, whatever the
    // project before showed.
    cboCompress_->setCurrentIndex(CompressionPosition(source.CompressLevel()));
    chkEnableToc_->setChecked(source.EnableToc());
    // A project may hold ShowToc while EnableToc is off. The box then shows unticked, and the
    // stored value is left as it is.
    chkShowToc_->setChecked(source.EnableToc() && source.ShowToc());
    // The line speaks of the folder last scanned; another folder has not been.
    if (source.SourceDir() != leftOutFolder_)
        ShowLeftOut({}, {});
    // An empty source folder leaves the page disabled apart from Browse, which is the way to
    // choose one.
    SetPageEnabled(!folder.isEmpty());
    tvlToc_->expandAll();
}

void TfrmSource::SetPageEnabled(bool enabled)
{
    // Set first, because ApplyTocRule and SetWorking below read it.
    pageEnabled_ = enabled;
    // A blanket pass over the whole group, labels included. The calls after it correct the
    // exceptions, so their place behind the loop matters.
    for (QWidget* w : fileSettings_->findChildren<QWidget*>())
        w->setEnabled(enabled);
    btnBrowse_->setEnabled(Bound());
    tvlSource_->setEnabled(enabled);
    edtFilter_->setEnabled(enabled);
    chkEnableToc_->setEnabled(enabled);
    ApplyTocRule();
    // Comes last so that a running worker has the final say: the loop above has just enabled the
    // refresh buttons, and this turns them off again.
    SetWorking(Working());
}

void TfrmSource::ApplyTocRule()
{
    const bool on = pageEnabled_ && chkEnableToc_->isChecked();
    // The table stays in sight, greyed while it is off: its entries are kept,
    // saved and compiled either way, and the author sees what the box
    // turns on.
    const int width = splitter_->width();
    // The handle's width is taken from the file half. At a width of 1001 with a handle of 6, the
    // TOC gets 500 and the files 495, which adds up to 1001 with the handle. A divider the author
    // has dragged returns to the middle whenever this runs.
    splitter_->setSizes({width - width / 2 - splitter_->handleWidth(), width / 2});
    tocHalf_->setEnabled(on);
    chkShowToc_->setEnabled(on);
    // Changes the box alone; setChecked sends no clicked signal, so no edit is recorded.
    if (!chkEnableToc_->isChecked())
        chkShowToc_->setChecked(false);
    btnAuto_->setEnabled(on && !Working());
}

// The filter sees the resize before the splitter handles it, but width() already gives the new
// size. The event is passed on to the base class, so the splitter still does its own layout.
bool TfrmSource::eventFilter(QObject* watched, QEvent* event)
{
    // The TOC half keeps half the file area's width while it is shown.
    if (watched == splitter_ && event->type() == QEvent::Resize)
        ApplyTocRule();
    return ProjectPage::eventFilter(watched, event);
}

void TfrmSource::SetWorking(bool working)
{
    proWork_->setVisible(working);
    btnRefresh_->setEnabled(pageEnabled_ && !working);
    btnRefreshMore_->setEnabled(pageEnabled_ && !working);
    // Asks for a bound project rather than an enabled page, since Browse must work while no folder
    // has been chosen yet.
    btnBrowse_->setEnabled(Bound() && !working);
    // The same condition as at the end of ApplyTocRule. Either method may be the last to run, so
    // the two must stay in step.
    btnAuto_->setEnabled(pageEnabled_ && chkEnableToc_->isChecked() && !working);
}

void TfrmSource::EnableTocClicked(bool on)
{
    Record("Enable Table Of Content", [&] {
        Edit().SetEnableToc(on);
        return true;
    });
    // Reads the box, which Qt has already flipped by the time clicked is sent.
    ApplyTocRule();
}

void TfrmSource::CompressChosen(int position)
{
    const auto choices = CompressionChoices();
    // The sign is tested before the cast, because a position of -1 would turn into a huge size_t.
    if (position < 0 || size_t(position) >= choices.size())
        return;
    Record("Compression Level", [&] {
        const uint8_t before = Project().Records.Source.CompressLevel();
        Edit().SetCompression(choices[size_t(position)]);
        // Choosing the level already in force compares equal and answers false, meaning that the
        // edit changed nothing.
        return before != Project().Records.Source.CompressLevel();
    });
}

// The edit answers whether it changed anything. Exceptions stop here, since Qt does not support
// throwing through a signal's handler. Callers therefore carry on after a refusal, with false as
// the only sign of it.
bool TfrmSource::Record(const char* label, const std::function<bool()>& edit)
{
    if (!history_)
        return false;
    try {
        return history_->Record(label, edit);
    } catch (const std::exception& e) {
        ShowError(this, FromUtf8(e.what()));
        return false;
    }
}

void TfrmSource::Undo() { TakeBack(&EditHistory::Undo); }
void TfrmSource::Redo() { TakeBack(&EditHistory::Redo); }

void TfrmSource::TakeBack(bool (EditHistory::*how)())
{
    // Bind makes the models before the history, so a history that exists means the models used
    // below exist too.
    if (!history_)
        return;
    // A tree that changed shape comes back as a reset, which forgets the
    // row in focus and the scroll: both are put back by creation index.
    struct Place {
        QTreeView* view;
        size_t entry;
        int scroll;
    };
    const auto place = [](QTreeView* view, const TreeItemModel* model, const QModelIndex& current) {
        const TreeNode* node = model->NodeOf(current);
        // SIZE_MAX records that no row was in focus. The creation index is kept because neither a
        // model index nor a node pointer can be relied on after a reset.
        return Place {view, node ? model->Nodes().CreationIndex(node) : SIZE_MAX, view->verticalScrollBar()->value()};
    };
    // The file tree's current index belongs to the filter and must be mapped to the model first;
    // the TOC view sits directly on its model.
    const Place files = place(tvlSource_, sourceModel_, sourceFilter_->mapToSource(tvlSource_->currentIndex()));
    const Place toc = place(tvlToc_, tocModel_, tvlToc_->currentIndex());
    try {
        (history_.get()->*how)();
    } catch (const std::exception& e) {
        ShowError(this, FromUtf8(e.what()));
    }
    // Done before the scroll is put back, since the scroll range depends on which rows are open.
    // The file tree is expanded by the modelReset connection made in Bind.
    tvlToc_->expandAll();
    // An index that is still valid means the view was not reset and kept its own place.
    if (!tvlSource_->currentIndex().isValid())
        if (const TreeNode* node = Project().Files.Nodes().NodeAt(files.entry)) {
            // The row comes before the scroll value, because setting the current row can itself
            // scroll the view.
            tvlSource_->setCurrentIndex(sourceFilter_->mapFromSource(sourceModel_->IndexOf(node)));
            tvlSource_->verticalScrollBar()->setValue(files.scroll);
        }
    if (!tvlToc_->currentIndex().isValid())
        if (const TreeNode* node = Project().Toc.Nodes().NodeAt(toc.entry)) {
            tvlToc_->setCurrentIndex(tocModel_->IndexOf(node));
            tvlToc_->verticalScrollBar()->setValue(toc.scroll);
        }
}

// Gives pointers into the project's tree, not copies, so they should be used at once and not kept
// across an edit that rebuilds the tree.
std::vector<TreeNode*> TfrmSource::ChosenEntries() const
{
    std::vector<TreeNode*> entries;
    if (!sourceModel_)
        return entries;
    // selectedRows gives one index for each selected row, not one for each cell, so no entry is
    // listed twice.
    QModelIndexList rows = tvlSource_->selectionModel()->selectedRows();
    if (rows.isEmpty() && tvlSource_->currentIndex().isValid())
        rows.append(tvlSource_->currentIndex());
    for (const QModelIndex& row : rows)
        if (TreeNode* node = sourceModel_->NodeOf(sourceFilter_->mapToSource(row)))
            entries.push_back(node);
    return entries;
}

void TfrmSource::ApplyToChosen(FileAction action) { Apply(action, ChosenEntries()); }

void TfrmSource::ToggleChosen(const QModelIndex& current)
{
    const QModelIndex cell = sourceFilter_->mapToSource(current);
    if (cell.column() == SourceTreeModel::Start) {
        // One file is the start page: only the one in focus can be.
        if (cell.flags() & Qt::ItemIsUserCheckable)
            sourceModel_->setData(cell, Qt::Checked, Qt::CheckStateRole);
        return;
    }
    // The view's columns and the core's are separate enumerations and are translated here. A
    // toggle in any column other than Start and Search, the name included, acts on Include.
    const size_t column = cell.column() == SourceTreeModel::Search ? SourceColumn::Search : SourceColumn::Include;
    const std::vector<TreeNode*> entries = ChosenEntries();
    // One action is worked out for the whole selection, with the files below chosen folders
    // counted in. A mixed selection therefore ends up alike instead of each file flipping its own
    // tick.
    Apply(ToggleAction(sourceModel_->NodeOf(cell), column, FilesBeneath(Project().Files, entries)), entries);
}

namespace {

// The text serves twice: as the label of the undo step and, translated, in the message of
// TellResult.
const char* ActionLabel(FileAction action)
{
    switch (action) {
    case FileAction::Include: return "Include";
    case FileAction::Exclude: return "Exclude";
    case FileAction::Search: return "Search On";
    case FileAction::NoSearch: return "Search Off";
    }
    // Reached only by a value outside the four cases. With no default in the switch, a compiler
    // can warn when a new action lacks a label.
    return "";
}

} // namespace

void TfrmSource::Apply(FileAction action, const std::vector<TreeNode*>& entries)
{
    if (entries.empty())
        return;
    // Lives outside the edit so that the counts gathered inside it are still there for the message
    // afterwards.
    FileActionResult result;
    Record(ActionLabel(action), [&] {
        result = ApplyFileActionTo(Project().Files, Project().Records.Source.SourceDir(), action, entries);
        // Including three files that are already included changes none, so the edit answers false,
        // yet the author is still told "0 of 3 files changed".
        return result.Changed > 0;
    });
    TellResult(action, result);
}

void TfrmSource::TellResult(FileAction action, const FileActionResult& result)
{
    // One file's tick shows in its row; more, or a refusal, are said.
    QStringList said;
    if (result.Matched > 1)
        said << Tr("%1: %2 of %3 files changed").arg(Tr(ActionLabel(action))).arg(result.Changed).arg(result.Matched);
    if (!result.StartPageKept.empty())
        said << Tr("%1 stays included: it is the start page").arg(FromUtf8(ShownBookPath(result.StartPageKept)));
    if (result.NotIncluded > 0)
        said << Tr("%1 files are not searched: only included files can be").arg(result.NotIncluded);
    // The parts are joined into one notice, for example "Exclude: 4 of 5 files changed; index.html
    // stays included: it is the start page". With nothing to say, no signal is sent.
    if (!said.isEmpty())
        emit noticed(said.join(QStringLiteral("; ")));
}

void TfrmSource::ShowFilesMenu(const QPoint& pos)
{
    if (!pageEnabled_ || !sourceModel_)
        return;
    // Mapped from the viewport, not from the tree, or the menu would open too high by the height
    // of the header. popup returns at once, and the menu is a lasting member, so it survives the
    // return.
    mnuFiles_->popup(tvlSource_->viewport()->mapToGlobal(pos));
}

void TfrmSource::BrowseOutput()
{
    // The length is passed along, so the suffix need not end in a null character. It is used with
    // its leading dot in the filter and without it as the default extension: ".exe" would give
    // "*.exe" and "exe".
    const QString suffix = QString::fromUtf8(ProgramSuffix().data(), qsizetype(ProgramSuffix().size()));
    const QString filter = QStringLiteral("%1 (*%2)").arg(Tr("eBook"), suffix);
    const QString path =
        AppDialogs().SaveFileName(this, Tr("eBook File Name"), edtOutPut_->text(), filter, suffix.mid(1));
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return;
    Record("eBook File Name", [&] {
        const std::string before = Project().Records.Source.OutputFile();
        Edit().SetOutputFile(ToUtf8(path));
        return before != Project().Records.Source.OutputFile();
    });
    // Read back from the project instead of taken from the dialog, so after a refused edit the
    // field still shows the name in force.
    edtOutPut_->setText(FromUtf8(Project().Records.Source.OutputFile()));
}

} // namespace folivo::gui
