#pragma once

#include "reading/PageDialogRule.h"

#include <QObject>
#include <QString>

#include <functional>

class QDialog;
class QWidget;

namespace folivo::reader {

class ReaderTexts;

// What a page asks with alert(), confirm() or prompt().
struct PageDialog {
    enum class Kind { Alert, Confirm, Prompt } kind = Kind::Alert;
    QString text;
    QString value; // a prompt's answer; its default on the way in
};

// Shows a page's own dialogs over the window by PageDialogRule: the page's
// text as plain text in a box of the reader's (its markup is not read), and
// from the second dialog on the offer to let the page open no more.
class PageDialogs final : public QObject {
    Q_OBJECT
public:
    // Runs a dialog that is set up and answers its result (exec() by
    // default; tests look at it and answer it).
    using Runner = std::function<int(QDialog& dialog)>;

    PageDialogs(const ReaderTexts& texts, QWidget* window);
    void SetRunner(Runner run) { run_ = std::move(run); }

    // Answers the page: true where the reader took OK, with a prompt's
    // answer in `dialog.value`.
    bool Answer(PageDialog& dialog);
    // The reader goes to another page: its dialogs show again.
    void ReaderNavigates() { rule_.ReaderNavigates(); }

signals:
    // A dialog is shown (true) and answered (false).
    void dialogOpen(bool open);

private:
    const ReaderTexts& texts_;
    QWidget* window_;
    PageDialogRule rule_;
    Runner run_;
};

} // namespace folivo::reader
