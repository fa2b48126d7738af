/*
 * Converts between the fixed byte images of the settings records and usable values:
 * length-prefixed strings, a UTF-16 text area, little-endian numbers and version texts. Date-times
 * pass through a day count from 1970-01-01, which kEpochDay shifts to the stored count from
 * 1899-12-30. Writing and reading must agree on one convention: the whole part is the signed day,
 * and the fraction is a time of day that grows away from zero on both sides. Dates are limited to
 * years 1 to 9999 before they are turned into calendar fields, which also keeps the ISO text at
 * fixed positions.
 */
#include "project/Records.h"

#include "io/Endian.h"
#include "io/Text.h"
#include "project/AppInfo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace folivo {

std::string GetShortString(const uint8_t* field, size_t capacity)
{
    // A length byte larger than the field (possible in a 10-byte field) is damage: take what fits.
    const size_t length = std::min<size_t>(field[0], capacity);
    return std::string(reinterpret_cast<const char*>(field + 1), length);
}

// The field must span capacity + 1 bytes, and capacity may not exceed 255, the most a length byte
// can tell. Clearing it all first keeps the tail of a longer earlier text out of the record.
void SetShortString(uint8_t* field, size_t capacity, std::string_view text)
{
    std::fill_n(field, capacity + 1, uint8_t(0));
    const size_t length = std::min(text.size(), capacity);
    field[0] = uint8_t(length);
    std::copy_n(reinterpret_cast<const uint8_t*>(text.data()), length, field + 1);
}

namespace {

constexpr double kSecondsPerDay = 86400.0;

// Days from 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d)
{
    // Years are counted from March, so January and February belong to the year before and a leap
    // day falls at the very end.
    y -= m <= 2;
    // The - 399 makes the division round down for negative years: year -1 gives era -1, where
    // plain division would give 0.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Days before the month, with March as 0: April is 1, and (153 + 2) / 5 = 31, the length of
    // March.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01 the year is 1969, so era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 +
    // 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int& year, int& month, int& day)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // The corrections take the leap days out before dividing by 365. On the last day of an era,
    // 146096, they give 145999 / 365 = 399; without them the result would be 400, a year too many.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    day = int(doy - (153 * mp + 2) / 5 + 1);
    month = int(mp < 10 ? mp + 3 : mp - 9);
    year = int(yoe + era * 400 + (month <= 2));
}

// Comes to -25569. It is computed at start-up in order of definition, so it must stay above the
// two limits that subtract it.
const int64_t kEpochDay = DaysFromCivil(1899, 12, 30);

// The range of dates the format can show (years 1 to 9999); anything outside is damage.
const int64_t kFirstDay = DaysFromCivil(1, 1, 1) - kEpochDay;
const int64_t kLastDay = DaysFromCivil(9999, 12, 31) - kEpochDay;

} // namespace

double ToDateTime(std::time_t localSeconds, int milliseconds)
{
    std::tm t {};
    localtime_r(&localSeconds, &t);
    const int64_t days = DaysFromCivil(t.tm_year + 1900LL, t.tm_mon + 1, t.tm_mday) - kEpochDay;
    const double time = (t.tm_hour * 3600.0 + t.tm_min * 60.0 + t.tm_sec + milliseconds / 1000.0) / kSecondsPerDay;
    // Before the epoch day the time of day counts away from zero, as the format has it.
    return days < 0 ? double(days) - time : double(days) + time;
}

double DateTimeNow()
{
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    return ToDateTime(now.tv_sec, int(now.tv_nsec / 1000000));
}

// Keeps milliseconds, unlike FromDateTime, which rounds to the second. A value that is not finite
// is shown as day 0, 1899-12-30.
std::string DateTimeToIso(double dateTime)
{
    if (!std::isfinite(dateTime))
        dateTime = 0;
    const double whole = std::clamp(std::trunc(dateTime), double(kFirstDay), double(kLastDay));
    // The cap holds the rounding inside the day: 23:59:59.9996 would round to 86400000 ms and
    // print as hour 24, so it stays at 23:59:59.999.
    const int64_t ms =
        std::min<int64_t>(std::llround(std::fabs(dateTime - std::trunc(dateTime)) * kSecondsPerDay * 1000),
                          int64_t(kSecondsPerDay) * 1000 - 1);
    int year = 0, month = 0, day = 0;
    CivilFromDays(int64_t(whole) + kEpochDay, year, month, day);
    const int64_t seconds = ms / 1000;
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", year, month, day, int(seconds / 3600),
                  int(seconds / 60 % 60), int(seconds % 60));
    std::string out = text;
    if (ms % 1000 != 0) {
        std::snprintf(text, sizeof text, ".%03d", int(ms % 1000));
        out += text;
    }
    return out;
}

std::string DateTimeToIsoSeconds(double dateTime, char separator)
{
    const std::tm t = FromDateTime(dateTime);
    char format[] = "%Y-%m-%dT%H:%M:%S";
    // Index 8 is the "T" of the format, right after "%Y-%m-%d".
    format[8] = separator;
    char text[32];
    std::strftime(text, sizeof text, format, &t);
    return text;
}

std::string DateTimeForDisplay(double dateTime)
{
    if (dateTime == 0)
        return {};
    // The first 16 characters end with the minutes, so seconds are dropped and not rounded:
    // 12:34:59 shows as 12:34.
    std::string text = DateTimeToIso(dateTime).substr(0, 16);
    text[10] = ' ';
    return text;
}

std::optional<double> DateTimeFromIso(std::string_view text)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0, ms = 0, used = 0;
    const std::string s(text);
    // %n is not counted among the six results. Demanding 19 characters read refuses shortened
    // fields such as "2024-1-5", which %2d alone would accept.
    if (std::sscanf(s.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &y, &mo, &d, &h, &mi, &sec, &used) != 6 || used != 19)
        return std::nullopt;
    if (s.size() != 19) {
        if (s.size() != 23 || s[19] != '.' || std::sscanf(s.c_str() + 20, "%3d", &ms) != 1 ||
            s.find_first_not_of("0123456789", 20) != std::string::npos)
            return std::nullopt;
    }
    if (mo < 1 || mo > 12 || d < 1 || h > 23 || mi > 59 || sec > 59 || y < 1)
        return std::nullopt;
    int cy = 0, cm = 0, cd = 0;
    // An impossible day runs over into the next month, so converting there and back exposes it:
    // 2023-02-30 returns as 2023-03-02 and is refused.
    const int64_t day = DaysFromCivil(y, mo, d);
    CivilFromDays(day, cy, cm, cd);
    if (cy != y || cm != mo || cd != d)
        return std::nullopt;
    const int64_t days = day - kEpochDay;
    const double time = (h * 3600.0 + mi * 60.0 + sec + ms / 1000.0) / kSecondsPerDay;
    // Same sign rule as ToDateTime: 1899-12-29T06:00:00 gives -1 - 0.25 = -1.25.
    return days < 0 ? double(days) - time : double(days) + time;
}

std::tm FromDateTime(double dateTime)
{
    if (!std::isfinite(dateTime))
        dateTime = 0;
    double whole = std::trunc(dateTime);
    double fraction = std::fabs(dateTime - whole);
    whole = std::clamp(whole, double(kFirstDay), double(kLastDay));
    // Rounded to the second, but a fraction just short of one stays on its own day.
    const int64_t seconds = std::min<int64_t>(std::llround(fraction * kSecondsPerDay), 86399);
    const int64_t days = int64_t(whole);
    std::tm t {};
    int year = 0, month = 0, day = 0;
    CivilFromDays(days + kEpochDay, year, month, day);
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = int(seconds / 3600);
    t.tm_min = int(seconds / 60 % 60);
    t.tm_sec = int(seconds % 60);
    const int64_t civil = days + kEpochDay; // 1970-01-01 was a Thursday
    // The remainder can be negative, so 7 is added before the Thursday offset: day 0 gives 11 % 7
    // = 4, and day -1 gives 10 % 7 = 3, a Wednesday.
    t.tm_wday = int(((civil % 7) + 7 + 4) % 7);
    t.tm_yday = int(civil - DaysFromCivil(year, 1, 1));
    // The value carries no daylight-saving information; -1 marks it as unknown.
    t.tm_isdst = -1;
    return t;
}

SourceInfo SourceInfo::FromBytes(ByteView data) { return RecordFromBytes<SourceInfo>(data); }
AboutInfo AboutInfo::FromBytes(ByteView data) { return RecordFromBytes<AboutInfo>(data); }
MenuOption MenuOption::FromBytes(ByteView data) { return RecordFromBytes<MenuOption>(data); }
ViewerOption ViewerOption::FromBytes(ByteView data) { return RecordFromBytes<ViewerOption>(data); }
Global Global::FromBytes(ByteView data) { return RecordFromBytes<Global>(data); }

std::string AboutInfo::Misc() const
{
    std::u16string units;
    // Bounded by the area as well as by a zero unit, so a damaged record without a terminator is
    // still read within its bytes.
    for (size_t i = 0; i < kMiscUnits; ++i) {
        const char16_t unit = char16_t(le::GetU16(&bytes[kMiscOffset + 2 * i]));
        if (unit == 0)
            break;
        units.push_back(unit);
    }
    return Utf16ToUtf8(units);
}

void AboutInfo::SetMisc(std::string_view utf8)
{
    const std::u16string units = Utf8ToUtf16(utf8);
    size_t count = std::min(units.size(), kMiscMaxText);
    // Never keep the first half of a pair whose second half was cut off.
    if (count > 0 && count < units.size() && units[count - 1] >= 0xD800 && units[count - 1] <= 0xDBFF)
        --count;
    // Clears the whole area, not just the part written, so equal texts give equal bytes whatever
    // was there before.
    std::fill_n(&bytes[kMiscOffset], kMiscUnits * 2, uint8_t(0));
    for (size_t i = 0; i < count; ++i)
        le::PutU16(&bytes[kMiscOffset + 2 * i], uint16_t(units[i]));
}

double AboutInfo::BuildTime() const { return le::GetF64(&bytes[kBuildTimeOffset]); }
void AboutInfo::SetBuildTime(double dateTime) { le::PutF64(&bytes[kBuildTimeOffset], dateTime); }

// The low byte becomes the menu mark and the next three the flags: 0x00010102 means mark 2, print
// and copy allowed, view source not.
MenuOption MenuOption::FromValue(uint32_t value)
{
    MenuOption m;
    le::PutU32(m.bytes.data(), value);
    return m;
}

uint32_t MenuOption::Value() const { return le::GetU32(bytes.data()); }

int32_t ViewerOption::Left() const { return le::GetI32(&bytes[768]); }
void ViewerOption::SetLeft(int32_t v) { le::PutI32(&bytes[768], v); }
int32_t ViewerOption::Top() const { return le::GetI32(&bytes[772]); }
void ViewerOption::SetTop(int32_t v) { le::PutI32(&bytes[772], v); }
// Height is stored before width, the reverse of the usual order.
int32_t ViewerOption::Height() const { return le::GetI32(&bytes[776]); }
void ViewerOption::SetHeight(int32_t v) { le::PutI32(&bytes[776], v); }
int32_t ViewerOption::Width() const { return le::GetI32(&bytes[780]); }
void ViewerOption::SetWidth(int32_t v) { le::PutI32(&bytes[780], v); }

std::optional<std::pair<unsigned, unsigned>> ParseVersion(std::string_view text)
{
    const auto number = [&](size_t& at, unsigned& value) {
        const size_t from = at;
        value = 0;
        // At most six digits are taken, so the number cannot overflow.
        while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - from < 6)
            value = value * 10 + unsigned(text[at++] - '0');
        return at > from;
    };
    size_t at = 0;
    std::pair<unsigned, unsigned> version {0, 0};
    if (!number(at, version.first))
        return std::nullopt;
    if (at < text.size() && text[at] == '.') {
        ++at;
        // The result is ignored on purpose: "2." and "2.x" both read as 2.0.
        number(at, version.second);
    }
    return version;
}

bool Global::IsNewerThanCurrent() const
{
    const auto mine = ParseVersion(AppInfo.AppVersion);
    const auto theirs = ParseVersion(Version());
    // Compares major first, then minor, as numbers: 2.10 is newer than 2.9, which a text
    // comparison would deny.
    return mine && theirs && *theirs > *mine;
}

Global Global::Current()
{
    Global g;
    g.SetVersion(AppInfo.AppVersion);
    g.SetReserved(1);
    return g;
}

} // namespace folivo
