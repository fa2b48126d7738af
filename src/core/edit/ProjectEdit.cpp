/*
 * Carries out the edits of a project's values: input is checked, cut or clamped by the helpers at
 * the top where it needs it, then written into the records, file tree, rules or contents of the
 * ProjectFile the class refers to. Checks made here stand ahead of the write, so a refusal raises
 * with the old value still in place, while a value kept in another form comes back as
 * EditWarnings. Folder work has two stages, a static scan that uses no project and an adoption
 * that changes it. No undo step is recorded here: where an EditHistory is in use, the caller wraps
 * the edit in Record.
 */
#include "edit/ProjectEdit.h"

#include "book/ProjectChecks.h"
#include "edit/ProjectFields.h"
#include "io/Error.h"
#include "io/Guid.h"
#include "io/Paths.h"
#include "io/Text.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace folivo {

namespace {

// The list's positions, first to last: Default(Recommended), None, Fastest, Smallest.
constexpr uint8_t kCompressionChoices[] = {2, 0, 1, 3};

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// The word that opens the clamp warning of SetWindowNumber; it becomes part of the warning's key,
// so each number has a message of its own.
const char* NumberName(WindowNumber which)
{
    switch (which) {
    case WindowNumber::Width: return "width";
    case WindowNumber::Height: return "height";
    case WindowNumber::Left: return "left";
    case WindowNumber::Top: return "top";
    }
    // Reached only with a value cast from outside the enum.
    return "";
}

// The field name FitShortText puts at the head of its warning when SetAboutText cuts a text.
const char* AboutTextName(AboutText which)
{
    switch (which) {
    case AboutText::Author: return "author";
    case AboutText::HomePage: return "homePage";
    case AboutText::EMail: return "email";
    case AboutText::CopyRight: return "copyright";
    }
    return "";
}

// The text as a 255-byte field keeps it: cut between characters.
std::string FitShortText(std::string_view text, std::string_view name, EditWarnings& warnings)
{
    // The cut can land below the limit: 128 two-byte characters are 256 bytes, and 255 would split
    // the last one, so 254 are kept and the warning reports 254.
    std::string kept = CutUtf8(text, kMaxShortText);
    if (kept.size() < text.size())
        warnings.emplace_back(std::string(name) + " was cut to %1 bytes (%2 at most)",
                              std::vector<std::string> {std::to_string(kept.size()), std::to_string(kMaxShortText)});
    return kept;
}

// Checks the form only: braces around 36 characters in groups of 8, 4, 4, 4 and 12. Hex digits of
// either case pass; SetBookId lowers them afterwards.
bool IsBookId(std::string_view id)
{
    // The length is tested first, so front, back and the fixed indexes below are never used on a
    // shorter text.
    if (id.size() != 38 || id.front() != '{' || id.back() != '}')
        return false;
    for (size_t i = 1; i < 37; ++i) {
        // Counted with the opening brace at 0: digits fill 1 to 8, so the first dash is at 9, and
        // groups of four put the others at 14, 19 and 24.
        const bool dash = i == 9 || i == 14 || i == 19 || i == 24;
        // The cast matters: a byte above 127 may be a negative char, which isxdigit must not be
        // given.
        if (dash ? id[i] != '-' : !std::isxdigit(uint8_t(id[i])))
            return false;
    }
    return true;
}

// "Other Information" with every line break as the CR LF the record keeps.
std::u16string MiscUnits(std::string_view text)
{
    std::u16string units;
    const std::u16string given = Utf8ToUtf16(text);
    // A guess at the room for added units, one for every 16; the string still grows when there are
    // more line breaks.
    units.reserve(given.size() + given.size() / 16);
    for (size_t i = 0; i < given.size(); ++i) {
        const char16_t c = given[i];
        if (c == u'\r' || c == u'\n') {
            units += u"\r\n";
            // A CR LF pair counts as one break, so its LF is skipped; otherwise "a\r\nb" would
            // gain an empty line. "a\n\rb" holds two breaks and becomes "a\r\n\r\nb".
            if (c == u'\r' && i + 1 < given.size() && given[i + 1] == u'\n')
                ++i;
        } else {
            units += c;
        }
    }
    return units;
}

// As much of it as the record holds: never cut inside a surrogate pair, nor
// between the two halves of a line break.
std::u16string MiscCut(std::u16string units)
{
    size_t keep = std::min(units.size(), AboutInfo::kMiscMaxText);
    // Only a text that is really cut needs the look at its end; this also keeps units[keep] within
    // range.
    if (keep < units.size()) {
        const char16_t last = units[keep - 1];
        // A high surrogate at the end has lost its partner, and a CR followed by LF would lose its
        // second half. Either way one unit less is kept, 5118 instead of 5119.
        if ((last >= 0xD800 && last <= 0xDBFF) || (last == u'\r' && units[keep] == u'\n'))
            --keep;
    }
    units.resize(keep);
    return units;
}

} // namespace

// Runs the same two steps as SetMisc without storing anything, so its answer can be compared with
// what the record would hold.
std::string MiscAsStored(std::string_view text) { return Utf16ToUtf8(MiscCut(MiscUnits(text))); }

// The span looks into a constant array that lives as long as the program, so callers may keep it.
std::span<const uint8_t> CompressionChoices() { return kCompressionChoices; }

// The reverse of indexing CompressionChoices: code 2 gives 0, code 0 gives 1, code 1 gives 2 and
// code 3 gives 3. An unknown code such as 7 also gives 0, whereas SetCompression raises for it.
int CompressionPosition(uint8_t code)
{
    const auto* found = std::find(std::begin(kCompressionChoices), std::end(kCompressionChoices), code);
    return found == std::end(kCompressionChoices) ? 0 : int(found - std::begin(kCompressionChoices));
}

std::string StorablePath(const std::string& path, std::string_view what)
{
    if (path.empty())
        return path;
    // A relative path is taken from the current directory. The normalising works on the text alone
    // and does not follow links: "/home/a/../b/" becomes "/home/b/", and the loop below then drops
    // the last slash.
    std::string absolute = std::filesystem::absolute(path).lexically_normal().string();
    // The size test keeps the root "/" from becoming an empty path, which would mean that none is
    // set.
    while (absolute.size() > 1 && absolute.back() == '/')
        absolute.pop_back();
    CheckStorablePath(absolute, what);
    return absolute;
}

// Replaces whole CR LF pairs only; a CR or LF standing alone stays as it is. MiscAsStored turns
// the answer back into the stored form.
std::string MiscAsLines(std::string_view stored) { return ReplaceAll(stored, "\r\n", "\n"); }

std::string ProjectEdit::FolderToScan(const std::string& folder)
{
    // Also what a refresh meets while the project has no folder yet, since both refreshes pass the
    // stored folder through here.
    if (folder.empty())
        throw Error("No source folder is chosen");
    const std::string path = AddSlashIfDir(std::filesystem::absolute(folder).lexically_normal().string());
    // Stored with its separator, so that is what has to fit.
    CheckStorablePath(path, "The source folder");
    // A page or a project named in place of its folder is told as such,
    // not as a folder that has gone missing.
    if (FileExists(path))
        throw IoError("The source folder " + Quoted(path) + " is a file, not a folder; nothing was changed");
    if (!DirectoryExists(path))
        throw IoError("The source folder " + Quoted(path) +
                      " does not exist (moved, renamed, or on a drive that is not mounted); nothing was changed");
    return path;
}

// Text is filled from the members, as the parameters have been moved from by then. This relies on
// Key and Args being declared before Text, because members are initialised in the order of their
// declaration.
EditWarning::EditWarning(std::string key, std::vector<std::string> args)
    : Key(std::move(key)), Args(std::move(args)), Text(FillMessage(Key, Args))
{
}

// Takes the book text as an argument instead of reading a project, which is what keeps it
// independent of the thread that owns one.
SourceScan ProjectEdit::ScanFolder(const std::string& folder, const std::string& bookText)
{
    return ProjectFile::Scan(FolderToScan(folder), bookText);
}

EditWarnings ProjectEdit::AdoptScan(SourceScan&& scan)
{
    EditWarnings warnings;
    if (!IsStorablePath(scan.OutputFile)) {
        warnings.emplace_back(
            "The default book path %1 is longer than 255 bytes and cannot be stored; choose the book file",
            std::vector<std::string> {Quoted(scan.OutputFile)});
        // Cleared rather than cut, since a shortened path would name another file. The warning
        // above has to be made first, as it quotes the path.
        scan.OutputFile.clear();
    }
    std::vector<TreeNode*> files;
    // Starts at 1, so the node at position 0 is not handed to the rules.
    for (size_t i = 1; i < scan.Files.Nodes().Count(); ++i)
        files.push_back(scan.Files.Nodes().NodeAt(i));
    // The rules work on the scan's own tree before it is moved into the project, so the tree is
    // adopted with its final ticks. The loop keeps the whole temporary result alive, which lets
    // the texts be moved out of it.
    for (std::string& refused : ApplyFileRules(scan.Files, scan.Folder, project_.Rules, files).Refused)
        warnings.emplace_back(std::move(refused));
    project_.AdoptScan(std::move(scan));
    return warnings;
}

EditWarnings ProjectEdit::AdoptRefresh(SourceScan&& scan, RefreshReport* report)
{
    // A copy, not a reference, as the source record is open to change by the adoption below.
    const std::string folder = project_.Records.Source.SourceDir();
    // Guards against a scan finished after the project moved to another folder; merging it would
    // match the ticks against the wrong files. The comparison is exact, so the scan's folder must
    // be spelled as the record has it.
    if (scan.Folder != folder)
        throw Error("The scan of " + Quoted(scan.Folder) + " is not of the project's folder " + Quoted(folder));
    // Has to run before the adoption, while project_.Files still holds the old tree with the
    // author's choices.
    RefreshReport made = MergeRefresh(scan.Files, project_.Files, folder, project_.Rules, project_.Toc);
    // The book stays where the author put it.
    scan.OutputFile = project_.Records.Source.OutputFile();
    project_.AdoptScan(std::move(scan));
    EditWarnings warnings;
    // The sentences are drawn from the report before it is moved to the caller.
    for (std::string& said : RefreshWarnings(made))
        warnings.emplace_back(std::move(said));
    if (report)
        *report = std::move(made);
    return warnings;
}

EditWarnings ProjectEdit::RefreshKeepingChoices(RefreshReport* report)
{
    // The scan is complete before the adoption begins, so a folder that is gone raises with the
    // project untouched.
    return AdoptRefresh(ScanFolder(project_.Records.Source.SourceDir(), project_.BookText()), report);
}

// Works in two passes: the loop checks all patterns and gathers their files, then the action and
// the rules are applied. A bad third pattern therefore raises before the first two have changed
// anything.
EditWarnings ProjectEdit::AddFileRules(FileAction action, const std::vector<std::string>& patterns,
                                       FileActionResult* result)
{
    const std::string folder = project_.Records.Source.SourceDir();
    EditWarnings warnings;
    std::vector<FileRule> rules;
    std::vector<TreeNode*> nodes;
    for (const std::string& pattern : patterns) {
        FileRule rule {action, pattern};
        FileRule parsed;
        // The rule must read back as itself from the project file and the JSON form.
        if (!ParseFileRule(std::string(FileActionName(action)) + " " + pattern, parsed) || !(parsed == rule))
            throw FieldError(Quoted(pattern) + " cannot be kept as a rule: a pattern may not be empty, start or "
                                               "end with a blank or hold a line break");
        const std::vector<TreeNode*> found = MatchSourceFiles(project_.Files, folder, pattern);
        if (found.empty())
            warnings.emplace_back("%1 matches no file now; the rule is kept for the files a refresh finds",
                                  std::vector<std::string> {Quoted(pattern)});
        // Patterns may overlap: with "*.html" and "index.*" the file index.html can be found
        // twice, yet it is listed, acted on and reported once.
        for (TreeNode* node : found)
            if (std::find(nodes.begin(), nodes.end(), node) == nodes.end())
                nodes.push_back(node);
        rules.push_back(std::move(rule));
    }
    // One call for the files of all patterns gives one result, whose refusals become the warnings
    // below.
    FileActionResult applied = ApplyFileActionOn(project_.Files, folder, action, nodes);
    for (FileRule& rule : rules)
        AddFileRule(project_.Rules, std::move(rule));
    for (std::string& refused : applied.Refused)
        warnings.emplace_back(std::move(refused));
    if (result)
        *result = std::move(applied);
    return warnings;
}

void ProjectEdit::ClearFileRules() { project_.Rules.clear(); }

EditWarnings ProjectEdit::ChooseFolder(const std::string& folder)
{
    return AdoptScan(ScanFolder(folder, project_.BookText()));
}

EditWarnings ProjectEdit::Refresh() { return ChooseFolder(project_.Records.Source.SourceDir()); }

void ProjectEdit::SetStartPage(const std::string& bookPath)
{
    if (!project_.Files.ChooseStartPage(bookPath, project_.Records.Source.SourceDir()))
        throw Error(Quoted(bookPath) + " is not an included file of the book, so it cannot be its start page");
}

void ProjectEdit::SetOutputFile(const std::string& path)
{
    project_.Records.Source.SetOutputFile(StorablePath(path, "The book"));
}

void ProjectEdit::SetCompression(uint8_t code)
{
    // Refuses instead of falling back to the default, so a mistyped code is not stored as a level
    // nobody asked for.
    if (std::find(std::begin(kCompressionChoices), std::end(kCompressionChoices), code) ==
        std::end(kCompressionChoices))
        throw Error("There is no compression level " + std::to_string(code));
    project_.Records.Source.SetCompressLevel(code);
}

void ProjectEdit::SetEnableToc(bool on)
{
    SourceInfo& source = project_.Records.Source;
    // Ticking leaves "Show TOC" as it was; only unticking touches both. Together with SetShowToc
    // this keeps the rule that showToc is never turned on here while enableToc is off.
    source.SetEnableToc(on);
    if (!on)
        source.SetShowToc(false);
}

EditWarnings ProjectEdit::AdoptToc(ContentsPageResult&& made)
{
    // Ticked first: the observers the adoption tells see both at once.
    project_.Records.Source.SetEnableToc(true);
    project_.AdoptToc(std::move(made.Toc));
    // The first ten targets left out, then how many more.
    constexpr size_t kShown = 10;
    EditWarnings warnings;
    // With 13 targets skipped, ten are named and the last warning says 3 more, so the list never
    // exceeds eleven entries.
    for (size_t i = 0; i < made.Skipped.size() && i < kShown; ++i) {
        const SkippedLink& link = made.Skipped[i];
        // One link and several links are separate keys, so that a translation can word each of
        // them properly.
        if (link.Links == 1)
            warnings.emplace_back("skipped \"%1\" is not a file of the book (1 link)", std::vector {link.Target});
        else
            warnings.emplace_back("skipped \"%1\" is not a file of the book (%2 links)",
                                  std::vector {link.Target, std::to_string(link.Links)});
    }
    if (made.Skipped.size() > kShown)
        warnings.emplace_back("%1 more link targets skipped",
                              std::vector {std::to_string(made.Skipped.size() - kShown)});
    return warnings;
}

EditWarnings ProjectEdit::SetShowToc(bool on)
{
    SourceInfo& source = project_.Records.Source;
    // Only turning it on depends on enableToc; turning it off is taken in any state.
    if (on && !source.EnableToc())
        return {EditWarning("showToc stays false while enableToc is false")};
    source.SetShowToc(on);
    return {};
}

EditWarnings ProjectEdit::SetTitle(std::string_view title)
{
    EditWarnings warnings;
    project_.Records.Viewer.SetTitle(FitShortText(title, "title", warnings));
    return warnings;
}

// The record holds the opposite flag, "use the default", hence the negation; the icon, splash and
// network switches below are turned round the same way.
void ProjectEdit::SetTitleShown(bool on) { project_.Records.Viewer.SetDefaultTitle(!on); }

void ProjectEdit::SetIconFile(const std::string& path)
{
    const std::string stored = StorablePath(path, "The icon");
    // Empty clears the path and has no file to check. Otherwise the check precedes the store, so
    // an icon that raises leaves the former path in the record.
    if (!stored.empty())
        CheckIconFile(stored);
    project_.Records.Viewer.SetIconFile(stored);
}

void ProjectEdit::SetIconShown(bool on) { project_.Records.Viewer.SetDefaultIcon(!on); }

void ProjectEdit::SetSplashFile(const std::string& path)
{
    const std::string stored = StorablePath(path, "The splash picture");
    if (!stored.empty())
        CheckSplashFile(stored);
    project_.Records.Viewer.SetSplashFile(stored);
}

void ProjectEdit::SetSplashShown(bool on) { project_.Records.Viewer.SetNoSplash(!on); }

void ProjectEdit::SetAllowNetwork(bool on) { project_.Records.Viewer.SetNoNetwork(!on); }

// Both flags are written on each call, so choosing one size takes back the other and at most one
// is set. ChooseWindowPosition does the same for its pair.
void ProjectEdit::ChooseWindowSize(WindowSize size)
{
    ViewerOption& viewer = project_.Records.Viewer;
    viewer.SetDefaultSize(size == WindowSize::Default);
    viewer.SetFullScreen(size == WindowSize::FullScreen);
}

void ProjectEdit::ChooseWindowPosition(WindowPosition position)
{
    ViewerOption& viewer = project_.Records.Viewer;
    viewer.SetDefaultPos(position == WindowPosition::Default);
    viewer.SetScreenCenter(position == WindowPosition::ScreenCenter);
}

EditWarnings ProjectEdit::SetWindowNumber(WindowNumber which, int64_t value)
{
    EditWarnings warnings;
    // Clamped in 64 bits before narrowing: 5000000000 becomes 1024 and -5 becomes 0, where
    // narrowing first could wrap to a number that looks valid.
    const auto kept = int32_t(std::clamp<int64_t>(value, 0, kWindowNumberMax));
    if (kept != value)
        warnings.emplace_back(
            std::string(NumberName(which)) + " %1 was clamped to %2 (0 to %3)",
            std::vector<std::string> {std::to_string(value), std::to_string(kept), std::to_string(kWindowNumberMax)});
    ViewerOption& viewer = project_.Records.Viewer;
    switch (which) {
    case WindowNumber::Width: viewer.SetWidth(kept); break;
    case WindowNumber::Height: viewer.SetHeight(kept); break;
    case WindowNumber::Left: viewer.SetLeft(kept); break;
    case WindowNumber::Top: viewer.SetTop(kept); break;
    }
    return warnings;
}

void ProjectEdit::SetViewerFunction(ViewerFunction function, bool on)
{
    MenuOption& menu = project_.Records.Menu;
    switch (function) {
    case ViewerFunction::Print: menu.SetAllowPrint(on); break;
    case ViewerFunction::Copy: menu.SetAllowCopy(on); break;
    case ViewerFunction::ViewSource: menu.SetAllowViewSource(on); break;
    }
}

EditWarnings ProjectEdit::SetAboutText(AboutText which, std::string_view text)
{
    EditWarnings warnings;
    // The kept text is stored even when it was cut; the warning is the only sign of the loss.
    const std::string kept = FitShortText(text, AboutTextName(which), warnings);
    AboutInfo& about = project_.Records.About;
    switch (which) {
    case AboutText::Author: about.SetAuthor(kept); break;
    case AboutText::HomePage: about.SetHomePage(kept); break;
    case AboutText::EMail: about.SetEMail(kept); break;
    case AboutText::CopyRight: about.SetCopyRight(kept); break;
    }
    return warnings;
}

EditWarnings ProjectEdit::SetMisc(std::string_view text)
{
    const std::u16string all = MiscUnits(text);
    const std::u16string kept = MiscCut(all);
    project_.Records.About.SetMisc(Utf16ToUtf8(kept));
    // Both lengths are taken after the line breaks were widened, so breaks count double: 5000
    // units with 200 LF breaks among them become 5200 and are cut.
    if (kept.size() < all.size())
        return {EditWarning("misc was cut to %1 UTF-16 units (%2 at most)",
                            {std::to_string(kept.size()), std::to_string(AboutInfo::kMiscMaxText)})};
    return {};
}

void ProjectEdit::SetBuildTime(double dateTime) { project_.Records.About.SetBuildTime(dateTime); }

// Replaces the ID the record held; the answer is the very text stored, so a caller can show it
// without reading the record.
std::string ProjectEdit::NewBookId()
{
    std::string id = NewGuidString();
    project_.Records.About.SetBookId(id);
    return id;
}

void ProjectEdit::SetBookId(std::string_view id)
{
    if (!IsBookId(id))
        throw Error("An eBook ID is written {xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}, not " + Quoted(id));
    // Lowered so that one ID typed in two letter cases is stored as the same text.
    project_.Records.About.SetBookId(LowerAscii(id));
}

} // namespace folivo
