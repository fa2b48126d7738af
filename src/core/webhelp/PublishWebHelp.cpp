/*
 * Writes a complete web help folder: the book's files, the search index, the script and style, and
 * the frame page. The output folder is checked first, then everything is built in a temporary
 * folder beside it and moved into place at the end, so a stop or an error while building leaves an
 * existing folder as it was. Several threads copy the files and read their words and titles into
 * one result slot per file. Once they have joined, a single thread builds the index and the frame
 * page from those slots in the order of the files.
 */
#include "webhelp/PublishWebHelp.h"

#include "io/Error.h"
#include "io/PageCharset.h"
#include "io/PageSource.h"
#include "io/Paths.h"
#include "webhelp/FramePage.h"
#include "webhelp/HelpAssets.h"
#include "webhelp/HelpTexts.h"
#include "webhelp/SearchIndexWriter.h"
#include "webhelp/VisibleText.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace folivo::webhelp {

namespace {

bool IsHtmlName(std::string_view name)
{
    const std::string ext = LowerAscii(ExtractFileExt(name));
    return ext == ".htm" || ext == ".html" || ext == ".xhtml";
}

bool IsTextName(std::string_view name) { return LowerAscii(ExtractFileExt(name)) == ".txt"; }

// Reads in binary mode, so the copy written from these bytes is identical to the source. An empty
// file gives an empty string and no error.
std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw IoError("Cannot read \"" + path + "\"");
    in.seekg(0, std::ios::end);
    const auto size = in.tellg();
    in.seekg(0);
    std::string bytes(size < 0 ? 0 : size_t(size), '\0');
    if (!in.read(bytes.data(), std::streamsize(bytes.size())))
        throw IoError("Cannot read \"" + path + "\"");
    return bytes;
}

// Replaces a file of the same name. The folder must exist already.
void WriteWholeFile(const fs::path& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // Closed before the test because buffered bytes may reach the disk only now; a full disk would
    // otherwise go unnoticed. A failed open is caught by the same test, as the stream stays in its
    // failed state.
    out.close();
    if (!out)
        throw IoError("Cannot write \"" + path.string() + "\"");
}

struct FileResult {
    std::optional<PageWords> Words; // a page the search covers
    std::string Title; // an HTML page's title
    bool TooLarge = false;
};

// Copies every file into `folder` and reads the pages, on several threads.
// Answers false when the progress asked to stop.
bool CopyAndRead(const WebHelpInputs& in, const std::vector<bool>& indexed, const fs::path& folder,
                 const WebHelpOptions& options, std::vector<FileResult>& results)
{
    const size_t total = in.Files.size();
    // All slots exist before a thread starts and the vector is not resized afterwards. Each worker
    // writes only the slot of the index it drew, which is why the results need no lock.
    results.assign(total, {});
    std::atomic<size_t> next {0};
    std::atomic<size_t> done {0};
    std::atomic<bool> stop {false};
    std::mutex mutex;
    std::exception_ptr failure;
    bool stopped = false;
    // Run by every thread of the pool and by the caller. The shared counter hands out each index
    // once, and a set stop flag lets a worker finish its current file but take no other.
    auto work = [&] {
        for (size_t i = next++; i < total && !stop; i = next++) {
            try {
                const WebHelpFile& file = in.Files[i];
                const std::string bytes = ReadWholeFile(file.DiskPath);
                const fs::path target = folder / fs::path(file.Name);
                // Several workers may create the same folder at once; a folder that already exists
                // is not an error here.
                fs::create_directories(target.parent_path());
                WriteWholeFile(target, bytes);
                FileResult& result = results[i];
                const bool html = IsHtmlName(file.Name);
                // A page over the limit has been copied by now and is only left out of the search;
                // PublishWebHelp turns the flag into a note.
                if (indexed[i] && bytes.size() > kMaxIndexedPageBytes)
                    result.TooLarge = true;
                else if (indexed[i])
                    result.Words = ReadPageWords(bytes, html);
                // The title is copied, not moved, because Words is later moved into the index
                // while PageList and BookTitle still need the title. An HTML page outside the
                // search has its title read from its first 256 KB only, which spares parsing a
                // huge page whole.
                if (result.Words)
                    result.Title = result.Words->Title;
                else if (html)
                    result.Title =
                        ExtractVisibleText(PageTextAsUtf8(std::string_view(bytes).substr(0, 256 * 1024))).Title;
            } catch (...) {
                // The first failure is kept for the caller and later ones are dropped. An
                // exception must not leave the thread function, as that would end the program.
                std::lock_guard lock(mutex);
                if (!failure)
                    failure = std::current_exception();
                stop = true;
            }
            const size_t count = ++done;
            if (options.Progress) {
                // The lock makes the progress calls run one at a time, and once one has answered
                // false it is not called again.
                std::lock_guard lock(mutex);
                if (!stopped && !options.Progress(count, total)) {
                    stopped = true;
                    stop = true;
                }
            }
        }
    };
    // Zero threads means one per processor. hardware_concurrency may itself answer 0 when it does
    // not know, hence the lower bound of 1.
    unsigned threads = options.Threads ? options.Threads : std::max(1u, std::thread::hardware_concurrency());
    // No more threads than files: 8 threads for 3 files become 3, and for no files 1.
    threads = unsigned(std::min<size_t>(threads, std::max<size_t>(total, 1)));
    std::vector<std::thread> pool;
    // Counting starts at 1 because the calling thread does a share of the work itself.
    for (unsigned t = 1; t < threads; ++t)
        pool.emplace_back(work);
    work();
    for (std::thread& t : pool)
        t.join();
    // Rethrown only after every thread has joined, since the workers use this function's local
    // variables. A failure takes precedence over a stop asked for by the progress.
    if (failure)
        std::rethrow_exception(failure);
    return !stopped;
}

// The contents when the project has none: every page, in the tree's order.
std::vector<WebHelpTocEntry> PageList(const WebHelpInputs& in, const std::vector<FileResult>& results)
{
    std::vector<WebHelpTocEntry> list;
    // A page without a title is listed under its file name, so no entry is blank.
    for (size_t i = 0; i < in.Files.size(); ++i)
        if (IsHtmlName(in.Files[i].Name))
            list.push_back({results[i].Title.empty() ? in.Files[i].Name : results[i].Title, in.Files[i].Name, {}, {}});
    return list;
}

// Tries the project's title, then the start page's title, then the start page's file name, and
// last "eBook" when there is no start page.
std::string BookTitle(const WebHelpInputs& in, const std::vector<FileResult>& results)
{
    if (!in.Title.empty())
        return in.Title;
    for (size_t i = 0; i < in.Files.size(); ++i)
        if (in.Files[i].Name == in.StartPage) {
            if (!results[i].Title.empty())
                return results[i].Title;
            break;
        }
    const std::string name = ExtractFileName(in.StartPage);
    return name.empty() ? "eBook" : name;
}

// Throws when the output folder must not be used. It only looks and changes nothing, so it can run
// before the first write.
void CheckOutputFolder(const WebHelpInputs& in, const WebHelpOptions& options)
{
    const fs::path dir = fs::path(options.OutputDir);
    std::error_code error;
    const auto status = fs::status(dir, error);
    if (fs::exists(status) && !fs::is_directory(status))
        throw Error("\"" + options.OutputDir + "\" is a file, not a folder; nothing was written");
    if (!options.Force && FolderNeedsForce(options.OutputDir))
        throw Error("The folder \"" + options.OutputDir + "\" is not empty; nothing was written");
    // Replacing the folder would delete the book's own files.
    std::string prefix = options.OutputDir;
    // Brings the folder to exactly one separator at its end: "/home/out//" becomes "/home/out/".
    // Without that separator "/home/out" would also match "/home/output/a.html" and refuse a
    // folder that holds none of the files.
    while (prefix.size() > 1 && prefix.back() == kPathSeparator)
        prefix.pop_back();
    prefix += kPathSeparator;
    auto refuse = [&](const std::string& held) {
        throw Error("The folder \"" + options.OutputDir + "\" holds \"" + held +
                    "\"; choose another folder for the web help");
    };
    for (const WebHelpFile& file : in.Files)
        if (file.DiskPath.starts_with(prefix) || prefix == std::string(1, kPathSeparator))
            refuse(file.DiskPath);
    for (const std::string& kept : options.Keep)
        if (kept.starts_with(prefix))
            refuse(kept);
    // Compares the folders themselves and not their spelling, so a symbolic link to the home
    // folder is recognised too. The test for existence comes first because equivalent needs
    // existing paths; an unset or empty HOME skips the check.
    if (const char* home = std::getenv("HOME");
        home && *home && fs::exists(dir, error) && fs::equivalent(dir, fs::path(home), error))
        throw Error("\"" + options.OutputDir + "\" is the home folder; choose another folder for the web help");
}

// A new folder beside `dir`, for writing into before it takes dir's place.
fs::path TemporaryFolderBeside(const fs::path& dir)
{
    // A bare name such as "help" has no parent path, so the current folder stands in. Staying in
    // dir's own parent is what lets MoveIntoPlace use a plain rename.
    const fs::path parent = dir.parent_path().empty() ? fs::path(".") : dir.parent_path();
    fs::create_directories(parent);
    std::string pattern = (parent / ("." + dir.filename().string() + ".folivo-XXXXXX")).string();
    // mkdtemp replaces the X's inside the string, so from here on pattern holds the real folder
    // name.
    if (!mkdtemp(pattern.data()))
        throw IoError("Cannot create a folder beside \"" + dir.string() + "\"");
    // mkdtemp makes a private folder; the help is to be read as any folder is.
    const mode_t mask = umask(0);
    umask(mask);
    fs::permissions(pattern, fs::perms::all & ~fs::perms(mask));
    return fs::path(pattern);
}

// Puts the finished folder in the place of `dir` (an empty or replaced one).
void MoveIntoPlace(const fs::path& temporary, const fs::path& dir)
{
    std::error_code error;
    // Nothing to replace, so one rename finishes the job.
    if (!fs::exists(dir, error)) {
        fs::rename(temporary, dir);
        return;
    }
    const fs::path old = TemporaryFolderBeside(dir);
    // Only the unused name is wanted: the empty folder goes so that the old output can be renamed
    // to it.
    fs::remove(old);
    fs::rename(dir, old);
    // The old folder is moved aside, not deleted, so it can return if the new one cannot take its
    // place. The way back uses the error code form, which leaves the original exception as the one
    // the caller sees.
    try {
        fs::rename(temporary, dir);
    } catch (...) {
        fs::rename(old, dir, error);
        throw;
    }
    // The new help is in place by now, so failing to delete the old folder does not count as a
    // failure of the publishing.
    fs::remove_all(old, error);
}

} // namespace

// A missing folder and a path that is a file both answer false; CheckOutputFolder turns the file
// away by a test of its own.
bool FolderNeedsForce(const std::string& dir)
{
    std::error_code error;
    // A folder that cannot be listed is taken as full: nothing is replaced unasked.
    return fs::is_directory(dir, error) && !fs::is_empty(dir, error);
}

// Picks names for the frame page and the asset folder that clash with nothing in the book, first
// the page, then the folder. Names are compared in lower case, so "Index.HTML" also blocks
// "index.html", as the two would be one file on a disk that ignores case.
std::pair<std::string, std::string> HelpNames(const std::vector<WebHelpFile>& files)
{
    std::set<std::string> names;
    std::set<std::string> folders;
    for (const WebHelpFile& file : files) {
        const std::string name = LowerAscii(file.Name);
        names.insert(name);
        // Only the first folder of a name matters, because the frame page and the assets lie at
        // the top level: "img/icons/a.png" reserves just "img".
        const size_t slash = name.find('/');
        if (slash != std::string::npos)
            folders.insert(name.substr(0, slash));
    }
    std::string frame = "index.html";
    // A book with both index.html and help.html gets "help-2.html": the first round tries
    // "help.html", the second the numbered form. A folder of the same name blocks a candidate as a
    // file does.
    for (int n = 1; names.contains(frame) || folders.contains(frame); ++n)
        frame = n == 1 ? "help.html" : "help-" + std::to_string(n) + ".html";
    std::string assets = "_folivo";
    for (int n = 2; folders.contains(assets) || names.contains(assets); ++n)
        assets = "_folivo-" + std::to_string(n);
    return {frame, assets};
}

// Answers one flag per file, in the order of `files`. HTML pages ticked for the search are
// indexed, and text files only when they are not the source of such a page, so the same words are
// not found twice.
std::vector<bool> PagesToIndex(const std::vector<WebHelpFile>& files)
{
    std::vector<std::string> htmlStems;
    // An HTML page that is not searched adds no stem, so it does not keep a text file out of the
    // index.
    for (const WebHelpFile& file : files)
        if (file.Search && IsHtmlName(file.Name))
            htmlStems.push_back(PathStem(file.Name));
    std::sort(htmlStems.begin(), htmlStems.end());
    std::vector<bool> indexed(files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        const WebHelpFile& file = files[i];
        indexed[i] =
            file.Search && (IsHtmlName(file.Name) || (IsTextName(file.Name) && !IsSourceOfPage(file.Name, htmlStems)));
    }
    return indexed;
}

// Order matters throughout: check, name, copy and read, index, frame page, move. When the progress
// asks to stop, the outcome comes back with Stopped set and the output folder untouched; other
// failures are thrown after the temporary folder has been cleared away.
WebHelpOutcome PublishWebHelp(const WebHelpInputs& in, const WebHelpOptions& options)
{
    CheckOutputFolder(in, options);
    WebHelpOutcome outcome;
    outcome.Notes = in.Notes;
    std::tie(outcome.FramePage, outcome.AssetFolder) = HelpNames(in.Files);
    const std::vector<bool> indexed = PagesToIndex(in.Files);

    const fs::path dir = fs::path(options.OutputDir);
    // Created outside the try block, so the handlers below can rely on the folder's name being
    // known.
    const fs::path temporary = TemporaryFolderBeside(dir);
    try {
        std::vector<FileResult> results;
        if (!CopyAndRead(in, indexed, temporary, options, results)) {
            fs::remove_all(temporary);
            outcome.Stopped = true;
            return outcome;
        }
        SearchIndexWriter index;
        // Pages are added in file order after the threads have ended, so their numbers in the
        // index do not depend on which thread finished first.
        for (size_t i = 0; i < in.Files.size(); ++i) {
            if (results[i].TooLarge)
                outcome.Notes.push_back("\"" + in.Files[i].Name +
                                        "\" is larger than 32 MB; it is left out of the search");
            // The address is encoded the same way as the contents links, which lets the script
            // match a found page with its contents entry. The words are moved out to avoid a copy
            // and must not be used after this.
            if (results[i].Words)
                index.AddPage(PercentEncodePath(in.Files[i].Name), std::move(*results[i].Words));
        }
        const fs::path assets = temporary / outcome.AssetFolder;
        fs::create_directories(assets);
        // Kept in a variable because its size is reported in the outcome after the file is
        // written.
        const std::string script = index.Script();
        WriteWholeFile(assets / "search-index.js", script);
        WriteWholeFile(assets / "help.js", HelpScript());
        WriteWholeFile(assets / "help.css", HelpStyle());

        FramePageParts parts;
        parts.Title = BookTitle(in, results);
        // A book without a start page opens an empty frame.
        parts.StartHref = in.StartPage.empty() ? "about:blank" : PercentEncodePath(in.StartPage);
        parts.AssetFolder = outcome.AssetFolder;
        // The project's own contents win; a list of the HTML pages is made only when there are
        // none.
        parts.Contents = ContentsHtml(in.Toc.empty() ? PageList(in, results) : in.Toc);
        // Read before the About panel is built, since its labels are taken from these texts. An
        // unreadable language file throws here, while the output folder is still as it was.
        parts.Texts = LoadHelpTexts(options.LanguagePath);
        parts.About = AboutHtml(parts.Title, in.About, parts.Texts);
        WriteWholeFile(temporary / outcome.FramePage, FramePageHtml(parts));
        // Comes after the last write, so the output folder receives a finished help and not a
        // partial one.
        MoveIntoPlace(temporary, dir);

        outcome.Files = in.Files.size();
        outcome.Indexed = index.PageCount();
        outcome.Terms = index.TermCount();
        outcome.IndexBytes = script.size();
    } catch (const fs::filesystem_error& e) {
        std::error_code ignored;
        // Cleaning up reports through an error code, so a failure here cannot replace the error
        // being passed on.
        fs::remove_all(temporary, ignored);
        throw IoError(std::string("Cannot write the web help into \"") + options.OutputDir + "\": " + e.what());
    } catch (...) {
        std::error_code ignored;
        fs::remove_all(temporary, ignored);
        throw;
    }
    return outcome;
}

} // namespace folivo::webhelp
