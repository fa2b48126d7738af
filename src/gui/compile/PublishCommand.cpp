/*
 * Publishes a project as an EPUB file or a web help folder, with the writing done on a worker
 * thread. Run asks for the destination, runs the caller's check, copies the inputs into a Job and
 * then blocks in the progress window's event loop. The worker reports only through calls queued to
 * that loop: ShowProgress moves the bar, and WorkDone shows errors and notes and closes it. Run
 * then offers the result. Worker and command share the Job by shared_ptr, so a cancelled worker
 * can finish after Run has returned.
 */
#include "compile/PublishCommand.h"

#include "check/ScanCache.h"
#include "common/Dialogs.h"
#include "compile/ProgressWindow.h"
#include "project/AppInfo.h"
#include "project/ProjectFile.h"
#include "publish/PublishEpub.h"
#include "webhelp/PublishWebHelp.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QUrl>

#include <atomic>
#include <vector>

namespace folivo::gui {

// One publish: its inputs (copies, so the project may change while a
// cancelled worker finishes), the stop flag and what the worker reports.
struct PublishCommand::Job {
    PublishFormat Format = PublishFormat::Epub;
    EpubInputs Epub;
    webhelp::WebHelpInputs Web;
    std::string Output; // the EPUB's file or the web help's folder
    bool Force = false; // EPUB: past the check's errors; web help: replace the folder's contents
    PublishSettings Settings;
    // The bar's range in files: for an EPUB the included ones, for a web help all that were
    // gathered.
    size_t Total = 0;

    std::atomic<bool> Stop {false};
    // A running total, not a step, so progress calls that post nothing lose no count.
    std::atomic<size_t> Done {0};
    // True while a ShowProgress call is waiting in the queue, which keeps it to one at a time.
    std::atomic<bool> Posted {false};

    // The worker's until Reported.
    bool Reported = false;
    bool Written = false;
    bool CheckFailed = false; // the check found errors (Force was not given)
    std::string Failure; // the publish failed: why
    std::string Shown; // what was written: the EPUB, the web help's frame page
    std::vector<std::string> Notes; // what the core says the author should know
};

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// All the bytes below a folder: a web help's size.
qint64 FolderBytes(const QString& folder)
{
    qint64 bytes = 0;
    // Hidden files count too; symbolic links are left out, so nothing outside the folder is added.
    QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (files.hasNext())
        bytes += files.nextFileInfo().size();
    return bytes;
}

// Runs on the worker thread and writes only to the job. Exceptions pass through to the worker's
// catch, which turns them into Failure.
void Publish(PublishCommand::Job& job, const std::function<bool(size_t)>& progress)
{
    if (job.Format == PublishFormat::Epub) {
        EpubOptions options;
        options.Force = job.Force;
        options.CachePath = ScanCache::PathFor(job.Epub.Book->SourceFolder);
        // The total passed to the callback is dropped because the bar's range was already set from
        // job.Total.
        const EpubOutcome outcome =
            PublishEpub(job.Epub, job.Output, options, [&](size_t done, size_t) { return progress(done); });
        job.Notes = outcome.Notes;
        // A result that is neither CheckFailed nor Done leaves both flags false; WorkDone then
        // shows at most the notes, and nothing is offered.
        job.CheckFailed = outcome.Result == EpubResult::CheckFailed;
        job.Written = outcome.Result == EpubResult::Done;
        job.Shown = job.Output;
        return;
    }
    webhelp::WebHelpOptions options;
    options.OutputDir = job.Output;
    options.Force = job.Force;
    options.LanguagePath = job.Settings.LanguagePath;
    // A project that was never saved has an empty path, which must not get into the list.
    if (!job.Settings.ProjectPath.empty())
        options.Keep = {job.Settings.ProjectPath};
    options.Progress = [&](size_t done, size_t) { return progress(done); };
    const webhelp::WebHelpOutcome outcome = webhelp::PublishWebHelp(job.Web, options);
    job.Notes = outcome.Notes;
    job.Written = !outcome.Stopped;
    job.Shown = (QDir(Q(job.Output)).filePath(Q(outcome.FramePage))).toStdString();
}

} // namespace

PublishCommand::PublishCommand(QWidget* window, const TMultiLang& lang, QObject* parent)
    : WorkerCommand(window, lang, parent)
{
}

bool PublishCommand::AskEpubFile(const ProjectFile& project, Job& job)
{
    std::string beside = EpubPathBesideBook(project.Records.Source.OutputFile());
    // Without a path beside the book, the suggestion is book.epub in the source folder.
    if (beside.empty())
        beside = (QDir(Q(project.Records.Source.SourceDir())).filePath(QStringLiteral("book.epub"))).toStdString();
    const QString file = AppDialogs().SaveFileName(window_, Tr("Publish as EPUB"), Q(beside), Tr("EPUB books (*.epub)"),
                                                   QStringLiteral("epub"));
    if (file.isEmpty())
        return false;
    job.Output = QFileInfo(file).absoluteFilePath().toStdString();
    return true;
}

bool PublishCommand::AskWebFolder(const ProjectFile& project, Job& job)
{
    const std::string book = project.Records.Source.OutputFile();
    const QString start = book.empty() ? Q(project.Records.Source.SourceDir()) : QFileInfo(Q(book)).absolutePath();
    const QString folder = AppDialogs().ExistingDirectory(window_, Tr("Publish as Web Help"), start);
    if (folder.isEmpty())
        return false;
    job.Output = QDir(folder).absolutePath().toStdString();
    // When no force is needed there is no question, and Force stays false.
    if (!webhelp::FolderNeedsForce(job.Output))
        return true;
    const auto answer =
        AppDialogs().Question(window_, Q(std::string(AppInfo.ProductTitle)),
                              Tr("The folder %1 is not empty. Replace everything in it with the web help?")
                                  .arg(QDir::toNativeSeparators(Q(job.Output))),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::Warning);
    // No leaves Force false and also ends the run, since Run takes false as a cancel.
    job.Force = answer == QMessageBox::Yes;
    return job.Force;
}

void PublishCommand::Run(const ProjectFile& project, PublishFormat format, const PublishSettings& settings,
                         const PublishCheck& check)
{
    // StartWorker overwrites the thread pointer, so a second run must not begin while an earlier
    // worker is still finishing.
    if (project.Records.Source.SourceDir().empty() || Busy())
        return;
    auto job = std::make_shared<Job>();
    job->Format = format;
    job->Settings = settings;
    // The destination comes first, so cancelling the dialog costs no book check.
    if (!(format == PublishFormat::Epub ? AskEpubFile(project, *job) : AskWebFolder(project, *job)))
        return;
    bool pastErrors = false;
    if (!check(&pastErrors))
        return;
    // For a web help, Force already holds the answer about replacing the folder and must not be
    // overwritten here.
    if (format == PublishFormat::Epub)
        job->Force = pastErrors;
    // Gathered on this thread before the worker starts, so the worker never reads the project
    // itself.
    try {
        if (format == PublishFormat::Epub) {
            job->Epub = GatherEpubInputs(project);
            // With 12 files of which 2 are not included, the bar runs to 10.
            for (const CheckFile& file : job->Epub.Book->Files)
                job->Total += file.Included ? 1 : 0;
        } else {
            job->Web = webhelp::GatherWebHelpInputs(project);
            job->Total = job->Web.Files.size();
        }
    } catch (const std::exception& e) {
        ShowError(window_, QString::fromUtf8(e.what()));
        return;
    }

    TfrmBar bar(window_);
    bar.Start(int(job->Total),
              Tr(format == PublishFormat::Epub ? "Publishing the EPUB..." : "Publishing the web help..."),
              Tr("bkPassCancel"));
    // Only raises the flag; the worker sees it at its next progress call. The lambda holds the
    // job, so the flag outlives this function.
    connect(&bar, &TfrmBar::cancelRequested, this, [job] { job->Stop = true; });
    // The three members are set before exec() because the queued calls, which run inside it,
    // compare against them.
    bar_ = &bar;
    job_ = job;
    shown_ = 0;

    StartWorker(
        [this, job] {
            const auto progress = [this, job](size_t done) {
                if (job->Stop)
                    return false;
                // Done is stored before Posted is tested, and ShowProgress clears Posted before it
                // reads Done. In the reverse order the last count could go unshown.
                job->Done = done;
                if (!job->Posted.exchange(true))
                    QMetaObject::invokeMethod(
                        this, [this, job] { ShowProgress(job); }, Qt::QueuedConnection);
                return !job->Stop;
            };
            // An exception must not leave the thread function, as that would end the program.
            try {
                Publish(*job, progress);
            } catch (const std::exception& e) {
                job->Written = false;
                job->Failure = e.what();
            }
            // Posted after the last write to the outcome, so WorkDone reads finished values.
            QMetaObject::invokeMethod(
                this, [this, job] { WorkDone(job); }, Qt::QueuedConnection);
        },
        [job] { job->Stop = true; });

    bar.exec();
    // Calls still queued after a Cancel find no window and return.
    bar_ = nullptr;
    // Reported is tested first: after a Cancel the worker may still be writing the other fields.
    if (job->Reported && !bar.Cancelled() && job->Written)
        OfferOutput(*job);
}

void PublishCommand::ShowProgress(const std::shared_ptr<Job>& job)
{
    job->Posted = false;
    const size_t done = job->Done;
    // The test also guards the unsigned subtraction below, which would wrap if done were smaller
    // than shown_.
    if (!bar_ || job != job_ || done <= shown_)
        return;
    // Advance takes steps, not a position: with 3 shown and 7 done, the bar moves by 4.
    bar_->Advance(int(done - shown_), QString());
    shown_ = done;
}

void PublishCommand::WorkDone(const std::shared_ptr<Job>& job)
{
    // After Cancel the window is gone and nothing more is said.
    if (!bar_ || job != job_)
        return;
    job->Reported = true;
    // Brings the bar up to the final count before any box appears over it.
    ShowProgress(job);
    if (job->CheckFailed)
        ShowError(bar_, Tr("The book check found errors; nothing was published."));
    else if (!job->Failure.empty())
        ShowError(bar_, Q(job->Failure));
    // Closing the window here ends exec() in Run, which then goes on to the offer.
    ShowNotesAndClose(job->Notes);
}

void PublishCommand::OfferOutput(const Job& job)
{
    const QFileInfo shown(Q(job.Shown));
    // Shown is only the frame page for a web help, so its size is summed over the whole output
    // folder.
    const qint64 bytes = job.Format == PublishFormat::Epub ? shown.size() : FolderBytes(Q(job.Output));
    const QString text = job.Format == PublishFormat::Epub
                           ? Tr("The EPUB %1 (%2) is published. Would you like to open it now?")
                           : Tr("The web help %1 (%2 in all) is published. Would you like to open it now?");
    const auto answer = AskWhatNext(text, shown.absoluteFilePath(), bytes);
    if (answer == QMessageBox::Yes)
        AppDialogs().OpenUrl(QUrl::fromLocalFile(shown.absoluteFilePath()));
    else if (answer == QMessageBox::Open)
        AppDialogs().OpenUrl(QUrl::fromLocalFile(shown.absolutePath()));
}

} // namespace folivo::gui
