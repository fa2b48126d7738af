#include "ui/ReaderWindow.h"

#include "book/BookUrl.h"
#include "book/IconPicture.h"
#include "book/PageText.h"
#include "book/ReaderBook.h"
#include "project/AppInfo.h"
#include "ui/AboutDialog.h"
#include "ui/BookSchemeHandler.h"
#include "ui/BookmarkPanel.h"
#include "ui/CopyGuard.h"
#include "ui/PageScripts.h"
#include "ui/ReaderPage.h"
#include "ui/RequestGuard.h"
#include "ui/SearchPanel.h"
#include "ui/SourceDialog.h"
#include "ui/TocPanel.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDockWidget>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QWebEngineHistory>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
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

// What a page falls back to when it declares no encoding and is not UTF-8.
constexpr const char* kFallbackCharset = "windows-1252";

QIcon Themed(const char* name, QStyle::StandardPixmap fallback)
{
    return QIcon::fromTheme(QString::fromLatin1(name), QApplication::style()->standardIcon(fallback));
}

QIcon ReaderIcon()
{
    const IconImage image = ReaderIconImage();
    QImage picture(IconImage::kSide, IconImage::kSide, QImage::Format_ARGB32);
    for (int y = 0; y < IconImage::kSide; ++y)
        for (int x = 0; x < IconImage::kSide; ++x)
            picture.setPixel(x, y, image.At(x, y));
    return QIcon(QPixmap::fromImage(picture));
}

QString StartPageTitle(const ReaderBook& book, const std::string& path)
{
    ReaderBook::Page page = book.ReadPage(path);
    if (page.status != ReaderBook::Status::Ok)
        return {};
    return ExtractPageText(DecodePageText(page.data, PageCharset(page.data, kFallbackCharset))).title;
}

} // namespace

ReaderWindow::ReaderWindow(std::unique_ptr<ReaderBook> book, std::unique_ptr<QSettings> settings, QWidget* parent)
    : QMainWindow(parent), book_(std::move(book)), settings_(std::move(settings)),
      texts_(book_->Settings().Language.Data())
{
    setObjectName("readerWindow");
    switches_ = SwitchesFor(book_->Settings(), !book_->Toc().empty());
    const std::string start = book_->StartPath();
    bookTitle_ = QString::fromStdString(
        WindowTitle(book_->Settings().Viewer, StartPageTitle(*book_, start).toStdString(), start));
    setWindowTitle(bookTitle_);
    setWindowIcon(ReaderIcon());

    SetUpPageView();
    BuildActions();
    BuildMenus();
    BuildToolBar();
    GuardPage(*this, view_, *page_, !book_->Settings().Viewer.NoNetwork());
    BuildSidePanel();
    statusBar()->setSizeGripEnabled(true);
}

ReaderWindow::~ReaderWindow()
{
    // The search worker and the page view read the book; both go before it.
    delete dock_;
    delete view_;
    delete profile_;
}

QString ReaderWindow::Tr(const char* english) const
{
    return QString::fromStdString(texts_.Text(english));
}

QString ReaderWindow::Msg(const char* key) const
{
    return QString::fromStdString(texts_.Message(key));
}

void ReaderWindow::SetUpPageView()
{
    // A profile of its own, off the record: nothing of the book is cached or
    // stored on the disk.
    profile_ = new QWebEngineProfile();
    profile_->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile_->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    scheme_ = new BookSchemeHandler(*book_, profile_);
    profile_->installUrlSchemeHandler(QByteArray::fromStdString(std::string(kBookScheme)), scheme_);

    view_ = new QWebEngineView(this);
    view_->setObjectName("pageView");
    page_ = new ReaderPage(profile_, view_);
    view_->setPage(page_);
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    setCentralWidget(view_);

    QWebEngineSettings* web = page_->settings();
    web->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    web->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    web->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
    web->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    web->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);
    web->setDefaultTextEncoding(QString::fromLatin1(kFallbackCharset));

    if (!switches_.copy) {
        QWebEngineScript noCopy;
        noCopy.setName("folivo-no-copy");
        noCopy.setSourceCode(NoCopyScript());
        noCopy.setInjectionPoint(QWebEngineScript::DocumentCreation);
        noCopy.setWorldId(QWebEngineScript::ApplicationWorld);
        noCopy.setRunsOnSubFrames(true);
        page_->scripts().insert(noCopy);
        for (const QWebEnginePage::WebAction action : {QWebEnginePage::Copy, QWebEnginePage::Cut,
                                                       QWebEnginePage::CopyImageToClipboard,
                                                       QWebEnginePage::CopyLinkToClipboard,
                                                       QWebEnginePage::CopyImageUrlToClipboard})
            page_->action(action)->setEnabled(false);
        qApp->installEventFilter(new CopyGuard(view_, view_));
    }

    connect(view_, &QWebEngineView::loadFinished, this, &ReaderWindow::OnLoadFinished);
    connect(view_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu* menu = CreatePageMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(view_->mapToGlobal(at));
    });
    connect(page_, &QWebEnginePage::linkHovered, this, [this](const QString& url) { statusBar()->showMessage(url); });
    // window.print() of a page counts only where the book allows printing.
    connect(view_, &QWebEngineView::printRequested, this, [this] {
        if (switches_.print)
            PrintPage();
    });
}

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
    searchAction_->setShortcut(QKeySequence::Find);
    bookmarksAction_ = new QAction(Themed("user-bookmarks", QStyle::SP_DirLinkIcon), Msg("MSG_PAGE_MARK"), this);
    bookmarksAction_->setObjectName("actionBookmarks");
    addBookmarkAction_ = new QAction(Themed("bookmark-new", QStyle::SP_DialogSaveButton), Tr("Add Bookmark"), this);
    addBookmarkAction_->setObjectName("actionAddBookmark");
    addBookmarkAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    connect(addBookmarkAction_, &QAction::triggered, this, &ReaderWindow::AddBookmark);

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
        sourceAction_ = new QAction(Themed("text-x-generic", QStyle::SP_FileDialogDetailedView), Msg("RM_VIEW_SRC"), this);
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
    if (printAction_) {
        bookMenu->addSeparator();
        bookMenu->addAction(printAction_);
    }
    bookMenu->addSeparator();
    bookMenu->addAction(exitAction_);

    if (copyAction_) {
        QMenu* editMenu = menuBar()->addMenu(Tr("&Edit"));
        editMenu->addAction(copyAction_);
    }

    QMenu* viewMenu = menuBar()->addMenu(Tr("&View"));
    if (tocAction_)
        viewMenu->addAction(tocAction_);
    viewMenu->addAction(searchAction_);
    viewMenu->addAction(bookmarksAction_);
    viewMenu->addAction(addBookmarkAction_);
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

void ReaderWindow::BuildSidePanel()
{
    dock_ = new QDockWidget(this);
    dock_->setObjectName("sidePanel");
    dock_->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    dock_->setTitleBarWidget(new QWidget(dock_)); // the tabs name the panel
    tabs_ = new QTabWidget(dock_);
    tabs_->setObjectName("sideTabs");
    tabs_->setDocumentMode(true);

    if (switches_.toc) {
        toc_ = new TocPanel(book_->Toc(), tabs_);
        tabs_->addTab(toc_, Msg("MSG_PAGE_TOC"));
        connect(toc_, &TocPanel::pageRequested, this, [this](const std::string& path) { OpenPage(path); });
    }
    search_ = new SearchPanel(*book_, texts_, tabs_);
    tabs_->addTab(search_, Msg("MSG_PAGE_SEARCH"));
    connect(search_, &SearchPanel::pageRequested, this, &ReaderWindow::OpenPage);
    bookmarks_ = new BookmarkPanel(*settings_, book_->Settings().About.BookId(), texts_, tabs_);
    tabs_->addTab(bookmarks_, Msg("MSG_PAGE_MARK"));
    connect(bookmarks_, &BookmarkPanel::pageRequested, this, [this](const std::string& path) { OpenPage(path); });
    connect(bookmarks_, &BookmarkPanel::addCurrentRequested, this, &ReaderWindow::AddBookmark);

    auto* close = new QToolButton(tabs_);
    close->setObjectName("closeSidePanel");
    close->setAutoRaise(true);
    close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    close->setToolTip(Tr("Close"));
    connect(close, &QToolButton::clicked, dock_, &QDockWidget::hide);
    tabs_->setCornerWidget(close, Qt::TopRightCorner);

    dock_->setWidget(tabs_);
    addDockWidget(Qt::LeftDockWidgetArea, dock_);
    resizeDocks({dock_}, {280}, Qt::Horizontal);
    dock_->setVisible(switches_.tocAtStart);

    if (tocAction_) {
        tocAction_->setChecked(switches_.tocAtStart);
        connect(tocAction_, &QAction::toggled, this, [this](bool on) {
            if (on)
                ShowSideTab(toc_);
            else
                dock_->hide();
        });
        connect(dock_, &QDockWidget::visibilityChanged, this, [this](bool visible) {
            const QSignalBlocker blocker(tocAction_);
            tocAction_->setChecked(visible && tabs_->currentWidget() == toc_);
        });
        connect(tabs_, &QTabWidget::currentChanged, this, [this] {
            const QSignalBlocker blocker(tocAction_);
            tocAction_->setChecked(dock_->isVisible() && tabs_->currentWidget() == toc_);
        });
    }
    connect(searchAction_, &QAction::triggered, this, [this] {
        ShowSideTab(search_);
        search_->Edit()->setFocus();
        search_->Edit()->selectAll();
    });
    connect(bookmarksAction_, &QAction::triggered, this, [this] { ShowSideTab(bookmarks_); });
}

void ReaderWindow::ShowSideTab(QWidget* tab)
{
    tabs_->setCurrentWidget(tab);
    dock_->show();
}

void ReaderWindow::ShowAsBookWants()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
    const WindowPlacement placement =
        PlaceWindow(book_->Settings().Viewer, Rect {area.x(), area.y(), area.width(), area.height()});
    resize(placement.size.width, placement.size.height);
    if (placement.position)
        move(placement.position->x, placement.position->y);
    if (placement.maximized)
        showMaximized();
    else
        show();
}

void ReaderWindow::OpenStartPage()
{
    OpenPage(book_->StartPath());
}

void ReaderWindow::OpenPage(const std::string& bookPath, const QStringList& highlight)
{
    pendingHighlight_ = highlight;
    view_->load(QUrl::fromEncoded(QByteArray::fromStdString(BookUrlFor(bookPath))));
}

std::string ReaderWindow::CurrentPath() const
{
    return EntryNameFromUrlPath(view_->url().path(QUrl::FullyEncoded).toStdString());
}

void ReaderWindow::OnLoadFinished(bool ok)
{
    if (toc_)
        toc_->ShowCurrent(CurrentPath());
    emit pageLoaded(view_->url(), view_->title(), ok);
    if (pendingHighlight_.isEmpty())
        return;
    const QStringList words = std::exchange(pendingHighlight_, {});
    page_->runJavaScript(HighlightScript(words), QWebEngineScript::ApplicationWorld,
                         [this](const QVariant& count) { emit hitsHighlighted(count.toInt()); });
}

QMenu* ReaderWindow::CreatePageMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName("pageMenu");
    menu->addAction(backAction_);
    menu->addAction(forwardAction_);
    menu->addAction(homeAction_);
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
    menu->addAction(addBookmarkAction_);
    return menu;
}

void ReaderWindow::AddBookmark()
{
    const std::string path = CurrentPath();
    if (path.empty())
        return;
    if (bookmarks_->AddBookmark(path, view_->title()))
        statusBar()->showMessage(Tr("Bookmark added"), 3000);
    ShowSideTab(bookmarks_);
}

void ReaderWindow::PrintPage()
{
    if (!switches_.print)
        return;
    if (!printer_)
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrintDialog dialog(printer_.get(), this);
    dialog.setWindowTitle(Msg("RM_PRINT"));
    if (dialog.exec() == QDialog::Accepted)
        view_->print(printer_.get());
}

void ReaderWindow::ShowSource()
{
    if (!switches_.viewSource)
        return;
    const std::string path = CurrentPath();
    const ReaderBook::Page page = book_->ReadPage(path);
    if (page.status != ReaderBook::Status::Ok)
        return;
    const std::string charset = scheme_->ForcedCharset().empty() ? PageCharset(page.data, kFallbackCharset)
                                                                 : scheme_->ForcedCharset();
    auto* dialog = new SourceDialog(Msg("RM_VIEW_SRC") + QStringLiteral(" \u2013 ") + QString::fromStdString(path),
                                    DecodePageText(page.data, charset), switches_.copy, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}

void ReaderWindow::ShowAbout()
{
    AboutDialog dialog(*book_, bookTitle_, texts_, this);
    dialog.setWindowIcon(windowIcon());
    dialog.exec();
}

void ReaderWindow::SetEncoding(const QString& charset)
{
    scheme_->SetForcedCharset(charset.toStdString());
    view_->triggerPageAction(QWebEnginePage::ReloadAndBypassCache);
}

} // namespace folivo::reader
