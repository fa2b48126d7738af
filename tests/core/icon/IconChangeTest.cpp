/*
 * Builds icon files and program images in memory and checks how TIconChange swaps the picture
 * inside a program for one from an icon file. It looks for the last icon marker in the program,
 * finds a usable 32 x 32 picture in the icon and overwrites a span of fixed size, so the program
 * keeps its length. ChangeIcon answers false when there is nothing to swap and throws when the
 * icon cannot be read; ReplaceBookIcon turns both into a warning. Fill, Picture, Ico and MakeStub
 * produce data with known offsets for all of this.
 */
#include "book/IconChange.h"
#include "book/IconImage.h"
#include "io/Endian.h"
#include "io/Error.h"

#include "TempDir.h"

#include <gtest/gtest.h>

using namespace folivo;
using folivo::test::TempDir;

namespace {

// This is the size of a 32 x 32 picture with 256 colours: 40 bytes of header, 1024 of palette,
// 1024 of pixels and 128 of mask.
constexpr size_t kSpan = TIconChange::PictureSize; // 2216

// Bytes that never form the marker: a pseudo-random fill kept off 0x00.
Bytes Fill(size_t n, uint32_t seed)
{
    Bytes out(n);
    for (size_t i = 0; i < n; ++i) {
        seed = seed * 1103515245u + 12345u;
        // The remainder lies between 0 and 254, so adding 1 gives 1 to 255. The marker contains
        // zero bytes and so cannot turn up inside a fill by chance.
        out[i] = uint8_t(1 + (seed >> 16) % 255);
    }
    return out;
}

// An icon picture of the given size: bitmap header, palette (`colours`
// entries, 0 for all the bits allow), pixels, mask.
Bytes Picture(int size, uint32_t seed, int bits = 8, uint32_t colours = 0)
{
    // Mask rows hold one bit a pixel and are padded to 4 bytes: a width of 16 or 32 takes 4 bytes,
    // 48 takes 8.
    const size_t maskRow = ((size + 31) / 32) * 4;
    // Above 8 bits the pixels hold their colours themselves and there is no palette. Below that an
    // entry takes 4 bytes, so 8 bits give 1024 bytes and 16 stated colours give 64.
    const size_t palette = bits > 8 ? 0 : 4 * (colours ? colours : 1u << bits);
    const size_t row = (size_t(size) * bits / 8 + 3) / 4 * 4;
    Bytes p = Fill(40 + palette + row * size + maskRow * size, seed);
    // The header is cleared before its fields are set. Random bytes left in the others, such as
    // the compression field at offset 16, would make the picture unusable.
    std::fill_n(p.begin(), 40, uint8_t(0));
    le::PutU32(&p[0], 40);
    le::PutU32(&p[4], uint32_t(size));
    // An icon states twice its height because the colour rows and the mask rows are counted
    // together. For size 32 the first 12 bytes hold 40, 32 and 64, which is the marker the search
    // looks for.
    le::PutU32(&p[8], uint32_t(2 * size));
    le::PutU16(&p[12], 1);
    le::PutU16(&p[14], uint16_t(bits));
    le::PutU32(&p[32], colours);
    return p;
}

// An .ico file: header, one directory entry per picture, the pictures.
Bytes Ico(const std::vector<Bytes>& pictures)
{
    Bytes ico(6 + 16 * pictures.size());
    le::PutU16(&ico[2], 1);
    le::PutU16(&ico[4], uint16_t(pictures.size()));
    for (size_t i = 0; i < pictures.size(); ++i) {
        uint8_t* entry = &ico[6 + 16 * i];
        entry[0] = entry[1] = uint8_t(le::GetU32(&pictures[i][4]));
        le::PutU16(entry + 4, 1);
        // The directory says 8 bits for every picture, whatever its own header holds. The tests
        // with several depths therefore depend on the picture header being read.
        le::PutU16(entry + 6, 8);
        le::PutU32(entry + 8, uint32_t(pictures[i].size()));
    }
    for (size_t i = 0; i < pictures.size(); ++i) {
        // The current size is the offset at which the picture is about to be appended, so it must
        // be stored before the insert. The entry is addressed by index again because growing the
        // vector can move its bytes.
        le::PutU32(&ico[6 + 16 * i + 12], uint32_t(ico.size()));
        ico.insert(ico.end(), pictures[i].begin(), pictures[i].end());
    }
    return ico;
}

// The two arguments must be different objects: inserting a vector's own range into itself is
// undefined.
void Append(Bytes& to, const Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }

std::string WriteFile(const TempDir& dir, const std::string& name, const Bytes& bytes)
{
    // Built from a range and not from a C string, since the zero bytes in a picture would end the
    // latter early.
    return dir.Write(name, std::string(bytes.begin(), bytes.end()));
}

// A stub as a program file keeps its icons: code, a 32 x 32 picture, a 16 x 16
// one, a second 32 x 32 one, more data after it.
struct Stub {
    Bytes bytes;
    size_t first32 = 0, second32 = 0;
};

// The fills between the pictures hold no marker, so the last one starts at second32: 3000 + 2216 +
// 100 + 1384 = 6700. A search that stopped at the first picture would answer 3000 instead.
Stub MakeStub()
{
    Stub s;
    s.bytes = Fill(3000, 1);
    s.first32 = s.bytes.size();
    Append(s.bytes, Picture(32, 2));
    Append(s.bytes, Fill(100, 3));
    Append(s.bytes, Picture(16, 4));
    s.second32 = s.bytes.size();
    Append(s.bytes, Picture(32, 5));
    Append(s.bytes, Fill(700, 6));
    return s;
}

} // namespace

// The answer 0 means that nothing was found, which is why a marker at the very start cannot be
// told from none. The memory and stream versions must agree on every case.
TEST(TIconChange, FindIconImageAnswersTheLastCompleteMarker)
{
    const Bytes m(IconMarker.begin(), IconMarker.end());
    struct Case {
        Bytes data;
        uint64_t expected;
    };
    Bytes overlapping = {0x28, 0, 0, 0};
    Append(overlapping, m); // a marker behind the start of a false one
    Bytes partialAtEnd = Fill(9, 7);
    Append(partialAtEnd, m);
    // A marker that lacks its last byte does not count, so the complete one at offset 9 stays the
    // answer.
    Append(partialAtEnd, Bytes(m.begin(), m.end() - 1));
    Bytes two = Fill(5, 8);
    Append(two, m);
    Append(two, Fill(30, 9));
    Append(two, m);
    // The second marker starts at 5 + 12 + 30 = 47. The five bytes after it begin another one that
    // is never completed and must not hide it.
    Append(two, {0x28, 0, 0, 0, 0x20});
    const Case cases[] = {
        {{}, 0},          {Bytes(m.begin(), m.end() - 1), 0},
        {m, 0}, // at offset 0: never a picture
        {overlapping, 4}, {partialAtEnd, 9},
        {two, 47},        {Fill(5000, 10), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TIconChange::FindIconImage(ByteView(c.data)), c.expected);
        MemoryStream stream(c.data);
        EXPECT_EQ(TIconChange::FindIconImage(stream), c.expected);
    }

    TempDir dir;
    FileStream file(WriteFile(dir, "two.bin", two), FileStream::Mode::Read);
    // The search covers the whole file wherever the stream stands, and has to put the position
    // back for the caller.
    file.SetPosition(3);
    EXPECT_EQ(TIconChange::FindIconImage(file), 47u);
    EXPECT_EQ(file.Position(), 3u);
}

// The icon holds three sizes, and the 32 x 32 picture is neither the first nor the last of them,
// so the choice has to go by size.
TEST(TIconChange, ReplacesOnlyTheStubsLast32x32Picture)
{
    TempDir dir;
    const Bytes p16 = Picture(16, 20), p32 = Picture(32, 21), p48 = Picture(48, 22);
    const Bytes ico = Ico({p16, p32, p48});
    const std::string icoPath = WriteFile(dir, "author.ico", ico);
    const Stub stub = MakeStub();

    MemoryStream image(stub.bytes);
    ASSERT_TRUE(TIconChange::ChangeIcon(image, icoPath));
    const Bytes& out = image.Data();
    ASSERT_EQ(out.size(), stub.bytes.size());
    const size_t off = stub.second32;
    // Three comparisons cover the image without a gap: the bytes before the span, the span itself
    // and the bytes after it.
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + off, stub.bytes.begin()))
        << "everything before the picture, the first 32 x 32 and the 16 x 16 one included, is kept";
    EXPECT_TRUE(std::equal(out.begin() + off, out.begin() + off + kSpan, p32.begin()));
    EXPECT_TRUE(std::equal(out.begin() + off + kSpan, out.end(), stub.bytes.begin() + off + kSpan));
}

TEST(TIconChange, ASingle2238ByteIconReplacesThePictureCompletely)
{
    TempDir dir;
    const Bytes p32 = Picture(32, 30);
    const Bytes ico = Ico({p32});
    // 6 bytes of header, 16 for one directory entry and 2216 of picture. The picture ends exactly
    // at the end of the file, so reading the full span must still be allowed there.
    ASSERT_EQ(ico.size(), 2238u);
    const Stub stub = MakeStub();
    Bytes out = stub.bytes;
    ASSERT_TRUE(TIconChange::ChangeIcon(out, WriteFile(dir, "one.ico", ico)));
    EXPECT_EQ(Bytes(out.begin() + stub.second32, out.begin() + stub.second32 + kSpan), p32);
    EXPECT_EQ(out.size(), stub.bytes.size());
}

TEST(TIconChange, APictureOfFewerColoursAtTheIconsEndIsFilledWithZeros)
{
    TempDir dir;
    // These 50 bytes are no icon directory, so the picture has to be found by its marker.
    Bytes ico = Fill(50, 40);
    const Bytes small = Picture(32, 41, 8, 16); // 16 palette entries: 1256 bytes
    ASSERT_LT(small.size(), kSpan);
    Append(ico, small);
    const Stub stub = MakeStub();
    Bytes out = stub.bytes;
    ASSERT_TRUE(TIconChange::ChangeIcon(out, WriteFile(dir, "short.ico", ico)));
    const size_t off = stub.second32;
    EXPECT_TRUE(std::equal(small.begin(), small.end(), out.begin() + off));
    // The picture fills 1256 of the 2216 bytes. The other 960 must be zero, or remains of the old
    // picture would stay in the span.
    EXPECT_TRUE(
        std::all_of(out.begin() + off + small.size(), out.begin() + off + kSpan, [](uint8_t b) { return b == 0; }));
    EXPECT_TRUE(std::equal(out.begin() + off + kSpan, out.end(), stub.bytes.begin() + off + kSpan));
}

// In the first case the 8-bit picture starts at 54 + 744 = 798, between the other two, so neither
// the first nor the last picture is the right answer.
TEST(TIconChange, TakesThe256ColourPictureOfAnIconWithSeveralDepths)
{
    // Icon editors store one 32 x 32 picture per colour depth, the deepest
    // last; only one of 256 (else 16) colours fits the span and shows.
    const Bytes p4 = Picture(32, 70, 4), p8 = Picture(32, 71, 8), p32 = Picture(32, 72, 32);
    const struct {
        const char* name;
        Bytes ico;
        const Bytes* chosen;
    } cases[] = {
        {"4, 8, 32 bits", Ico({p4, p8, p32}), &p8},
        {"8, 4 bits", Ico({p8, p4}), &p8},
        {"4, 32 bits", Ico({p4, p32}), &p4},
        {"32 bits only", Ico({p32}), nullptr},
    };
    TempDir dir;
    for (const auto& c : cases) {
        const uint64_t at = TIconChange::FindUsablePicture(ByteView(c.ico));
        const Stub stub = MakeStub();
        Bytes out = stub.bytes;
        EXPECT_EQ(TIconChange::ChangeIcon(out, WriteFile(dir, "depths.ico", c.ico)), c.chosen != nullptr) << c.name;
        if (!c.chosen) {
            // FindUsablePicture also uses 0 for nothing found. The program must then stay as it
            // was, byte for byte.
            EXPECT_EQ(at, 0u) << c.name;
            EXPECT_EQ(out, stub.bytes) << c.name;
            continue;
        }
        ASSERT_NE(at, 0u) << c.name;
        EXPECT_TRUE(std::equal(c.chosen->begin(), c.chosen->end(), c.ico.begin() + long(at))) << c.name;
        // Just the bytes of the chosen picture are compared. With 4 bits they are 744 and do not
        // reach the end of the span.
        EXPECT_TRUE(std::equal(c.chosen->begin(), c.chosen->end(), out.begin() + long(stub.second32))) << c.name;
    }
}

TEST(TIconChange, TheReplacedSpanDecodesToTheAuthorsPicture)
{
    // A drawn picture: colour 1 (red) on the left half, colour 2 (blue) on
    // the right, the top-left 3 x 2 corner see-through. Palette entries are
    // stored blue, green, red, 0 (so as little-endian 0x00RRGGBB); rows from
    // the bottom, one byte a pixel.
    Bytes picture = Picture(32, 80, 8);
    // Everything after the header starts from zero. In the mask a zero bit means that the pixel is
    // drawn, so the picture is opaque until the corner is cut out below.
    std::fill(picture.begin() + 40, picture.end(), uint8_t(0));
    le::PutU32(&picture[40 + 1 * 4], 0x00C01020);
    le::PutU32(&picture[40 + 2 * 4], 0x002040D0);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            picture[40 + 1024 + size_t(31 - y) * 32 + size_t(x)] = x < 16 ? 1 : 2;
    const size_t mask = 40 + 1024 + 1024;
    // Mask rows run from the bottom as well, so row 31 is the top one. 0xE0 is 1110 0000 in
    // binary, and its highest bit belongs to x = 0.
    picture[mask + 31 * 4] = 0xE0; // top row: x = 0, 1, 2
    picture[mask + 30 * 4] = 0xE0; // second row
    TempDir dir;
    const std::string icoPath = WriteFile(dir, "drawn.ico", Ico({Picture(16, 81), picture}));
    const Stub stub = MakeStub();
    Bytes out = stub.bytes;
    ASSERT_TRUE(TIconChange::ChangeIcon(out, icoPath));

    const std::optional<IconImage> shown = DecodeIconPicture(ByteView(out).subspan(stub.second32, kSpan));
    ASSERT_TRUE(shown);
    // The points lie on both sides of each edge: (2, 1) is the last see-through pixel and (3, 0)
    // and (0, 2) are the first drawn ones, while 15 and 16 lie on the two sides of the colour
    // change. A see-through pixel decodes to 0, a drawn one gets the alpha value 0xFF.
    const struct {
        int x, y;
        uint32_t argb;
    } expected[] = {
        {0, 0, 0},
        {2, 1, 0},
        {3, 0, 0xFFC01020u},
        {0, 2, 0xFFC01020u},
        {15, 31, 0xFFC01020u},
        {16, 0, 0xFF2040D0u},
        {31, 31, 0xFF2040D0u},
    };
    for (const auto& e : expected)
        EXPECT_EQ(shown->At(e.x, e.y), e.argb) << e.x << "," << e.y;
    EXPECT_FALSE(TIconChange::IconFileProblem(icoPath));
}

TEST(TIconChange, TheSpanMustFitInsideTheStub)
{
    TempDir dir;
    const Bytes p32 = Picture(32, 50);
    const std::string icoPath = WriteFile(dir, "a.ico", Ico({p32}));
    // The tail counts from the first byte of the marker, whose own length is 12. With 2204 or 2215
    // bytes the span would run past the end, so nothing may be written; with 2216 it ends on the
    // last byte.
    for (const size_t tail : {kSpan - 12, kSpan - 1, kSpan}) {
        Bytes stub = Fill(64, 51);
        Append(stub, Bytes(IconMarker.begin(), IconMarker.end()));
        Append(stub, Fill(tail - 12, 52));
        const Bytes before = stub;
        const bool fits = tail == kSpan;
        EXPECT_EQ(TIconChange::ChangeIcon(stub, icoPath), fits) << tail;
        ASSERT_EQ(stub.size(), before.size());
        if (fits)
            EXPECT_EQ(Bytes(stub.begin() + 64, stub.end()), p32);
        else
            EXPECT_EQ(stub, before);
    }
}

TEST(TIconChange, NothingToReplaceAnswersFalse)
{
    TempDir dir;
    const std::string goodIco = WriteFile(dir, "good.ico", Ico({Picture(32, 60)}));

    Bytes plain = Fill(10000, 63);
    const Bytes plainBefore = plain;
    EXPECT_FALSE(TIconChange::ChangeIcon(plain, goodIco));
    EXPECT_EQ(plain, plainBefore);

    Bytes cut = Ico({Picture(32, 64)});
    // The file shrinks from 2238 to 2038 bytes, so 2016 of the picture's 2216 bytes remain. The
    // header is intact, and just the missing data makes the picture unusable.
    cut.resize(cut.size() - 200);
    Bytes compressed = Ico({Picture(32, 65)});
    // The picture starts at 22, after the file header and one directory entry. Offset 16 in it is
    // the compression field, where 0 stands for plain pixels.
    le::PutU32(&compressed[22 + 16], 1);
    const Bytes icons[] = {
        Ico({Picture(16, 61), Picture(48, 62)}),
        Ico({Picture(32, 66, 24)}),
        cut,
        compressed,
    };
    for (const Bytes& ico : icons) {
        const Stub stub = MakeStub();
        Bytes out = stub.bytes;
        EXPECT_FALSE(TIconChange::ChangeIcon(out, WriteFile(dir, "unusable.ico", ico)));
        EXPECT_EQ(out, stub.bytes);
    }
}

// Whatever is wrong with the icon, the caller gets one line that names the file and says that the
// reader's own icon stays, and the program bytes are left alone.
TEST(TIconChange, AnIconTheBookCannotShowIsSaidInOneLine)
{
    TempDir dir;
    Bytes cut = Ico({Picture(32, 90)});
    cut.resize(cut.size() - 200);
    const struct {
        const char* name;
        std::string path;
        std::vector<std::string> says; // empty: the icon is used
    } cases[] = {
        {"usable", WriteFile(dir, "good.ico", Ico({Picture(32, 91)})), {}},
        {"gone", dir / "gone.ico", {"gone.ico", "No such file"}},
        {"a folder", dir.Path(), {dir.Path()}},
        {"no 32 x 32", WriteFile(dir, "small.ico", Ico({Picture(16, 92)})), {"small.ico", "no 32 x 32 picture"}},
        {"true colour", WriteFile(dir, "deep.ico", Ico({Picture(32, 93, 32)})), {"deep.ico", "32 bits per pixel"}},
        {"cut", WriteFile(dir, "cut.ico", cut), {"cut.ico", "damaged"}},
    };
    for (const auto& c : cases) {
        Bytes stub = MakeStub().bytes;
        const Bytes before = stub;
        const std::optional<std::string> warning = TIconChange::ReplaceBookIcon(stub, c.path);
        // Checking a file ahead of time must give the same words as using it, so an author reads
        // the same message in both places.
        EXPECT_EQ(TIconChange::IconFileProblem(c.path), warning) << c.name;
        if (c.says.empty()) {
            EXPECT_FALSE(warning) << c.name << ": " << *warning;
            EXPECT_NE(stub, before) << c.name;
            continue;
        }
        ASSERT_TRUE(warning) << c.name;
        for (const std::string& part : c.says)
            EXPECT_NE(warning->find(part), std::string::npos) << c.name << ": " << *warning;
        EXPECT_NE(warning->find("reader's own icon"), std::string::npos) << *warning;
        EXPECT_EQ(warning->find('\n'), std::string::npos) << *warning;
        EXPECT_EQ(stub, before) << c.name;
    }

    // A reader program without a picture to replace is said too.
    Bytes plain = Fill(5000, 94);
    // The icon is the usable one from the first case, so the warning has to come from the program,
    // which has no marker.
    const std::optional<std::string> warning = TIconChange::ReplaceBookIcon(plain, cases[0].path);
    ASSERT_TRUE(warning);
    EXPECT_NE(warning->find("reader program"), std::string::npos) << *warning;
}

TEST(TIconChange, AnUnreadableIconFileIsAnError)
{
    TempDir dir;
    const std::string missing = dir / "missing.ico";
    Bytes stub = MakeStub().bytes;
    const Bytes before = stub;
    // Caught by hand and not with EXPECT_THROW, because the message must name the missing path.
    try {
        TIconChange::ChangeIcon(stub, missing);
        ADD_FAILURE() << "no error";
    } catch (const IoError& e) {
        EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
    }
    EXPECT_EQ(stub, before);
    Bytes empty;
    // An empty program has no picture to replace, which alone would give false. The exception
    // shows that the icon file is read before that is decided.
    EXPECT_THROW(TIconChange::ChangeIcon(empty, dir.Path()), IoError) << "a folder is no icon file";
}
