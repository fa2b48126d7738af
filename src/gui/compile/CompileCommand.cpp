#include "compile/CompileCommand.h"

#include "book/CompileProject.h"
#include "common/Dialogs.h"
#include "compile/ProgressWindow.h"
#include "project/ProjectFile.h"

#include <QFileInfo>
#include <QUrl>

#include <atomic>
#include <mutex>

namespace folivo::gui {

// One compile: its inputs (a copy, so the project may change while a
// cancelled worker finishes), the stop flag and what the worker reports.
// The worker and the command share it, so it lives as long as either needs it.
struct CompileCommand::Job {
    CompileInputs Inputs;
    std::atomic<bool> Stop {false};
    CompileOutcome Outcome;
    bool Reported = false; // the window has taken the outcome (on its own thread)

    // Progress waiting to be shown: steps add up and the latest text wins,
    // so a book of many files does not flood the window's queue.
    std::atomic<int> Steps {0};
    std::atomic<bool> Posted {false};
    std::mutex TextLock;
    std::string Text;
};

CompileCommand::CompileCommand(QWidget* window, const TMultiLang& lang, QObject* parent)
    : WorkerCommand(window, lang, parent)
{
}

void CompileCommand::Run(ProjectFile& project, const CompileSettings& settings)
{
    if (project.Records.Source.SourceDir().empty() || Busy())
        return;

    auto job = std::make_shared<Job>();
    try {
        job->Inputs = GatherCompileInputs(project.Collect(), project.Files);
    } catch (const std::exception& e) {
        ShowError(window_, QString::fromUtf8(e.what()));
        return;
    }
    if (!settings.ContentKey.empty())
        job->Inputs.ContentKey = settings.ContentKey;
    if (!settings.StubPath.empty())
        job->Inputs.StubPath = settings.StubPath;
    job->Inputs.LanguagePath = settings.LanguagePath;
    job->Inputs.ProjectPath = settings.ProjectPath;

    TfrmBar bar(window_);
    bar.Start(int(job->Inputs.IncludeList.size()) + 100, Tr("Compile1"), Tr("bkPassCancel"));
    connect(&bar, &TfrmBar::cancelRequested, this, [job] { job->Stop = true; });
    bar_ = &bar;
    job_ = job;

    StartWorker(
        [this, job] {
            const ProgressFn progress = [this, job](std::string_view text, int step) {
                if (job->Stop)
                    return false;
                job->Steps += step;
                if (!text.empty()) {
                    const std::lock_guard lock(job->TextLock);
                    job->Text.assign(text);
                }
                if (!job->Posted.exchange(true))
                    QMetaObject::invokeMethod(
                        this, [this, job] { ShowProgress(job); }, Qt::QueuedConnection);
                return !job->Stop;
            };
            try {
                job->Outcome = CompileProject(job->Inputs, progress);
            } catch (const std::exception& e) {
                job->Outcome.Result = CompileResult::Failed;
                job->Outcome.Message = e.what();
            }
            QMetaObject::invokeMethod(
                this, [this, job] { WorkDone(job); }, Qt::QueuedConnection);
        },
        [job] { job->Stop = true; });

    bar.exec();
    bar_ = nullptr;

    // Outcome is the worker's until it has been reported.
    const bool succeeded = job->Reported && !bar.Cancelled() && job->Outcome.Result == CompileResult::Done &&
                           !project.Records.Source.SourceDir().empty();
    if (!succeeded)
        return;
    OfferBook(QString::fromStdString(job->Inputs.Source.OutputFile()));
}

void CompileCommand::OfferBook(const QString& book)
{
    // The book by name and size, to read now or to find in its folder.
    const QFileInfo file(book);
    const auto answer =
        AskWhatNext(Tr("The ebook %1 (%2) is generated successfully. Would you like to open it for reading now?"),
                    file.absoluteFilePath(), file.size());
    if (answer == QMessageBox::Yes)
        AppDialogs().StartProgram(book);
    else if (answer == QMessageBox::Open)
        AppDialogs().OpenUrl(QUrl::fromLocalFile(file.absolutePath()));
}

void CompileCommand::ShowProgress(const std::shared_ptr<Job>& job)
{
    job->Posted = false;
    const int steps = job->Steps.exchange(0);
    std::string text;
    {
        const std::lock_guard lock(job->TextLock);
        text.swap(job->Text);
    }
    if (bar_ && job == job_)
        bar_->Advance(steps, QString::fromStdString(text));
}

void CompileCommand::WorkDone(const std::shared_ptr<Job>& job)
{
    // After Cancel the window is gone and nothing more is said.
    if (!bar_ || job != job_)
        return;
    job->Reported = true;
    ShowProgress(job);
    if (job->Outcome.Result == CompileResult::Failed)
        ShowError(bar_, QString::fromStdString(job->Outcome.Message));
    ShowNotesAndClose(job->Outcome.Notes);
}

} // namespace folivo::gui
