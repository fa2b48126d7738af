#pragma once

#include "project/ProjectFile.h"

#include <optional>
#include <string>

namespace folivo {

// What the project commands ask of the user. The desktop program answers
// with message boxes and file dialogs, tests with scripted answers.
class SessionPrompts {
public:
    enum class Answer { Yes, No, Cancel };
    virtual ~SessionPrompts() = default;
    // "Save_Project": the project has changed, save it?
    virtual Answer AskSaveChanges() = 0;
    // The save dialog ("*.ebp", default extension "ebp"); empty when cancelled.
    virtual std::string AskSaveFileName() = 0;
    // The open dialog ("*.ebp"); empty when cancelled.
    virtual std::string AskOpenFileName() = 0;
};

// The project commands of the main window, without a window: the file name,
// whether the project has changed, New, Open, Save, Save As and Close, and the
// caption that names the project. Errors of reading and writing files are
// raised to the caller, which shows them.
class ProjectSession {
public:
    ProjectSession(ProjectFile& project, SessionPrompts& prompts);

    // Empty while the project is unnamed.
    const std::string& FileName() const { return fileName_; }
    ProjectFile& Project() { return project_; }

    // Unnamed: changed when a source folder is set. Named: changed when a
    // fresh serialisation differs from the file's bytes, or when the file is
    // gone or cannot be read back (nothing on disk then holds the work).
    bool HasChanged() const;
    // Asks to save a changed project. False: the user cancelled, and the
    // pending command must stop. Yes on an unnamed project asks for a file
    // name; cancelling that dialog cancels the pending command too.
    bool QuerySaveChanges();

    // New: after the save question, a new unnamed project. Answers whether
    // it was made (the window then asks for the source folder).
    bool New();
    // Open: the file is chosen first, then the save question; then the
    // project is read. Answers whether a project was opened. When reading
    // fails the error is raised and the project that was open stays as it
    // was: its name, its contents and its unsaved changes.
    bool Open();
    // Reads a project without any question (the command line's file), with
    // the same rule on failure, and names the project after the file. A
    // compiled book opened as a project stays unnamed, so that saving asks
    // for a name instead of writing a project over the book; and no save
    // ever writes a project over a compiled book. Writes the
    // trace lines "load Project:", "Show Toc :" and "Enable Toc :".
    void Load(const std::string& path);
    // Save: asks for a name when unnamed. Answers whether it was written.
    bool Save();
    // Save As: always asks for a name. Answers whether it was written.
    bool SaveAs();
    // The window may close.
    bool MayClose() { return QuerySaveChanges(); }

    // The caption after a command: product title + " - " + "Untitled" or the
    // file's name; a project called "default.ebp" (any letter case) leaves
    // the caption as it was (nullopt).
    std::optional<std::string> Caption() const;

private:
    void SaveTo(const std::string& path);

    ProjectFile& project_;
    SessionPrompts& prompts_;
    std::string fileName_;
};

// The caption rule on its own: nullopt means "leave the caption as it is".
std::optional<std::string> ProjectCaption(const std::string& fileName);

} // namespace folivo
