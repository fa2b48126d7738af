#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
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

enum class PublishFormat { Epub, WebHelp };

// What a publish takes from the program rather than from the project.
struct PublishSettings {
    std::string LanguagePath; // the web help's own texts: the translator's current language file
    std::string ProjectPath; // the project's file, which the web help folder must not hold; empty when never saved
};

// The book check before a publish: true to go on; `errors` is set when the
// author goes on past the check's errors.
using PublishCheck = std::function<bool(bool* errors)>;

// File > Publish As: the EPUB's file (the save dialog, beside the book by
// default) or the web help's folder (replaced only when the author agrees),
// the book check, then the core's publish on a worker thread behind the
// progress window, and at the end what was written, its size, the core's
// notes and the offer to open it or show it in its folder.
class PublishCommand : public QObject {
    Q_OBJECT
public:
    PublishCommand(QWidget* window, const TMultiLang& lang, QObject* parent = nullptr);
    // Waits for a worker that is still finishing (it has been told to stop).
    ~PublishCommand() override;

    // Returns when the progress window has closed and the closing question
    // (if any) is answered.
    void Run(const ProjectFile& project, PublishFormat format, const PublishSettings& settings,
             const PublishCheck& check);
    // A worker is still finishing (after Cancel).
    bool Busy() const;

    // One publish, shared by the command and its worker.
    struct Job;

signals:
    void finished();

private:
    // Where the output goes, asked in the dialogs; false when the author cancelled.
    bool AskEpubFile(const ProjectFile& project, Job& job);
    bool AskWebFolder(const ProjectFile& project, Job& job);
    void ShowProgress(const std::shared_ptr<Job>& job);
    void WorkDone(const std::shared_ptr<Job>& job);
    void WorkerEnded();
    void AskWhatNext(const Job& job);
    QString Tr(const char* key) const;

    QWidget* window_;
    const TMultiLang& lang_;
    QThread* worker_ = nullptr;
    std::shared_ptr<Job> job_;
    QPointer<TfrmBar> bar_;
    size_t shown_ = 0; // files the bar shows done
};

} // namespace folivo::gui
