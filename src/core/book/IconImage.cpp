/*
 * Checks an icon picture's header and sizes first, then turns its palette indexes and mask into
 * ARGB pixels.
 */
#include "book/IconImage.h"

#include "io/Endian.h"

namespace folivo {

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
    // Zero stands for a full palette: 16 entries at 4 bits, 256 at 8.
    const size_t colors = colorsUsed == 0 ? maxColors : colorsUsed;
    if (colors > maxColors)
        return std::nullopt;
    const size_t paletteAt = 40;
    // 16 bytes at 4 bits, 32 at 8: both multiples of 4, so rows need no padding.
    const size_t stride = size_t(32 * bits / 8);
    const size_t pixelsAt = paletteAt + colors * 4;
    const size_t maskAt = pixelsAt + stride * 32;
    // The mask comes last, so this one check covers every read in the loops; with 256 colours the
    // picture needs 40 + 1024 + 1024 + 128 = 2216 bytes.
    if (maskAt + 32 * 4 > picture.size())
        return std::nullopt;

    // Rows are stored from the bottom; a set mask bit is see-through.
    IconImage image;
    for (int y = 0; y < 32; ++y) {
        const size_t row = size_t(31 - y);
        for (int x = 0; x < 32; ++x) {
            const uint8_t byte = p[pixelsAt + row * stride + size_t(x * bits / 8)];
            // At 4 bits the left pixel of a pair is the high half: x = 5 takes the low half of
            // byte 2.
            const size_t index = bits == 8 ? byte : (x % 2 == 0 ? byte >> 4 : byte & 0x0F);
            const bool seeThrough = (p[maskAt + row * 4 + size_t(x / 8)] & (0x80 >> (x % 8))) != 0;
            uint32_t argb = 0;
            // An index past a shortened palette would take pixel bytes for a colour; that pixel
            // stays see-through instead.
            if (!seeThrough && index < colors) {
                const uint8_t* c = p + paletteAt + index * 4;
                argb = 0xFF000000u | (uint32_t(c[2]) << 16) | (uint32_t(c[1]) << 8) | c[0];
            }
            image.argb[size_t(y * 32 + x)] = argb;
        }
    }
    return image;
}

} // namespace folivo
