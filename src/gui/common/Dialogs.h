#pragma once

#include <QMessageBox>
#include <QString>
#include <QUrl>

class QWidget;

namespace folivo::gui {

// Every question, message, file choice and shell "open" of the desktop
// program goes through this seam, so that tests answer them without a
// dialog of their own and nothing leaves the test machine.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // A question box; answers the button chosen (the escape button when closed).
    virtual QMessageBox::StandardButton Question(QWidget* parent, const QString& title, const QString& text,
                                                 QMessageBox::StandardButtons buttons, QMessageBox::Icon icon) = 0;
    // A question whose buttons say what they do: `labels` gives some of the
    // buttons texts of their own; the answer is still the standard button.
    using ButtonLabels = QList<QPair<QMessageBox::StandardButton, QString>>;
    virtual QMessageBox::StandardButton NamedQuestion(QWidget* parent, const QString& title, const QString& text,
                                                      QMessageBox::StandardButtons buttons, QMessageBox::Icon icon,
                                                      const ButtonLabels& labels) = 0;
    // A box with only OK: an error (Critical), a warning or a note.
    virtual void Message(QWidget* parent, const QString& title, const QString& text, QMessageBox::Icon icon) = 0;

    // File and folder choices; an empty text means the user cancelled.
    virtual QString OpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter) = 0;
    // The dialog asks before it overwrites a file; `defaultSuffix` is added to
    // a name typed without one.
    virtual QString SaveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                                 const QString& defaultSuffix) = 0;
    virtual QString ExistingDirectory(QWidget* parent, const QString& caption, const QString& dir) = 0;

    // The shell's "open": documents, web and mail addresses.
    virtual bool OpenUrl(const QUrl& url) = 0;
    // Starts a program (a compiled book, the manual) on its own.
    virtual bool StartProgram(const QString& path) = 0;
};

// The real dialogs, message boxes and shell.
class SystemDialogs : public Dialogs {
public:
    QMessageBox::StandardButton Question(QWidget* parent, const QString& title, const QString& text,
                                         QMessageBox::StandardButtons buttons, QMessageBox::Icon icon) override;
    QMessageBox::StandardButton NamedQuestion(QWidget* parent, const QString& title, const QString& text,
                                              QMessageBox::StandardButtons buttons, QMessageBox::Icon icon,
                                              const ButtonLabels& labels) override;
    void Message(QWidget* parent, const QString& title, const QString& text, QMessageBox::Icon icon) override;
    QString OpenFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter) override;
    QString SaveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                         const QString& defaultSuffix) override;
    QString ExistingDirectory(QWidget* parent, const QString& caption, const QString& dir) override;
    bool OpenUrl(const QUrl& url) override;
    bool StartProgram(const QString& path) override;
};

// The seam in use: the system's unless a test has put its own in place.
Dialogs& AppDialogs();
// nullptr puts the system's back. The caller keeps ownership.
void SetAppDialogs(Dialogs* dialogs);

// The program's standard error box: the error text, titled by the program.
void ShowError(QWidget* parent, const QString& text);

} // namespace folivo::gui
