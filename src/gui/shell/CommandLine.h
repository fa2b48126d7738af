#pragma once

#include <QString>
#include <QStringList>

namespace folivo::gui {

// What the program's first argument asks for; later arguments are never
// looked at.
struct StartRequest {
    enum class Kind {
        Normal, // no argument, or one that is neither a switch nor a file
        OpenProject, // an existing file: opened as the project once the window shows
        Debug, // "/debug": the trace log is on
        SaveForm, // "/saveform": language authoring mode
    };
    Kind kind = Kind::Normal;
    QString path; // for OpenProject
};

// `arguments` as QCoreApplication::arguments() gives them (program first).
// Switches win over files, so "/debug" never opens a project.
StartRequest ParseStartRequest(const QStringList& arguments);

} // namespace folivo::gui
