#include "project/ProjectSession.h"

#include "io/Error.h"
#include "io/Paths.h"
#include "io/Stream.h"
#include "io/WriteLog.h"
#include "project/AppInfo.h"
#include "project/BookFile.h"

namespace folivo {

namespace {

const char* TrueFalse(bool value) { return value ? "True" : "False"; }

} // namespace

std::optional<std::string> ProjectCaption(const std::string& fileName)
{
    const std::string title(AppInfo.ProductTitle);
    if (fileName.empty())
        return title + " - Untitled";
    const std::string name = ExtractFileName(fileName);
    if (LowerAscii(name) == "default.ebp")
        return std::nullopt;
    return title + " - " + name;
}

ProjectSession::ProjectSession(ProjectFile& project, SessionPrompts& prompts) : project_(project), prompts_(prompts) {}

bool ProjectSession::HasChanged() const
{
    if (fileName_.empty())
        return !project_.Records.Source.SourceDir().empty();
    // Deleted or moved while open: nothing on disk holds this work any more.
    if (!FileExists(fileName_))
        return true;
    try {
        return ProjectFileBytes(project_.Collect()) != ReadFileBytes(fileName_);
    } catch (const IoError&) {
        // A file that is there but cannot be read back is no proof that the
        // work is saved.
        return true;
    }
}

bool ProjectSession::QuerySaveChanges()
{
    if (!HasChanged())
        return true;
    switch (prompts_.AskSaveChanges()) {
    case SessionPrompts::Answer::Cancel: return false;
    case SessionPrompts::Answer::No: return true;
    case SessionPrompts::Answer::Yes: break;
    }
    // Cancelling the file dialog after Yes stops the pending command: going
    // on would drop the work the user just asked to keep.
    return Save();
}

bool ProjectSession::New()
{
    if (!QuerySaveChanges())
        return false;
    project_.Reset();
    fileName_.clear();
    return true;
}

bool ProjectSession::Open()
{
    const std::string path = prompts_.AskOpenFileName();
    if (path.empty() || !QuerySaveChanges())
        return false;
    Load(path);
    return true;
}

void ProjectSession::Load(const std::string& path)
{
    WriteLog("load Project:" + path);
    // Open reads the file aside and takes it over only when whole, so a file
    // that fails leaves the project that was open as it was: its name (a
    // later Save writes where it always did, never over the file that
    // failed), its contents and its unsaved changes.
    project_.Open(path);
    // A book is no project file: saving asks for a name instead of writing
    // a project over the book.
    fileName_ = project_.FromBook ? std::string() : path;
    WriteLog(std::string("Show Toc :") + TrueFalse(project_.Records.Source.ShowToc()));
    WriteLog(std::string("Enable Toc :") + TrueFalse(project_.Records.Source.EnableToc()));
}

bool ProjectSession::Save()
{
    if (!fileName_.empty()) {
        SaveTo(fileName_);
        return true;
    }
    return SaveAs();
}

bool ProjectSession::SaveAs()
{
    const std::string path = prompts_.AskSaveFileName();
    if (path.empty())
        return false;
    SaveTo(path);
    return true;
}

std::optional<std::string> ProjectSession::Caption() const { return ProjectCaption(fileName_); }

void ProjectSession::SaveTo(const std::string& path)
{
    // A book is never written over with a project, whatever the name chosen.
    if (IsCompiledBook(path))
        throw Error("\"" + path + "\" is a compiled book; the project is not saved over it. Choose another name.");
    project_.Save(path);
    // Named only once written: a failed save leaves the name as it was.
    fileName_ = path;
}

} // namespace folivo
