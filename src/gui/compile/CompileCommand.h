#pragma once

#include "compile/WorkerCommand.h"

#include <memory>
#include <string>

class QWidget;

namespace folivo {
class ProjectFile;
class TMultiLang;
} // namespace folivo

namespace folivo::gui {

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
class CompileCommand : public WorkerCommand {
    Q_OBJECT
public:
    CompileCommand(QWidget* window, const TMultiLang& lang, QObject* parent = nullptr);

    // Runs the command over the window; returns when the progress window has
    // closed and the success question (if any) is answered.
    void Run(ProjectFile& project, const CompileSettings& settings);

private:
    struct Job;
    void ShowProgress(const std::shared_ptr<Job>& job);
    void WorkDone(const std::shared_ptr<Job>& job);
    void ForgetJob() override { job_.reset(); }
    // After a book was built: read it now, show it in its folder, or close.
    void OfferBook(const QString& book);

    std::shared_ptr<Job> job_;
};

} // namespace folivo::gui
