/*
 * Reads and writes a project's settings as text, driven by one table that gives each setting its
 * group, name and kind. KEY=VALUE text is resolved to a pointer into that table. Setting then
 * walks the table rather than the caller's list, parses each value by its kind and passes it to
 * the matching ProjectEdit call, gathering the warnings those calls return. One flag is held back
 * until all others are applied, so a setter needs its closing call after the last value. Reading
 * takes the collected records and picks the value by field name.
 */
#include "edit/ProjectFields.h"

#include "edit/ProjectEdit.h"
#include "io/Guid.h"
#include "io/Paths.h"
#include "io/Suggest.h"
#include "io/Text.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <set>

namespace folivo {

namespace {

constexpr ProjectField kFields[] = {
    {"source", "folder", FieldKind::Folder, "folder of the book's files (rescanned, as Browse does)"},
    {"source", "startPage", FieldKind::StartPage, "the page the book opens with, below the folder"},
    {"source", "output", FieldKind::Path, "the book file a build writes"},
    {"source", "compression", FieldKind::Compression, "none, fastest, default or smallest"},
    {"source", "enableToc", FieldKind::Flag, "\"Enable Table Of Content\""},
    {"source", "showToc", FieldKind::Flag, "\"Show TOC at Startup\" (kept only with enableToc)"},
    {"viewer", "title", FieldKind::Text, "window title (ticks \"Viewer Title\")"},
    {"viewer", "icon", FieldKind::Path, "icon of the book program, .ico (ticks \"Viewer Icon\")"},
    {"viewer", "splash", FieldKind::Path, "splash picture, .jpg, .jpeg or .bmp (ticks \"Splash Screen\")"},
    {"viewer", "defaultTitle", FieldKind::Flag, "\"Viewer Title\" unticked"},
    {"viewer", "defaultIcon", FieldKind::Flag, "\"Viewer Icon\" unticked"},
    {"viewer", "noSplash", FieldKind::Flag, "\"Splash Screen\" unticked"},
    {"viewer", "defaultSize", FieldKind::Flag, "window size \"Default\""},
    {"viewer", "fullScreen", FieldKind::Flag, "window size \"Full Screen\""},
    {"viewer", "defaultPos", FieldKind::Flag, "window position \"Default\""},
    {"viewer", "screenCenter", FieldKind::Flag, "window position \"Screen Center\""},
    {"viewer", "width", FieldKind::Number, "window width, 0 to 1024"},
    {"viewer", "height", FieldKind::Number, "window height, 0 to 1024"},
    {"viewer", "left", FieldKind::Number, "window X, 0 to 1024"},
    {"viewer", "top", FieldKind::Number, "window Y, 0 to 1024"},
    {"viewer", "allowNetwork", FieldKind::Flag, "\"Allow Remote Content\": pages may load from the internet"},
    {"menu", "allowPrint", FieldKind::Flag, "\"Enable Print\""},
    {"menu", "allowCopy", FieldKind::Flag, "\"Enable Copy\""},
    {"menu", "allowViewSource", FieldKind::Flag, "\"Enable View Source\""},
    {"about", "author", FieldKind::Text, "\"Author\""},
    {"about", "homePage", FieldKind::Text, "\"Website\""},
    {"about", "email", FieldKind::Text, "\"eMail\""},
    {"about", "copyright", FieldKind::Text, "\"Copyright\""},
    {"about", "buildTime", FieldKind::DateTime, "\"Build Time\": YYYY-MM-DDTHH:MM:SS, a date, or now"},
    {"about", "bookId", FieldKind::BookId, "\"eBook ID\": new, or an ID as {xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}"},
    {"about", "misc", FieldKind::LongText, "\"Other Information\""},
};

std::string Key(const ProjectField& f) { return std::string(f.Name); }

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// The whole text must be a decimal integer. Range is not checked here: SetWindowNumber receives
// the number as typed and its warnings are passed on.
int64_t ParseNumber(const ProjectField& f, std::string_view value)
{
    int64_t n = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    // from_chars stops at the first character it cannot use, so "12px" ends at the 'p' and is
    // refused. It takes no plus sign or leading space either, so "+5" and " 5" fail the same way.
    if (value.empty() || end != value.data() + value.size())
        throw FieldError(Key(f) + " takes a whole number, not " + Quoted(value));
    // On overflow from_chars still moves past all the digits but leaves n untouched, so the sign
    // picks the limit: "99999999999999999999" gives INT64_MAX rather than the 0 still held in n.
    if (ec == std::errc::result_out_of_range) // clamped like any other number past the range
        return value.front() == '-' ? INT64_MIN : INT64_MAX;
    if (ec != std::errc())
        throw FieldError(Key(f) + " takes a whole number, not " + Quoted(value));
    return n;
}

// Tries the full form first, then a date alone, and reads both as local time. Each scan must use
// up the entire text.
double ParseDateTime(const ProjectField& f, std::string_view value)
{
    if (value == "now")
        return DateTimeNow();
    std::tm t {};
    int consumed = 0;
    const std::string text(value);
    // %n stores how many characters were read, and comparing that with the length refuses trailing
    // text. "2024-05-01T10:00:00Z" fills all six numbers but stops at 19 of 20 characters; the
    // date form then stops at 10, so the value is refused.
    const bool full = std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &t.tm_year, &t.tm_mon, &t.tm_mday,
                                  &t.tm_hour, &t.tm_min, &t.tm_sec, &consumed) == 6 &&
                      size_t(consumed) == text.size();
    if (!full) {
        // Clears what the failed scan left behind, so that a date alone means 00:00:00 on that
        // day.
        t = {};
        consumed = 0;
        if (std::sscanf(text.c_str(), "%4d-%2d-%2d%n", &t.tm_year, &t.tm_mon, &t.tm_mday, &consumed) != 3 ||
            size_t(consumed) != text.size())
            throw FieldError(Key(f) + " takes a local time as YYYY-MM-DDTHH:MM:SS, a date or now, not " +
                             Quoted(value));
    }
    // mktime rewrites t in place, so the values as typed are kept for the comparison below.
    const std::tm given = t;
    // std::tm counts years from 1900 and months from 0: 2024-05 becomes 124 and 4.
    t.tm_year -= 1900;
    t.tm_mon -= 1;
    // A negative value lets the C library work out whether daylight saving time applies on that
    // date.
    t.tm_isdst = -1;
    // Only the date is compared afterwards. The time is checked by range instead, since mktime
    // would carry 10:75 into 11:15 of the same day without the date showing it, and it may itself
    // move a valid time that falls into a daylight saving gap.
    const std::time_t seconds = std::mktime(&t);
    // mktime moves an impossible date (February 30) to another; refuse it.
    if (t.tm_year + 1900 != given.tm_year || t.tm_mon + 1 != given.tm_mon || t.tm_mday != given.tm_mday ||
        given.tm_hour > 23 || given.tm_min > 59 || given.tm_sec > 59)
        throw FieldError(Key(f) + " is not a valid date and time: " + Quoted(value));
    return ToDateTime(seconds);
}

// Each field through the same edit the pages make.
class FieldSetter {
public:
    FieldSetter(ProjectFile& project, const std::vector<FieldAssignment>& given) : edit_(project), given_(given) {}

    // Looks at the whole call, not just at what has been applied so far, so a flag that comes
    // later in the table is already known when its file or title is set.
    bool Given(std::string_view name) const
    {
        return std::any_of(given_.begin(), given_.end(), [&](const auto& a) { return a.Field->Name == name; });
    }

    // Applies one value at once. A value that cannot be parsed raises FieldError here, with the
    // fields before it already changed.
    void Apply(const ProjectField& f, const std::string& v)
    {
        const std::string_view n = f.Name;
        switch (f.Kind) {
        case FieldKind::Folder: Take(edit_.ChooseFolder(v)); return;
        case FieldKind::StartPage: edit_.SetStartPage(v); return;
        case FieldKind::Path:
            if (n == "output") {
                edit_.SetOutputFile(v);
            } else if (n == "icon") {
                edit_.SetIconFile(v);
                // Naming an icon also ticks its box, unless this call sets defaultIcon, whose row
                // comes later and then decides. With icon=a.ico and defaultIcon=true the file is
                // stored and the box ends up unticked. An empty path leaves the tick as it was;
                // splash follows the same rule with noSplash.
                if (!v.empty() && !Given("defaultIcon"))
                    edit_.SetIconShown(true);
            } else {
                edit_.SetSplashFile(v);
                if (!v.empty() && !Given("noSplash"))
                    edit_.SetSplashShown(true);
            }
            return;
        case FieldKind::Text:
            if (n == "title") {
                Take(edit_.SetTitle(v));
                // Unlike the icon and the splash, an empty title ticks its box as well.
                if (!Given("defaultTitle"))
                    edit_.SetTitleShown(true);
            } else {
                Take(edit_.SetAboutText(n == "author"     ? AboutText::Author
                                        : n == "homePage" ? AboutText::HomePage
                                        : n == "email"    ? AboutText::EMail
                                                          : AboutText::CopyRight,
                                        v));
            }
            return;
        case FieldKind::LongText: Take(edit_.SetMisc(v)); return;
        case FieldKind::Flag: SetFlag(n, ParseFieldFlag(n, v)); return;
        case FieldKind::Number:
            Take(edit_.SetWindowNumber(n == "width"    ? WindowNumber::Width
                                       : n == "height" ? WindowNumber::Height
                                       : n == "left"   ? WindowNumber::Left
                                                       : WindowNumber::Top,
                                       ParseNumber(f, v)));
            return;
        case FieldKind::Compression: {
            const auto code = CompressionCodeOf(v);
            if (!code)
                throw FieldError(Key(f) + " takes none, fastest, default or smallest, not " + Quoted(v));
            edit_.SetCompression(*code);
            return;
        }
        case FieldKind::DateTime: edit_.SetBuildTime(ParseDateTime(f, v)); return;
        case FieldKind::BookId:
            if (v == "new")
                edit_.NewBookId();
            else
                try {
                    // SetBookId raises a general Error for text it refuses. It is turned into a
                    // FieldError so that the message names the key and shows both accepted forms.
                    edit_.SetBookId(v);
                } catch (const Error&) {
                    throw FieldError(Key(f) + " takes new or an ID as {xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}, not " +
                                     Quoted(v));
                }
            return;
        }
    }

    // defaultTitle, defaultIcon and noSplash state the opposite of the page's box and are inverted
    // on the way: defaultTitle=true hides the title.
    void SetFlag(std::string_view n, bool on)
    {
        // Needed only to tell whether the radio button being cleared is the one now chosen;
        // clearing the other one must not disturb the choice.
        const ViewerOption& viewer = edit_.Project().Records.Viewer;
        if (n == "enableToc") {
            edit_.SetEnableToc(on);
        } else if (n == "showToc") {
            // Set again after enableToc, whatever the order given; the
            // warning, if any, comes once all is applied.
            showToc_ = on;
        } else if (n == "defaultTitle") {
            edit_.SetTitleShown(!on);
        } else if (n == "defaultIcon") {
            edit_.SetIconShown(!on);
        } else if (n == "noSplash") {
            edit_.SetSplashShown(!on);
        } else if (n == "allowNetwork") {
            edit_.SetAllowNetwork(on);
        } else if (n == "defaultSize" || n == "fullScreen") {
            // One radio button of the pair: choosing one clears the other;
            // clearing it leaves "Customize" unless the other is chosen.
            const bool isDefault = n == "defaultSize";
            // defaultSize comes before fullScreen in the table, so if a call sets both to true,
            // fullScreen is applied last and wins.
            if (on)
                edit_.ChooseWindowSize(isDefault ? WindowSize::Default : WindowSize::FullScreen);
            else if (isDefault ? viewer.DefaultSize() : viewer.FullScreen())
                edit_.ChooseWindowSize(WindowSize::Custom);
        } else if (n == "defaultPos" || n == "screenCenter") {
            // The same pairing for the position: screenCenter is applied after defaultPos and wins
            // when both are true.
            const bool isDefault = n == "defaultPos";
            if (on)
                edit_.ChooseWindowPosition(isDefault ? WindowPosition::Default : WindowPosition::ScreenCenter);
            else if (isDefault ? viewer.DefaultPos() : viewer.ScreenCenter())
                edit_.ChooseWindowPosition(WindowPosition::Custom);
        } else {
            edit_.SetViewerFunction(n == "allowPrint"  ? ViewerFunction::Print
                                    : n == "allowCopy" ? ViewerFunction::Copy
                                                       : ViewerFunction::ViewSource,
                                    on);
        }
    }

    // Must follow the last Apply. Until then a given showToc is only remembered, and without this
    // call it would be lost.
    void Finish()
    {
        if (showToc_)
            Take(edit_.SetShowToc(*showToc_));
    }

    // In the order of application, with those of showToc last.
    EditWarnings warnings;

private:
    void Take(EditWarnings more) { warnings.insert(warnings.end(), more.begin(), more.end()); }

    ProjectEdit edit_;
    // Held by reference, so the caller's list has to outlive the setter.
    const std::vector<FieldAssignment>& given_;
    // Empty when showToc was not given, which leaves the project's own value alone; false is a
    // real request to switch it off.
    std::optional<bool> showToc_;
};

} // namespace

// The table is static, so pointers and references into it stay valid for the whole run.
// SetProjectFields relies on this when it compares fields by address.
std::span<const ProjectField> ProjectFields() { return kFields; }

const ProjectField& FindProjectField(std::string_view key)
{
    // Letter case is not part of a key: "StartPage" and "VIEWER.TITLE" name
    // their fields, as no two keys differ only in case.
    const auto same = [](std::string_view a, std::string_view b) { return EqualsIgnoreCase(a, b); };
    for (const ProjectField& f : kFields) {
        if (same(key, f.Name))
            return f;
        // The length is compared first, which keeps the index of the dot and both substr calls in
        // range. For "viewer.width" it is 6 + 1 + 5 = 12, with the dot expected at index 6.
        if (key.size() == f.Group.size() + 1 + f.Name.size() && same(key.substr(0, f.Group.size()), f.Group) &&
            key[f.Group.size()] == '.' && same(key.substr(f.Group.size() + 1), f.Name))
            return f;
    }
    std::vector<std::string> names;
    for (const ProjectField& f : kFields)
        names.emplace_back(f.Name);
    // "viewer.widht" is answered with the key as its group spells it.
    const size_t dot = key.find('.');
    // Bare names are tried first. Names with their group are compared only if that gave no hint
    // and the key has a dot.
    std::string hint = DidYouMean(key, names);
    if (hint.empty() && dot != std::string_view::npos) {
        std::vector<std::string> dotted;
        for (const ProjectField& f : kFields)
            dotted.push_back(std::string(f.Group) + "." + std::string(f.Name));
        hint = DidYouMean(key, dotted);
    }
    throw FieldError("Unknown key " + Quoted(key) + (hint.empty() ? "" : "; " + hint) +
                     " (folivo-cli set --help lists the keys)");
}

std::string GetProjectField(const ProjectFile& project, const ProjectField& field)
{
    const ProjectRecords r = project.Collect();
    const std::string_view n = field.Name;
    // Writes the same words that ParseFieldFlag accepts, so a flag read here can be given back as
    // it is.
    auto flag = [](bool on) { return std::string(on ? "true" : "false"); };
    if (n == "folder")
        return r.Source.SourceDir();
    if (n == "startPage")
        return r.Source.StartPage();
    if (n == "output")
        return r.Source.OutputFile();
    // A stored code above 3 reads as "unknown", which CompressionCodeOf does not accept, so that
    // text cannot be set again.
    if (n == "compression")
        return CompressionNameOf(r.Source.CompressLevel());
    if (n == "enableToc")
        return flag(r.Source.EnableToc());
    if (n == "showToc")
        return flag(r.Source.ShowToc());
    if (n == "title")
        return r.Viewer.Title();
    if (n == "icon")
        return r.Viewer.IconFile();
    if (n == "splash")
        return r.Viewer.SplashFile();
    if (n == "defaultTitle")
        return flag(r.Viewer.DefaultTitle());
    if (n == "defaultIcon")
        return flag(r.Viewer.DefaultIcon());
    if (n == "noSplash")
        return flag(r.Viewer.NoSplash());
    if (n == "defaultSize")
        return flag(r.Viewer.DefaultSize());
    if (n == "fullScreen")
        return flag(r.Viewer.FullScreen());
    if (n == "defaultPos")
        return flag(r.Viewer.DefaultPos());
    if (n == "screenCenter")
        return flag(r.Viewer.ScreenCenter());
    if (n == "width")
        return std::to_string(r.Viewer.Width());
    if (n == "height")
        return std::to_string(r.Viewer.Height());
    if (n == "left")
        return std::to_string(r.Viewer.Left());
    if (n == "top")
        return std::to_string(r.Viewer.Top());
    // The record stores the prohibition, the field the permission, hence the negation.
    if (n == "allowNetwork")
        return flag(!r.Viewer.NoNetwork());
    if (n == "allowPrint")
        return flag(r.Menu.AllowPrint());
    if (n == "allowCopy")
        return flag(r.Menu.AllowCopy());
    if (n == "allowViewSource")
        return flag(r.Menu.AllowViewSource());
    if (n == "author")
        return r.About.Author();
    if (n == "homePage")
        return r.About.HomePage();
    if (n == "email")
        return r.About.EMail();
    if (n == "copyright")
        return r.About.CopyRight();
    if (n == "buildTime")
        return DateTimeToIsoSeconds(r.About.BuildTime());
    if (n == "bookId")
        return r.About.BookId();
    // Line breaks as a text box or a script writes them; stored as CR LF.
    return MiscAsLines(r.About.Misc());
}

FieldAssignment ParseFieldAssignment(std::string_view text)
{
    // Only the first '=' separates, so a value may contain more: "homePage=x?a=b" gives the value
    // "x?a=b". "title=" gives an empty value, and spaces around the '=' are not trimmed.
    const size_t eq = text.find('=');
    if (eq == std::string_view::npos)
        throw FieldError(Quoted(text) + " is not KEY=VALUE");
    return {&FindProjectField(text.substr(0, eq)), std::string(text.substr(eq + 1))};
}

// Values are compared exactly, unlike keys: "True" is refused.
bool ParseFieldFlag(std::string_view key, std::string_view value)
{
    if (value == "true" || value == "1")
        return true;
    if (value == "false" || value == "0")
        return false;
    throw FieldError(std::string(key) + " takes true or false, not " + Quoted(value));
}

std::optional<uint8_t> CompressionCodeOf(std::string_view name)
{
    if (name == "none")
        return 0;
    if (name == "fastest")
        return 1;
    if (name == "default")
        return 2;
    if (name == "smallest")
        return 3;
    return std::nullopt;
}

std::string CompressionNameOf(uint8_t code)
{
    // The position in this list is the code, so the order has to mirror CompressionCodeOf.
    constexpr const char* names[] = {"none", "fastest", "default", "smallest"};
    return code < 4 ? names[code] : "unknown";
}

EditWarnings SetProjectFields(ProjectFile& project, const std::vector<FieldAssignment>& assignments)
{
    // Duplicates are found by field and not by the text typed: "width" and "viewer.width" lead to
    // the same row. The check runs before the first edit, so a key given twice leaves the project
    // untouched. Field must not be null.
    std::set<std::string_view> seen;
    for (const FieldAssignment& a : assignments)
        if (!seen.insert(a.Field->Name).second)
            throw FieldError(Key(*a.Field) + " is given twice");
    // The table is the outer loop, which gives table order whatever the caller's order; after the
    // check above, each row meets at most one assignment. Rows are matched by address, so Field
    // must point into the table itself, as FindProjectField returns it, and not at a copy.
    FieldSetter setter(project, assignments);
    for (const ProjectField& f : kFields)
        for (const FieldAssignment& a : assignments)
            if (a.Field == &f)
                setter.Apply(f, a.Value);
    setter.Finish();
    return setter.warnings;
}

} // namespace folivo
