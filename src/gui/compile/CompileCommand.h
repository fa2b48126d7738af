#pragma once

#include <QObject>
#include <QPointer>

#include <memory>
#include <string>

class QThread;
class QWidget;

namespace folivo {
class ProjectFile;
class TMultiLang;
} // namespace folivo

namespace folivo::gui {

class TfrmBar;

// What a compile takes from the program rather than from the project.
struct CompileSettings {
    std::string ContentKey; // the "ContentKey" setting
    std::string StubPath; // the reader program, ProgramDir() + "interface.dll"
    std::string LanguagePath; // the translator's current language file
    std::string ProjectPath; // the project's file, where the book's paths start; empty when never saved
};

// The compile command: nothing without a source folder; otherwise the core's
// pipeline on a worker thread behind the modal progress window, its error box
// on this thread while that window is up, and on success the offer to start
// the new book.
class CompileCommand : public QObject {
    Q_OBJECT
public:
    CompileCommand(QWidget* window, const TMultiLang& lang, QObject* parent = nullptr);
    // Waits for a worker that is still finishing (it has been told to stop).
    ~CompileCommand() override;

    // Runs the command over the window; returns when the progress window has
    // closed and the success question (if any) is answered.
    void Run(ProjectFile& project, const CompileSettings& settings);
    // A worker is still finishing (after Cancel): no second compile, and no
    // change to what it reads, until it has ended.
    bool Busy() const;

signals:
    // The worker has ended (finished, stopped or failed).
    void finished();

private:
    struct Job;
    void ShowProgress(const std::shared_ptr<Job>& job);
    void WorkDone(const std::shared_ptr<Job>& job);
    void WorkerEnded();
    // After a book was built: read it now, show it in its folder, or close.
    void AskWhatNext(const QString& book);
    QString Tr(const char* key) const;

    QWidget* window_;
    const TMultiLang& lang_;
    QThread* worker_ = nullptr;
    std::shared_ptr<Job> job_;
    QPointer<TfrmBar> bar_;
};

} // namespace folivo::gui
