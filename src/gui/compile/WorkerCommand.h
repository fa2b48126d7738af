#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPointer>

#include <functional>
#include <string>
#include <vector>

class QThread;
class QWidget;

namespace folivo {
class TMultiLang;
} // namespace folivo

namespace folivo::gui {

class TfrmBar;

// What the compile and the publish commands share: one worker thread at a
// time behind the modal progress window, the core's notes when it is done,
// and the question what to do with what it wrote.
class WorkerCommand : public QObject {
    Q_OBJECT
public:
    // Waits for a worker that is still finishing (it has been told to stop).
    ~WorkerCommand() override;

    // A worker is still finishing (after Cancel): no second run, and no
    // change to what it reads, until it has ended.
    bool Busy() const;

signals:
    // The worker has ended (finished, stopped or failed).
    void finished();

protected:
    WorkerCommand(QWidget* window, const TMultiLang& lang, QObject* parent);

    // Runs `work` on a new worker thread. The worker only touches its job and
    // posts to this object, which waits for it before it goes; `stop` tells
    // it to stop when this object goes first.
    void StartWorker(std::function<void()> work, std::function<void()> stop);
    // The worker has gone: the command lets go of its job.
    virtual void ForgetJob() = 0;

    // The core's notes in one box over the progress window, which then closes.
    void ShowNotesAndClose(const std::vector<std::string>& notes);
    // What was written, by name and size: Yes to open it, Open to show its
    // folder, No to close.
    QMessageBox::StandardButton AskWhatNext(const QString& text, const QString& path, qint64 bytes) const;
    QString Tr(const char* key) const;

    QWidget* window_;
    const TMultiLang& lang_;
    QPointer<TfrmBar> bar_;

private:
    void WorkerEnded();

    QThread* worker_ = nullptr;
    std::function<void()> stop_;
};

} // namespace folivo::gui
