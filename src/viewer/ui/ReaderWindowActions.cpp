// The reader window's commands: its actions, menus, toolbar and page menu.
#include "ui/ReaderWindow.h"

#include "reading/ReaderBook.h"
#include "ui/FindBar.h"
#include "ui/ReaderPage.h"
#include "ui/TocPanel.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QWebEngineHistory>
#include <QWebEngineView>

#include <array>
#include <utility>

namespace folivo::reader {

namespace {

// The encodings offered for pages that do not say theirs (or say it wrongly).
constexpr std::array<std::pair<const char*, const char*>, 10> kEncodings {{
    {"Automatic", ""},
    {"Unicode (UTF-8)", "utf-8"},
    {"Western (Windows-1252)", "windows-1252"},
    {"Central European (Windows-1250)", "windows-1250"},
    {"Cyrillic (Windows-1251)", "windows-1251"},
    {"Greek (Windows-1253)", "windows-1253"},
    {"Chinese Simplified (GBK)", "gbk"},
    {"Chinese Traditional (Big5)", "big5"},
    {"Japanese (Shift_JIS)", "shift_jis"},
    {"Korean (EUC-KR)", "euc-kr"},
}};

QIcon Themed(const char* name, QStyle::StandardPixmap fallback)
{
    return QIcon::fromTheme(QString::fromLatin1(name), QApplication::style()->standardIcon(fallback));
}

} // namespace

void ReaderWindow::BuildActions()
{
    backAction_ = new QAction(Themed("go-previous", QStyle::SP_ArrowBack), Tr("Back"), this);
    backAction_->setObjectName("actionBack");
    backAction_->setShortcut(QKeySequence::Back);
    connect(backAction_, &QAction::triggered, view_, &QWebEngineView::back);
    forwardAction_ = new QAction(Themed("go-next", QStyle::SP_ArrowForward), Tr("Forward"), this);
    forwardAction_->setObjectName("actionForward");
    forwardAction_->setShortcut(QKeySequence::Forward);
    connect(forwardAction_, &QAction::triggered, view_, &QWebEngineView::forward);
    homeAction_ = new QAction(Themed("go-home", QStyle::SP_DirHomeIcon), Tr("Home"), this);
    homeAction_->setObjectName("actionHome");
    homeAction_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Home));
    connect(homeAction_, &QAction::triggered, this, &ReaderWindow::OpenStartPage);
    auto updateHistory = [this] {
        backAction_->setEnabled(view_->history()->canGoBack());
        forwardAction_->setEnabled(view_->history()->canGoForward());
    };
    connect(view_, &QWebEngineView::urlChanged, this, updateHistory);
    updateHistory();

    if (switches_.toc) {
        tocAction_ = new QAction(Themed("view-list-bullet", QStyle::SP_FileDialogListView), Msg("MSG_PAGE_TOC"), this);
        tocAction_->setObjectName("actionToc");
        tocAction_->setCheckable(true);
    }
    searchAction_ = new QAction(Themed("edit-find", QStyle::SP_FileDialogContentsView), Msg("MSG_PAGE_SEARCH"), this);
    searchAction_->setObjectName("actionSearch");
    // Ctrl+F finds in the page shown, as in every browser; the book's search has the shift.
    searchAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
    bookmarksAction_ = new QAction(Themed("user-bookmarks", QStyle::SP_DirLinkIcon), Msg("MSG_PAGE_MARK"), this);
    bookmarksAction_->setObjectName("actionBookmarks");
    addBookmarkAction_ = new QAction(Themed("bookmark-new", QStyle::SP_DialogSaveButton), Tr("Add Bookmark"), this);
    addBookmarkAction_->setObjectName("actionAddBookmark");
    addBookmarkAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    connect(addBookmarkAction_, &QAction::triggered, this, &ReaderWindow::AddBookmark);

    findAction_ = new QAction(Themed("edit-find", QStyle::SP_FileDialogContentsView), Tr("Find in Page"), this);
    findAction_->setObjectName("actionFind");
    findAction_->setShortcut(QKeySequence::Find);
    connect(findAction_, &QAction::triggered, findBar_, &FindBar::Open);
    findNextAction_ = new QAction(Tr("Find Next"), this);
    findNextAction_->setObjectName("actionFindNext");
    findNextAction_->setShortcut(QKeySequence::FindNext);
    connect(findNextAction_, &QAction::triggered, findBar_, &FindBar::FindNext);
    findPreviousAction_ = new QAction(Tr("Find Previous"), this);
    findPreviousAction_->setObjectName("actionFindPrevious");
    findPreviousAction_->setShortcut(QKeySequence::FindPrevious);
    connect(findPreviousAction_, &QAction::triggered, findBar_, &FindBar::FindPrevious);

    zoomInAction_ = new QAction(Themed("zoom-in", QStyle::SP_ArrowUp), Tr("Zoom In"), this);
    zoomInAction_->setObjectName("actionZoomIn");
    // Ctrl+= too: on most keyboards '+' needs the shift key.
    zoomInAction_->setShortcuts({QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    connect(zoomInAction_, &QAction::triggered, this, [this] { Zoom(1); });
    zoomOutAction_ = new QAction(Themed("zoom-out", QStyle::SP_ArrowDown), Tr("Zoom Out"), this);
    zoomOutAction_->setObjectName("actionZoomOut");
    zoomOutAction_->setShortcut(QKeySequence::ZoomOut);
    connect(zoomOutAction_, &QAction::triggered, this, [this] { Zoom(-1); });
    zoomResetAction_ = new QAction(Themed("zoom-original", QStyle::SP_BrowserReload), Tr("Actual Size"), this);
    zoomResetAction_->setObjectName("actionZoomReset");
    zoomResetAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    connect(zoomResetAction_, &QAction::triggered, this, [this] { Zoom(0); });

    previousPageAction_ = new QAction(Themed("go-up", QStyle::SP_ArrowUp), Tr("Previous Page"), this);
    previousPageAction_->setObjectName("actionPreviousPage");
    previousPageAction_->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_PageUp), QKeySequence(Qt::ALT | Qt::Key_Up)});
    connect(previousPageAction_, &QAction::triggered, this, [this] { OpenNeighbourPage(-1); });
    nextPageAction_ = new QAction(Themed("go-down", QStyle::SP_ArrowDown), Tr("Next Page"), this);
    nextPageAction_->setObjectName("actionNextPage");
    nextPageAction_->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_PageDown), QKeySequence(Qt::ALT | Qt::Key_Down)});
    connect(nextPageAction_, &QAction::triggered, this, [this] { OpenNeighbourPage(1); });
    fullScreenAction_ = new QAction(Themed("view-fullscreen", QStyle::SP_TitleBarMaxButton), Tr("Full Screen"), this);
    fullScreenAction_->setObjectName("actionFullScreen");
    fullScreenAction_->setCheckable(true);
    fullScreenAction_->setShortcut(QKeySequence(Qt::Key_F11));
    connect(fullScreenAction_, &QAction::toggled, this, [this](bool on) {
        if (on)
            showFullScreen();
        else
            showNormal();
    });
    if (switches_.toc) {
        syncTocAction_ = new QAction(Themed("view-refresh", QStyle::SP_BrowserReload), Tr("Sync with Contents"), this);
        syncTocAction_->setObjectName("actionSyncToc");
        connect(syncTocAction_, &QAction::triggered, this, [this] {
            ShowSideTab(toc_);
            if (!toc_->Sync(CurrentPath()))
                statusBar()->showMessage(Tr("The contents do not list this page."), 5000);
        });
    }
    copyLinkAction_ = new QAction(Themed("edit-link", QStyle::SP_FileLinkIcon), Tr("Copy Link to This Place"), this);
    copyLinkAction_->setObjectName("actionCopyLink");
    connect(copyLinkAction_, &QAction::triggered, this, &ReaderWindow::CopyLink);
    for (QAction* action : {findAction_, findNextAction_, findPreviousAction_, zoomInAction_, zoomOutAction_,
                            zoomResetAction_, previousPageAction_, nextPageAction_, fullScreenAction_})
        addAction(action); // their keys work with the menu bar hidden too

    // Functions the book does not allow are not offered at all.
    if (switches_.print) {
        printAction_ = new QAction(Themed("document-print", QStyle::SP_FileIcon), Msg("RM_PRINT"), this);
        printAction_->setObjectName("actionPrint");
        printAction_->setShortcut(QKeySequence::Print);
        connect(printAction_, &QAction::triggered, this, &ReaderWindow::PrintPage);
    }
    if (switches_.copy) {
        copyAction_ = new QAction(Themed("edit-copy", QStyle::SP_FileLinkIcon), Msg("RM_COPY"), this);
        copyAction_->setObjectName("actionCopy");
        // The page view handles the copy keys itself; the shortcut is shown only.
        copyAction_->setShortcut(QKeySequence::Copy);
        copyAction_->setShortcutContext(Qt::WidgetShortcut);
        connect(copyAction_, &QAction::triggered, this, [this] { view_->triggerPageAction(QWebEnginePage::Copy); });
    }
    if (switches_.viewSource) {
        sourceAction_ =
            new QAction(Themed("text-x-generic", QStyle::SP_FileDialogDetailedView), Msg("RM_VIEW_SRC"), this);
        sourceAction_->setObjectName("actionViewSource");
        connect(sourceAction_, &QAction::triggered, this, &ReaderWindow::ShowSource);
    }
    aboutAction_ = new QAction(Themed("help-about", QStyle::SP_MessageBoxInformation), Msg("MSG_BOOK_ABOUT"), this);
    aboutAction_->setObjectName("actionAbout");
    connect(aboutAction_, &QAction::triggered, this, &ReaderWindow::ShowAbout);
    exitAction_ = new QAction(Tr("Exit"), this);
    exitAction_->setObjectName("actionExit");
    exitAction_->setShortcut(QKeySequence::Quit);
    connect(exitAction_, &QAction::triggered, this, &QWidget::close);

    encodings_ = new QActionGroup(this);
    for (const auto& [name, charset] : kEncodings) {
        QAction* action = encodings_->addAction(Tr(name));
        action->setCheckable(true);
        action->setData(QString::fromLatin1(charset));
        action->setChecked(*charset == '\0');
    }
    connect(encodings_, &QActionGroup::triggered, this,
            [this](QAction* action) { SetEncoding(action->data().toString()); });
}

void ReaderWindow::BuildMenus()
{
    QMenu* bookMenu = menuBar()->addMenu(Tr("&Book"));
    bookMenu->addAction(homeAction_);
    bookMenu->addAction(backAction_);
    bookMenu->addAction(forwardAction_);
    bookMenu->addSeparator();
    bookMenu->addAction(previousPageAction_);
    bookMenu->addAction(nextPageAction_);
    if (printAction_) {
        bookMenu->addSeparator();
        bookMenu->addAction(printAction_);
    }
    bookMenu->addSeparator();
    bookMenu->addAction(exitAction_);

    QMenu* editMenu = menuBar()->addMenu(Tr("&Edit"));
    if (copyAction_) {
        editMenu->addAction(copyAction_);
        editMenu->addSeparator();
    }
    editMenu->addAction(findAction_);
    editMenu->addAction(findNextAction_);
    editMenu->addAction(findPreviousAction_);

    QMenu* viewMenu = menuBar()->addMenu(Tr("&View"));
    if (tocAction_)
        viewMenu->addAction(tocAction_);
    if (syncTocAction_)
        viewMenu->addAction(syncTocAction_);
    viewMenu->addAction(searchAction_);
    viewMenu->addAction(bookmarksAction_);
    viewMenu->addAction(addBookmarkAction_);
    viewMenu->addSeparator();
    viewMenu->addAction(zoomInAction_);
    viewMenu->addAction(zoomOutAction_);
    viewMenu->addAction(zoomResetAction_);
    viewMenu->addAction(fullScreenAction_);
    viewMenu->addSeparator();
    if (sourceAction_)
        viewMenu->addAction(sourceAction_);
    QMenu* encodingMenu = viewMenu->addMenu(Msg("RM_CODE"));
    encodingMenu->addActions(encodings_->actions());

    QMenu* helpMenu = menuBar()->addMenu(Tr("&Help"));
    helpMenu->addAction(aboutAction_);
}

void ReaderWindow::BuildToolBar()
{
    QToolBar* bar = addToolBar(Tr("Toolbar"));
    bar->setObjectName("mainToolBar");
    bar->setMovable(false);
    bar->setIconSize(QSize(22, 22));
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->addAction(backAction_);
    bar->addAction(forwardAction_);
    bar->addAction(homeAction_);
    bar->addAction(previousPageAction_);
    bar->addAction(nextPageAction_);
    bar->addSeparator();
    if (tocAction_)
        bar->addAction(tocAction_);
    bar->addAction(searchAction_);
    bar->addAction(bookmarksAction_);
    bar->addAction(addBookmarkAction_);
    if (printAction_ || copyAction_ || sourceAction_)
        bar->addSeparator();
    for (QAction* action : {printAction_, copyAction_, sourceAction_})
        if (action)
            bar->addAction(action);
    auto* spacer = new QWidget(bar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(spacer);
    bar->addAction(aboutAction_);
}

QMenu* ReaderWindow::CreatePageMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName("pageMenu");
    menu->addAction(backAction_);
    menu->addAction(forwardAction_);
    menu->addAction(homeAction_);
    menu->addAction(previousPageAction_);
    menu->addAction(nextPageAction_);
    menu->addSeparator();
    if (copyAction_) {
        copyAction_->setEnabled(page_->hasSelection());
        menu->addAction(copyAction_);
    }
    if (printAction_)
        menu->addAction(printAction_);
    if (sourceAction_)
        menu->addAction(sourceAction_);
    menu->addMenu(Msg("RM_CODE"))->addActions(encodings_->actions());
    menu->addSeparator();
    menu->addAction(findAction_);
    menu->addAction(addBookmarkAction_);
    menu->addAction(copyLinkAction_);
    return menu;
}

} // namespace folivo::reader
