#pragma once

#include "reading/ReaderState.h"
#include "reading/ReaderTexts.h"
#include "reading/WindowRules.h"

#include <QMainWindow>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QActionGroup;
class QDockWidget;
class QPrintPreviewDialog;
class QPrinter;
class QSettings;
class QTabWidget;
class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;

namespace folivo::reader {

class BookFileSaver;
class BookmarkPanel;
class BookSchemeHandler;
class FindBar;
class KeywordPanel;
class PageDialogs;
class PagePrinter;
class PageWatchdog;
struct Bookmark;
class ReaderBook;
class ReaderPage;
class SearchPanel;
class TocPanel;

// The window's commands, each one action in the menus, the toolbar and the page menu.
enum class ReaderCommand {
    Back,
    Forward,
    Home,
    Toc,
    Search,
    Bookmarks,
    AddBookmark,
    Find,
    FindNext,
    FindPrevious,
    ZoomIn,
    ZoomOut,
    ZoomReset,
    PreviousPage,
    NextPage,
    Print,
    Copy,
    ViewSource,
    About,
    Exit,
    FullScreen,
    SyncToc,
    CopyLink,
    PrintPreview,
    Count
};

// The reader's window: the page view in the middle, the table of contents,
// search and bookmarks in a side panel, and the functions the book allows.
class ReaderWindow final : public QMainWindow {
    Q_OBJECT
public:
    // `settings` keeps the reader's bookmarks and, per book, where they left
    // it, its zoom and the window's size and place.
    // When the window opens its first page (OpenFirstPage): when told, or
    // itself as soon as its page view exists, so that the engine starts the
    // page's process while the rest of the window is made (the program).
    enum class FirstPage { WhenTold, AtOnce };

    ReaderWindow(std::unique_ptr<ReaderBook> book, std::unique_ptr<QSettings> settings,
                 FirstPage first = FirstPage::WhenTold, QWidget* parent = nullptr);
    ~ReaderWindow() override;

    // Shows the window where the reader left it last time, otherwise where
    // and how the book wants it.
    void ShowAsBookWants();

    // Where the reader left off last time (a page of this book), otherwise
    // the start page.
    void OpenFirstPage();
    void OpenStartPage();
    // Opens a page by its book path; `highlight` marks these search parts
    // (SearchQuery::HighlightParts) once it has loaded.
    void OpenPage(const std::string& bookPath, const QStringList& highlight = {});
    // Opens a page at a place on it (an element's id or name; empty: its top).
    void OpenPlace(const std::string& bookPath, const std::string& anchor);
    // The book path of the page shown.
    std::string CurrentPath() const;
    // Asks the page where the reader is on it (see CurrentPlaceScript).
    void QueryPlace(std::function<void(const std::string& anchor)> done);
    // The page after (step 1) or before (-1) the one shown in the table of
    // contents' order; false when there is none.
    bool OpenNeighbourPage(int step);
    // Zooms the page one step in (1), out (-1), or back to 100 % (0); kept for the book.
    void Zoom(int step);

    // The menu the page view shows on a right click; the caller owns it.
    QMenu* CreatePageMenu(QWidget* parent);

    // Shows the print preview dialog once it is set up (exec() by default;
    // tests look at it and close it).
    using PreviewRunner = std::function<void(QPrintPreviewDialog& dialog)>;
    void SetPreviewRunner(PreviewRunner run) { runPreview_ = std::move(run); }

    const ReaderBook& Book() const { return *book_; }
    const ReaderSwitches& Switches() const { return switches_; }
    const ReaderTexts& Texts() const { return texts_; }
    QWebEngineView* View() const { return view_; }
    ReaderPage* Page() const { return page_; }
    PageWatchdog* Watchdog() const { return watchdog_; }
    PageDialogs* Dialogs() const { return pageDialogs_; }
    TocPanel* Toc() const { return toc_; }
    SearchPanel* Search() const { return search_; }
    KeywordPanel* Keywords() const { return keywords_; }
    BookmarkPanel* Bookmarks() const { return bookmarks_; }
    FindBar* Finder() const { return findBar_; }
    PagePrinter* Printer() const { return pagePrinter_; }
    BookFileSaver* FileSaver() const { return fileSaver_; }
    ReaderState& State() { return state_; }
    QDockWidget* SidePanel() const { return dock_; }
    QTabWidget* SideTabs() const { return tabs_; }

signals:
    void pageLoaded(const QUrl& url, const QString& title, bool ok);
    // The search words were marked on the page just opened, this many times.
    void hitsHighlighted(int count);
    // A bookmark of the place shown was added (or was there already).
    void bookmarkAdded();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Load(const std::string& bookPath, const std::string& anchor);
    void SetUpPageView();
    void SetUpPage(QWebEnginePage& page) const;
    void BuildActions();
    void ConnectActions();
    bool Offered(ReaderCommand command) const;
    void BuildMenus();
    void BuildToolBar();
    void BuildSidePanel();
    void ShowSideTab(QWidget* tab);
    void OnLoadFinished(bool ok);
    // The page view's renderer ended before its time (stopped by the reader
    // or on its own) while showing `url`: a page that says so.
    void ShowRendererEnded(const QUrl& url, bool stopped);
    // A page for the view, with the book's settings, scripts and guards.
    ReaderPage* NewPage();
    void AddBookmark();
    // Puts the book:// link of the page and the place in view on the clipboard.
    void CopyLink();
    void UpdatePageActions();
    void SaveState();
    void PrintPage();
    void ShowPrintPreview();
    // The printer the print dialog and the preview share, made on first use.
    QPrinter& JobPrinter();
    // Lists in `menu` the pages before (step -1) or after (1) the one shown.
    void FillHistoryMenu(QMenu* menu, int step);
    void ShowSource();
    void ShowAbout();
    void SetEncoding(const QString& charset);
    QString Tr(const char* english) const;
    QString Msg(const char* key) const;

    std::unique_ptr<ReaderBook> book_;
    std::unique_ptr<QSettings> settings_;
    ReaderTexts texts_;
    ReaderSwitches switches_;
    QString bookTitle_;
    ReaderState state_;
    std::vector<std::string> tocOrder_;

    QWebEngineProfile* profile_ = nullptr;
    BookSchemeHandler* scheme_ = nullptr;
    ReaderPage* page_ = nullptr;
    PageWatchdog* watchdog_ = nullptr;
    PageDialogs* pageDialogs_ = nullptr;
    QWebEngineView* view_ = nullptr;
    QDockWidget* dock_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    TocPanel* toc_ = nullptr;
    SearchPanel* search_ = nullptr;
    KeywordPanel* keywords_ = nullptr;
    BookmarkPanel* bookmarks_ = nullptr;
    FindBar* findBar_ = nullptr;
    PagePrinter* pagePrinter_ = nullptr;
    BookFileSaver* fileSaver_ = nullptr;
    std::unique_ptr<QPrinter> printer_;
    PreviewRunner runPreview_;
    QStringList pendingHighlight_;
    // Set as the window goes: a page being destroyed still calls the
    // answers to scripts it was running, and they must find nothing to do.
    bool closing_ = false;

    // One action per command (their table is in ReaderWindowActions.cpp); a
    // command the book does not allow has none.
    QAction* Act(ReaderCommand command) const { return actions_[static_cast<size_t>(command)]; }
    std::array<QAction*, static_cast<size_t>(ReaderCommand::Count)> actions_ {};
    QActionGroup* encodings_ = nullptr;
};

} // namespace folivo::reader
