#include "book/CompileProject.h"

#include "book/IconChange.h"
#include "book/JpegToBitmap.h"
#include "container/ResFileAccess.h"
#include "io/AtomicFile.h"
#include "io/Error.h"
#include "io/Paths.h"
#include "io/WriteLog.h"
#include "project/AppInfo.h"
#include "project/BookFile.h"
#include "project/BookPaths.h"

#include <exception>
#include <sys/stat.h>

namespace folivo {

namespace {

// Leaves the pipeline at a stage boundary without writing anything.
struct StopRequested {};

void Stage(const ProgressFn& progress, std::string_view text, int step)
{
    if (!progress(text, step))
        throw StopRequested {};
}

// The last lines of a run are written even when the log itself has failed
// (that failure is what is being reported).
void LogQuietly(std::string_view text)
{
    try {
        WriteLog(text);
    } catch (const std::exception&) {
    }
}

void AppendSplash(TResFileAccess& access, const CompileInputs& in)
{
    const ViewerOption& viewer = in.Viewer;
    const std::string path = viewer.SplashFile();
    const std::string ext = LowerAscii(ExtractFileExt(path));
    WriteLog("Compile :FlashImage load begin");
    if (viewer.NoSplash() || path.empty())
        return;
    WriteLog("Compile :FlashImage " + path);
    Bytes picture = ReadFileBytes(path);
    WriteLog("Compile :FlashImage size" + std::to_string(picture.size()));
    if (ext == ".jpg" || ext == ".jpeg") {
        try {
            picture = JpegToBitmap(picture);
        } catch (const FormatError& e) {
            throw FormatError("The splash picture \"" + path + "\" is " + e.what());
        }
    }
    access.AddEntry(ByteView(EncodeEntry(picture, in.Source.CompressLevel(), in.ContentKey)), entry::Splash);
}

void AppendLanguage(TResFileAccess& access, const CompileInputs& in)
{
    WriteLog("Compile :Language load begin");
    WriteLog("Compile :Language file " + in.LanguagePath);
    if (in.LanguagePath.empty())
        throw IoError("Cannot read the language file: no current language is chosen");
    const Bytes language = ReadFileBytes(in.LanguagePath);
    WriteLog("Compile :Language file " + std::to_string(language.size()));
    access.AddEntry(ByteView(language), entry::Language);
}

bool SameFile(const std::string& a, const std::string& b)
{
    struct stat sa {
    }, sb {};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// The files that go into the book, every one checked before anything is
// built: a file that is missing or cannot be read fails the compile by name
// (the start page above all), and a compiled book is left out with a note,
// the book file itself by its identity on disk (a link to the folder, or
// the folder named another way, still names the same file).
std::vector<std::string> BookFiles(const CompileInputs& in, std::vector<std::string>& notes)
{
    const std::string& folder = in.Source.SourceDir();
    const std::string startPage = in.Source.StartPage();
    std::vector<std::string> files;
    files.reserve(in.IncludeList.size());
    for (const std::string& path : in.IncludeList) {
        if (const std::string problem = SourceFileProblem(path); !problem.empty()) {
            const bool isStart = !startPage.empty() && RelativeBookPath(path, folder) == LowerAscii(startPage);
            throw IoError(std::string(isStart ? "The start page \"" : "The included file \"") + path + "\" " + problem +
                          "; nothing was built");
        }
        if (SameFile(path, in.Source.OutputFile())) {
            WriteLog("Compile :Leave out the book file " + path);
            notes.push_back("The book file \"" + path + "\" itself is left out of the book");
            continue;
        }
        if (IsCompiledBook(path)) {
            WriteLog("Compile :Leave out the compiled book " + path);
            notes.push_back("The file \"" + path + "\" is a compiled book; it is left out of the book");
            continue;
        }
        files.push_back(path);
    }
    const auto collisions = FindBookPathCollisions(files, folder);
    if (!collisions.empty()) {
        const BookPathCollision& c = collisions.front();
        throw Error("The files \"" + c.First + "\" and \"" + c.Second + "\" would both be stored as \"" + c.BookPath +
                    "\" in the book; rename one of them");
    }
    return files;
}

void Run(const CompileInputs& in, const ProgressFn& report, std::vector<std::string>& notes)
{
    const ProgressFn progress = report ? report : ProgressFn([](std::string_view, int) { return true; });
    WriteLog("Compile Begin");
    Stage(progress, "Compile Begin", 10);
    // Missing files are skipped one by one; a missing folder would give a
    // book without any of them, which is a failure, not a book.
    if (!DirectoryExists(in.Source.SourceDir()))
        throw IoError("The source folder \"" + in.Source.SourceDir() + "\" does not exist");
    const std::vector<std::string> files = BookFiles(in, notes);

    Bytes stub = ReadFileBytes(in.StubPath);
    WriteLog("Compile :Load Dll");
    if (!in.Viewer.DefaultIcon() && !in.Viewer.IconFile().empty())
        if (auto warning = TIconChange::ReplaceBookIcon(stub, in.Viewer.IconFile()))
            notes.push_back(*warning); // the book still builds, with the reader's own icon

    // The book grows in a temporary file beside the output instead of in
    // memory; it replaces the output only once everything is written.
    AtomicFile output(in.Source.OutputFile());
    output.SetExecutable(true);
    Stream& image = output.Stream();
    image.Write(stub);
    stub = Bytes();

    image.SeekToEnd();
    // The project as the book carries it: its paths relative to the
    // project file, so that the same project gives the same book wherever
    // it was checked out.
    WriteProjectData(image, RecordsForBook(in.Project, in.Source.OutputFile(), in.ProjectPath));
    WriteLog("Compile :Save complete");
    Stage(progress, " Save complete", 10);

    TMakeBook maker;
    WriteLog("Compile :Make Obj complete");
    maker.Level = in.Source.CompressLevel();
    maker.ContentKey = in.ContentKey;
    maker.Threads = in.Threads;
    const auto filesWritten = [&] {
        WriteLog("Compile :Write File complete");
        Stage(progress, "Write File complete", 10);
    };
    // The last two entries go in under the files' own index write: an index
    // written in between would be cut off again unread.
    maker.AfterFiles = [&](TResFileAccess& access) {
        filesWritten();
        AppendSplash(access, in);
        AppendLanguage(access, in);
    };
    if (!maker.WriteFiles(image, in.Source.SourceDir(), files, in.SearchList, progress)) {
        filesWritten();
        throw StopRequested {}; // the image ends without an index; it cannot be finished
    }

    WriteLog("Compile : AsyDone flush index");
    Stage(progress, "Finished", 10);
    output.Commit();
    WriteLog("Compile : Saved");
}

} // namespace

CompileInputs GatherCompileInputs(ProjectRecords project, SourceTree& files)
{
    const std::string folder = project.Source.SourceDir();
    if (project.Source.StartPage().empty()) {
        files.EnsureStartPage();
        project.Source.SetStartPage(files.GetStartPage(folder));
    }
    project.SourceTree = files.Serialize();

    CompileInputs in;
    in.Source = project.Source;
    in.Viewer = project.Viewer;
    in.IncludeList = files.GetIncludeList();
    in.SearchList = files.GetSearchList();
    in.Project = std::move(project);
    in.StubPath = ProgramDir() + "interface.dll";
    return in;
}

CompileOutcome CompileProject(const CompileInputs& inputs, const ProgressFn& progress)
{
    CompileOutcome outcome;
    if (inputs.Source.SourceDir().empty()) {
        outcome.Result = CompileResult::NoSourceFolder;
    } else {
        try {
            Run(inputs, progress, outcome.Notes);
        } catch (const StopRequested&) {
            outcome.Result = CompileResult::Stopped;
        } catch (const std::exception& e) {
            LogQuietly("Save Error");
            outcome.Result = CompileResult::Failed;
            outcome.Message = e.what();
        }
    }
    LogQuietly("Compile : Cleaned");
    return outcome;
}

} // namespace folivo
