#pragma once

#include "project/ProjectSession.h"

#include <QString>

class QWidget;

namespace folivo {
class TMultiLang;
}

namespace folivo::gui {

// The project commands' questions as the window asks them: the save question
// in a message box, the file choices in file dialogs, all through the
// Dialogs seam.
class SessionDialogs : public SessionPrompts {
public:
    SessionDialogs(QWidget* window, const TMultiLang& lang, const ProjectSession* session = nullptr);
    void SetSession(const ProjectSession* session) { session_ = session; }

    Answer AskSaveChanges() override;
    std::string AskSaveFileName() override;
    std::string AskOpenFileName() override;

private:
    QString StartFolder() const;

    QWidget* window_;
    const TMultiLang& lang_;
    const ProjectSession* session_;
};

} // namespace folivo::gui
