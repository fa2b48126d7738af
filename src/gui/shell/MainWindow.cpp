/*
 * Assembles the main window and joins its menus, tool bar, navigation bar and pages to one
 * project. The constructor builds the parts in the order they need each other, binds each page to
 * the project and the translator, and restores the window's place; the first show starts the
 * version check and loads the start project. Commands from menu and tool bar end in the same
 * methods, which test their preconditions before they hand the project to the compile, publish or
 * check command. Input and whole-project changes both restart one timer, which decides the
 * unsaved-changes mark.
 */
#include "shell/MainWindow.h"

#include "checkpanel/CheckPanel.h"

#include "checkpanel/CheckCommand.h"
#include "common/Dialogs.h"
#include "compile/CompileCommand.h"
#include "compile/PublishCommand.h"
#include "compile/ProgressWindow.h"
#include "edit/EditHistory.h"
#include "io/Error.h"
#include "io/WebAddress.h"
#include "localization/LanguageChoice.h"
#include "localization/MessageTable.h"
#include "pages/AboutPage.h"
#include "pages/SourcePage.h"
#include "pages/ViewerMenuPage.h"
#include "pages/ViewerPage.h"
#include "project/AppInfo.h"
#include "shell/AboutBox.h"
#include "shell/FileTypeRegistration.h"
#include "shell/FormTranslator.h"
#include "shell/LeftBar.h"
#include "shell/TaskActions.h"
#include "shell/VersionCheck.h"

#include <QApplication>
#include <QStatusBar>
#include <QCheckBox>
#include <QLabel>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace folivo::gui {

namespace {

// The length is passed along, so the text need not end in a null character.
QString Q(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Used only when no saved window geometry can be restored.
const QSize kClientSize(794, 594);
const QSize kToolButtonSize(117, 37);
constexpr int kToolBarHeight = 40;
constexpr int kFlashCycles = 11;

// The desktop theme's icon is preferred; the program's own drawing is the fallback where the theme
// has none.
QIcon ShellIcon(const char* themeName, const char* ownFile)
{
    return QIcon::fromTheme(QLatin1String(themeName), QIcon(QStringLiteral(":/icons/") + QLatin1String(ownFile)));
}

// The object name is more than a label for the code: the form translator passes over objects
// without one, so an unnamed item would keep its English text.
QAction* AddItem(QMenu* menu, const char* name, const QString& text, const QIcon& icon = {})
{
    QAction* action = menu->addAction(icon, text);
    action->setObjectName(QLatin1String(name));
    return action;
}

void AddSeparator(QMenu* menu, const char* name) { menu->addSeparator()->setObjectName(QLatin1String(name)); }

// How long after the last input the unsaved-changes mark is decided again.
constexpr int kChangedMarkDelayMs = 400;

} // namespace

// A project replaced as a whole (a scan or Auto TOC that ended) may change
// the unsaved-changes mark without any input.
class TFrmMain::ChangeWatch : public ProjectObserver {
public:
    // The timer is borrowed, not owned, and has to outlive the last ProjectChanged.
    explicit ChangeWatch(QTimer* timer) : timer_(timer) {}
    // Starting a running timer restarts it, so a burst of changes leads to one decision, 400 ms
    // after the last of them.
    void ProjectChanged() override { timer_->start(); }

private:
    QTimer* timer_;
};

// The initialisers build on each other: lang_ reads options_.programDir, project_ takes its
// default name from lang_, and session_ refers to project_ and prompts_. Members are initialised
// in the order of their declaration, so that order must keep to these needs.
TFrmMain::TFrmMain(Options options, QWidget* parent)
    : TfrmShell(parent), options_(std::move(options)),
      lang_(ProgramTranslator(options_.programDir.toStdString(), UserLanguageFile())),
      project_(lang_.Translate("ebook")), prompts_(this, lang_), session_(project_, prompts_)
{
    // The prompts and the session refer to each other. The session got its link when it was
    // constructed; this closes the circle, which could not be done before the session existed.
    prompts_.SetSession(&session_);
    settings_.OnWriteFailed([this](const QString& file, const QString& problem) {
        ShowError(this, Tr("The settings could not be saved to \"%1\": %2.").arg(file, problem));
    });
    setObjectName(QStringLiteral("frmMain"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/folivo.svg")));
    // An address given in the options wins over the built-in one.
    if (options_.upgradeUrl.isEmpty())
        options_.upgradeUrl = Q(AppInfo.UpgradeUrl);

    // The menu comes before the pages because the connections below use undo_ and redo_, which
    // BuildMenu creates.
    BuildMenu();
    BuildToolBar();
    compile_ = new CompileCommand(this, lang_, this);
    publish_ = new PublishCommand(this, lang_, this);
    check_ = new CheckCommand(this, lang_, this);
    connect(check_, &CheckCommand::findingActivated, this, &TFrmMain::ShowFinding);

    pages_ = CreateProjectPages(this);
    for (ProjectPage* page :
         std::initializer_list<ProjectPage*> {pages_.source, pages_.about, pages_.viewer, pages_.menu}) {
        page->Bind(project_, lang_);
        // A text cut or a number clamped is said where the author looks.
        connect(page, &ProjectPage::noticed, this,
                [this](const QString& text) { statusBar()->showMessage(text, 10000); });
    }
    connect(pages_.source, &TfrmSource::compileRequested, this, &TFrmMain::CompileCommandRun);
    // Undo shows the page it changes.
    connect(undo_, &QAction::triggered, this, [this] {
        // The page is brought forward before the step is undone, so the author sees the change
        // happen even when the command came from another page.
        ShowSheet(tbBasic, "lblBasic");
        pages_.source->Undo();
    });
    connect(redo_, &QAction::triggered, this, [this] {
        ShowSheet(tbBasic, "lblBasic");
        pages_.source->Redo();
    });
    connect(pages_.source, &TfrmSource::historyChanged, this, &TFrmMain::UpdateUndoItems);
    DockPage(pages_.source, SheetWidget(tbBasic));
    BuildNavigation();
    DockPage(pages_.about, SheetWidget(tbAbout));
    DockPage(pages_.viewer, SheetWidget(tbViewer));
    DockPage(pages_.menu, SheetWidget(tbMenu));

    if (options_.registerFileType)
        CurrentUserRegistration(QApplication::applicationFilePath()).Register();

    TranslateWindows();
    // This runs after the translation and sets the two captions from lang_ itself, since they may
    // carry the name of a step. It needs the menu items and the source page's history.
    UpdateUndoItems();
    InstallQtTranslation();
    ReadCustomInfo();
    // Qt replaces "[*]" by its modified mark, or by nothing, according to the window's modified
    // state.
    setWindowTitle(Q(AppInfo.ProductTitle) + QStringLiteral("[*]"));
    ShowSheet(tbBasic, "lblBasic");

    // eventFilter starts this timer without testing it, so it has to exist before the filter is
    // installed on the whole application below.
    changedTimer_ = new QTimer(this);
    changedTimer_->setSingleShot(true);
    changedTimer_->setInterval(kChangedMarkDelayMs);
    connect(changedTimer_, &QTimer::timeout, this, &TFrmMain::UpdateChangedMark);
    changeWatch_ = std::make_unique<ChangeWatch>(changedTimer_);
    project_.AddObserver(changeWatch_.get());
    // Every edit comes from a key or a click somewhere in the program.
    qApp->installEventFilter(this);

    setAcceptDrops(true);
    const QByteArray geometry = settings_.WindowGeometry();
    // On first use, or when the stored bytes are not accepted, the window gets its default size
    // and is centred. With an available area of 1920 by 1080 at the origin, whose centre is 959,
    // 539, a window of 794 by 594 moves by its own centre 396, 296 to 563, 243.
    if (geometry.isEmpty() || !restoreGeometry(geometry)) {
        resize(kClientSize);
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }
}

TFrmMain::~TFrmMain()
{
    // The filter goes first, so that no event sent during the teardown below reaches a
    // half-destroyed window.
    qApp->removeEventFilter(this);
    // The observer is taken off while both it and the project still exist. The objects deleted by
    // hand after this leave their Qt parents as they go, so the parents do not delete them a
    // second time.
    project_.RemoveObserver(changeWatch_.get());
    // The pages and the compile command follow the project and the
    // translator, which are members and go before the widgets would.
    delete compile_;
    delete publish_;
    delete check_;
    delete pages_.source;
    delete pages_.about;
    delete pages_.viewer;
    delete pages_.menu;
}

// Builds the File menu with its English texts, which serve as the keys of the later translation.
// The local item is reused for one entry after another, so shortcut and connection must be set
// before the next AddItem.
void TFrmMain::BuildFileMenu(QMenuBar* bar)
{
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("File1"));
    QAction* item = AddItem(file, "New1", QStringLiteral("&New..."), ShellIcon("document-new", "new.svg"));
    item->setShortcut(QKeySequence::New);
    connect(item, &QAction::triggered, this, &TFrmMain::NewCommand);
    item = AddItem(file, "Open1", QStringLiteral("&Open..."), ShellIcon("document-open", "open.svg"));
    item->setShortcut(QKeySequence::Open);
    connect(item, &QAction::triggered, this, &TFrmMain::OpenCommand);
    item = AddItem(file, "Save1", QStringLiteral("&Save"), ShellIcon("document-save", "save.svg"));
    item->setShortcut(QKeySequence::Save);
    connect(item, &QAction::triggered, this, &TFrmMain::SaveCommand);
    item = AddItem(file, "N4", QStringLiteral("Save &As..."));
    item->setShortcut(QKeySequence::SaveAs);
    connect(item, &QAction::triggered, this, &TFrmMain::SaveAsCommand);
    AddSeparator(file, "N1");
    item = AddItem(file, "Compile1", QStringLiteral("&Compile"), QIcon(QStringLiteral(":/icons/compile.svg")));
    // Both keys start the same command; the first one listed is the one the menu displays.
    item->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_B), QKeySequence(Qt::Key_F9)});
    connect(item, &QAction::triggered, this, &TFrmMain::CompileCommandRun);
    item = AddItem(file, "CheckBook1", QStringLiteral("Check &Book"), QIcon(QStringLiteral(":/icons/check.svg")));
    item->setShortcut(QKeySequence(Qt::Key_F7));
    connect(item, &QAction::triggered, this, &TFrmMain::CheckBookCommand);
    QMenu* publishAs = file->addMenu(QStringLiteral("&Publish As"));
    publishAs->setObjectName(QStringLiteral("PublishAs1"));
    item = AddItem(publishAs, "PublishEpub1", QStringLiteral("&EPUB..."));
    connect(item, &QAction::triggered, this, [this] { PublishCommandRun(PublishFormat::Epub); });
    item = AddItem(publishAs, "PublishWebHelp1", QStringLiteral("&Web Help..."));
    connect(item, &QAction::triggered, this, [this] { PublishCommandRun(PublishFormat::WebHelp); });
    AddSeparator(file, "N2");
    recentMenu_ = file->addMenu(QStringLiteral("&Recent Projects"));
    recentMenu_->setObjectName(QStringLiteral("RecentProjects1"));
    RefreshRecentMenu();
    item = AddItem(file, "Exit1", QStringLiteral("E&xit"));
    item->setShortcut(QKeySequence::Quit);
    connect(item, &QAction::triggered, this, &QWidget::close);
}

void TFrmMain::BuildMenu()
{
    QMenuBar* bar = MainMenu();
    BuildFileMenu(bar);
    QAction* item = nullptr;

    // The undo stack of the Basic Settings page (its trees and settings);
    // a text box keeps its own Ctrl+Z while it has the focus.
    QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("Edit1"));
    undo_ = AddItem(edit, "Undo1", QStringLiteral("&Undo"), QIcon::fromTheme(QStringLiteral("edit-undo")));
    undo_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    redo_ = AddItem(edit, "Redo1", QStringLiteral("&Redo"), QIcon::fromTheme(QStringLiteral("edit-redo")));
    redo_->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    // Every page by key: in the navigation bar's order, top to bottom.
    QMenu* view = bar->addMenu(QStringLiteral("&View"));
    view->setObjectName(QStringLiteral("View1"));
    // The rows set both the menu order and the shortcut numbers. They follow the navigation bar,
    // not the Sheet values, in which the viewer page comes before the menu page.
    const struct {
        const char* name;
        const char* text;
        Sheet sheet;
    } pages[] = {{"ViewBasic1", "&Basic Settings", tbBasic},
                 {"ViewAbout1", "&About Dialog", tbAbout},
                 {"ViewMenu1", "Viewer &Option", tbMenu},
                 {"ViewViewer1", "Viewer &Style", tbViewer}};
    // Counts up from the key 1, so the four rows get Ctrl+1 to Ctrl+4. Inserting a row renumbers
    // those after it, and a tenth row would run past the digit keys.
    int key = Qt::Key_1;
    for (const auto& page : pages) {
        item = AddItem(view, page.name, QLatin1String(page.text));
        item->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(key++)));
        // The sheet is copied into the handler, as the table is gone once this method returns.
        connect(item, &QAction::triggered, this, [this, sheet = page.sheet] { ShowPage(sheet); });
    }

    QMenu* tools = bar->addMenu(QStringLiteral("&Tools"));
    tools->setObjectName(QStringLiteral("Tools1"));
    // "N9" is the item's name in the old program's form; it stays so that name still finds it.
    checkNewVersion_ = AddItem(tools, "N9", QStringLiteral("&Check New Version on Startup"));
    checkNewVersion_->setCheckable(true);
    // triggered is raised by the user's choice but not by setChecked, so ticking the item from the
    // stored setting in StartVersionCheck does not write that setting back.
    connect(checkNewVersion_, &QAction::triggered, this, &TFrmMain::ToggleCheckNewVersion);

    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("Help1"));
    item = AddItem(help, "HelpTopics1", QStringLiteral("H&elp Topics"), ShellIcon("help-contents", "help.svg"));
    item->setShortcut(QKeySequence::HelpContents);
    connect(item, &QAction::triggered, this, &TFrmMain::HelpTopics);
    AddSeparator(help, "N3");
    connect(AddItem(help, "SendeMailToSupport1", QStringLiteral("&Send eMail To Support")), &QAction::triggered, this,
            &TFrmMain::SendMailToSupport);
    connect(AddItem(help, "HomePage1", QStringLiteral("Folivo &Home Page")), &QAction::triggered, this,
            &TFrmMain::OpenHomePage);
    AddSeparator(help, "N5");
    connect(AddItem(help, "About1", QStringLiteral("&About Folivo...")), &QAction::triggered, this,
            &TFrmMain::ShowAbout);

    // The languages of the program folder; the choice is the user's own.
    languageMenu_ = bar->addMenu(QStringLiteral("Lan&guage"));
    languageMenu_->setObjectName(QStringLiteral("languageL1"));
    RefreshLanguageMenu();
}

// The English text is itself the key. Placeholders such as %1 are filled in by the caller after
// the translation, so a translated text has to keep them.
QString TFrmMain::Tr(const char* key) const { return QString::fromStdString(lang_.Translate(key)); }

void TFrmMain::ShowPage(Sheet sheet)
{
    // Indexed by the Sheet value, so the names must stand in the order of that enumeration: with
    // tbViewer at 2 and tbMenu at 3, "lblViewer" comes before "lblMenu".
    static const char* const labels[] = {"lblBasic", "lblAbout", "lblViewer", "lblMenu"};
    ShowSheet(sheet, labels[sheet]);
    // The first control of the page in its Tab order takes the keyboard.
    QWidget* page = SheetWidget(sheet);
    // The focus chain is a ring through the whole window, so the walk ends when it is back at the
    // page, and widgets outside the page are skipped. Hidden and disabled controls are skipped
    // too, as are those that Tab does not reach. When nothing qualifies, the focus stays where it
    // was.
    for (QWidget* w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain()) {
        if (page->isAncestorOf(w) && w->isVisibleTo(page) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::ShortcutFocusReason);
            return;
        }
    }
}

void TFrmMain::BuildToolBar()
{
    toolBar_ = new QToolBar(this);
    toolBar_->setObjectName(QStringLiteral("suiToolBar1"));
    toolBar_->setMovable(false);
    toolBar_->setFloatable(false);
    toolBar_->setFixedHeight(kToolBarHeight);
    toolBar_->setIconSize(QSize(16, 16));
    toolBar_->setContextMenuPolicy(Qt::PreventContextMenu);
    addToolBar(Qt::TopToolBarArea, toolBar_);
    toolBar_->installEventFilter(this);

    // Makes one button of equal size for each command. The handlers take no argument; Qt drops the
    // checked flag that clicked carries.
    auto addButton = [this](const char* name, const QString& text, const QString& hint, const QIcon& icon,
                            void (TFrmMain::*handler)()) {
        auto* button = new QToolButton(toolBar_);
        button->setObjectName(QLatin1String(name));
        button->setText(text);
        button->setToolTip(hint);
        button->setIcon(icon);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setFixedSize(kToolButtonSize);
        button->setAutoRaise(true);
        connect(button, &QToolButton::clicked, this, handler);
        toolBar_->addWidget(button);
    };
    addButton("btnNew", QStringLiteral("New"), QStringLiteral("New Project"), ShellIcon("document-new", "new.svg"),
              &TFrmMain::NewCommand);
    addButton("btnOpen", QStringLiteral("Open"), QStringLiteral("Open Project"), ShellIcon("document-open", "open.svg"),
              &TFrmMain::OpenCommand);
    addButton("btnSave", QStringLiteral("Save"), QStringLiteral("Save Project"), ShellIcon("document-save", "save.svg"),
              &TFrmMain::SaveCommand);
    toolBar_->addSeparator();
    addButton("btnCompile", QStringLiteral("Compile"), QStringLiteral("Compile eBook"),
              QIcon(QStringLiteral(":/icons/compile.svg")), &TFrmMain::CompileCommandRun);
    addButton("btnCheckBook", QStringLiteral("Check Book"), QStringLiteral("Check Book"),
              QIcon(QStringLiteral(":/icons/check.svg")), &TFrmMain::CheckBookCommand);
    toolBar_->addSeparator();
    addButton("btnHelp", QStringLiteral("Help"), QStringLiteral("Help Topics"), ShellIcon("help-contents", "help.svg"),
              &TFrmMain::HelpTopics);
}

void TFrmMain::BuildNavigation()
{
    auto* panel = new QWidget(centralWidget());
    panel->setObjectName(QStringLiteral("pnlNav"));
    panel->setFixedWidth(TfrmLeftBar::kWidth);
    // Lets a style sheet paint the background of this plain widget.
    panel->setAttribute(Qt::WA_StyledBackground);
    auto* fill = new QHBoxLayout(panel);
    fill->setContentsMargins(0, 0, 0, 0);
    navBar_ = new TfrmLeftBar(panel);
    fill->addWidget(navBar_);
    // Position 0 puts the bar ahead of whatever the body already holds.
    Body()->insertWidget(0, panel);
    connect(navBar_, &TfrmLeftBar::navClicked, this, &TFrmMain::NavClick);
    connect(navBar_, &TfrmLeftBar::taskClicked, this, &TFrmMain::TaskClick);
}

// Brings the captions and the enabled state of Undo and Redo in line with the source page's
// history. It runs at the end of construction and again on each historyChanged.
void TFrmMain::UpdateUndoItems()
{
    const EditHistory& history = pages_.source->History();
    // Without a step the plain caption is used; otherwise the pattern and the step's name are
    // translated separately and then joined. With untranslated texts, "&Undo %1" and a step named
    // "Rename" give "&Undo Rename".
    const auto named = [this](const char* plain, const char* withStep, const std::string& label) {
        return label.empty() ? Q(lang_.Translate(plain)) : Q(lang_.Translate(withStep)).arg(Q(lang_.Translate(label)));
    };
    undo_->setText(named("&Undo", "&Undo %1", history.UndoLabel()));
    redo_->setText(named("&Redo", "&Redo %1", history.RedoLabel()));
    undo_->setEnabled(history.CanUndo());
    redo_->setEnabled(history.CanRedo());
}

// Fills the values that the home page command, the About box and the new-version question use
// later, so it has to run before any of them.
void TFrmMain::ReadCustomInfo()
{
    // A blank link would open nothing at all: the product's own site stays.
    websiteUrl_ = QString::fromStdString(
        WebAddress(settings_.ProductLink().value_or(QString()).toStdString(), AppInfo.WebsiteUrl));
    customInfo_ = settings_.CustomInfo();
}

// Runs a command and turns a standard exception into an error box, as an exception must not escape
// through Qt's event handling. The result tells the caller whether the command ran to its end;
// false means the error was already shown. Exceptions of other types pass through.
bool TFrmMain::Guarded(const std::function<void()>& command)
{
    try {
        command();
        return true;
    } catch (const std::exception& e) {
        ShowError(this, QString::fromUtf8(e.what()));
        return false;
    }
}

// Qt calls this each time the window is shown again, but the start work belongs to the first time
// alone.
void TFrmMain::showEvent(QShowEvent* event)
{
    TfrmShell::showEvent(event);
    if (shownOnce_)
        return;
    // Set before the work below, so that a further show event arriving meanwhile, for instance
    // while a dialog is open, does not start it twice.
    shownOnce_ = true;
    StartVersionCheck();
    LoadStartProject();
    // A delay of zero raises firstShown from the event loop, after this handler has returned and
    // the start project has been dealt with.
    QTimer::singleShot(0, this, &TFrmMain::firstShown);
}

void TFrmMain::StartVersionCheck()
{
    bool on = false;
    // When the setting cannot be read, the error has been shown, no check runs and the menu item
    // keeps its state.
    if (!Guarded([this, &on] { on = settings_.CheckNewVersion(); }))
        return;
    checkNewVersion_->setChecked(on);
    if (!on)
        return;
    versionCheck_ = new NewVersionCheck(options_.upgradeUrl, Q(AppInfo.AppVersion),
                                        QString::fromStdString(lang_.Translate("NewVersionFound")), this);
    // The site is opened only on a Yes. websiteUrl_ is read at that moment, not when the check
    // starts.
    connect(versionCheck_, &NewVersionCheck::newVersionFound, this, [this](const QString& question) {
        if (AppDialogs().Question(this, Q(AppInfo.ProductTitle), question, QMessageBox::Yes | QMessageBox::No,
                                  QMessageBox::Question) == QMessageBox::Yes)
            AppDialogs().OpenUrl(QUrl(websiteUrl_));
    });
    // The check removes itself once it is finished; deleteLater waits until its own signal has
    // been handled, where a direct delete would destroy the sender in the middle of it.
    connect(versionCheck_, &NewVersionCheck::finished, versionCheck_, &QObject::deleteLater);
    versionCheck_->Start();
}

void TFrmMain::ToggleCheckNewVersion(bool on) { settings_.SetCheckNewVersion(on); }

// Switches the page and moves the ball with it, for changes that do not come from a click in the
// navigation bar. If no label has the given name, the page still changes and the ball stays.
void TFrmMain::ShowSheet(Sheet sheet, const char* navLabel)
{
    PageControl()->setCurrentIndex(sheet);
    if (auto* label = navBar_->findChild<QLabel*>(QLatin1String(navLabel)))
        navBar_->MoveBallTo(label);
}

// Sets only the page, since the bar has already moved its ball before it raised the signal. Labels
// are told apart by object name because their texts change with the language; an unknown name
// changes nothing.
void TFrmMain::NavClick(QObject* sender)
{
    const QString name = sender->objectName();
    if (name == QLatin1String("lblBasic"))
        PageControl()->setCurrentIndex(tbBasic);
    else if (name == QLatin1String("lblAbout"))
        PageControl()->setCurrentIndex(tbAbout);
    else if (name == QLatin1String("lblMenu"))
        PageControl()->setCurrentIndex(tbMenu);
    else if (name == QLatin1String("lblViewer"))
        PageControl()->setCurrentIndex(tbViewer);
}

void TFrmMain::TaskClick(QObject* sender)
{
    // A second click (a double click) while a task blinks would tick its
    // box twice.
    if (FlashRunning(this))
        return;
    // The first task presses the Browse button at once. The others bring up the right page, flash
    // the box concerned and click it when the flashing ends, so the author sees which control is
    // meant.
    const QString name = sender->objectName();
    QWidget* target = nullptr;
    if (name == QLatin1String("lbltkBasic")) {
        ShowSheet(tbBasic, "lblBasic");
        ClickControl(pages_.source->BrowseButton());
        return;
    }
    if (name == QLatin1String("lbltkToc")) {
        ShowSheet(tbBasic, "lblBasic");
        target = pages_.source->EnableTocBox();
    } else if (name == QLatin1String("lbltkLogo")) {
        ShowSheet(tbViewer, "lblViewer");
        target = pages_.viewer->SplashBox();
    } else if (name == QLatin1String("lbltkIcon")) {
        ShowSheet(tbViewer, "lblViewer");
        target = pages_.viewer->IconBox();
    }
    if (!target)
        return;
    // The click comes later, from a callback, and the control may be gone by then; the guarded
    // pointer turns null in that case and the click is dropped.
    QPointer<QWidget> guard(target);
    FlashControl(target, kFlashCycles, [guard] {
        if (guard)
            ClickControl(guard);
    });
}

void TFrmMain::HelpTopics()
{
    // No separator is inserted, so programDir has to end in one: "/opt/folivo/" gives
    // "/opt/folivo/docs/help.exe".
    const QString path = options_.programDir + QStringLiteral("docs/help.exe");
    // A missing file and a failed start get different messages, so the author can tell which it
    // was.
    if (!QFileInfo(path).isFile()) {
        ShowError(this, Tr("The help program \"%1\" was not found.").arg(path));
        return;
    }
    if (!AppDialogs().StartProgram(path))
        ShowError(this, Tr("The help program \"%1\" could not be started.").arg(path));
}

void TFrmMain::SendMailToSupport() { AppDialogs().OpenUrl(QUrl(QStringLiteral("mailto:") + Q(AppInfo.SupportEmail))); }

void TFrmMain::OpenHomePage() { AppDialogs().OpenUrl(QUrl(websiteUrl_)); }

void TFrmMain::ShowAbout()
{
    TAboutBox box(lang_, {websiteUrl_, customInfo_}, options_.authoringMode, this);
    box.exec();
}

// Sees the events of the whole application, as it is installed on qApp. Everything but the one
// case below goes on to the base class, so watching for input does not hold it up.
bool TFrmMain::eventFilter(QObject* watched, QEvent* event)
{
    // The filter runs before the widget handles the key or click, so the project may not have
    // changed yet. The timer puts the decision off until the edit is done.
    if (event->type() == QEvent::KeyRelease || event->type() == QEvent::MouseButtonRelease)
        changedTimer_->start();
    // The event type is tested before the cast, which is valid only for a mouse event. In
    // authoring mode a left release on the bar itself saves the form texts and goes no further; a
    // button of the bar is a watched object of its own.
    if (watched == toolBar_ && event->type() == QEvent::MouseButtonRelease && options_.authoringMode &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        SaveFormTexts();
        return true;
    }
    return TfrmShell::eventFilter(watched, event);
}

void TFrmMain::CompileCommandRun()
{
    // A second request while a compile or publish is running is dropped without a message.
    if (CompileBusy())
        return;
    // Tested before the check, so that a project without a source folder gets a plain hint instead
    // of findings.
    if (project_.Records.Source.SourceDir().empty()) {
        AppDialogs().Message(this, Q(AppInfo.ProductTitle),
                             Tr("There is no book to compile yet: choose its source folder first (File > New)."),
                             QMessageBox::Information);
        return;
    }
    // Errors the check finds are the author's to weigh: the panel offers to
    // compile anyway.
    if (!check_->BeforeCompile(project_))
        return;
    Guarded([this] {
        // The arguments are evaluated inside the guard too, so a failure while reading the
        // settings is reported like one of the compile itself.
        compile_->Run(project_,
                      {settings_.ContentKey(), (options_.programDir + QStringLiteral("interface.dll")).toStdString(),
                       lang_.CurrentLanguagePath(), session_.FileName()});
    });
}

// A publish's worker reads the project's files as a compile's does.
bool TFrmMain::CompileBusy() const { return compile_->Busy() || publish_->Busy(); }

void TFrmMain::CheckBookCommand()
{
    // The same precondition as for compiling, with a message of its own.
    if (project_.Records.Source.SourceDir().empty()) {
        AppDialogs().Message(this, Q(AppInfo.ProductTitle),
                             Tr("There is no book to check yet: choose its source folder first (File > New)."),
                             QMessageBox::Information);
        return;
    }
    check_->Run(project_);
}

// Leads from a finding to its place on the Basic Settings page. An entry of the table of contents
// takes precedence over a page path; a finding with neither only brings the page forward.
void TFrmMain::ShowFinding(const Finding& finding)
{
    ShowSheet(tbBasic, "lblBasic");
    if (finding.TocEntry)
        pages_.source->SelectTocEntry(*finding.TocEntry);
    else if (!finding.Page.empty())
        pages_.source->SelectBookPath(finding.Page);
}

} // namespace folivo::gui
