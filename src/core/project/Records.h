#pragma once

#include "io/Stream.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace folivo {

// The five settings records of a project, stored byte for byte as container
// entries of the same names. Each is its exact little-endian byte image;
// the accessors read and write fields at their fixed offsets. A default-
// constructed record is all zero bytes, as a writer starts it.

// Short string fields: a length byte, then `capacity` character bytes.
// Setting cuts the text to `capacity` bytes and zero-fills the unused tail.
std::string GetShortString(const uint8_t* field, size_t capacity);
void SetShortString(uint8_t* field, size_t capacity, std::string_view text);

// A version text "MAJOR.MINOR" (or "MAJOR") as numbers; none when the text
// does not start with a number. What follows the numbers is not read.
std::optional<std::pair<unsigned, unsigned>> ParseVersion(std::string_view text);

// Date-times are doubles: days since 1899-12-30, the fraction the local time of day.
double ToDateTime(std::time_t localSeconds, int milliseconds = 0);
double DateTimeNow();
// Broken-down local time of a date-time value (for display).
std::tm FromDateTime(double dateTime);
// A date-time as "YYYY-MM-DDTHH:MM:SS", with ".mmm" when it has
// milliseconds: the wall-clock time it holds, whatever the time zone.
std::string DateTimeToIso(double dateTime);
// The same rounded to the whole second, as the command line shows it and
// takes it back: "YYYY-MM-DDTHH:MM:SS", or with `separator` (a space) in
// place of the "T".
std::string DateTimeToIsoSeconds(double dateTime, char separator = 'T');
// A date-time as shown to readers, "YYYY-MM-DD HH:MM"; empty for 0, the
// value of a book that was never given a build time.
std::string DateTimeForDisplay(double dateTime);
// That text back (milliseconds optional); none for other text or an
// impossible date.
std::optional<double> DateTimeFromIso(std::string_view text);

template <size_t N>
struct RecordImage;

// A record from an entry's bytes: a short entry is zero-extended, a long one cut.
template <class R>
R RecordFromBytes(ByteView data)
{
    R record;
    std::copy_n(data.begin(), data.size() < R::kSize ? data.size() : R::kSize, record.bytes.begin());
    return record;
}

template <size_t N>
struct RecordImage {
    static constexpr size_t kSize = N;
    std::array<uint8_t, N> bytes {};

    ByteView View() const { return {bytes.data(), bytes.size()}; }
    bool operator==(const RecordImage&) const = default;

protected:
    std::string Str(size_t offset, size_t capacity = 255) const { return GetShortString(&bytes[offset], capacity); }
    void SetStr(size_t offset, std::string_view text, size_t capacity = 255)
    {
        SetShortString(&bytes[offset], capacity, text);
    }
    bool Flag(size_t offset) const { return bytes[offset] != 0; }
    void SetFlag(size_t offset, bool on) { bytes[offset] = on ? 1 : 0; }
};

struct SourceInfo : RecordImage<771> {
    static SourceInfo FromBytes(ByteView data);

    std::string SourceDir() const { return Str(0); }
    void SetSourceDir(std::string_view v) { SetStr(0, v); }
    std::string StartPage() const { return Str(256); }
    void SetStartPage(std::string_view v) { SetStr(256, v); }
    std::string OutputFile() const { return Str(512); }
    void SetOutputFile(std::string_view v) { SetStr(512, v); }
    uint8_t CompressLevel() const { return bytes[768]; }
    void SetCompressLevel(uint8_t v) { bytes[768] = v; }
    bool ShowToc() const { return Flag(769); }
    void SetShowToc(bool v) { SetFlag(769, v); }
    bool EnableToc() const { return Flag(770); }
    void SetEnableToc(bool v) { SetFlag(770, v); }
};

struct AboutInfo : RecordImage<11536> {
    static constexpr size_t kMiscOffset = 1280;
    static constexpr size_t kMiscUnits = 5121; // area size in UTF-16 units
    static constexpr size_t kMiscMaxText = 5119; // units that may carry text
    static constexpr size_t kBuildTimeOffset = 11528;

    static AboutInfo FromBytes(ByteView data);

    std::string Author() const { return Str(0); }
    void SetAuthor(std::string_view v) { SetStr(0, v); }
    std::string BookId() const { return Str(256); }
    void SetBookId(std::string_view v) { SetStr(256, v); }
    std::string HomePage() const { return Str(512); }
    void SetHomePage(std::string_view v) { SetStr(512, v); }
    std::string EMail() const { return Str(768); }
    void SetEMail(std::string_view v) { SetStr(768, v); }
    std::string CopyRight() const { return Str(1024); }
    void SetCopyRight(std::string_view v) { SetStr(1024, v); }
    // UTF-8 text <-> the UTF-16LE area; text past 5119 units is cut (never
    // inside a surrogate pair) and the area after the zero unit stays zero.
    std::string Misc() const;
    void SetMisc(std::string_view utf8);
    double BuildTime() const;
    void SetBuildTime(double dateTime);
};

struct MenuOption : RecordImage<4> {
    static MenuOption FromBytes(ByteView data);
    static MenuOption FromValue(uint32_t value);
    uint32_t Value() const;

    uint8_t MenuMark() const { return bytes[0]; }
    void SetMenuMark(uint8_t v) { bytes[0] = v; }
    bool AllowPrint() const { return Flag(1); }
    void SetAllowPrint(bool v) { SetFlag(1, v); }
    bool AllowCopy() const { return Flag(2); }
    void SetAllowCopy(bool v) { SetFlag(2, v); }
    bool AllowViewSource() const { return Flag(3); }
    void SetAllowViewSource(bool v) { SetFlag(3, v); }
};

struct ViewerOption : RecordImage<792> {
    static ViewerOption FromBytes(ByteView data);

    std::string Title() const { return Str(0); }
    void SetTitle(std::string_view v) { SetStr(0, v); }
    std::string IconFile() const { return Str(256); }
    void SetIconFile(std::string_view v) { SetStr(256, v); }
    std::string SplashFile() const { return Str(512); }
    void SetSplashFile(std::string_view v) { SetStr(512, v); }
    int32_t Left() const;
    void SetLeft(int32_t v);
    int32_t Top() const;
    void SetTop(int32_t v);
    int32_t Height() const;
    void SetHeight(int32_t v);
    int32_t Width() const;
    void SetWidth(int32_t v);
    bool FullScreen() const { return Flag(784); }
    void SetFullScreen(bool v) { SetFlag(784, v); }
    bool ScreenCenter() const { return Flag(785); }
    void SetScreenCenter(bool v) { SetFlag(785, v); }
    bool DefaultSize() const { return Flag(786); }
    void SetDefaultSize(bool v) { SetFlag(786, v); }
    bool DefaultPos() const { return Flag(787); }
    void SetDefaultPos(bool v) { SetFlag(787, v); }
    bool DefaultTitle() const { return Flag(788); }
    void SetDefaultTitle(bool v) { SetFlag(788, v); }
    bool DefaultIcon() const { return Flag(789); }
    void SetDefaultIcon(bool v) { SetFlag(789, v); }
    bool NoSplash() const { return Flag(790); }
    void SetNoSplash(bool v) { SetFlag(790, v); }
    // The byte after the flags, zero in books and projects written before it
    // had a meaning: set, the reader holds back everything a page would fetch
    // from outside the book (pictures, frames, scripts, fetch). Zero keeps
    // what older books relied on, so they work as before.
    bool NoNetwork() const { return Flag(791); }
    void SetNoNetwork(bool v) { SetFlag(791, v); }
};

struct Global : RecordImage<12> {
    static Global FromBytes(ByteView data);
    // What this program writes: version "2.1", reserved byte 1.
    static Global Current();

    std::string Version() const { return Str(0, 10); }
    void SetVersion(std::string_view v) { SetStr(0, v, 10); }
    uint8_t Reserved() const { return bytes[11]; }
    void SetReserved(uint8_t v) { bytes[11] = v; }
    // Whether the version names a format newer than this program writes
    // ("2.2", "3.0", "10"): this program would misread such a file and,
    // saving it, write it back as its own older format. A text that names
    // no version (empty, as in a file without this record) is not newer.
    bool IsNewerThanCurrent() const;
};

static_assert(sizeof(SourceInfo) == 771);
static_assert(sizeof(AboutInfo) == 11536);
static_assert(sizeof(MenuOption) == 4);
static_assert(sizeof(ViewerOption) == 792);
static_assert(sizeof(Global) == 12);

} // namespace folivo
