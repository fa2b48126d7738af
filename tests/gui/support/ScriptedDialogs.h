#pragma once

#include "common/Dialogs.h"

#include <QStringList>
#include <QUrl>

#include <deque>
#include <stdexcept>

namespace folivo::gui::test {

// Answers the program's dialogs from queues a test fills, and records what was
// asked. A dialog asked for with nothing queued fails the test loudly rather
// than hanging it.
class ScriptedDialogs : public Dialogs {
public:
    ScriptedDialogs() { SetAppDialogs(this); }
    ~ScriptedDialogs() override { SetAppDialogs(nullptr); }

    std::deque<QMessageBox::StandardButton> Answers; // for Question
    std::deque<QString> FileNames; // for OpenFileName, SaveFileName, ExistingDirectory

    struct Shown {
        QString Title;
        QString Text;
        QMessageBox::Icon Icon;
    };
    QList<Shown> Questions; // every question asked, in order
    QList<Shown> Messages; // every message shown, in order
    QList<ButtonLabels> QuestionLabels; // the buttons' own texts of each named question
    QStringList FileDialogs; // the caption of every file or folder dialog, in order
    QList<QUrl> OpenedUrls;
    QStringList StartedPrograms;
    bool StartSucceeds = true;

    QMessageBox::StandardButton Question(QWidget*, const QString& title, const QString& text,
                                         QMessageBox::StandardButtons, QMessageBox::Icon icon) override
    {
        Questions.append({title, text, icon});
        if (Answers.empty())
            throw std::logic_error("unexpected question: " + text.toStdString());
        const auto answer = Answers.front();
        Answers.pop_front();
        return answer;
    }
    QMessageBox::StandardButton NamedQuestion(QWidget* parent, const QString& title, const QString& text,
                                              QMessageBox::StandardButtons buttons, QMessageBox::Icon icon,
                                              const ButtonLabels& labels) override
    {
        QuestionLabels.append(labels);
        return Question(parent, title, text, buttons, icon);
    }
    void Message(QWidget*, const QString& title, const QString& text, QMessageBox::Icon icon) override
    {
        Messages.append({title, text, icon});
    }
    QString OpenFileName(QWidget*, const QString& caption, const QString&, const QString&) override
    {
        return NextFile(caption);
    }
    QString SaveFileName(QWidget*, const QString& caption, const QString&, const QString&, const QString&) override
    {
        return NextFile(caption);
    }
    QString ExistingDirectory(QWidget*, const QString& caption, const QString&) override { return NextFile(caption); }
    bool OpenUrl(const QUrl& url) override
    {
        OpenedUrls.append(url);
        return true;
    }
    bool StartProgram(const QString& path) override
    {
        StartedPrograms.append(path);
        return StartSucceeds;
    }

private:
    QString NextFile(const QString& caption)
    {
        FileDialogs.append(caption);
        if (FileNames.empty())
            throw std::logic_error("unexpected file dialog: " + caption.toStdString());
        const QString name = FileNames.front();
        FileNames.pop_front();
        return name;
    }
};

} // namespace folivo::gui::test
