/*
 * Refuses bad input before it reaches a project record or a compile. The path, icon and splash
 * checks raise an error whose message names the file, while FindCompileProblem returns its answer
 * as a value, so a caller can react to the kind of problem as well as show the text. The functions
 * share no state and may be called in any order.
 */
#include "book/ProjectChecks.h"

#include "book/JpegToBitmap.h"
#include "io/Error.h"
#include "io/Paths.h"
#include "io/Stream.h"

namespace folivo {

namespace {

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

} // namespace

// The limit is inclusive and counts bytes, not characters: 255 bytes pass, 256 do not.
bool IsStorablePath(std::string_view path) { return path.size() <= kMaxStoredPath; }

void CheckStorablePath(const std::string& path, std::string_view what)
{
    if (!IsStorablePath(path))
        throw Error(std::string(what) + " path is longer than 255 bytes and cannot be stored: " + Quoted(path));
}

void CheckIconFile(const std::string& path)
{
    // An icon directory starts with reserved 0, then type 1 (icon).
    const Bytes bytes = ReadFileBytes(path);
    // Six bytes are the fixed header of an icon directory; testing the size first keeps the
    // indexing below in range for an empty or very short file.
    if (bytes.size() < 6 || bytes[0] != 0 || bytes[1] != 0 || bytes[2] != 1 || bytes[3] != 0)
        throw FormatError("The icon file " + Quoted(path) + " is not an .ico file");
}

void CheckSplashFile(const std::string& path)
{
    // The extension is judged before the file is read, so a wrong one gives FormatError even when
    // the file does not exist. Lower-casing lets ".JPG" pass.
    const std::string ext = LowerAscii(ExtractFileExt(path));
    if (ext != ".jpg" && ext != ".jpeg" && ext != ".bmp")
        throw FormatError("The splash picture " + Quoted(path) + " must be a .jpg, .jpeg or .bmp file");
    const Bytes bytes = ReadFileBytes(path);
    if (ext == ".bmp") {
        if (bytes.size() < 2 || bytes[0] != 'B' || bytes[1] != 'M')
            throw FormatError("The splash picture " + Quoted(path) + " is not a BMP picture");
        return;
    }
    // The decoded bitmap is dropped; decoding serves as the test. The decoder's message is spliced
    // in after "is", so it has to read as the end of that sentence.
    try {
        JpegToBitmap(bytes);
    } catch (const FormatError& e) {
        throw FormatError("The splash picture " + Quoted(path) + " is " + e.what());
    }
}

std::optional<CompileCheck> FindCompileProblem(const CompileInputs& in)
{
    const std::string folder = in.Source.SourceDir();
    const std::string output = in.Source.OutputFile();
    // Order matters from here on, as the first problem found hides the later ones. An empty folder
    // name is told apart from a folder that is gone, because the two have different CompileProblem
    // values.
    if (folder.empty())
        return CompileCheck {CompileProblem::NoSourceFolder, "The project has no source folder"};
    if (!DirectoryExists(folder))
        return CompileCheck {CompileProblem::SourceFolderMissing,
                             "The source folder " + Quoted(folder) + " does not exist"};
    if (output.empty())
        return CompileCheck {CompileProblem::NoOutputFile, "The project names no book file to write"};
    if (!FileExists(in.StubPath))
        return CompileCheck {CompileProblem::StubMissing, "The reader program " + Quoted(in.StubPath) + " is missing"};
    // Both language cases share one CompileProblem value and differ only in their message.
    if (in.LanguagePath.empty())
        return CompileCheck {CompileProblem::LanguageMissing, "No current language file is chosen"};
    if (!FileExists(in.LanguagePath))
        return CompileCheck {CompileProblem::LanguageMissing,
                             "The language file " + Quoted(in.LanguagePath) + " is missing"};
    return std::nullopt;
}

} // namespace folivo
