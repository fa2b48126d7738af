/*
 * Builds the reader's main window and ties its page view, side panel, printing and saved state
 * together. Book paths to be opened end in Load, which makes an address of path and anchor and
 * gives it to the watchdog; the watchdog's loadFinished comes back to OnLoadFinished, which brings
 * the contents, page commands and saved place up to date. page_ changes whenever the watchdog asks
 * NewPage for a replacement, so it is read at the time of use and not kept. Scripts run in the
 * page answer later, and their callbacks test closing_ before they touch the window.
 */
#include "ui/ReaderWindow.h"

#include "reading/BookUrl.h"
#include "reading/IconPicture.h"
#include "reading/PageText.h"
#include "reading/ReaderBook.h"
#include "reading/SchemeReply.h"
#include "reading/SearchHighlight.h"
#include "reading/TocOrder.h"
#include "io/Paths.h"
#include "project/AppInfo.h"
#include "project/TocTree.h"
#include "ui/AboutDialog.h"
#include "ui/BookFetch.h"
#include "ui/BookFileSaver.h"
#include "ui/BookSchemeHandler.h"
#include "ui/BookmarkPanel.h"
#include "ui/CopyGuard.h"
#include "ui/DesktopTheme.h"
#include "ui/FindBar.h"
#include "ui/HangNotice.h"
#include "ui/IdleMemoryTrim.h"
#include "ui/KeywordPanel.h"
#include "ui/PagePlace.h"
#include "ui/PagePrinter.h"
#include "ui/PageWatchdog.h"
#include "ui/PageScripts.h"
#include "ui/ReaderPage.h"
#include "ui/RequestGuard.h"
#include "ui/SearchPanel.h"
#include "ui/SourceDialog.h"
#include "ui/TocPanel.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QClipboard>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTabWidget>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

namespace folivo::reader {

namespace {

// The zoom steps of the keyboard, as browsers have them.
constexpr std::array<double, 17> kZoomSteps {0.25, 0.33, 0.5,  0.67, 0.75, 0.8, 0.9, 1.0, 1.1,
                                             1.25, 1.5,  1.75, 2.0,  2.5,  3.0, 4.0, 5.0};

// How long closing the window waits for the page to say where the reader is.
constexpr int kPlaceWaitMs = 500;

QIcon ReaderIcon()
{
    // The picture is copied pixel by pixel; in this format setPixel takes each value as alpha,
    // red, green and blue in one 32-bit number. QPixmap needs the application object, so the icon
    // can only be made once that exists.
    const IconImage image = ReaderIconImage();
    QImage picture(IconImage::kSide, IconImage::kSide, QImage::Format_ARGB32);
    for (int y = 0; y < IconImage::kSide; ++y)
        for (int x = 0; x < IconImage::kSide; ++x)
            picture.setPixel(x, y, image.At(x, y));
    return QIcon(QPixmap::fromImage(picture));
}

QString StartPageTitle(const ReaderBook& book, const std::string& path)
{
    // Works on the bytes in the book, so the title is known before the view has loaded anything. A
    // start page that cannot be read gives an empty title, and WindowTitle then has the settings
    // and the path to go by.
    ReaderBook::Page page = book.ReadPage(path);
    if (page.status != ReaderBook::Status::Ok)
        return {};
    return PageTitle(page.data, PageCharset(page.data, kFallbackCharset));
}

} // namespace

// The parameters book and settings are empty once moved from, so the later initialisers read book_
// and settings_ instead. Members are initialised in the order the class declares them, so these
// two have to be declared before texts_, state_ and tocOrder_.
ReaderWindow::ReaderWindow(std::unique_ptr<ReaderBook> book, std::unique_ptr<QSettings> settings, FirstPage first,
                           QWidget* parent)
    : QMainWindow(parent), book_(std::move(book)), settings_(std::move(settings)),
      texts_(book_->Settings().Language.Data()), state_(*settings_, book_->Settings().About.BookId()),
      tocOrder_(TocPageOrder(book_->Toc()))
{
    setObjectName("readerWindow");
    FollowDesktopTheme();
    // Has to come before SetUpPageView: the copy guard, the file saver and the scripts of the
    // first page all depend on switches_.copy.
    switches_ = SwitchesFor(book_->Settings(), !book_->Toc().empty());
    const std::string start = book_->StartPath();
    bookTitle_ = QString::fromStdString(
        WindowTitle(book_->Settings().Viewer, StartPageTitle(*book_, start).toStdString(), start));
    setWindowTitle(bookTitle_);
    setWindowIcon(ReaderIcon());

    // Creates view_ and page_, which GuardPage takes next. Later pages get their guard in NewPage.
    SetUpPageView();
    GuardPage(*this, view_, *page_, !book_->Settings().Viewer.NoNetwork(), texts_);
    // Only starts the load, so the engine works while the rest of the window is built.
    // OnLoadFinished uses search_ and the page actions without testing them, and relies on the
    // load ending after this constructor has made both.
    if (first == FirstPage::AtOnce)
        OpenFirstPage();
    // The side panel connects to these actions and puts one of them into the contents tab, so they
    // are made before BuildSidePanel.
    BuildActions();
    BuildMenus();
    BuildToolBar();
    PlaceGuardNotice(*this);
    auto* hang = new HangNotice(texts_, this);
    // The break puts the notice on a row of its own, so showing it does not squeeze the tool bar.
    addToolBarBreak(Qt::TopToolBarArea);
    addToolBar(Qt::TopToolBarArea, hang);
    connect(watchdog_, &PageWatchdog::unresponsiveChanged, hang, &QWidget::setVisible);
    connect(hang, &HangNotice::stopRequested, watchdog_, &PageWatchdog::Stop);
    connect(hang, &HangNotice::waitRequested, watchdog_, &PageWatchdog::Wait);
    BuildSidePanel();
    auto* trim = new IdleMemoryTrim(this);
    connect(search_, &SearchPanel::indexCompleted, trim, &IdleMemoryTrim::WorkEnded);
    connect(search_, &SearchPanel::searchFinished, trim, &IdleMemoryTrim::WorkEnded);
    connect(pagePrinter_, &PagePrinter::finished, trim, &IdleMemoryTrim::WorkEnded);
    statusBar()->setSizeGripEnabled(true);
    UpdatePageActions();
    if (toc_)
        toc_->SelectStart(start);
}

ReaderWindow::~ReaderWindow()
{
    // Set before anything is deleted: Qt may call waiting script callbacks while a page is
    // destroyed, and they must find the window closing.
    closing_ = true;
    watchdog_->SetClosing();
    // The search worker and the page view read the book; both go before it.
    delete dock_;
    delete view_;
    // The pages are children of the view, and Qt wants a profile to outlive its pages, so the
    // profile goes after the view.
    delete profile_;
}

// Looks a text up by its English wording, while Msg looks it up by a key such as MSG_PAGE_TOC.
QString ReaderWindow::Tr(const char* english) const { return QString::fromStdString(texts_.Text(english)); }

QString ReaderWindow::Msg(const char* key) const { return QString::fromStdString(texts_.Message(key)); }

void ReaderWindow::SetUpPageView()
{
    // A profile of its own, off the record: nothing of the book is cached or
    // stored on the disk.
    profile_ = new QWebEngineProfile();
    profile_->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile_->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    // The engine asks this handler for whatever is loaded under the book's scheme. The scheme
    // itself must have been registered by RegisterBookScheme before the application object was
    // made.
    scheme_ = new BookSchemeHandler(*book_, profile_);
    profile_->installUrlSchemeHandler(QByteArray::fromStdString(std::string(kBookScheme)), scheme_);

    // The pages' own alert(), confirm() and prompt(), which a page may repeat without end.
    pageDialogs_ = new PageDialogs(texts_, this);
    auto* middle = new QWidget(this);
    view_ = new QWebEngineView(middle);
    view_->setObjectName("pageView");
    // Every navigation goes through the watchdog, which gives the view a new
    // page (NewPage) when a page does not answer.
    watchdog_ = new PageWatchdog(
        view_, [this] { return NewPage(); }, view_);
    connect(watchdog_, &PageWatchdog::readerNavigates, pageDialogs_, &PageDialogs::ReaderNavigates);
    connect(pageDialogs_, &PageDialogs::dialogOpen, watchdog_, &PageWatchdog::SetPageDialogOpen);
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The zoom belongs to the page behind the view, so it can be set only now that the watchdog
    // has put one there. PageWatchdog::Replace carries it over to a new page.
    view_->setZoomFactor(state_.Zoom());
    // page_ is already set here, because the watchdog's constructor calls NewPage. Replacement
    // pages reach the find bar through SetPage.
    findBar_ = new FindBar(page_, texts_, middle);
    connect(findBar_, &FindBar::closed, view_, [this] { view_->setFocus(); });
    auto* column = new QVBoxLayout(middle);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(view_, 1);
    column->addWidget(findBar_);
    setCentralWidget(middle);
    pagePrinter_ = new PagePrinter(
        view_, [this](QWebEnginePage& copy) { SetUpPage(copy); }, this);
    connect(pagePrinter_, &PagePrinter::finished, this, [this](bool ok, bool marginsRaised) {
        if (!ok)
            statusBar()->showMessage(Tr("Printing failed"), 5000);
        else
            statusBar()->showMessage(
                marginsRaised ? Tr("Printed with margins of 1 cm (the least the reader allows)") : Tr("Printed"), 5000);
    });
    // Files the view cannot show are saved from the book, where it allows copying.
    fileSaver_ = new BookFileSaver(*book_, texts_, switches_.copy, this);
    connect(profile_, &QWebEngineProfile::downloadRequested, fileSaver_, &BookFileSaver::Handle);
    connect(fileSaver_, &BookFileSaver::saved, this, [this](const QString& file) {
        statusBar()->showMessage(Tr("Saved %1").replace(QLatin1String("%1"), file), 5000);
    });

    // The filter sees the events of the whole application, not just the view's. As a child of the
    // view it is deleted with it, and Qt then drops it from the application.
    if (!switches_.copy)
        qApp->installEventFilter(new CopyGuard(view_, view_));

    // Taken from the watchdog and not from the view, so pages that merely pass by while a history
    // is restored do not count as places the reader went to.
    connect(watchdog_, &PageWatchdog::loadFinished, this, &ReaderWindow::OnLoadFinished);
    connect(view_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu* menu = CreatePageMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(view_->mapToGlobal(at));
    });
    // A renderer that runs out of memory, crashes or is stopped would leave
    // the view empty; the page says what happened, and the next page opened
    // has a new renderer.
    connect(watchdog_, &PageWatchdog::rendererEnded, this, &ReaderWindow::ShowRendererEnded);
    // window.print() of a page counts only where the book allows printing.
    connect(view_, &QWebEngineView::printRequested, this, [this] {
        if (switches_.print)
            PrintPage();
    });
}

ReaderPage* ReaderWindow::NewPage()
{
    // The first call comes from inside the watchdog's constructor, when findBar_ and watchdog_ are
    // not set yet; that is why the steps below tell the first page from later ones.
    auto* page = new ReaderPage(profile_, view_);
    SetUpPage(*page);
    if (!switches_.copy) {
        // These actions belong to the page and not to the view, so each new page has to have them
        // disabled again.
        for (const QWebEnginePage::WebAction action :
             {QWebEnginePage::Copy, QWebEnginePage::Cut, QWebEnginePage::CopyImageToClipboard,
              QWebEnginePage::CopyLinkToClipboard, QWebEnginePage::CopyImageUrlToClipboard})
            page->action(action)->setEnabled(false);
    }
    connect(page, &QWebEnginePage::linkHovered, this, [this](const QString& url) { statusBar()->showMessage(url); });
    page->SetDialogHandler([this](PageDialog& dialog) { return pageDialogs_->Answer(dialog); });
    const bool first = page_ == nullptr;
    page_ = page;
    // A later page takes over from one the find bar and the guard already knew. The first page
    // needs neither step: FindBar receives it when constructed, and the window's constructor calls
    // GuardPage.
    if (!first) {
        findBar_->SetPage(page);
        GuardNextPage(*this, view_, *page);
    }
    return page;
}

// The settings and scripts of every page the reader loads book pages in: the
// view's, and the copies printing makes.
void ReaderWindow::SetUpPage(QWebEnginePage& page) const
{
    QWebEngineSettings* web = page.settings();
    web->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    web->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    web->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
    // PDFs of the book show in the engine's own viewer (its only plugin).
    web->setAttribute(QWebEngineSettings::PluginsEnabled, true);
    web->setAttribute(QWebEngineSettings::PdfViewerEnabled, true);
    web->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);
    // The same fallback as for the window title and the source dialog, so a page that names no
    // charset is read alike in all three.
    web->setDefaultTextEncoding(QString::fromLatin1(kFallbackCharset));

    QWebEngineScript fetchBook;
    fetchBook.setName("folivo-fetch-book");
    fetchBook.setSourceCode(BookFetchScript());
    fetchBook.setInjectionPoint(QWebEngineScript::DocumentCreation);
    // In the main world the script shares its globals with the page's own scripts, so what it
    // defines there is visible to them; injected at document creation, it runs before they do.
    fetchBook.setWorldId(QWebEngineScript::MainWorld);
    fetchBook.setRunsOnSubFrames(true);
    page.scripts().insert(fetchBook);

    if (!switches_.copy) {
        QWebEngineScript noCopy;
        noCopy.setName("folivo-no-copy");
        noCopy.setSourceCode(NoCopyScript());
        noCopy.setInjectionPoint(QWebEngineScript::DocumentCreation);
        // A world of its own keeps the script's variables out of reach of the page's scripts. The
        // document is shared between worlds, so its listeners and style sheet still take effect.
        noCopy.setWorldId(QWebEngineScript::ApplicationWorld);
        // A frame has its own window and document, which the listeners and the sheet of the outer
        // page do not cover.
        noCopy.setRunsOnSubFrames(true);
        page.scripts().insert(noCopy);
    }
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

    // toc_ stays null in a book without the contents tab, so code outside this block that uses it
    // has to allow for that.
    if (switches_.toc) {
        toc_ = new TocPanel(book_->Toc(), bookTitle_.toStdString(), tabs_);
        tabs_->addTab(toc_, Msg("MSG_PAGE_TOC"));
        connect(toc_, &TocPanel::pageRequested, this, [this](const std::string& path) { OpenPage(path); });
        toc_->ExpandAllAction()->setText(Tr("Expand All"));
        toc_->CollapseAllAction()->setText(Tr("Collapse All"));
        toc_->insertAction(toc_->ExpandAllAction(), Act(ReaderCommand::SyncToc));
    }
    search_ = new SearchPanel(*book_, texts_, &state_, tabs_);
    tabs_->addTab(search_, Msg("MSG_PAGE_SEARCH"));
    connect(search_, &SearchPanel::pageRequested, this, &ReaderWindow::OpenPage);
    // The index's readers give way to the page being loaded.
    connect(view_, &QWebEngineView::loadStarted, search_, [this] { search_->PageLoading(true); });
    // Both signals come from the view, so they pair up. The watchdog holds back some loadFinished
    // signals after a replacement, and with its signal the index could go on giving way after a
    // load has ended.
    connect(view_, &QWebEngineView::loadFinished, search_, [this] { search_->PageLoading(false); });
    // Takes the keywords from search_, which therefore has to be created first.
    keywords_ = new KeywordPanel(search_->Keywords(), texts_, tabs_);
    tabs_->addTab(keywords_, Tr("Index"));
    connect(keywords_, &KeywordPanel::placeRequested, this, &ReaderWindow::OpenPlace);
    // The keyword index comes from the search index's reading of the book.
    auto refreshKeywords = [this] {
        if (tabs_->currentWidget() != keywords_)
            return;
        // The tab may be opened before a page has finished loading, so indexing is asked for here
        // too. OnLoadFinished asks after each load, so StartIndexing has to bear being called
        // again. Refresh is told whether the index is complete, as the list may still be partial.
        search_->StartIndexing();
        keywords_->Refresh(search_->IndexComplete());
    };
    connect(tabs_, &QTabWidget::currentChanged, this, refreshKeywords);
    connect(search_, &SearchPanel::indexCompleted, this, refreshKeywords);
    bookmarks_ = new BookmarkPanel(*settings_, book_->Settings().About.BookId(), texts_, tabs_);
    tabs_->addTab(bookmarks_, Msg("MSG_PAGE_MARK"));
    connect(bookmarks_, &BookmarkPanel::pageRequested, this,
            [this](const Bookmark& bookmark) { OpenPlace(bookmark.path, bookmark.anchor); });
    connect(bookmarks_, &BookmarkPanel::addCurrentRequested, this, &ReaderWindow::AddBookmark);

    // The empty title bar widget set above takes the dock's own close button away; this one stands
    // in for it.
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

    if (QAction* tocAction = Act(ReaderCommand::Toc)) {
        // Set before toggled is connected, so the starting state does not itself show the panel or
        // switch its tab.
        tocAction->setChecked(switches_.tocAtStart);
        connect(tocAction, &QAction::toggled, this, [this](bool on) {
            if (on)
                ShowSideTab(toc_);
            else
                dock_->hide();
        });
        connect(dock_, &QDockWidget::visibilityChanged, this, [this, tocAction](bool visible) {
            // Without the blocker, setChecked would emit toggled and act on the panel again.
            const QSignalBlocker blocker(tocAction);
            tocAction->setChecked(visible && tabs_->currentWidget() == toc_);
        });
        connect(tabs_, &QTabWidget::currentChanged, this, [this, tocAction] {
            // If the reader goes from the contents to the search tab, the action is unchecked
            // here. Unblocked, that would emit toggled(false), and the handler above would hide
            // the panel just as the search appears.
            const QSignalBlocker blocker(tocAction);
            tocAction->setChecked(dock_->isVisible() && tabs_->currentWidget() == toc_);
        });
    }
    connect(Act(ReaderCommand::Search), &QAction::triggered, this, [this] {
        ShowSideTab(search_);
        search_->Edit()->setFocus();
        search_->Edit()->selectAll();
    });
    connect(Act(ReaderCommand::Bookmarks), &QAction::triggered, this, [this] { ShowSideTab(bookmarks_); });
}

void ReaderWindow::CopyLink()
{
    const std::string path = CurrentPath();
    if (path.empty())
        return;
    // The path is read now and travels with the callback, so the link names the page that was
    // asked even if the reader has moved on before the answer comes.
    QueryPlace([this, path](const std::string& place) {
        const QString link = QString::fromStdString(PageLinkFor(path, place));
        QGuiApplication::clipboard()->setText(link);
        statusBar()->showMessage(Tr("Link copied: %1").replace(QLatin1String("%1"), link), 5000);
    });
}

void ReaderWindow::ShowSideTab(QWidget* tab)
{
    // The tab is chosen before the dock is shown, so the visibilityChanged handler finds the right
    // tab current when it sets the contents action.
    tabs_->setCurrentWidget(tab);
    dock_->show();
}

void ReaderWindow::ShowAsBookWants()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
    const WindowPlacement placement =
        PlaceWindow(book_->Settings().Viewer, Rect {area.x(), area.y(), area.width(), area.height()});
    // Where the reader left it (restoreGeometry keeps it on a screen that is there).
    if (restoreGeometry(state_.WindowGeometry())) {
        show();
        return;
    }
    // Done for a maximized window as well, so that it has the book's size to go back to when the
    // reader restores it.
    resize(placement.size.width, placement.size.height);
    if (placement.position)
        move(placement.position->x, placement.position->y);
    if (placement.maximized)
        showMaximized();
    else
        show();
}

void ReaderWindow::OpenFirstPage()
{
    const std::string last = state_.LastPage();
    // The saved page may be missing from the book, for instance after the book was changed; the
    // start page opens then.
    if (last.empty() || !book_->Find(last)) {
        OpenStartPage();
        return;
    }
    // OpenPlace takes path and anchor separately, as they were saved, so the path is not searched
    // for a fragment the way OpenPage does it.
    OpenPlace(last, state_.LastAnchor());
    // Compared without regard to ASCII case: a saved "Index.html" and a start page "index.html"
    // are the same page, and no message is shown.
    if (LowerAscii(last) != LowerAscii(book_->StartPath()))
        statusBar()->showMessage(Tr("Reopened where you left off; Home goes to the start page."), 8000);
}

void ReaderWindow::OpenStartPage() { OpenPage(book_->StartPath()); }

void ReaderWindow::OpenPage(const std::string& bookPath, const QStringList& highlight)
{
    // A contents entry may name a place on its page: "page.html#place".
    const TocTarget target =
        SplitTocPath(bookPath, [this](std::string_view path) { return book_->Find(path) != nullptr; });
    // Kept until OnLoadFinished marks the words. An empty list replaces the old one too, so words
    // of an earlier search that were never marked do not turn up on this page.
    pendingHighlight_ = highlight;
    Load(target.File, target.Fragment);
}

void ReaderWindow::OpenPlace(const std::string& bookPath, const std::string& anchor)
{
    pendingHighlight_.clear();
    Load(bookPath, anchor);
}

void ReaderWindow::Load(const std::string& bookPath, const std::string& anchor)
{
    // BookUrlFor gives an address that is already percent-encoded, and fromEncoded reads it as
    // such. An empty anchor sets no fragment, which would otherwise leave a bare # at the end.
    QUrl url = QUrl::fromEncoded(QByteArray::fromStdString(BookUrlFor(bookPath)));
    if (!anchor.empty())
        url.setFragment(QString::fromStdString(anchor));
    watchdog_->Load(url);
}

void ReaderWindow::QueryPlace(std::function<void(const std::string&)> done)
{
    page_->runJavaScript(CurrentPlaceScript(), QWebEngineScript::ApplicationWorld,
                         [this, done = std::move(done)](const QVariant& anchor) {
                             // Qt also calls back when the page is deleted, with an invalid value.
                             // The destructor has set closing_ by then, so done does not run
                             // against a window that is being taken apart.
                             if (!closing_)
                                 done(anchor.toString().toStdString());
                         });
}

bool ReaderWindow::OpenNeighbourPage(int step)
{
    // NeighbourPage gives an empty path where there is no page to go to; UpdatePageActions uses
    // the same test to disable the two commands.
    const std::string target = NeighbourPage(tocOrder_, CurrentPath(), step);
    if (target.empty())
        return false;
    OpenPage(target);
    return true;
}

void ReaderWindow::UpdatePageActions()
{
    const std::string here = CurrentPath();
    Act(ReaderCommand::PreviousPage)->setEnabled(!NeighbourPage(tocOrder_, here, -1).empty());
    Act(ReaderCommand::NextPage)->setEnabled(!NeighbourPage(tocOrder_, here, 1).empty());
}

void ReaderWindow::Zoom(int step)
{
    const double now = view_->zoomFactor();
    // Only the sign of step counts, and 0 goes back to 100%.
    double zoom = 1.0;
    if (step > 0) {
        // The 0.001 absorbs rounding in the factor the view reports: 1.0999 counts as 1.1 and goes
        // on to 1.25, where a plain search would find 1.1 again and stand still. Past the last
        // step the zoom stays at 5.0.
        const auto next = std::upper_bound(kZoomSteps.begin(), kZoomSteps.end(), now + 0.001);
        zoom = next == kZoomSteps.end() ? kZoomSteps.back() : *next;
    } else if (step < 0) {
        // Finds the first step not below the present zoom and takes the one before it: from 1.1
        // the search for 1.099 stops at 1.1 and gives 1.0, and from 1.2 it stops at 1.25 and gives
        // 1.1. At 0.25 there is nothing before it, so 0.25 stays.
        const auto below = std::lower_bound(kZoomSteps.begin(), kZoomSteps.end(), now - 0.001);
        zoom = below == kZoomSteps.begin() ? kZoomSteps.front() : *(below - 1);
    }
    view_->setZoomFactor(zoom);
    state_.SetZoom(zoom);
    statusBar()->showMessage(Tr("Zoom %1%").replace(QLatin1String("%1"), QString::number(qRound(zoom * 100))), 2000);
}

void ReaderWindow::SaveState()
{
    // Saved before the test below, so the window's place is kept even when the view shows
    // something that is not in the book.
    state_.SetWindowGeometry(saveGeometry());
    const std::string here = CurrentPath();
    if (here.empty() || !book_->Find(here))
        return;
    // Where on the page, asked of the page for a moment; the page alone if it does not answer.
    // The answer may come after this returns (a busy page), so it goes to
    // state shared with the callback, never to this frame.
    struct Answer {
        std::string place;
        bool given = false;
        // Becomes null when the loop on the stack is destroyed, so a late answer does not call
        // quit on it.
        QPointer<QEventLoop> wait;
    };
    const auto answer = std::make_shared<Answer>();
    QEventLoop wait;
    answer->wait = &wait;
    QueryPlace([answer](const std::string& place) {
        answer->place = place;
        answer->given = true;
        if (answer->wait)
            answer->wait->quit();
    });
    // With the loop as its context, the timer is dropped together with the loop if the answer
    // comes first.
    QTimer::singleShot(kPlaceWaitMs, &wait, &QEventLoop::quit);
    // An answer that is already here must skip exec: a quit before exec has no effect, and the
    // loop would run until the timer ends it.
    if (!answer->given)
        wait.exec();
    std::string anchor = view_->url().fragment().toStdString();
    // The page's answer wins if it names a place. If it is empty while the address ends in #ch2,
    // ch2 is kept; without an answer in time the address's fragment counts as well.
    if (answer->given && (!answer->place.empty() || anchor.empty()))
        anchor = answer->place;
    state_.SetLastPage(here, anchor);
}

void ReaderWindow::closeEvent(QCloseEvent* event)
{
    // Comes first, while the page is still there to be asked for its place.
    SaveState();
    QMainWindow::closeEvent(event);
}

std::string ReaderWindow::CurrentPath() const
{
    return EntryNameFromUrlPath(view_->url().path(QUrl::FullyEncoded).toStdString());
}

void ReaderWindow::OnLoadFinished(bool ok)
{
    const std::string here = CurrentPath();
    if (toc_)
        toc_->ShowCurrent(here);
    UpdatePageActions();
    findBar_->Refresh();
    // Kept at once, so that even a reader that does not close cleanly reopens here.
    if (ok && book_->Find(here))
        state_.SetLastPage(here, view_->url().fragment().toStdString());
    emit pageLoaded(view_->url(), view_->title(), ok);
    // The book's search reads the pages once start-up no longer needs the processors.
    search_->StartIndexing();
    if (pendingHighlight_.isEmpty())
        return;
    // Taken out of the member, so a later reload or another page does not mark these words again.
    // A load that failed uses them up too.
    const QStringList words = std::exchange(pendingHighlight_, {});
    page_->runJavaScript(SearchHighlightScript(words), QWebEngineScript::ApplicationWorld,
                         [this](const QVariant& count) {
                             if (!closing_)
                                 emit hitsHighlighted(count.toInt());
                         });
}

void ReaderWindow::ShowRendererEnded(const QUrl& url, bool stopped)
{
    if (closing_)
        return;
    const QString detail =
        stopped ? Tr("You stopped this page: a script of its own did not end. Other pages still open.")
                : Tr("The engine that shows pages ended on this one; it may be too large. Other pages still open.");
    const QString title = stopped ? Tr("This page was stopped") : Tr("This page stopped");
    const SchemeReply reply =
        ProblemPage(500, title.toStdString(), EntryNameFromUrlPath(url.path(QUrl::FullyEncoded).toStdString()),
                    detail.toStdString());
    // Replace calls this after NewPage, so page_ is the fresh page already. setHtml gives it an
    // address outside the book's scheme, which the watchdog takes as having arrived, as settleOn_
    // is empty after an ended renderer.
    page_->setHtml(QString::fromUtf8(reinterpret_cast<const char*>(reply.body.data()), qsizetype(reply.body.size())));
}

void ReaderWindow::AddBookmark()
{
    const std::string path = CurrentPath();
    if (path.empty())
        return;
    // The bookmark is added once the page says where on it the reader is;
    // a page busy with its own scripts gets a moment, then the page's address counts.
    ShowSideTab(bookmarks_);
    // It is named after the section in view and keeps that section's place.
    auto added = std::make_shared<bool>(false);
    // Path and title are captured now, so the bookmark is named after the page the reader asked it
    // for. The script's answer and the timer each hold a copy of this function, and both copies
    // share the one flag.
    auto add = [this, path, title = view_->title(), added](const std::string& anchor, const QString& heading) {
        // Whichever comes first, answer or timer, adds the bookmark; the other finds the flag set
        // and does nothing.
        if (std::exchange(*added, true))
            return;
        if (bookmarks_->AddBookmark({path, BookmarkName(heading, title, path), anchor}))
            statusBar()->showMessage(Tr("Bookmark added"), 3000);
        else
            statusBar()->showMessage(Tr("This place has a bookmark already"), 3000);
        // Sent for a duplicate as well, so it means the request is finished and not that a new
        // entry exists.
        emit bookmarkAdded();
    };
    page_->runJavaScript(CurrentSectionScript(), QWebEngineScript::ApplicationWorld,
                         [this, add](const QVariant& answer) {
                             if (closing_)
                                 return;
                             // An answer that is not a JSON object gives an empty object, and so
                             // an empty place and heading; BookmarkName then has the title and
                             // path to go by.
                             const QJsonObject section = QJsonDocument::fromJson(answer.toString().toUtf8()).object();
                             add(section.value(QStringLiteral("place")).toString().toStdString(),
                                 section.value(QStringLiteral("heading")).toString());
                         });
    QTimer::singleShot(kPlaceWaitMs, this, [this, add] { add(view_->url().fragment().toStdString(), QString()); });
}

QPrinter& ReaderWindow::JobPrinter()
{
    // Made on first use and then kept, so printing and preview share one printer and the paper
    // chosen for one job is there for the next.
    if (!printer_) {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer_->setPageLayout(PagePrinter::WithLeastMargins(printer_->pageLayout()));
    }
    return *printer_;
}

void ReaderWindow::PrintPage()
{
    // A second job is refused while one runs, since both would use the same printer_.
    if (!switches_.print || pagePrinter_->Busy())
        return;
    QPrintDialog dialog(&JobPrinter(), this);
    dialog.setWindowTitle(Msg("RM_PRINT"));
    if (dialog.exec() == QDialog::Accepted) {
        statusBar()->showMessage(Tr("Printing..."));
        // printer_ is set by now, because JobPrinter made it for the dialog. It belongs to the
        // window, so it outlives the dialog; the outcome is reported through
        // PagePrinter::finished.
        pagePrinter_->Print(printer_.get());
    }
}

void ReaderWindow::ShowPrintPreview()
{
    if (!switches_.print || pagePrinter_->Busy())
        return;
    QPrintPreviewDialog dialog(&JobPrinter(), this);
    dialog.setObjectName("printPreview");
    dialog.setWindowTitle(Tr("Print Preview"));
    // The pages are the ones printing makes, painted again whenever the
    // paper or its orientation change; the dialog's Print prints them.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* printer) {
        if (!pagePrinter_->Paint(printer))
            statusBar()->showMessage(Tr("Printing failed"), 5000);
    });
    // If set, runPreview_ takes the place of the modal exec. The dialog lives on this stack frame,
    // so the function must not keep it.
    if (runPreview_)
        runPreview_(dialog);
    else
        dialog.exec();
}

void ReaderWindow::ShowSource()
{
    if (!switches_.viewSource)
        return;
    const std::string path = CurrentPath();
    // Shows the bytes stored in the book, not what scripts have made of the page since it loaded.
    const ReaderBook::Page page = book_->ReadPage(path);
    if (page.status != ReaderBook::Status::Ok)
        return;
    // An encoding the reader has chosen goes before the one found in the page, so the source is
    // decoded as the reader asked.
    const std::string charset =
        scheme_->ForcedCharset().empty() ? PageCharset(page.data, kFallbackCharset) : scheme_->ForcedCharset();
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
    // Set before the reload, which makes the handler serve the page anew; the profile's memory
    // cache could otherwise return it as it was served under the former charset. An empty charset
    // means none is forced, as ShowSource tests it.
    scheme_->SetForcedCharset(charset.toStdString());
    view_->triggerPageAction(QWebEnginePage::ReloadAndBypassCache);
}

} // namespace folivo::reader
