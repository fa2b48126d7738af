/*
 * Pins the byte layout of the fixed-size project records and the date conversions used with them.
 * The tests set fields through the setters, then look both at raw positions in bytes and at what
 * the getters return, so a writer and a reader that agree on a wrong offset still fail. Records
 * made with FromBytes or changed byte by byte cover input that the setters do not produce.
 */
#include "project/Records.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace folivo {
namespace {

template <size_t N>
Bytes Slice(const std::array<uint8_t, N>& bytes, size_t offset, size_t count)
{
    return Bytes(bytes.begin() + offset, bytes.begin() + offset + count);
}

// An empty range counts as zero: with n = 0 nothing is read, which the titles of full 255 bytes
// below depend on.
bool AllZero(const uint8_t* p, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (p[i] != 0)
            return false;
    return true;
}

// Units count from kMiscOffset, low byte first: unit 1 is made of the bytes at kMiscOffset + 2 and
// + 3. The shift gives the same value whatever the host's byte order.
uint16_t MiscUnit(const AboutInfo& a, size_t unit)
{
    return uint16_t(a.bytes[AboutInfo::kMiscOffset + 2 * unit] | (a.bytes[AboutInfo::kMiscOffset + 2 * unit + 1] << 8));
}

TEST(Records, SourceInfoFieldsSitAtTheirOffsets)
{
    SourceInfo s;
    s.SetSourceDir("/books/my");
    s.SetStartPage("");
    s.SetOutputFile("/out/eBook");
    s.SetCompressLevel(3);
    s.SetShowToc(true);
    s.SetEnableToc(true);

    // Each string takes 256 bytes, one for the length and 255 for the text. With nine characters
    // at 1 to 9, the tail from 10 to 255 is 246 bytes; the next strings start at 256 and 512, and
    // three one-byte settings follow at 768.
    EXPECT_EQ(s.bytes[0], 9);
    EXPECT_EQ(std::string(s.bytes.begin() + 1, s.bytes.begin() + 10), "/books/my");
    EXPECT_TRUE(AllZero(&s.bytes[10], 246));
    // An empty start page: length 0 and 255 zero bytes.
    EXPECT_TRUE(AllZero(&s.bytes[256], 256));
    EXPECT_EQ(s.bytes[512], 10);
    EXPECT_EQ(std::string(s.bytes.begin() + 513, s.bytes.begin() + 523), "/out/eBook");
    EXPECT_EQ(Slice(s.bytes, 768, 3), (Bytes {3, 1, 1}));

    EXPECT_EQ(s.SourceDir(), "/books/my");
    EXPECT_EQ(s.StartPage(), "");
    EXPECT_EQ(s.OutputFile(), "/out/eBook");
}

TEST(Records, ShortStringsAreByteCutAndZeroTailed)
{
    struct Case {
        std::string text;
        uint8_t length;
        std::string stored;
    };
    const std::string cjk = "\xE4\xB8\xAD"; // one character, three bytes
    const Case cases[] = {
        {std::string(300, 'T'), 255, std::string(255, 'T')},
        {std::string(255, 'T'), 255, std::string(255, 'T')},
        {std::string(254, 'a') + cjk, 255, std::string(254, 'a') + "\xE4"}, // the cut ignores characters
        {"Short", 5, "Short"},
    };
    for (const auto& c : cases) {
        ViewerOption v;
        v.SetIconFile("keep");
        v.SetTitle(std::string(200, 'x')); // a longer earlier value must leave no tail
        v.SetTitle(c.text);
        EXPECT_EQ(v.bytes[0], c.length) << c.text.size();
        EXPECT_EQ(std::string(v.bytes.begin() + 1, v.bytes.begin() + 1 + c.length), c.stored);
        EXPECT_TRUE(AllZero(&v.bytes[1 + c.length], 255 - c.length));
        EXPECT_EQ(v.Title(), c.stored);
        EXPECT_EQ(v.IconFile(), "keep");
    }
}

TEST(Records, GlobalUsesATenByteString)
{
    const Global current = Global::Current();
    EXPECT_EQ(Bytes(current.bytes.begin(), current.bytes.end()), (Bytes {3, '2', '.', '1', 0, 0, 0, 0, 0, 0, 0, 1}));

    // Thirteen characters are cut to ten, and Reserved, the byte right behind them, must still be
    // 1.
    Global g = current;
    g.SetVersion("1234567890ABC");
    EXPECT_EQ(g.bytes[0], 10);
    EXPECT_EQ(g.Version(), "1234567890");
    EXPECT_EQ(g.Reserved(), 1);

    // A length byte larger than the field is damage: the reader takes what fits.
    g.bytes[0] = 200;
    EXPECT_EQ(g.Version(), "1234567890");
}

TEST(Records, MiscOfExactly5119UnitsIsStoredWhole)
{
    AboutInfo a;
    a.SetCopyRight("c");
    a.SetBuildTime(1.5);
    a.SetMisc(std::string(5119, 'm'));

    // The area has 5121 units, so the longest stored text leaves two zero units, 5119 and 5120. It
    // ends at 1280 + 2 * 5121 = 11522, and the six padding bytes lead to 11528, a multiple of
    // eight.
    EXPECT_EQ(MiscUnit(a, 0), 'm');
    EXPECT_EQ(MiscUnit(a, 5118), 'm');
    EXPECT_EQ(MiscUnit(a, 5119), 0);
    EXPECT_EQ(MiscUnit(a, 5120), 0);
    EXPECT_TRUE(AllZero(&a.bytes[11522], 6)); // padding
    EXPECT_EQ(a.Misc(), std::string(5119, 'm'));
    EXPECT_EQ(a.CopyRight(), "c");
    EXPECT_EQ(a.BuildTime(), 1.5);
}

TEST(Records, MiscTooLongIsCutWithoutSplittingASurrogatePair)
{
    const std::string emoji = "\xF0\x9F\x98\x80"; // U+1F600: two UTF-16 units
    struct Case {
        std::string text;
        std::string kept;
        size_t units;
    };
    // The emoji counts as two units: 5118 + 2 = 5120 is one over the limit of 5119, so the pair
    // goes as a whole, while 5117 + 2 = 5119 fits and the y is dropped.
    const Case cases[] = {
        {std::string(6000, 'x'), std::string(5119, 'x'), 5119},
        {std::string(5118, 'x') + emoji, std::string(5118, 'x'), 5118}, // the pair would end past unit 5118
        {std::string(5117, 'x') + emoji + "y", std::string(5117, 'x') + emoji, 5119}, // the pair fits exactly
    };
    for (const auto& c : cases) {
        AboutInfo a;
        a.SetMisc(std::string(6000, 'z')); // the earlier text must not survive in the tail
        a.SetMisc(c.text);
        EXPECT_EQ(a.Misc(), c.kept);
        EXPECT_EQ(MiscUnit(a, 5119), 0);
        EXPECT_EQ(MiscUnit(a, 5120), 0);
        EXPECT_TRUE(AllZero(&a.bytes[AboutInfo::kMiscOffset + 2 * c.units], 2 * (5121 - c.units)));
    }
}

TEST(Records, MiscIsUtf16LittleEndian)
{
    AboutInfo a;
    a.SetMisc("A\r\n\xC3\x84\xF0\x9F\x98\x80"); // A CR LF Ä U+1F600
    // U+1F600 less 0x10000 is 0xF600: its top ten bits, 0x3D, give 0xD83D and its low ten, 0x200,
    // give 0xDE00.
    const uint16_t expected[] = {0x41, 0x0D, 0x0A, 0xC4, 0xD83D, 0xDE00, 0};
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(MiscUnit(a, i), expected[i]) << i;
    EXPECT_EQ(a.bytes[1280], 0x41);
    EXPECT_EQ(a.bytes[1281], 0x00);
    EXPECT_EQ(a.Misc(), "A\r\n\xC3\x84\xF0\x9F\x98\x80");
}

TEST(Records, MiscWithoutAZeroUnitReadsAllUnitsAndNoFurther)
{
    AboutInfo a;
    // No unit of the area is zero here, so the reader has nothing but the unit count to stop it.
    for (size_t i = 0; i < AboutInfo::kMiscUnits; ++i) {
        a.bytes[AboutInfo::kMiscOffset + 2 * i] = 'q';
        a.bytes[AboutInfo::kMiscOffset + 2 * i + 1] = 0;
    }
    a.bytes[11522] = 'P'; // padding after the area is not text
    EXPECT_EQ(a.Misc(), std::string(5121, 'q'));
}

TEST(Records, DateTimesCountDaysSince1899)
{
    std::tm noon {};
    // tm_isdst = -1 lets mktime decide on summer time. The result is local noon, and 36526.5 is
    // expected in whatever time zone the test runs, so ToDateTime has to count in local time.
    noon.tm_year = 100;
    noon.tm_mday = 1;
    noon.tm_hour = 12;
    noon.tm_isdst = -1;
    const std::time_t t = std::mktime(&noon);
    EXPECT_EQ(ToDateTime(t), 36526.5);
    EXPECT_EQ(ToDateTime(t, 500), 36526.5 + 0.5 / 86400);

    AboutInfo a;
    a.SetBuildTime(ToDateTime(t));
    EXPECT_EQ(Slice(a.bytes, AboutInfo::kBuildTimeOffset, 8), (Bytes {0, 0, 0, 0, 0xD0, 0xD5, 0xE1, 0x40}));

    const std::tm back = FromDateTime(36526.5);
    EXPECT_EQ(back.tm_year, 100);
    EXPECT_EQ(back.tm_mon, 0);
    EXPECT_EQ(back.tm_mday, 1);
    EXPECT_EQ(back.tm_hour, 12);
    EXPECT_EQ(back.tm_min, 0);
    EXPECT_EQ(back.tm_wday, 6); // a Saturday
    EXPECT_EQ(back.tm_yday, 0);

    // Before the epoch day the fraction still counts forward into the day.
    const std::tm early = FromDateTime(-1.25);
    // The whole part, -1, gives 29 December 1899, and the size of the fraction, 0.25, gives 06:00.
    // Rounding down to -2 and adding 0.75 would give the 28th at 18:00.
    EXPECT_EQ(early.tm_year, -1);
    EXPECT_EQ(early.tm_mon, 11);
    EXPECT_EQ(early.tm_mday, 29);
    EXPECT_EQ(early.tm_hour, 6);

    const double now = DateTimeNow();
    EXPECT_NEAR(now, ToDateTime(std::time(nullptr)), 2.0 / 86400);
}

TEST(Records, DamagedDateTimesGiveADateInRange)
{
    // The last value lies less than a microsecond before midnight: if it is rounded up, that must
    // carry into the next day and not give hour 24 or second 60.
    const double values[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), -1e300,
                             1e300, 0.99999999999};
    for (double v : values) {
        const std::tm t = FromDateTime(v);
        EXPECT_GE(t.tm_year + 1900, 1) << v;
        EXPECT_LE(t.tm_year + 1900, 9999) << v;
        EXPECT_LE(t.tm_hour, 23) << v;
        EXPECT_LE(t.tm_sec, 59) << v;
    }
}

// What readers are shown: the About box, the web help; the ISO form for the
// text project and the EPUB.
TEST(Records, DateTimesAsShownAndAsIsoText)
{
    // Zero has no text for display but an ordinary date in ISO form. The value 61.5 seconds after
    // noon shows that the display stops at the minute and that the ISO form adds milliseconds for
    // a fraction of a second.
    const struct {
        double value;
        const char* shown;
        const char* iso;
    } cases[] = {
        {0, "", "1899-12-30T00:00:00"},
        {36526.5, "2000-01-01 12:00", "2000-01-01T12:00:00"},
        {-1.25, "1899-12-29 06:00", "1899-12-29T06:00:00"},
        {36526.5 + 61.5 / 86400, "2000-01-01 12:01", "2000-01-01T12:01:01.500"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DateTimeForDisplay(c.value), c.shown) << c.value;
        EXPECT_EQ(DateTimeToIso(c.value), c.iso) << c.value;
    }
    for (double damaged : {std::numeric_limits<double>::quiet_NaN(), 1e300})
        EXPECT_EQ(DateTimeForDisplay(damaged).size(), 16u) << damaged;
}

TEST(Records, MenuOptionBytesAndValue)
{
    MenuOption m;
    m.SetMenuMark(1);
    m.SetAllowPrint(true);
    m.SetAllowCopy(false);
    m.SetAllowViewSource(true);
    EXPECT_EQ(Bytes(m.bytes.begin(), m.bytes.end()), (Bytes {1, 1, 0, 1}));
    // The first byte is the lowest: {1, 1, 0, 1} reads as 0x01000101. Without the top byte,
    // 0x00000101 has the view source flag off.
    EXPECT_EQ(m.Value(), 0x01000101u);
    EXPECT_EQ(MenuOption::FromValue(0x01000101u), m);
    EXPECT_FALSE(MenuOption::FromValue(0x00000101u).AllowViewSource());
}

TEST(Records, ViewerOptionNumbersAndFlags)
{
    ViewerOption v;
    v.SetLeft(-5);
    v.SetTop(7);
    v.SetHeight(600);
    v.SetWidth(800);
    v.SetFullScreen(true);
    v.SetNoSplash(true);
    // Height is stored before width: 600 is 0x258 and 800 is 0x320, low byte first. -5 is in two's
    // complement.
    EXPECT_EQ(Slice(v.bytes, 768, 16), (Bytes {0xFB, 0xFF, 0xFF, 0xFF, 7, 0, 0, 0, 0x58, 2, 0, 0, 0x20, 3, 0, 0}));
    EXPECT_EQ(Slice(v.bytes, 784, 8), (Bytes {1, 0, 0, 0, 0, 0, 1, 0}));
    EXPECT_EQ(v.Left(), -5);
    EXPECT_EQ(v.Width(), 800);
    // Readers take any non-zero flag byte as set.
    v.bytes[785] = 7;
    EXPECT_TRUE(v.ScreenCenter());
}

TEST(Records, FromBytesZeroExtendsShortEntriesAndCutsLongOnes)
{
    const Bytes shortEntry {3, 'a', 'b', 'c'};
    const SourceInfo s = SourceInfo::FromBytes(shortEntry);
    EXPECT_EQ(s.SourceDir(), "abc");
    EXPECT_TRUE(AllZero(&s.bytes[4], SourceInfo::kSize - 4));

    // Twenty bytes for a record of four: the first four are kept, and the filler 0xEE would show
    // if others were taken.
    Bytes longEntry(20, 0xEE);
    longEntry[0] = 1;
    const MenuOption m = MenuOption::FromBytes(longEntry);
    EXPECT_EQ(Bytes(m.bytes.begin(), m.bytes.end()), (Bytes {1, 0xEE, 0xEE, 0xEE}));

    EXPECT_EQ(Global::FromBytes(ByteView()), Global {});
}

} // namespace
} // namespace folivo
