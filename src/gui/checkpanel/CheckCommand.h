#pragma once

#include "check/BookCheck.h"
#include "checkpanel/CheckPanel.h"

#include <QObject>
#include <QPointer>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

class QWidget;

namespace folivo {
class ProjectFile;
class TMultiLang;
} // namespace folivo

namespace folivo::gui {

// The book check over the window: what it reads is gathered on this thread,
// the check itself runs on a worker, so the window goes on painting while a
// big book (a second for the Python documentation) is checked. Nothing
// happens without a source folder.
class CheckCommand : public QObject {
    Q_OBJECT
public:
    CheckCommand(QWidget* window, const TMultiLang& lang, QObject* parent = nullptr);
    ~CheckCommand() override;

    // Check Book: the panel beside the window, busy until the report comes.
    // A second run while one is working shows only the later report.
    void Run(const ProjectFile& project);
    // The check before a compile: true when the compile goes on, that is when
    // the check found no error or the author chose "Compile Anyway". A quick
    // clean check shows nothing; a slow one shows the panel busy meanwhile.
    // Before a publish (EPUB, web help) the panel's button says so; `errors`,
    // when given, tells whether the author goes on past errors.
    bool BeforeCompile(const ProjectFile& project, TfrmCheck::Mode mode = TfrmCheck::Mode::BeforeCompile,
                       bool* errors = nullptr);

    // Another project took the window's place: the panel's findings and a
    // report still on its way belong to the one before, so the panel goes.
    void Forget();

    // The Check Book panel while it is open.
    TfrmCheck* Panel() const { return panel_; }
    // A Check Book run has not reported yet.
    bool Running() const { return running_ != 0; }

signals:
    // A double click on a finding in either panel.
    void findingActivated(const folivo::Finding& finding);
    // A Check Book report (or failure) is on the panel.
    void reportShown();

private:
    struct Outcome {
        CheckReport Report;
        std::string Error; // the check itself failed
    };
    // Starts the check on a worker; `done` runs on this thread with the
    // outcome, unless this command has gone by then. The check stops at
    // once when `stop` is set.
    void Start(std::shared_ptr<const CheckInputs> inputs, std::function<void(std::shared_ptr<Outcome>)> done,
               std::shared_ptr<const std::atomic<bool>> stop = nullptr);
    // The Check Book run still working, if any, stops: nobody will see its report.
    void StopRunning();
    std::shared_ptr<const CheckInputs> Gather(const ProjectFile& project) const;

    QWidget* window_;
    const TMultiLang& lang_;
    QPointer<TfrmCheck> panel_;
    std::shared_ptr<std::atomic<bool>> stop_;
    unsigned ticket_ = 0;
    int running_ = 0;
};

} // namespace folivo::gui
