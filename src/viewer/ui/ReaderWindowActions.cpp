// The reader window's commands: its actions, menus, toolbar and page menu.
#include "ui/ReaderWindow.h"

#include "reading/BookUrl.h"
#include "reading/ReaderBook.h"
#include "ui/FindBar.h"
#include "ui/PageWatchdog.h"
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
#include <QToolButton>
#include <QWebEngineHistory>
#include <QWebEngineView>

#include <array>
#include <tuple>
#include <utility>
#include <vector>

namespace folivo::reader {

namespace {

// The most pages the Back and Forward menus list, as browsers have it.
constexpr int kHistoryMenuItems = 15;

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

// Picks the icon while the actions are being made. BuildActions calls it only for rows that name
// an icon, so `name` is not null here. With "go-previous", for example, a theme that has that icon
// supplies it, and otherwise the style's SP_ArrowBack is used.
QIcon Themed(const char* name, QStyle::StandardPixmap fallback)
{
    // The style's picture only where the theme has none: the style makes
    // its pictures at once (one of them took 12 ms of the start), while the
    // theme's are read when first drawn.
    const QString themed = QString::fromLatin1(name);
    // The test comes first because QIcon::fromTheme with a fallback argument would need that
    // fallback already built, and the style would then make its picture even when the theme has
    // one.
    return QIcon::hasThemeIcon(themed) ? QIcon::fromTheme(themed) : QApplication::style()->standardIcon(fallback);
}

// Where a command's text comes from: the reader's own English texts, or the
// book's message table (the texts the book's author may have translated).
enum class TextFrom { Reader, Book };

// One row holds what BuildActions needs to make one action. `from` decides how `text` is read: as
// English text for Tr, or as a key into the book's messages for Msg. Where `icon` is null,
// `fallback` is just a filler and is not looked at.
struct ActionRow {
    ReaderCommand command;
    const char* name; // the object name
    TextFrom from;
    const char* text;
    const char* icon; // a theme icon's name, or none
    QStyle::StandardPixmap fallback;
    QList<QKeySequence> keys;
    bool windowWide; // its keys work with the menu bar hidden too
};

// The commands in the order they are made.
const std::vector<ActionRow>& ActionTable()
{
    using C = ReaderCommand;
    using K = QKeySequence;
    // Built on the first call and kept from then on. The order of the rows does not matter for
    // finding an action, since BuildActions stores each one under its command's number. A command
    // without a row would leave a null entry in actions_, so the code that uses Act() without a
    // test depends on its row being here.
    static const std::vector<ActionRow> table {
        {C::Back, "actionBack", TextFrom::Reader, "Back", "go-previous", QStyle::SP_ArrowBack, {K::Back}, false},
        {C::Forward,
         "actionForward",
         TextFrom::Reader,
         "Forward",
         "go-next",
         QStyle::SP_ArrowForward,
         {K::Forward},
         false},
        {C::Home,
         "actionHome",
         TextFrom::Reader,
         "Home",
         "go-home",
         QStyle::SP_DirHomeIcon,
         {K(Qt::ALT | Qt::Key_Home)},
         false},
        {C::Toc,
         "actionToc",
         TextFrom::Book,
         "MSG_PAGE_TOC",
         "view-list-bullet",
         QStyle::SP_FileDialogListView,
         {},
         false},
        // Ctrl+F finds in the page shown, as in every browser; the book's search has the shift.
        {C::Search,
         "actionSearch",
         TextFrom::Book,
         "MSG_PAGE_SEARCH",
         "edit-find",
         QStyle::SP_FileDialogContentsView,
         {K(Qt::CTRL | Qt::SHIFT | Qt::Key_F)},
         false},
        {C::Bookmarks,
         "actionBookmarks",
         TextFrom::Book,
         "MSG_PAGE_MARK",
         "user-bookmarks",
         QStyle::SP_DirLinkIcon,
         {},
         false},
        {C::AddBookmark,
         "actionAddBookmark",
         TextFrom::Reader,
         "Add Bookmark",
         "bookmark-new",
         QStyle::SP_DialogSaveButton,
         {K(Qt::CTRL | Qt::Key_D)},
         false},
        {C::Find,
         "actionFind",
         TextFrom::Reader,
         "Find in Page",
         "edit-find",
         QStyle::SP_FileDialogContentsView,
         {K::Find},
         true},
        {C::FindNext, "actionFindNext", TextFrom::Reader, "Find Next", nullptr, {}, {K::FindNext}, true},
        {C::FindPrevious,
         "actionFindPrevious",
         TextFrom::Reader,
         "Find Previous",
         nullptr,
         {},
         {K::FindPrevious},
         true},
        // Ctrl+= too: on most keyboards '+' needs the shift key.
        {C::ZoomIn,
         "actionZoomIn",
         TextFrom::Reader,
         "Zoom In",
         "zoom-in",
         QStyle::SP_ArrowUp,
         {K::ZoomIn, K(Qt::CTRL | Qt::Key_Equal)},
         true},
        {C::ZoomOut,
         "actionZoomOut",
         TextFrom::Reader,
         "Zoom Out",
         "zoom-out",
         QStyle::SP_ArrowDown,
         {K::ZoomOut},
         true},
        {C::ZoomReset,
         "actionZoomReset",
         TextFrom::Reader,
         "Actual Size",
         "zoom-original",
         QStyle::SP_BrowserReload,
         {K(Qt::CTRL | Qt::Key_0)},
         true},
        {C::PreviousPage,
         "actionPreviousPage",
         TextFrom::Reader,
         "Previous Page",
         "go-up",
         QStyle::SP_ArrowUp,
         {K(Qt::CTRL | Qt::Key_PageUp), K(Qt::ALT | Qt::Key_Up)},
         true},
        {C::NextPage,
         "actionNextPage",
         TextFrom::Reader,
         "Next Page",
         "go-down",
         QStyle::SP_ArrowDown,
         {K(Qt::CTRL | Qt::Key_PageDown), K(Qt::ALT | Qt::Key_Down)},
         true},
        {C::Print, "actionPrint", TextFrom::Book, "RM_PRINT", "document-print", QStyle::SP_FileIcon, {K::Print}, false},
        // The page view handles the copy keys itself; the shortcut is shown only.
        {C::Copy, "actionCopy", TextFrom::Book, "RM_COPY", "edit-copy", QStyle::SP_FileLinkIcon, {K::Copy}, false},
        {C::ViewSource,
         "actionViewSource",
         TextFrom::Book,
         "RM_VIEW_SRC",
         "text-x-generic",
         QStyle::SP_FileDialogDetailedView,
         {},
         false},
        {C::About,
         "actionAbout",
         TextFrom::Book,
         "MSG_BOOK_ABOUT",
         "help-about",
         QStyle::SP_MessageBoxInformation,
         {},
         false},
        {C::Exit, "actionExit", TextFrom::Reader, "Exit", nullptr, {}, {K::Quit}, false},
        {C::FullScreen,
         "actionFullScreen",
         TextFrom::Reader,
         "Full Screen",
         "view-fullscreen",
         QStyle::SP_TitleBarMaxButton,
         {K(Qt::Key_F11)},
         true},
        {C::SyncToc,
         "actionSyncToc",
         TextFrom::Reader,
         "Sync with Contents",
         "view-refresh",
         QStyle::SP_BrowserReload,
         {},
         false},
        {C::CopyLink,
         "actionCopyLink",
         TextFrom::Reader,
         "Copy Link to This Place",
         "edit-link",
         QStyle::SP_FileLinkIcon,
         {},
         false},
        {C::PrintPreview,
         "actionPrintPreview",
         TextFrom::Reader,
         "Print Preview...",
         "document-print-preview",
         QStyle::SP_FileDialogInfoView,
         {},
         false},
    };
    return table;
}

} // namespace

// Functions the book does not allow are not offered at all.
bool ReaderWindow::Offered(ReaderCommand command) const
{
    // Commands that share a case are offered or refused together, and the menus rely on it: they
    // test Print alone and then add PrintPreview as well. A new command falls into the default and
    // is offered in every book, and one that can be refused needs a null test wherever Act() is
    // used for it.
    switch (command) {
    case ReaderCommand::Toc:
    case ReaderCommand::SyncToc: return switches_.toc;
    case ReaderCommand::Print:
    case ReaderCommand::PrintPreview: return switches_.print;
    case ReaderCommand::Copy: return switches_.copy;
    case ReaderCommand::ViewSource: return switches_.viewSource;
    default: return true;
    }
}

// Fills actions_ and encodings_, which the menus, the toolbar and the page menu then read, so it
// has to run before them. The page view, the watchdog and the find bar must exist by now, because
// ConnectActions connects to them and reads the view's history at once.
void ReaderWindow::BuildActions()
{
    for (const ActionRow& row : ActionTable()) {
        // The entry in actions_ stays null, as it was initialised, and that null is how the rest
        // of the window knows the command is not offered.
        if (!Offered(row.command))
            continue;
        const QString text = row.from == TextFrom::Book ? Msg(row.text) : Tr(row.text);
        // The window is the parent and owns the action; menus and toolbars only refer to it. A
        // change to its text, check mark or enabled state therefore shows everywhere at once.
        auto* action = row.icon ? new QAction(Themed(row.icon, row.fallback), text, this) : new QAction(text, this);
        action->setObjectName(QLatin1String(row.name));
        // A standard key in the table turns into a single QKeySequence, the platform's first
        // binding for it. Further keys have to be listed in the row, as ZoomIn does with Ctrl+=.
        if (!row.keys.isEmpty())
            action->setShortcuts(row.keys);
        // A shortcut works through the widgets its action is attached to, and those in a hidden
        // menu bar do not count. Attaching the action to the window itself keeps the keys alive,
        // in full screen for instance.
        if (row.windowWide)
            addAction(action);
        actions_[static_cast<size_t>(row.command)] = action;
    }
    if (QAction* toc = Act(ReaderCommand::Toc))
        toc->setCheckable(true);
    // With this context the shortcut fires only while a widget holding the action has the focus.
    // The default, window-wide context would take the copy keys away from the page view and from
    // text fields in the window.
    if (QAction* copy = Act(ReaderCommand::Copy))
        copy->setShortcutContext(Qt::WidgetShortcut);
    // No null test is needed, since Offered grants this command in every book. It must be
    // checkable because ConnectActions listens to `toggled`, which an action that cannot be
    // checked does not send.
    Act(ReaderCommand::FullScreen)->setCheckable(true);
    ConnectActions();

    // An action group is exclusive by default, so choosing one encoding clears the check mark of
    // the one before. The group owns the actions it makes here, and the window owns the group.
    encodings_ = new QActionGroup(this);
    for (const auto& [name, charset] : kEncodings) {
        QAction* action = encodings_->addAction(Tr(name));
        action->setCheckable(true);
        action->setData(QString::fromLatin1(charset));
        action->setChecked(*charset == '\0');
    }
    // `triggered` comes from a choice in a menu and not from setChecked, so marking the initial
    // entry above does not set an encoding. The View menu and the page menu show the same actions,
    // so this one connection serves both.
    connect(encodings_, &QActionGroup::triggered, this,
            [this](QAction* action) { SetEncoding(action->data().toString()); });
}

// What each command does; the side panel's commands are connected with the panel.
void ReaderWindow::ConnectActions()
{
    using C = ReaderCommand;
    // Act() is used without a test for the commands every book offers; those that Offered can
    // refuse are looked up and tested for null before they are connected.
    connect(Act(C::Back), &QAction::triggered, watchdog_, &PageWatchdog::Back);
    connect(Act(C::Forward), &QAction::triggered, watchdog_, &PageWatchdog::Forward);
    connect(Act(C::Home), &QAction::triggered, this, &ReaderWindow::OpenStartPage);
    auto updateHistory = [this] {
        Act(ReaderCommand::Back)->setEnabled(view_->history()->canGoBack());
        Act(ReaderCommand::Forward)->setEnabled(view_->history()->canGoForward());
    };
    connect(view_, &QWebEngineView::urlChanged, this, updateHistory);
    // The first page may have been opened before the actions were made, so the state is read once
    // now instead of waiting for the next change of address. With no history yet, both actions are
    // greyed.
    updateHistory();

    connect(Act(C::AddBookmark), &QAction::triggered, this, &ReaderWindow::AddBookmark);
    connect(Act(C::Find), &QAction::triggered, findBar_, &FindBar::Open);
    connect(Act(C::FindNext), &QAction::triggered, findBar_, &FindBar::FindNext);
    connect(Act(C::FindPrevious), &QAction::triggered, findBar_, &FindBar::FindPrevious);
    // The lambda fixes the step. Connected directly, Zoom would receive the bool that `triggered`
    // carries, and false would arrive as step 0, which resets the zoom to 100 %.
    connect(Act(C::ZoomIn), &QAction::triggered, this, [this] { Zoom(1); });
    connect(Act(C::ZoomOut), &QAction::triggered, this, [this] { Zoom(-1); });
    connect(Act(C::ZoomReset), &QAction::triggered, this, [this] { Zoom(0); });
    // The result is not used: OpenNeighbourPage returns false when no page lies that way, and the
    // command then ends without a message from here.
    connect(Act(C::PreviousPage), &QAction::triggered, this, [this] { OpenNeighbourPage(-1); });
    connect(Act(C::NextPage), &QAction::triggered, this, [this] { OpenNeighbourPage(1); });
    if (QAction* print = Act(C::Print))
        connect(print, &QAction::triggered, this, &ReaderWindow::PrintPage);
    if (QAction* preview = Act(C::PrintPreview))
        connect(preview, &QAction::triggered, this, &ReaderWindow::ShowPrintPreview);
    if (QAction* copy = Act(C::Copy))
        connect(copy, &QAction::triggered, this, [this] { view_->triggerPageAction(QWebEnginePage::Copy); });
    if (QAction* source = Act(C::ViewSource))
        connect(source, &QAction::triggered, this, &ReaderWindow::ShowSource);
    connect(Act(C::About), &QAction::triggered, this, &ReaderWindow::ShowAbout);
    // Goes through close() so that leaving by the menu passes through closeEvent, just as closing
    // the window by its frame does.
    connect(Act(C::Exit), &QAction::triggered, this, &QWidget::close);
    // Uses `toggled` and not `triggered`, so the window also follows when code sets the check
    // mark, and the two stay in step.
    connect(Act(C::FullScreen), &QAction::toggled, this, [this](bool on) {
        if (on)
            showFullScreen();
        else
            showNormal();
    });
    if (QAction* sync = Act(C::SyncToc))
        connect(sync, &QAction::triggered, this, [this] {
            // The contents tab is brought up first, so that the reader sees the entry Sync finds.
            // Both toc_ and the current path are read at the click, not when connecting. If Sync
            // returns false, the message stays for 5000 ms, that is 5 seconds.
            ShowSideTab(toc_);
            if (!toc_->Sync(CurrentPath()))
                statusBar()->showMessage(Tr("The contents do not list this page."), 5000);
        });
    connect(Act(C::CopyLink), &QAction::triggered, this, &ReaderWindow::CopyLink);
}

// Puts the shared actions into the menu bar. Commands a book can refuse are tested first, because
// a menu cannot take a null action.
void ReaderWindow::BuildMenus()
{
    using C = ReaderCommand;
    QMenu* bookMenu = menuBar()->addMenu(Tr("&Book"));
    bookMenu->addAction(Act(C::Home));
    bookMenu->addAction(Act(C::Back));
    bookMenu->addAction(Act(C::Forward));
    bookMenu->addSeparator();
    bookMenu->addAction(Act(C::PreviousPage));
    bookMenu->addAction(Act(C::NextPage));
    // One test is enough for both entries, as Print and PrintPreview depend on the same switch.
    // The separator is inside the test so that it appears only with them.
    if (Act(C::Print)) {
        bookMenu->addSeparator();
        bookMenu->addAction(Act(C::Print));
        bookMenu->addAction(Act(C::PrintPreview));
    }
    bookMenu->addSeparator();
    bookMenu->addAction(Act(C::Exit));

    QMenu* editMenu = menuBar()->addMenu(Tr("&Edit"));
    // The separator belongs to Copy; without Copy the menu starts directly with Find.
    if (Act(C::Copy)) {
        editMenu->addAction(Act(C::Copy));
        editMenu->addSeparator();
    }
    editMenu->addAction(Act(C::Find));
    editMenu->addAction(Act(C::FindNext));
    editMenu->addAction(Act(C::FindPrevious));

    QMenu* viewMenu = menuBar()->addMenu(Tr("&View"));
    if (Act(C::Toc))
        viewMenu->addAction(Act(C::Toc));
    if (Act(C::SyncToc))
        viewMenu->addAction(Act(C::SyncToc));
    viewMenu->addAction(Act(C::Search));
    viewMenu->addAction(Act(C::Bookmarks));
    viewMenu->addAction(Act(C::AddBookmark));
    viewMenu->addSeparator();
    viewMenu->addAction(Act(C::ZoomIn));
    viewMenu->addAction(Act(C::ZoomOut));
    viewMenu->addAction(Act(C::ZoomReset));
    viewMenu->addAction(Act(C::FullScreen));
    viewMenu->addSeparator();
    if (Act(C::ViewSource))
        viewMenu->addAction(Act(C::ViewSource));
    // Holds the group's own actions and not copies, so the check mark here and in the page menu
    // agree.
    QMenu* encodingMenu = viewMenu->addMenu(Msg("RM_CODE"));
    encodingMenu->addActions(encodings_->actions());

    QMenu* helpMenu = menuBar()->addMenu(Tr("&Help"));
    helpMenu->addAction(Act(C::About));
}

void ReaderWindow::BuildToolBar()
{
    using C = ReaderCommand;
    QToolBar* bar = addToolBar(Tr("Toolbar"));
    // QMainWindow tells toolbars apart by their object names when it saves and restores its
    // layout, so this name should stay the same.
    bar->setObjectName("mainToolBar");
    bar->setMovable(false);
    bar->setIconSize(QSize(22, 22));
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->addAction(Act(C::Back));
    bar->addAction(Act(C::Forward));
    // As in browsers, the arrow beside Back and Forward lists the pages that way.
    for (const auto& [command, step, name] :
         {std::tuple(C::Back, -1, "backHistoryMenu"), std::tuple(C::Forward, 1, "forwardHistoryMenu")}) {
        // The bar has a button only for an action already added to it, which is why Back and
        // Forward are added before this loop. For any other action the result would be null and
        // the calls below would fail.
        auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(Act(command)));
        auto* menu = new QMenu(button);
        menu->setObjectName(QLatin1String(name));
        // The list is made anew each time the menu opens, because the history changes with every
        // page visited. `step = step` makes a copy under the same name, since before C++20 a
        // lambda may not capture a structured binding directly.
        connect(menu, &QMenu::aboutToShow, this, [this, menu, step = step] { FillHistoryMenu(menu, step); });
        button->setMenu(menu);
        // Splits the button: a click on it still goes one page back or forward, and only the arrow
        // opens the list.
        button->setPopupMode(QToolButton::MenuButtonPopup);
    }
    bar->addAction(Act(C::Home));
    bar->addAction(Act(C::PreviousPage));
    bar->addAction(Act(C::NextPage));
    bar->addSeparator();
    if (Act(C::Toc))
        bar->addAction(Act(C::Toc));
    bar->addAction(Act(C::Search));
    bar->addAction(Act(C::Bookmarks));
    bar->addAction(Act(C::AddBookmark));
    // The separator is added only if at least one of the three commands follows it.
    if (Act(C::Print) || Act(C::Copy) || Act(C::ViewSource))
        bar->addSeparator();
    for (QAction* action : {Act(C::Print), Act(C::Copy), Act(C::ViewSource)})
        if (action)
            bar->addAction(action);
    // An empty widget that takes up all the spare width and so pushes About to the far end of the
    // bar.
    auto* spacer = new QWidget(bar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(spacer);
    bar->addAction(Act(C::About));
}

void ReaderWindow::FillHistoryMenu(QMenu* menu, int step)
{
    // Also deletes the entries of the last opening, which the menu owns, and their connections
    // with them.
    menu->clear();
    QWebEngineHistory* history = view_->history();
    // The nearest page first, both ways; going there goes through the
    // watchdog, as Back and Forward do, so a page that does not answer
    // cannot hold it.
    const int current = history->currentItemIndex();
    // With 7 pages in the history and the current one at index 4, step 1 lists 5 and 6 and stops
    // at 7, while step -1 lists 3, 2, 1 and 0 and stops at -1. If no page lies that way, the menu
    // stays empty.
    for (int i = 1; i <= kHistoryMenuItems; ++i) {
        const int index = current + step * i;
        if (index < 0 || index >= history->count())
            break;
        const QWebEngineHistoryItem item = history->itemAt(index);
        // A title that is missing or only blanks would give an entry with nothing to read, so the
        // page's name within the book, taken from its address, is shown instead.
        QString label = item.title().trimmed();
        if (label.isEmpty())
            label = QString::fromStdString(EntryNameFromUrlPath(item.url().path().toStdString()));
        QAction* entry = menu->addAction(label);
        entry->setToolTip(item.url().toString());
        // Keeps the absolute position in the history, not the distance from the current page,
        // which is what GoToHistory is given.
        connect(entry, &QAction::triggered, this, [this, index] { watchdog_->GoToHistory(index); });
    }
}

// Makes a new menu at each call around the window's shared actions. Deleting the menu leaves those
// actions alone, because the window and the encoding group own them; only the encoding submenu
// goes with it.
QMenu* ReaderWindow::CreatePageMenu(QWidget* parent)
{
    using C = ReaderCommand;
    auto* menu = new QMenu(parent);
    menu->setObjectName("pageMenu");
    menu->addAction(Act(C::Back));
    menu->addAction(Act(C::Forward));
    menu->addAction(Act(C::Home));
    menu->addAction(Act(C::PreviousPage));
    menu->addAction(Act(C::NextPage));
    menu->addSeparator();
    if (Act(C::Copy)) {
        // The selection is read as the menu is made, so Copy is grey unless something on the page
        // is selected at that moment.
        Act(C::Copy)->setEnabled(page_->hasSelection());
        menu->addAction(Act(C::Copy));
    }
    if (Act(C::Print)) {
        menu->addAction(Act(C::Print));
        menu->addAction(Act(C::PrintPreview));
    }
    if (Act(C::ViewSource))
        menu->addAction(Act(C::ViewSource));
    // The submenu is a child of this menu, but its entries are the same encoding actions the View
    // menu shows, so it opens with the current choice marked.
    menu->addMenu(Msg("RM_CODE"))->addActions(encodings_->actions());
    menu->addSeparator();
    menu->addAction(Act(C::Find));
    menu->addAction(Act(C::AddBookmark));
    menu->addAction(Act(C::CopyLink));
    return menu;
}

} // namespace folivo::reader
