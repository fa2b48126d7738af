/*
 * Writes archives into a MemoryStream and reads them back with test::ReadZip, so separate code
 * judges the format. The tests cover the fixed bytes at the front, the round trip of names and
 * data, and the calls that must be refused.
 */
#include "publish/ZipWriter.h"

#include "ZipReading.h"
#include "io/Error.h"

#include <gtest/gtest.h>

namespace folivo {
namespace {

// The result points into the string, which must outlive its use; a temporary lasts until the end
// of the calling statement.
ByteView View(const std::string& s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

std::string Text(const MemoryStream& s)
{
    const Bytes& b = s.Data();
    return {b.begin(), b.end()};
}

TEST(ZipWriter, MimetypeComesFirstStoredWithoutExtraFieldAtItsFixedOffset)
{
    MemoryStream out;
    ZipWriter zip(out);
    zip.AddStored("mimetype", View("application/epub+zip"));
    zip.AddDeflated("META-INF/container.xml", View(std::string(500, 'x')));
    zip.Finish();
    const std::string bytes = Text(out);
    // What readers look for without reading the archive: the name at 30,
    // the media type right after it at 38.
    EXPECT_EQ(bytes.substr(0, 4), "PK\x03\x04");
    EXPECT_EQ(bytes.substr(30, 8), "mimetype");
    EXPECT_EQ(bytes.substr(38, 20), "application/epub+zip");
    const auto entries = test::ReadZip(bytes);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].Method, 0);
    EXPECT_EQ(entries[0].ExtraLength, 0);
    EXPECT_EQ(entries[0].Flags, 0);
    EXPECT_EQ(entries[1].Method, 8);
    EXPECT_EQ(entries[1].Data, std::string(500, 'x'));
    for (const auto& e : entries) {
        // Bits 5 to 8 hold the month and the low five the day: 1 * 32 + 1 = 0x21, with year 0
        // meaning 1980.
        EXPECT_EQ(e.Date, 0x21) << e.Name; // 1980-01-01, whatever today is
        EXPECT_EQ(e.Time, 0) << e.Name;
    }
}

TEST(ZipWriter, EntriesReadBackInOrderWithTheirNamesAndBytes)
{
    std::string random;
    // The fixed seed gives the same noise on each run.
    uint32_t seed = 1;
    for (int i = 0; i < 4096; ++i)
        random += char((seed = seed * 1103515245 + 12345) >> 24);
    MemoryStream out;
    ZipWriter zip(out);
    zip.AddDeflated("EPUB/book/Grüße/中文.html", View("<p>text text text text</p>"));
    zip.AddDeflated("EPUB/book/noise.bin", View(random)); // would not shrink: stored
    zip.AddDeflated("EPUB/book/empty.txt", View(""));
    const Bytes packed = ZipWriter::Deflate(View("abcabcabcabc"), 6);
    // Data already packed comes with the CRC and length of the unpacked text, here 12 bytes.
    zip.AddCompressed("EPUB/book/pre.txt", ByteView(packed), ZipWriter::Crc32(View("abcabcabcabc")), 12);
    zip.Finish();
    const auto entries = test::ReadZip(Text(out));
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].Name, "EPUB/book/Grüße/中文.html");
    EXPECT_EQ(entries[0].Flags, 0x800); // UTF-8 names are flagged so
    EXPECT_EQ(entries[0].Data, "<p>text text text text</p>");
    EXPECT_EQ(entries[1].Method, 0);
    EXPECT_EQ(entries[1].Data, random);
    EXPECT_EQ(entries[1].Flags, 0);
    EXPECT_EQ(entries[2].Data, "");
    EXPECT_EQ(entries[3].Data, "abcabcabcabc");
}

TEST(ZipWriter, RefusesWhatZipCannotNameAndAddsNothingAfterFinish)
{
    MemoryStream out;
    ZipWriter zip(out);
    EXPECT_THROW(zip.AddStored("", View("x")), Error);
    // ZIP stores a name's length in 16 bits, so 65535 bytes is the limit.
    EXPECT_THROW(zip.AddStored(std::string(70000, 'n'), View("x")), Error);
    zip.Finish();
    EXPECT_THROW(zip.AddStored("late", View("x")), Error);
    // The refused calls must leave no bytes behind: what remains has to read as a valid, empty
    // archive.
    EXPECT_NO_THROW(test::ReadZip(Text(out)));
}

} // namespace
} // namespace folivo
