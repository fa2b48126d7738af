#include "checkpanel/CheckCommand.h"

#include "checkpanel/CheckPanel.h"
#include "check/CheckInputs.h"
#include "check/ScanCache.h"
#include "common/Dialogs.h"
#include "project/ProjectFile.h"

#include <QApplication>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

namespace folivo::gui {

namespace {

// How long the check before a compile may take before its panel shows busy:
// below this the author sees nothing but the compile.
constexpr int kQuietWaitMs = 300;

bool Clean(const CheckReport& report) { return report.Count(Severity::Error) == 0; }

} // namespace

CheckCommand::CheckCommand(QWidget* window, const TMultiLang& lang, QObject* parent)
    : QObject(parent), window_(window), lang_(lang)
{
}

CheckCommand::~CheckCommand()
{
    StopRunning();
    // The panel reads the translator, which goes with the window's members.
    delete panel_;
}

std::shared_ptr<const CheckInputs> CheckCommand::Gather(const ProjectFile& project) const
{
    try {
        return GatherCheckInputs(project);
    } catch (const std::exception& e) {
        ShowError(window_, QString::fromUtf8(e.what()));
        return nullptr;
    }
}

void CheckCommand::Start(std::shared_ptr<const CheckInputs> inputs, std::function<void(std::shared_ptr<Outcome>)> done,
                         std::shared_ptr<const std::atomic<bool>> stop)
{
    // The worker holds only its own inputs; a watcher that goes with this
    // command drops a result nobody waits for.
    auto* watcher = new QFutureWatcher<std::shared_ptr<Outcome>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [watcher, done = std::move(done)] {
        watcher->deleteLater();
        done(watcher->result());
    });
    watcher->setFuture(QtConcurrent::run([inputs = std::move(inputs), stop = std::move(stop)] {
        auto outcome = std::make_shared<Outcome>();
        try {
            CheckOptions options;
            if (stop)
                options.Stop = [stop] { return stop->load(); };
            if (!inputs->FromBook)
                options.CachePath = ScanCache::PathFor(inputs->SourceFolder);
            outcome->Report = CheckBook(*inputs, options);
        } catch (const std::exception& e) {
            outcome->Error = e.what();
        }
        return outcome;
    }));
}

void CheckCommand::Run(const ProjectFile& project)
{
    if (project.Records.Source.SourceDir().empty())
        return;
    auto inputs = Gather(project);
    if (!inputs)
        return;
    if (!panel_) {
        panel_ = new TfrmCheck(lang_, TfrmCheck::Mode::CheckBook, window_);
        panel_->setAttribute(Qt::WA_DeleteOnClose);
        connect(panel_, &TfrmCheck::findingActivated, this, &CheckCommand::findingActivated);
        panel_->PlaceBeside(window_);
        // Closed, it shows no report: the check it waits for need not go on.
        connect(panel_, &QObject::destroyed, this, &CheckCommand::StopRunning);
    }
    panel_->ShowBusy();
    panel_->show();
    panel_->raise();
    panel_->activateWindow();

    const unsigned ticket = ++ticket_;
    ++running_;
    // Only the latest run's report is shown: the one before stops.
    StopRunning();
    stop_ = std::make_shared<std::atomic<bool>>(false);
    Start(
        std::move(inputs),
        [this, ticket](std::shared_ptr<Outcome> outcome) {
            --running_;
            if (ticket != ticket_ || !panel_)
                return;
            if (outcome->Error.empty())
                panel_->ShowReport(std::move(outcome->Report));
            else
                panel_->ShowFailure(QString::fromStdString(outcome->Error));
            emit reportShown();
        },
        stop_);
}

void CheckCommand::StopRunning()
{
    if (stop_)
        *stop_ = true;
    stop_.reset();
}

void CheckCommand::Forget()
{
    ++ticket_;
    StopRunning();
    if (panel_)
        panel_->close();
}

bool CheckCommand::BeforeCompile(const ProjectFile& project, TfrmCheck::Mode mode, bool* errors)
{
    if (errors)
        *errors = false;
    auto inputs = Gather(project);
    if (!inputs)
        return false;

    // Shared with the worker's callback, which may come after this returns
    // (the author did not wait for a slow check).
    struct Wait {
        std::shared_ptr<Outcome> Result;
        QEventLoop* Loop = nullptr;
        QPointer<TfrmCheck> Panel;
    };
    auto wait = std::make_shared<Wait>();
    Start(std::move(inputs), [wait](std::shared_ptr<Outcome> outcome) {
        wait->Result = std::move(outcome);
        if (wait->Loop)
            wait->Loop->quit();
        if (!wait->Panel)
            return;
        if (wait->Result->Error.empty() && Clean(wait->Result->Report))
            wait->Panel->accept();
        else if (wait->Result->Error.empty())
            wait->Panel->ShowReport(wait->Result->Report);
        else
            wait->Panel->ShowFailure(QString::fromStdString(wait->Result->Error));
    });

    // A quick check shows nothing: the window keeps painting, but takes no
    // clicks or keys meanwhile.
    {
        QEventLoop loop;
        wait->Loop = &loop;
        QTimer::singleShot(kQuietWaitMs, &loop, &QEventLoop::quit);
        QApplication::setOverrideCursor(Qt::BusyCursor);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        QApplication::restoreOverrideCursor();
        wait->Loop = nullptr;
    }
    if (wait->Result && wait->Result->Error.empty() && Clean(wait->Result->Report))
        return true;

    TfrmCheck panel(lang_, mode, window_);
    connect(&panel, &TfrmCheck::findingActivated, this, &CheckCommand::findingActivated);
    panel.PlaceBeside(window_);
    if (!wait->Result)
        wait->Panel = &panel;
    else if (wait->Result->Error.empty())
        panel.ShowReport(wait->Result->Report);
    else
        panel.ShowFailure(QString::fromStdString(wait->Result->Error));
    const bool goOn = panel.exec() == QDialog::Accepted;
    wait->Panel = nullptr;
    // A slow check that came back clean closed the panel itself.
    if (errors)
        *errors = goOn && !(wait->Result && wait->Result->Error.empty() && Clean(wait->Result->Report));
    return goOn;
}

} // namespace folivo::gui
