#pragma once

#include "compile/WorkerCommand.h"

#include <functional>
#include <memory>
#include <string>

class QWidget;

namespace folivo {
class ProjectFile;
class TMultiLang;
} // namespace folivo

namespace folivo::gui {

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
class PublishCommand : public WorkerCommand {
    Q_OBJECT
public:
    PublishCommand(QWidget* window, const TMultiLang& lang, QObject* parent = nullptr);

    // Returns when the progress window has closed and the closing question
    // (if any) is answered.
    void Run(const ProjectFile& project, PublishFormat format, const PublishSettings& settings,
             const PublishCheck& check);

    // One publish, shared by the command and its worker.
    struct Job;

private:
    // Where the output goes, asked in the dialogs; false when the author cancelled.
    bool AskEpubFile(const ProjectFile& project, Job& job);
    bool AskWebFolder(const ProjectFile& project, Job& job);
    void ShowProgress(const std::shared_ptr<Job>& job);
    void WorkDone(const std::shared_ptr<Job>& job);
    void ForgetJob() override { job_.reset(); }
    void OfferOutput(const Job& job);

    std::shared_ptr<Job> job_;
    size_t shown_ = 0; // files the bar shows done
};

} // namespace folivo::gui
