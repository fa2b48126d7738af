// The main window's project commands: they hand over to the core's
// ProjectSession and then show what it decided (caption, page, recent list).
#include "shell/MainWindow.h"

#include "checkpanel/CheckCommand.h"
#include "compile/CompileCommand.h"
#include "compile/PublishCommand.h"
#include "common/Dialogs.h"
#include "project/AppInfo.h"
#include "pages/SourcePage.h"
#include "project/AboutDefaults.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QStatusBar>

namespace folivo::gui {

namespace {

// A dropped file or folder the window can take: a project file or a folder.
QString DroppedPath(const QMimeData* data)
{
    // Exactly one local file or folder is taken. Several files at once, or a web link, give an
    // empty string, which both drag handlers read as a refusal.
    if (!data->hasUrls() || data->urls().size() != 1 || !data->urls().first().isLocalFile())
        return {};
    const QFileInfo info(data->urls().first().toLocalFile());
    // The suffix is compared without regard to case, so "Novel.EBP" passes. A folder is taken
    // whatever its name.
    if (info.isDir() || (info.isFile() && info.suffix().compare(QLatin1String("ebp"), Qt::CaseInsensitive) == 0))
        return info.absoluteFilePath();
    return {};
}

} // namespace

void TFrmMain::NewCommand()
{
    if (CompileBusy())
        return;
    if (StartNewProject())
        pages_.source->Browse();
    UpdateCaption();
}

bool TFrmMain::StartNewProject()
{
    bool made = false;
    Guarded([this, &made] { made = session_.New(); });
    if (made) {
        check_->Forget();
        ShowSheet(tbBasic, "lblBasic");
        SayAboutDefaultsProblem();
    }
    return made;
}

void TFrmMain::OpenCommand()
{
    if (CompileBusy())
        return;
    bool opened = false;
    const bool ok = Guarded([this, &opened] { opened = session_.Open(); });
    // A cancelled choice leaves both flags saying "nothing happened", so the page stays. A failed
    // load still drops the check and shows the Basic page, but the path is not remembered.
    if (opened || !ok) {
        check_->Forget();
        ShowSheet(tbBasic, "lblBasic");
    }
    if (opened)
        RememberProject();
    UpdateCaption();
}

void TFrmMain::SaveCommand()
{
    bool written = false;
    Guarded([this, &written] { written = session_.Save(); });
    if (!written)
        return;
    RememberProject();
    UpdateCaption();
}

void TFrmMain::SaveAsCommand()
{
    bool written = false;
    Guarded([this, &written] { written = session_.SaveAs(); });
    if (written)
        RememberProject();
    UpdateCaption();
}

void TFrmMain::OpenPath(const QString& path)
{
    if (CompileBusy())
        return;
    const QFileInfo info(path);
    if (info.isDir()) {
        // Scanned off the window's thread, as the Browse button scans.
        if (StartNewProject())
            pages_.source->ChooseFolder(QDir::toNativeSeparators(info.absoluteFilePath()));
        UpdateCaption();
        return;
    }
    bool goOn = false;
    Guarded([this, &goOn] { goOn = session_.QuerySaveChanges(); });
    if (!goOn)
        return;
    const bool ok = Guarded([this, &path] { session_.Load(path.toStdString()); });
    check_->Forget();
    ShowSheet(tbBasic, "lblBasic");
    if (ok)
        RememberProject();
    UpdateCaption();
}

void TFrmMain::SayAboutDefaultsProblem()
{
    // The project has the vendor's About details then: never in silence.
    if (const std::string problem = AboutDefaultsProblem(); !problem.empty())
        statusBar()->showMessage(
            Tr("Your About defaults could not be read, so this project has the vendor's details: %1")
                .arg(QString::fromStdString(problem)));
}

void TFrmMain::LoadStartProject()
{
    if (options_.startProject.isEmpty()) {
        SayAboutDefaultsProblem(); // the window's first project is a new one
        return;
    }
    // The caption names the project from the start, so the author sees
    // which project the window holds.
    if (Guarded([this] { session_.Load(options_.startProject.toStdString()); })) {
        RememberProject();
        UpdateCaption();
    }
}

void TFrmMain::UpdateCaption()
{
    // The "[*]" is Qt's placeholder: setWindowModified shows the asterisk there, so the title must
    // keep it. Without a caption from the session the old title stays.
    if (const auto caption = session_.Caption())
        setWindowTitle(QString::fromStdString(*caption) + QStringLiteral("[*]"));
    UpdateChangedMark();
}

void TFrmMain::UpdateChangedMark()
{
    bool changed = false;
    try {
        changed = session_.HasChanged();
    } catch (const std::exception&) {
        changed = true; // nothing on disk is known to hold the work
    }
    setWindowModified(changed);
}

void TFrmMain::RememberProject()
{
    // A project without a file name has no path that the recent list could reopen.
    if (session_.FileName().empty())
        return;
    settings_.AddRecentProject(QString::fromStdString(session_.FileName()));
    RefreshRecentMenu();
}

void TFrmMain::RefreshRecentMenu()
{
    recentMenu_->clear();
    const QStringList recent = settings_.RecentProjects();
    for (int i = 0; i < recent.size(); ++i) {
        const QString path = recent.at(i);
        // The first entry for "/books/Novel.ebp" reads "&1 Novel.ebp", so its number is the menu's
        // access key. The full path is kept in the tool tip and data.
        QAction* item = recentMenu_->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(path).fileName()));
        item->setToolTip(path);
        item->setData(path);
        connect(item, &QAction::triggered, this, [this, path] { OpenPath(path); });
    }
    recentMenu_->setEnabled(!recent.isEmpty());
}

void TFrmMain::closeEvent(QCloseEvent* event)
{
    bool mayClose = false;
    // While a compile is busy, or when MayClose raises an error, the flag stays false and the
    // window remains open. Geometry is stored only once closing is certain.
    if (!CompileBusy())
        Guarded([this, &mayClose] { mayClose = session_.MayClose(); });
    if (!mayClose) {
        event->ignore();
        return;
    }
    settings_.SetWindowGeometry(saveGeometry());
    event->accept();
}

void TFrmMain::dragEnterEvent(QDragEnterEvent* event)
{
    // Qt delivers no drop to a widget that did not accept the drag's entry.
    if (!DroppedPath(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TFrmMain::dropEvent(QDropEvent* event)
{
    const QString path = DroppedPath(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    OpenPath(path);
}

void TFrmMain::PublishCommandRun(PublishFormat format)
{
    if (CompileBusy())
        return;
    if (project_.Records.Source.SourceDir().empty()) {
        AppDialogs().Message(this,
                             QString::fromUtf8(AppInfo.ProductTitle.data(), qsizetype(AppInfo.ProductTitle.size())),
                             Tr("There is no book to publish yet: choose its source folder first (File > New)."),
                             QMessageBox::Information);
        return;
    }
    // The check's errors are the author's to weigh, as before a compile.
    const PublishCheck check = [this](bool* errors) {
        return check_->BeforeCompile(project_, TfrmCheck::Mode::BeforePublish, errors);
    };
    Guarded([&] { publish_->Run(project_, format, {lang_.CurrentLanguagePath(), session_.FileName()}, check); });
}

} // namespace folivo::gui
