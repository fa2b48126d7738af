#include "reading/IconPicture.h"

#include "reading/IconArt.h"

namespace folivo::reader {

namespace {

using PictureBytes = std::array<uint8_t, kIconPictureSize>;

constexpr void PutU32(PictureBytes& out, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// The icon picture as Windows stores it: BITMAPINFOHEADER (40, 32, 64, one
// plane, 8 bits, no compression, 1152 bytes of image), 256 BGRx colours,
// pixel rows from the bottom, then the mask rows (1 = see-through).
constexpr PictureBytes MakeIconPicture()
{
    PictureBytes out {};
    PutU32(out, 0, 40);
    PutU32(out, 4, 32);
    PutU32(out, 8, 64);
    out[12] = 1;
    out[14] = 8;
    PutU32(out, 20, 32 * 32 + 32 * 4);
    for (size_t i = 0; i < art::kPalette.size(); ++i) {
        const uint32_t rgb = art::kPalette[i];
        out[40 + 4 * i] = uint8_t(rgb);
        out[40 + 4 * i + 1] = uint8_t(rgb >> 8);
        out[40 + 4 * i + 2] = uint8_t(rgb >> 16);
    }
    constexpr size_t pixels = 40 + 1024;
    constexpr size_t mask = pixels + 1024;
    for (int y = 0; y < 32; ++y) {
        const size_t row = size_t(31 - y);
        for (int x = 0; x < 32; ++x) {
            const uint8_t index = art::IconPixel(x, y);
            out[pixels + row * 32 + size_t(x)] = index;
            if (index == 0)
                out[mask + row * 4 + size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
        }
    }
    return out;
}

} // namespace

// The one copy of the picture in the program file; no other copy of its
// first 12 bytes may follow it, since the compiler looks for the last one.
// Nothing in this file reads it except through ProgramIconPicture(), so the
// compiler cannot fold the built-in values into the code that reads it.
extern const PictureBytes kProgramIconPicture;
alignas(4) constinit const PictureBytes kProgramIconPicture = MakeIconPicture();

ByteView ProgramIconPicture()
{
    // The bytes must be read from the mapped file, never from values the
    // compiler knows: in a compiled book they are the book's icon.
    const uint8_t* bytes = kProgramIconPicture.data();
    asm volatile("" : "+r"(bytes));
    return {bytes, kIconPictureSize};
}

IconImage BuiltInIconImage()
{
    IconImage image;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const uint8_t index = art::IconPixel(x, y);
            image.argb[size_t(y * 32 + x)] = index == 0 ? 0 : 0xFF000000u | art::kPalette[index];
        }
    return image;
}

IconImage ReaderIconImage()
{
    if (std::optional<IconImage> image = DecodeIconPicture(ProgramIconPicture()))
        return *image;
    return BuiltInIconImage();
}

} // namespace folivo::reader
