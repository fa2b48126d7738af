#pragma once

#include "edit/SourceGlob.h"
#include "edit/SourceRefresh.h"
#include "project/ContentsPageToc.h"
#include "project/ProjectFile.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace folivo {

// What an edit did besides what was asked (a text cut, a number clamped),
// one sentence each, for the caller to show: nothing is changed in silence.
// Text is the English sentence (what folivo-cli prints). Key is the message
// it was filled from (%1 … for Args), for a window that says it in the
// author's language and falls back to Text where its language has no line.
struct EditWarning {
    explicit EditWarning(std::string key, std::vector<std::string> args = {});
    std::string Key;
    std::vector<std::string> Args;
    std::string Text;
};
using EditWarnings = std::vector<EditWarning>;

// The four numbers of the window's size and place.
enum class WindowNumber : uint8_t { Width, Height, Left, Top };
// The radio groups of the window's size and place; "Custom" stores neither flag.
enum class WindowSize : uint8_t { Default, FullScreen, Custom };
enum class WindowPosition : uint8_t { Default, ScreenCenter, Custom };
enum class AboutText : uint8_t { Author, HomePage, EMail, CopyRight };
enum class ViewerFunction : uint8_t { Print, Copy, ViewSource };

// The record fields that hold texts and paths take 255 bytes.
inline constexpr size_t kMaxShortText = 255;
// The window's numbers are kept within what the page offers.
inline constexpr int32_t kWindowNumberMax = 1024;

// The compression list as the source page offers it: its positions and the
// codes the project stores for them. A stored code the list does not offer
// shows as the first position.
std::span<const uint8_t> CompressionChoices();
int CompressionPosition(uint8_t code);

// Every change of a project value, for the desktop pages and the command line
// alike, so that both take the same values, refuse the same ones with the
// same words and cut, clamp and tick the same way. A refused value raises
// (Error, IoError or FormatError naming the file or field) and changes
// nothing; a value taken in another form answers a warning saying so.
class ProjectEdit {
public:
    explicit ProjectEdit(ProjectFile& project) : project_(project) {}

    // ---- Source files page

    // The folder a scan is to read: made absolute, with its trailing
    // separator. Raises when it does not fit its record field or is no
    // folder (moved, renamed, a stick no longer mounted).
    static std::string FolderToScan(const std::string& folder);
    // FolderToScan, then the scan; may run on any thread.
    static SourceScan ScanFolder(const std::string& folder, const std::string& bookText);
    // Takes a scan over as "Browse" does, then gives the project's file rules
    // to every file of it. A default book path that would not fit its field
    // is left empty, with a warning.
    EditWarnings AdoptScan(SourceScan&& scan);
    // Takes a fresh scan of the same folder over keeping the author's
    // choices (MergeRefresh): the ticks of the files that stay, the start
    // page while it is there, the book path and the contents. The new files
    // get the rules' verdict, else the defaults. Answers RefreshWarnings;
    // `report`, when given, receives the whole account.
    EditWarnings AdoptRefresh(SourceScan&& scan, RefreshReport* report = nullptr);
    // "Browse" and "Refresh" without a window: the scan and its adoption.
    // Refresh on a folder that is gone raises and leaves the tree, its ticks
    // and the contents as they were.
    EditWarnings ChooseFolder(const std::string& folder);
    // "Refresh, starting over": the folder scanned afresh as "Browse" does.
    EditWarnings Refresh();
    // "Refresh": ScanFolder and AdoptRefresh on the folder already set.
    EditWarnings RefreshKeepingChoices(RefreshReport* report = nullptr);
    // `files include|exclude|search|nosearch GLOB…`: each pattern kept as a
    // rule of the project (FileRule) and applied now to the files it
    // matches. A pattern that matches no file now is kept all the same, for
    // the files a refresh will find, with a warning saying so.
    EditWarnings AddFileRules(FileAction action, const std::vector<std::string>& patterns,
                              FileActionResult* result = nullptr);
    // Forgets every rule (the ticks they gave stay).
    void ClearFileRules();
    // A file below the folder ('/' or '\', any letter case) that the rules
    // let be the start page; raises otherwise.
    void SetStartPage(const std::string& bookPath);
    // The book a compile writes, stored absolute; an empty path clears it.
    void SetOutputFile(const std::string& path);
    // By code (0 none, 1 fastest, 2 default, 3 smallest); raises for others.
    void SetCompression(uint8_t code);
    // Unticking "Enable Table Of Content" unticks "Show TOC at Startup"; the
    // latter is offered only while the former is ticked.
    void SetEnableToc(bool on);
    EditWarnings SetShowToc(bool on);
    // A table made by Auto TOC (from any of its sources) taken over, with
    // "Enable Table Of Content" ticked: a table made on purpose is meant to
    // be shown. Answers a warning for each link target a contents page named
    // that the table left out.
    EditWarnings AdoptToc(ContentsPageResult&& made);

    // ---- Viewer style page

    EditWarnings SetTitle(std::string_view title);
    void SetTitleShown(bool on); // "Viewer Title" ticked
    // An .ico file as the compile will read it, or empty to clear the path.
    void SetIconFile(const std::string& path);
    void SetIconShown(bool on); // "Viewer Icon" ticked
    // A .jpg/.jpeg picture that decodes or a .bmp picture (by its bytes, not
    // only its name), or empty to clear the path.
    void SetSplashFile(const std::string& path);
    void SetSplashShown(bool on); // "Splash Screen" ticked
    void SetAllowNetwork(bool on);
    void ChooseWindowSize(WindowSize size);
    void ChooseWindowPosition(WindowPosition position);
    // Clamped to 0..kWindowNumberMax, with a warning when it was outside.
    EditWarnings SetWindowNumber(WindowNumber which, int64_t value);

    // ---- Viewer option and About pages

    void SetViewerFunction(ViewerFunction function, bool on);
    // Cut to 255 bytes between characters, with a warning.
    EditWarnings SetAboutText(AboutText which, std::string_view text);
    // "Other Information": line breaks stored as CR LF, cut to the record's
    // 5119 UTF-16 units (never inside a character or a line break), with a
    // warning.
    EditWarnings SetMisc(std::string_view text);
    // Days since 1899-12-30, local time.
    void SetBuildTime(double dateTime);
    // A fresh eBook ID; answers it.
    std::string NewBookId();
    // An ID as {xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx} (stored lower case).
    void SetBookId(std::string_view id);

    ProjectFile& Project() const { return project_; }

private:
    ProjectFile& project_;
};

// The About page's free text as the record keeps it (CR LF breaks, cut to
// the record's units) and as a text box shows it (LF breaks).
std::string MiscAsStored(std::string_view text);
std::string MiscAsLines(std::string_view stored);

// A path as the project stores it: absolute, normalised, without a trailing
// separator; refused when it does not fit (a cut path would name another
// place). `what` starts the message: "The book". Empty stays empty.
std::string StorablePath(const std::string& path, std::string_view what);

} // namespace folivo
