#include "book/IconPicture.h"

#include "book/IconArt.h"
#include "io/Endian.h"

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

std::optional<IconImage> DecodeIconPicture(ByteView picture)
{
    if (picture.size() < 40)
        return std::nullopt;
    const uint8_t* p = picture.data();
    const uint32_t headerSize = le::GetU32(p);
    const int32_t width = le::GetI32(p + 4);
    const int32_t height = le::GetI32(p + 8);
    const uint16_t planes = le::GetU16(p + 12);
    const uint16_t bits = le::GetU16(p + 14);
    const uint32_t compression = le::GetU32(p + 16);
    const uint32_t colorsUsed = le::GetU32(p + 32);
    if (headerSize != 40 || width != 32 || height != 64 || planes != 1 || compression != 0 || (bits != 4 && bits != 8))
        return std::nullopt;
    const size_t maxColors = size_t(1) << bits;
    const size_t colors = colorsUsed == 0 ? maxColors : colorsUsed;
    if (colors > maxColors)
        return std::nullopt;
    const size_t paletteAt = 40;
    const size_t stride = size_t(32 * bits / 8);
    const size_t pixelsAt = paletteAt + colors * 4;
    const size_t maskAt = pixelsAt + stride * 32;
    if (maskAt + 32 * 4 > picture.size())
        return std::nullopt;

    IconImage image;
    for (int y = 0; y < 32; ++y) {
        const size_t row = size_t(31 - y);
        for (int x = 0; x < 32; ++x) {
            const uint8_t byte = p[pixelsAt + row * stride + size_t(x * bits / 8)];
            const size_t index = bits == 8 ? byte : (x % 2 == 0 ? byte >> 4 : byte & 0x0F);
            const bool seeThrough = (p[maskAt + row * 4 + size_t(x / 8)] & (0x80 >> (x % 8))) != 0;
            uint32_t argb = 0;
            if (!seeThrough && index < colors) {
                const uint8_t* c = p + paletteAt + index * 4;
                argb = 0xFF000000u | (uint32_t(c[2]) << 16) | (uint32_t(c[1]) << 8) | c[0];
            }
            image.argb[size_t(y * 32 + x)] = argb;
        }
    }
    return image;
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
