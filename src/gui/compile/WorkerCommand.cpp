/*
 * Runs one worker thread at a time for a derived command and tidies up after it. StartWorker keeps
 * the stop function and starts the thread; WorkerEnded, back on this object's thread, frees it,
 * has the derived class drop its job and emits finished(). The other methods show the closing
 * notes and the final question.
 */
#include "compile/WorkerCommand.h"

#include "common/Dialogs.h"
#include "compile/ProgressWindow.h"
#include "localization/MultiLang.h"
#include "project/AppInfo.h"

#include <QDir>
#include <QLocale>
#include <QThread>

namespace folivo::gui {

WorkerCommand::WorkerCommand(QWidget* window, const TMultiLang& lang, QObject* parent)
    : QObject(parent), window_(window), lang_(lang)
{
}

WorkerCommand::~WorkerCommand()
{
    // The derived part is already gone, so stop_ may use only what it captured itself. Waiting
    // keeps the worker from posting to a destroyed object.
    if (worker_) {
        stop_();
        worker_->wait();
        delete worker_;
    }
}

bool WorkerCommand::Busy() const { return worker_ != nullptr; }

QString WorkerCommand::Tr(const char* key) const { return QString::fromStdString(lang_.Translate(key)); }

void WorkerCommand::StartWorker(std::function<void()> work, std::function<void()> stop)
{
    stop_ = std::move(stop);
    worker_ = QThread::create(std::move(work));
    // Queued, so it arrives after the calls the worker posted earlier, such as its final report.
    connect(worker_, &QThread::finished, this, &WorkerCommand::WorkerEnded, Qt::QueuedConnection);
    worker_->start();
}

void WorkerCommand::WorkerEnded()
{
    if (!worker_)
        return;
    // "finished" comes from the thread's last moments; let them pass.
    worker_->wait();
    worker_->deleteLater();
    // Cleared before the signal, so a slot on finished() sees Busy() false and may start another
    // run.
    worker_ = nullptr;
    stop_ = nullptr;
    ForgetJob();
    emit finished();
}

void WorkerCommand::ShowNotesAndClose(const std::vector<std::string>& notes)
{
    QStringList lines;
    for (const std::string& note : notes)
        lines.append(QString::fromStdString(note));
    if (bar_ && !lines.isEmpty())
        AppDialogs().Message(bar_, QString(), lines.join('\n'), QMessageBox::Information);
    // Tested again because the box above runs an event loop in which the window may have gone.
    if (bar_)
        bar_->accept();
}

QMessageBox::StandardButton WorkerCommand::AskWhatNext(const QString& text, const QString& path, qint64 bytes) const
{
    const std::string locale = lang_.CurrentLocale();
    const QLocale numbers = locale.empty() ? QLocale(QLocale::English) : QLocale(QString::fromStdString(locale));
    // In English, 1536 bytes read "1.5 KB": units of 1024 and one decimal.
    const QString size = numbers.formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
    const QString title = QString::fromUtf8(AppInfo.ProductTitle.data(), qsizetype(AppInfo.ProductTitle.size()));
    // Both values go in with one arg() call, so a "%2" inside the path is not taken for the size.
    return AppDialogs().NamedQuestion(window_, title, text.arg(QDir::toNativeSeparators(path), size),
                                      QMessageBox::Yes | QMessageBox::Open | QMessageBox::No, QMessageBox::Question,
                                      {{QMessageBox::Yes, Tr("&Open for Reading")},
                                       {QMessageBox::Open, Tr("Show in &Folder")},
                                       {QMessageBox::No, Tr("&Close")}});
}

} // namespace folivo::gui
