#pragma once

#include "localization/MultiLang.h"
#include "project/ProjectFile.h"
#include "project/ProjectSession.h"
#include "shell/AppSettings.h"
#include "shell/ProjectPages.h"
#include "shell/SessionDialogs.h"
#include "shell/ShellWindow.h"
#include "shell/VersionCheck.h"

#include <QPointer>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QMenuBar;
class QTimer;
class QToolBar;
class QToolButton;
class QTranslator;

namespace folivo {
struct Finding;
}

namespace folivo::gui {

class CheckCommand;
class PublishCommand;
enum class PublishFormat;
class CompileCommand;
class TfrmLeftBar;

// The program's main window. It shows the core's project through the four
// pages and forwards the commands of its menu, toolbar, navigation bar and
// task list; the decisions themselves live in the core's ProjectSession and
// in the shell's plain helpers.
// The T… class names and the object names (N9, Tools1, suiToolBar1) are the old
// program's form names, kept so that its forms and language files still match.
class TFrmMain : public TfrmShell {
    Q_OBJECT
public:
    struct Options {
        QString programDir; // with a trailing separator
        bool authoringMode = false; // "/saveform"
        QString startProject; // an existing file named on the command line
        QString upgradeUrl; // the new-version query's prefix; AppInfo's when empty
        bool registerFileType = true;
    };

    explicit TFrmMain(Options options, QWidget* parent = nullptr);
    ~TFrmMain() override;

    // The project commands, as their menu items and buttons run them.
    void NewCommand();
    void OpenCommand();
    void SaveCommand();
    void SaveAsCommand();
    void CompileCommandRun();
    // File > Publish As: the book as an EPUB or as a web help site.
    void PublishCommandRun(PublishFormat format);
    // Check Book: the check's panel beside the window.
    void CheckBookCommand();
    // A project file or a folder given by a drop or File > Recent Projects:
    // the save question, then the file opened or a new project from the folder.
    void OpenPath(const QString& path);

    void HelpTopics();
    void SendMailToSupport();
    void OpenHomePage();
    void ShowAbout();

    // View > a page (Ctrl+1 to Ctrl+4, in the navigation bar's order): the
    // page is shown and its first control takes the keyboard.
    void ShowPage(Sheet sheet);
    // Language > a language (its file name): the user's own choice is
    // written, and every window speaks it at once.
    void SwitchLanguage(const QString& file);

    // The navigation bar's and the task list's clicks.
    void NavClick(QObject* sender);
    void TaskClick(QObject* sender);

    // Authoring mode: the texts of every window into the current language file.
    void SaveFormTexts();

    ProjectFile& Project() { return project_; }
    ProjectSession& Session() { return session_; }
    const TMultiLang& Lang() const { return lang_; }
    const ProjectPages& Pages() const { return pages_; }
    TfrmLeftBar* NavBar() const { return navBar_; }
    QToolBar* ToolBar() const { return toolBar_; }
    QString WebsiteUrl() const { return websiteUrl_; }
    QString CustomInfo() const { return customInfo_; }
    // The running new-version check, if any.
    NewVersionCheck* VersionCheck() const { return versionCheck_; }
    CheckCommand* Check() const { return check_; }

signals:
    // The window has been shown for the first time and its show steps ran.
    void firstShown();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // A click on the toolbar's empty area (authoring mode).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenu();
    void BuildFileMenu(QMenuBar* bar);
    void BuildToolBar();
    void BuildNavigation();
    void TranslateWindows();
    void ReadCustomInfo();
    void StartVersionCheck();
    void ToggleCheckNewVersion(bool on);
    void ShowSheet(Sheet sheet, const char* navLabel);
    void UpdateCaption();
    // The caption's unsaved-changes mark, decided by the session's own
    // comparison a moment after the last input.
    void UpdateChangedMark();
    void RefreshLanguageMenu();
    // The toolkit's own texts (file dialogs, Yes/No) in the current language.
    void InstallQtTranslation();
    QString Tr(const char* key) const;
    void RefreshRecentMenu();
    void RememberProject();
    void LoadStartProject();
    // Says in the status bar when a new project could not take the author's About defaults.
    void SayAboutDefaultsProblem();
    // File > New's first steps (the save question, the empty project on the
    // Basic page); false when the author kept the old project.
    bool StartNewProject();
    bool CompileBusy() const;
    // A double click on a finding: its file or TOC entry on the Basic page.
    void ShowFinding(const Finding& finding);
    // Runs a command, showing any error it raises in the standard error box.
    bool Guarded(const std::function<void()>& command);

    Options options_;
    TMultiLang lang_;
    ProjectFile project_;
    SessionDialogs prompts_;
    ProjectSession session_;
    AppSettings settings_;
    QString websiteUrl_;
    QString customInfo_;

    ProjectPages pages_;
    TfrmLeftBar* navBar_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QMenu* recentMenu_ = nullptr;
    QMenu* languageMenu_ = nullptr;
    QTranslator* qtTranslator_ = nullptr;
    QTimer* changedTimer_ = nullptr;
    class ChangeWatch;
    std::unique_ptr<ChangeWatch> changeWatch_;
    QAction* checkNewVersion_ = nullptr; // N9
    // Edit > Undo and Redo, named after the step they take back.
    QAction* undo_ = nullptr;
    QAction* redo_ = nullptr;
    void UpdateUndoItems();
    CompileCommand* compile_ = nullptr;
    PublishCommand* publish_ = nullptr;
    CheckCommand* check_ = nullptr;
    QPointer<NewVersionCheck> versionCheck_;
    bool shownOnce_ = false;
};

} // namespace folivo::gui
