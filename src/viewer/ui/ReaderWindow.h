#pragma once

#include "book/ReaderTexts.h"
#include "book/WindowRules.h"

#include <QMainWindow>
#include <QStringList>

#include <memory>
#include <string>

class QActionGroup;
class QDockWidget;
class QPrinter;
class QSettings;
class QTabWidget;
class QWebEngineProfile;
class QWebEngineView;

namespace folivo::reader {

class BookmarkPanel;
class BookSchemeHandler;
class ReaderBook;
class ReaderPage;
class SearchPanel;
class TocPanel;

// The reader's window: the page view in the middle, the table of contents,
// search and bookmarks in a side panel, and the functions the book allows.
class ReaderWindow final : public QMainWindow {
    Q_OBJECT
public:
    // `settings` keeps the reader's bookmarks.
    ReaderWindow(std::unique_ptr<ReaderBook> book, std::unique_ptr<QSettings> settings, QWidget* parent = nullptr);
    ~ReaderWindow() override;

    // Shows the window where and how the book wants it.
    void ShowAsBookWants();

    void OpenStartPage();
    // Opens a page by its book path; `highlight` marks these search parts
    // (SearchQuery::HighlightParts) once it has loaded.
    void OpenPage(const std::string& bookPath, const QStringList& highlight = {});
    // The book path of the page shown.
    std::string CurrentPath() const;

    // The menu the page view shows on a right click; the caller owns it.
    QMenu* CreatePageMenu(QWidget* parent);

    const ReaderBook& Book() const { return *book_; }
    const ReaderSwitches& Switches() const { return switches_; }
    const ReaderTexts& Texts() const { return texts_; }
    QWebEngineView* View() const { return view_; }
    ReaderPage* Page() const { return page_; }
    TocPanel* Toc() const { return toc_; }
    SearchPanel* Search() const { return search_; }
    BookmarkPanel* Bookmarks() const { return bookmarks_; }
    QDockWidget* SidePanel() const { return dock_; }
    QTabWidget* SideTabs() const { return tabs_; }

signals:
    void pageLoaded(const QUrl& url, const QString& title, bool ok);
    // The search words were marked on the page just opened, this many times.
    void hitsHighlighted(int count);

private:
    void SetUpPageView();
    void BuildActions();
    void BuildMenus();
    void BuildToolBar();
    void BuildSidePanel();
    void ShowSideTab(QWidget* tab);
    void OnLoadFinished(bool ok);
    void AddBookmark();
    void PrintPage();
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

    QWebEngineProfile* profile_ = nullptr;
    BookSchemeHandler* scheme_ = nullptr;
    ReaderPage* page_ = nullptr;
    QWebEngineView* view_ = nullptr;
    QDockWidget* dock_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    TocPanel* toc_ = nullptr;
    SearchPanel* search_ = nullptr;
    BookmarkPanel* bookmarks_ = nullptr;
    std::unique_ptr<QPrinter> printer_;
    QStringList pendingHighlight_;

    QAction* backAction_ = nullptr;
    QAction* forwardAction_ = nullptr;
    QAction* homeAction_ = nullptr;
    QAction* tocAction_ = nullptr;
    QAction* searchAction_ = nullptr;
    QAction* bookmarksAction_ = nullptr;
    QAction* addBookmarkAction_ = nullptr;
    QAction* printAction_ = nullptr;
    QAction* copyAction_ = nullptr;
    QAction* sourceAction_ = nullptr;
    QAction* aboutAction_ = nullptr;
    QAction* exitAction_ = nullptr;
    QActionGroup* encodings_ = nullptr;
};

} // namespace folivo::reader
