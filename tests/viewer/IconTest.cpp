/*
 * Checks the reader's icon from its stored bytes to what a running program shows. Small builders
 * make icon pictures and .ico files in memory, each in a single colour so that the colour seen
 * later tells which picture was used. The first tests decode pictures directly and look for the
 * built-in one inside the program file. The last two put another icon into a copy or a compiled
 * book, run the result through IconOf and compare pixels.
 */
#include "TempDir.h"

#include "reading/IconArt.h"
#include "reading/IconPicture.h"
#include "book/CompileProject.h"
#include "book/IconChange.h"
#include "io/Endian.h"
#include "project/ProjectFile.h"
#include "io/Stream.h"

#include <QFile>
#include <QImage>
#include <QProcess>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace folivo::reader {
namespace {

// The folder macro must end with a separator, as the name is appended directly. Despite its
// ending, the file is started as a program below.
const std::string kReader = std::string(FOLIVO_PROGRAM_DIR) + "interface.dll";

// A 32 x 32 picture as an .ico file holds it: every pixel of one colour, the
// top-left pixel see-through.
Bytes SolidPicture(int bits, uint32_t rgb)
{
    const size_t colors = size_t(1) << bits;
    const size_t stride = size_t(32 * bits / 8);
    // Header, palette, pixel rows and a one-bit mask of 32 rows by 4 bytes. For 8 bits that is 40
    // + 1024 + 1024 + 128 = 2216 bytes, for 4 bits 40 + 64 + 512 + 128 = 744.
    Bytes picture(40 + colors * 4 + stride * 32 + 128, 0);
    uint8_t* p = picture.data();
    le::PutU32(p, 40);
    le::PutU32(p + 4, 32);
    // An icon's height counts the colour rows and the mask rows together, so 32 becomes 64.
    le::PutU32(p + 8, 64);
    le::PutU16(p + 12, 1);
    le::PutU16(p + 14, uint16_t(bits));
    // Colour 1 is the one used; colour 0 stays black.
    p[40 + 4] = uint8_t(rgb);
    // Palette entries run blue, green, red: 0x123456 is stored as 56 34 12.
    p[40 + 5] = uint8_t(rgb >> 8);
    p[40 + 6] = uint8_t(rgb >> 16);
    const size_t pixels = 40 + colors * 4;
    // At 4 bits a byte holds two pixels, so 0x11 sets both to colour 1.
    for (size_t i = 0; i < stride * 32; ++i)
        p[pixels + i] = bits == 8 ? 1 : 0x11;
    p[pixels + stride * 32 + 31 * 4] = 0x80; // the top row is the last one stored
    return picture;
}

// A true-colour 32 x 32 picture of one colour, as icon editors add beside
// the 256-colour one.
Bytes TrueColourPicture(uint32_t rgb)
{
    Bytes picture(40 + 32 * 32 * 4 + 128, 0);
    le::PutU32(picture.data(), 40);
    le::PutU32(picture.data() + 4, 32);
    le::PutU32(picture.data() + 8, 64);
    le::PutU16(picture.data() + 12, 1);
    le::PutU16(picture.data() + 14, 32);
    // Written low byte first, each pixel is blue, green, red, then 0xFF for full opacity. The mask
    // stays zero, so no pixel is see-through.
    for (size_t i = 0; i < 32 * 32; ++i)
        le::PutU32(picture.data() + 40 + 4 * i, 0xFF000000u | rgb);
    return picture;
}

// An .ico file: header, one directory entry per picture, the pictures.
Bytes IcoFile(const std::vector<Bytes>& pictures)
{
    Bytes ico(6 + 16 * pictures.size(), 0);
    le::PutU16(ico.data() + 2, 1);
    le::PutU16(ico.data() + 4, uint16_t(pictures.size()));
    for (size_t i = 0; i < pictures.size(); ++i) {
        // Taken anew each round and used up before the insert, which may move the buffer and leave
        // this pointer dangling.
        uint8_t* entry = ico.data() + 6 + 16 * i;
        entry[0] = entry[1] = 32;
        le::PutU16(entry + 4, 1);
        le::PutU16(entry + 6, le::GetU16(pictures[i].data() + 14));
        le::PutU32(entry + 8, uint32_t(pictures[i].size()));
        // The current size is where this picture is about to be appended. Pictures of 744, 2216
        // and 4264 bytes after a 54-byte directory start at 54, 798 and 3014.
        le::PutU32(entry + 12, uint32_t(ico.size()));
        ico.insert(ico.end(), pictures[i].begin(), pictures[i].end());
    }
    return ico;
}
Bytes IcoFile(const Bytes& picture) { return IcoFile(std::vector<Bytes> {picture}); }

// The icon the program shows, as its --save-icon writes it.
QImage IconOf(const test::TempDir& dir, const std::string& program)
{
    const QString png = QString::fromStdString(dir / "icon.png");
    // Without this, a run that writes nothing would hand back the picture of an earlier run.
    QFile::remove(png);
    QProcess process;
    process.start(QString::fromStdString(program), {QStringLiteral("--save-icon"), png});
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0);
    return QImage(png).convertToFormat(QImage::Format_ARGB32);
}

TEST(IconPicture, IsA32By32PictureOf256ColoursAtItsKnownOffsets)
{
    const ByteView picture = ProgramIconPicture();
    // Stops here on a wrong size, as the fixed offsets below would read past the end of a shorter
    // picture.
    ASSERT_EQ(picture.size(), 2216u);
    const uint8_t* p = picture.data();
    EXPECT_EQ(le::GetU32(p), 40u);
    EXPECT_EQ(le::GetU32(p + 4), 32u);
    EXPECT_EQ(le::GetU32(p + 8), 64u);
    EXPECT_EQ(le::GetU16(p + 12), 1u);
    EXPECT_EQ(le::GetU16(p + 14), 8u);
    EXPECT_EQ(le::GetU32(p + 16), 0u);
    // The image size covers pixels and mask: 1024 + 128.
    EXPECT_EQ(le::GetU32(p + 20), 1152u);
    // Zero colours used means the full palette of 256, which puts the pixels at 40 + 1024.
    EXPECT_EQ(le::GetU32(p + 32), 0u);
    // Palette entry 3 (the cover) as blue, green, red, 0.
    EXPECT_EQ(le::GetU32(p + 40 + 3 * 4), art::kPalette[3]);
    // The bottom-left pixel is stored first and lies outside the book: see-through.
    EXPECT_EQ(p[40 + 1024], 0);
    EXPECT_EQ(p[40 + 1024 + 1024] & 0x80, 0x80);
    // The top row (stored last) of the cover's outline at x = 4.
    EXPECT_EQ(p[40 + 1024 + 29 * 32 + 4], 1); // row y = 2 from the top
    // Rows are stored bottom up, so y = 2 is stored row 31 - 2 = 29. Its first mask byte covers x
    // = 0 to 7 from the high bit down, and 0x80 >> 4 is 0x08.
    EXPECT_EQ(p[40 + 1024 + 1024 + 29 * 4] & 0x08, 0); // x = 4 is drawn
}

TEST(IconPicture, DecodesToTheBuiltInDrawing)
{
    const std::optional<IconImage> decoded = DecodeIconPicture(ProgramIconPicture());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->argb, BuiltInIconImage().argb);
    EXPECT_EQ(ReaderIconImage().argb, BuiltInIconImage().argb);
    // A see-through pixel decodes to 0 as a whole, without keeping its palette colour.
    EXPECT_EQ(decoded->At(0, 0), 0u);
    EXPECT_EQ(decoded->At(10, 10), 0xFF000000u | art::kPalette[art::IconPixel(10, 10)]);
}

TEST(IconPicture, Decodes4And8BitPicturesAndNothingElse)
{
    for (const int bits : {4, 8}) {
        const std::optional<IconImage> image = DecodeIconPicture(SolidPicture(bits, 0x123456));
        ASSERT_TRUE(image) << bits;
        EXPECT_EQ(image->At(0, 0), 0u) << bits;
        EXPECT_EQ(image->At(1, 0), 0xFF123456u) << bits;
        EXPECT_EQ(image->At(31, 31), 0xFF123456u) << bits;
    }
    // Each bad picture breaks one thing in a valid one: bit depth, compression, 17 colours where 4
    // bits allow 16, width, or length (2000 of 2216 bytes). The empty one has no header at all.
    Bytes truecolour = SolidPicture(8, 0);
    le::PutU16(truecolour.data() + 14, 24);
    Bytes compressed = SolidPicture(8, 0);
    le::PutU32(compressed.data() + 16, 1);
    Bytes tooManyColours = SolidPicture(4, 0);
    le::PutU32(tooManyColours.data() + 32, 17);
    Bytes wide = SolidPicture(8, 0);
    le::PutU32(wide.data() + 4, 48);
    Bytes cut = SolidPicture(8, 0);
    cut.resize(2000);
    for (const Bytes& bad : {truecolour, compressed, tooManyColours, wide, cut, Bytes {}})
        EXPECT_FALSE(DecodeIconPicture(bad));
}

TEST(ReaderProgram, HoldsItsIconPictureAsTheLastOneOfItsSize)
{
    const Bytes program = ReadFileBytes(kReader);
    const ByteView picture = ProgramIconPicture();
    const auto at = std::search(program.begin(), program.end(), picture.begin(), picture.end());
    ASSERT_NE(at, program.end());
    // Searching on from one byte later proves the picture occurs once, so the offset found below
    // can mean only this place.
    EXPECT_EQ(std::search(at + 1, program.end(), picture.begin(), picture.end()), program.end());
    EXPECT_EQ(TIconChange::FindIconImage(program), uint64_t(at - program.begin()));
}

TEST(ReaderProgram, ShowsTheIconTheCompilerPutIntoItsCopy)
{
    test::TempDir dir;
    // The icon is changed in memory, which leaves the shared program file as it was for the other
    // tests.
    MemoryStream stub(ReadFileBytes(kReader));
    const std::string ico = dir.Write("red.ico", "");
    {
        const Bytes bytes = IcoFile(SolidPicture(8, 0xD01020));
        FileStream out(ico, FileStream::Mode::Create);
        out.Write(bytes);
    }
    ASSERT_TRUE(TIconChange::ChangeIcon(stub, ico));
    const std::string copy = dir / "book";
    {
        FileStream out(copy, FileStream::Mode::Create);
        out.Write(stub.Data());
    }
    // QProcess can start the copy only if the file is executable.
    ASSERT_EQ(::chmod(copy.c_str(), 0755), 0);

    const QImage replaced = IconOf(dir, copy);
    ASSERT_EQ(replaced.size(), QSize(32, 32));
    EXPECT_EQ(replaced.pixel(0, 0), 0u);
    EXPECT_EQ(replaced.pixel(16, 16), 0xFFD01020u);

    const QImage own = IconOf(dir, kReader);
    EXPECT_EQ(own.pixel(16, 16), BuiltInIconImage().At(16, 16));
}

TEST(ReaderProgram, ABookBuiltWithTheAuthorsIconShowsIt)
{
    // The icon as editors save it: a 16-colour, a 256-colour and a
    // true-colour 32 x 32 picture, the deepest last. The 256-colour one is
    // the one a book can carry.
    test::TempDir dir;
    dir.Write("src/index.html", "<title>Home</title>");
    const std::string ico = dir.Write("author.ico", "");
    {
        // Three different colours show which picture was taken: only the 256-colour one gives
        // 0x30A050.
        const Bytes bytes =
            IcoFile({SolidPicture(4, 0x204080), SolidPicture(8, 0x30A050), TrueColourPicture(0xF0F000)});
        FileStream out(ico, FileStream::Mode::Create);
        out.Write(bytes);
    }
    const std::string language = dir.Write("English.ini", "[Language]\r\n");

    // Both builds write the same output file, so each is run for its icon before the next replaces
    // it. The icon file is set both times; only the default-icon switch differs.
    auto build = [&](bool defaultIcon) {
        ProjectFile project("eBook");
        project.ChooseSourceFolder(dir.Folder() + "src/");
        project.Records.Source.SetOutputFile(dir / "book");
        project.Records.Viewer.SetIconFile(ico);
        project.Records.Viewer.SetDefaultIcon(defaultIcon);
        CompileInputs in = GatherCompileInputs(project.Collect(), project.Files);
        in.StubPath = kReader;
        in.LanguagePath = language;
        const CompileOutcome outcome = CompileProject(in, nullptr);
        EXPECT_EQ(outcome.Result, CompileResult::Done) << outcome.Message;
        // The message is evaluated only on failure, so front() is not called on an empty list.
        EXPECT_TRUE(outcome.Notes.empty()) << outcome.Notes.front();
        return IconOf(dir, dir / "book");
    };
    const QImage chosen = build(false);
    ASSERT_EQ(chosen.size(), QSize(32, 32));
    EXPECT_EQ(chosen.pixel(0, 0), 0u);
    EXPECT_EQ(chosen.pixel(16, 16), 0xFF30A050u);
    EXPECT_EQ(chosen.pixel(31, 31), 0xFF30A050u);

    const QImage own = build(true);
    EXPECT_EQ(own.pixel(16, 16), BuiltInIconImage().At(16, 16));
}

} // namespace
} // namespace folivo::reader
