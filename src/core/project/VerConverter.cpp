#include "project/VerConverter.h"

#include "io/Error.h"
#include "io/Paths.h"
#include "io/Text.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace folivo {

namespace {

[[noreturn]] void BadValue(std::string_view path, std::string_view kind, std::string_view text)
{
    throw FormatError("The project's value at " + std::string(path) + " is not " + std::string(kind) + ": \"" +
                      std::string(text) + "\"");
}

// from_chars takes a minus sign but no plus sign; old files may carry either.
std::string_view WithoutPlus(std::string_view text)
{
    // "+5" becomes "5". "+-5" stays whole so that from_chars refuses it; cutting its plus would
    // let it pass as -5.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-' && text[1] != '+')
        text.remove_prefix(1);
    return text;
}

} // namespace

std::string t_eb_data_control::Text(std::string_view path) const
{
    std::vector<std::string> values = store_.GetValues(path, TDXMLInfo::Null);
    // An element that is present but empty yields one empty string and passes; only a path that
    // leads to no element throws.
    if (values.empty())
        throw FormatError("The project has no value at " + std::string(path));
    return std::move(values.front());
}

int32_t t_eb_data_control::WholeNumber(std::string_view path) const
{
    const std::string text = Text(path);
    // The digits below are a view into this string, so it needs a name that outlives the parse.
    const std::string trimmed = Trim(text);
    const std::string_view digits = WithoutPlus(trimmed);
    int32_t value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // from_chars stops at the first character it can't use, so the end check refuses "12.5" or
    // "12px". A number beyond 32 bits sets ec.
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size())
        BadValue(path, "a whole number", text);
    return value;
}

double t_eb_data_control::DateTime(std::string_view path) const
{
    const std::string text = Text(path);
    // Written with the writer's locale: a decimal comma means the same as a point.
    const std::string trimmed = Trim(ReplaceAll(text, ",", "."));
    const std::string_view number = WithoutPlus(trimmed);
    double value = 0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    // from_chars also accepts "inf" and "nan", which isfinite refuses. "38000,5" gives 38000.5,
    // while "1,234.5" has become "1.234.5", stops at the second point and is refused.
    if (number.empty() || ec != std::errc() || end != number.data() + number.size() || !std::isfinite(value))
        BadValue(path, "a date", text);
    return value;
}

bool t_eb_data_control::Switch(std::string_view path) const { return LowerAscii(TrimSpaces(Text(path))) == "true"; }

void TeBookSet_File::LoadFromXMLStream(Stream& stream)
{
    std::string text;
    char chunk[64 * 1024];
    while (const size_t n = stream.Read(chunk, sizeof chunk))
        text.append(chunk, n);
    std::string joined;
    joined.reserve(text.size() + text.size() / 8);
    for (const std::string& line : SplitLines(text)) {
        // Blank lines at the very start leave the joined text empty and so vanish; later ones are
        // kept. Offsets in LoadXML's parse errors count in this joined text, not in the file.
        if (!joined.empty())
            joined += "\r\n";
        joined += line;
    }
    store_.LoadXML(joined);
}

double TemVerConverter::GetVersion(Stream& stream)
{
    const uint64_t keep = stream.Position();
    stream.SetPosition(0);
    uint8_t head[20];
    size_t got = 0;
    // Read may deliver less than asked, so it is called until the head is full or it returns 0.
    while (got < sizeof head) {
        const size_t n = stream.Read(head + got, sizeof head - got);
        if (n == 0)
            break;
        got += n;
    }
    // Put back before the length check, so the caller's position also survives the error for a
    // short file.
    stream.SetPosition(keep);
    if (got < sizeof head)
        throw FormatError("The file is too short to be a project (fewer than 20 bytes)");
    // A file starting with "<ebook" passes, since "<" is 60. One starting with "<?xml" does not
    // and counts as version 2.
    return head[0] >= 5 && std::memcmp(head + 1, "ebook", 5) == 0 ? Version1 : Version2;
}

std::unique_ptr<TeBookSet2> TemVerConverter::Convert(Stream& stream)
{
    if (GetVersion(stream) >= Version2)
        return nullptr;
    TeBookSet_File file;
    // GetVersion has put back the caller's position, which need not be the start.
    stream.SetPosition(0);
    file.LoadFromXMLStream(stream);

    // In the order of the version 1.0 settings, so the first missing one is reported.
    auto set = std::make_unique<TeBookSet2>();
    set->About.SetAuthor(file.Text(v1key::Author));
    set->About.SetBookId(file.Text(v1key::BookId));
    set->About.SetHomePage(file.Text(v1key::HomePage));
    set->About.SetEMail(file.Text(v1key::EMail));
    set->About.SetCopyRight(file.Text(v1key::CopyRight));
    set->About.SetMisc(file.Text(v1key::Misc));
    set->About.SetBuildTime(file.DateTime(v1key::MakeTime));

    set->Source.SetSourceDir(file.Text(v1key::HomeDir));
    set->Source.SetStartPage(file.Text(v1key::HomePageFile));
    set->Source.SetOutputFile(file.Text(v1key::OutputDir));
    // Only the low byte is kept: 256 becomes 0 and -1 becomes 255.
    set->Source.SetCompressLevel(uint8_t(file.WholeNumber(v1key::CompressType) & 0xFF));

    const std::string title = file.Text(v1key::Title);
    set->Viewer.SetTitle(title);
    // An empty title, icon or splash sets the matching flag, but its element must still exist or
    // Text throws.
    set->Viewer.SetDefaultTitle(title.empty());
    const std::string icon = file.Text(v1key::Icon);
    set->Viewer.SetIconFile(icon);
    set->Viewer.SetDefaultIcon(icon.empty());
    const std::string splash = file.Text(v1key::Splash);
    set->Viewer.SetSplashFile(splash);
    set->Viewer.SetNoSplash(splash.empty());
    set->Viewer.SetLeft(file.WholeNumber(v1key::Left));
    set->Viewer.SetTop(file.WholeNumber(v1key::Top));
    set->Viewer.SetHeight(file.WholeNumber(v1key::Height));
    set->Viewer.SetWidth(file.WholeNumber(v1key::Width));
    const std::string style = file.Text(v1key::WindowStyle);
    // The comparison is exact, with case. Any other style sets neither flag and is no error.
    if (style == "max")
        set->Viewer.SetFullScreen(true);
    else if (style == "center")
        set->Viewer.SetScreenCenter(true);

    set->Menu.SetAllowPrint(file.Switch(v1key::PrintAllow));
    set->Menu.SetAllowCopy(file.Switch(v1key::CopyAllow));
    set->Menu.SetAllowViewSource(file.Switch(v1key::SourceAccess));
    return set;
}

} // namespace folivo
