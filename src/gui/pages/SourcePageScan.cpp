// The source page's folder: chosen in the dialog or handed over, scanned
// off the window's thread, and adopted as a new folder or a refresh.

#include "pages/SourcePage.h"

#include "common/Dialogs.h"
#include "edit/ProjectEdit.h"
#include "project/ProjectFile.h"

#include <QLabel>
#include <QStandardPaths>
#include <QStringList>
#include <QtConcurrent/QtConcurrentRun>

namespace folivo::gui {

// What a scan gives the window: the folder read, or why it could not be.
struct TfrmSource::ScanResult {
    std::unique_ptr<SourceScan> Scan;
    std::string Error;
};

void TfrmSource::Browse()
{
    if (!Bound() || Working())
        return;
    const QString folder = AppDialogs().ExistingDirectory(
        this, Tr("ChooseRoot"), QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
    if (!folder.isEmpty())
        StartScan(folder);
}

void TfrmSource::ChooseFolder(const QString& folder)
{
    if (Bound() && !Working() && !folder.isEmpty())
        StartScan(folder);
}

void TfrmSource::StartScan(const QString& folder, ScanKind kind)
{
    scanKind_ = kind;
    const std::string path = ToUtf8(folder);
    const std::string bookText = Project().BookText();
    workTicket_ = ticket_;
    SetWorking(true);
    // The worker reads only its own copies, so it may outlive the page.
    scan_.setFuture(QtConcurrent::run([path, bookText] {
        auto result = std::make_shared<ScanResult>();
        try {
            // A folder that is gone or does not fit is refused before the
            // tree, its ticks or the contents change.
            result->Scan = std::make_unique<SourceScan>(ProjectEdit::ScanFolder(path, bookText));
        } catch (const std::exception& e) {
            result->Error = e.what();
        }
        return result;
    }));
}

void TfrmSource::ScanDone()
{
    const std::shared_ptr<ScanResult> result = scan_.result();
    QString warning;
    if (result->Error.empty() && workTicket_ == ticket_) {
        for (const BookPathCollision& collision : result->Scan->Collisions)
            warning += QString("\n%1\n%2")
                           .arg(QString::fromStdString(collision.First), QString::fromStdString(collision.Second));
        const std::vector<std::string> leftOut = result->Scan->Files.SkippedSpecialFiles();
        QStringList books;
        for (const std::string& book : result->Scan->Files.CompiledBooks())
            books << FromUtf8(book);
        const std::string folder = result->Scan->Folder;
        // A refresh can be undone. Another folder is another book, and
        // empties the undo stack.
        const auto adopt = [&] {
            Tell(Edit().AdoptScan(std::move(*result->Scan))); // the tree expands on its reset
            return true;
        };
        const bool sameFolder = result->Scan->Folder == Project().Records.Source.SourceDir();
        if (scanKind_ == ScanKind::Refresh && sameFolder) {
            Record("Refresh", [&] {
                const Bytes before = Project().Files.Serialize();
                RefreshReport report;
                Edit().AdoptRefresh(std::move(*result->Scan), &report);
                TellRefresh(report);
                return Project().Files.Serialize() != before;
            });
        } else if (scanKind_ == ScanKind::StartOver && sameFolder) {
            Record("Refresh, Starting Over", adopt);
        } else {
            adopt();
        }
        ShowLeftOut(leftOut, folder);
        if (!books.isEmpty())
            emit noticed(
                Tr("Listed but not included, as they are compiled books: %1").arg(books.join(QStringLiteral(", "))));
    }
    SetWorking(Working());
    if (!result->Error.empty())
        ShowError(this, FromUtf8(result->Error));
    else if (!warning.isEmpty())
        AppDialogs().Message(this, QString(),
                             Tr("These files would have one name in the book; only one of each pair can be included:") +
                                 warning,
                             QMessageBox::Warning);
    emit workFinished();
}

void TfrmSource::ShowLeftOut(const std::vector<std::string>& paths, const std::string& folder)
{
    leftOutFolder_ = paths.empty() ? std::string() : folder;
    if (paths.empty()) {
        lblLeftOut_->clear();
        lblLeftOut_->setToolTip(QString());
        lblLeftOut_->hide();
        return;
    }
    // The first few by their place in the folder; all of them, in full, in the tool tip.
    constexpr size_t kNamesShown = 3;
    QStringList names;
    QStringList full;
    for (const std::string& path : paths) {
        const std::string_view inFolder = std::string_view(path).starts_with(folder)
                                            ? std::string_view(path).substr(folder.size())
                                            : std::string_view(path);
        if (names.size() < qsizetype(kNamesShown))
            names << QString::fromUtf8(inFolder.data(), qsizetype(inFolder.size()));
        full << QString::fromStdString(path);
    }
    if (paths.size() > kNamesShown)
        names << QStringLiteral("\u2026");
    const QString list = names.join(QStringLiteral(", "));
    lblLeftOut_->setText(paths.size() == 1
                             ? Tr("Left out 1 file that is not a regular file (a pipe, socket or device): %1").arg(list)
                             : Tr("Left out %1 files that are not regular files (pipes, sockets or devices): %2")
                                   .arg(paths.size())
                                   .arg(list));
    lblLeftOut_->setToolTip(full.join(QLatin1Char('\n')));
    lblLeftOut_->show();
}

} // namespace folivo::gui
