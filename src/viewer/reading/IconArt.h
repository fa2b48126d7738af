#pragma once

#include <array>
#include <cstdint>

// The reader's own icon, drawn by code: a green book with a leaf on its
// cover and a red ribbon. IconPicture.cpp turns it into the program file's
// 32 x 32, 256-colour picture at compile time; the same code draws the icon
// at run time when a book carries a picture the reader cannot show.
namespace folivo::reader::art {

inline constexpr int kIconSide = 32;

// Palette index 0 is the see-through background.
inline constexpr std::array<uint32_t, 15> kPalette {
    0x000000, // background (masked)
    0x0F2E24, // outline
    0x1E6B52, // cover, dark
    0x2A8C6B, // cover
    0x3DAA85, // cover frame
    0x175543, // spine
    0x2F7D63, // spine highlight
    0xFBF8EF, // page
    0xD8CFB8, // page edge line
    0xC5E88A, // leaf, light side
    0x8DC641, // leaf
    0x4F8A23, // leaf vein and rim
    0xD0413A, // ribbon
    0x9E2A25, // ribbon shade
    0x52BD97, // cover shine
};

namespace detail {

// The leaf: the lens between two circles, from its base (10.5, 20.5) to its tip (20.5, 7.5).
inline constexpr double kBaseX = 10.5, kBaseY = 20.5, kTipX = 20.5, kTipY = 7.5;
inline constexpr double kC1X = 20.1, kC1Y = 17.5, kC2X = 10.9, kC2Y = 10.5, kRadius2 = 100.0;

constexpr double Sq(double v) { return v * v; }

constexpr bool InLeaf(double x, double y)
{
    return Sq(x - kC1X) + Sq(y - kC1Y) <= kRadius2 && Sq(x - kC2X) + Sq(y - kC2Y) <= kRadius2;
}

// Signed distance, times the segment's length, of a point from the leaf's midrib.
constexpr double MidribSide(double x, double y)
{
    return (kTipX - kBaseX) * (y - kBaseY) - (kTipY - kBaseY) * (x - kBaseX);
}

constexpr int LeafPixel(int x, int y)
{
    const double cx = x + 0.5, cy = y + 0.5;
    // The stem runs on from the base towards the lower left.
    const double stemSide = MidribSide(cx, cy);
    if (!InLeaf(cx, cy)) {
        const bool nearStem =
            stemSide * stemSide <= Sq(0.9 * 16.4) && cx <= kBaseX + 0.5 && cx >= kBaseX - 3.0 && cy >= kBaseY - 0.5;
        return nearStem ? 11 : -1;
    }
    const bool rim = !InLeaf(cx - 1, cy) || !InLeaf(cx + 1, cy) || !InLeaf(cx, cy - 1) || !InLeaf(cx, cy + 1);
    if (rim)
        return 11;
    if (stemSide * stemSide <= Sq(0.6 * 16.4))
        return 11;
    return stemSide < 0 ? 9 : 10;
}

} // namespace detail

// Palette index of the pixel at (x, y), rows counted from the top.
constexpr uint8_t IconPixel(int x, int y)
{
    const bool onCover = x >= 4 && x <= 24 && y >= 2 && y <= 26;
    const bool onRibbon = x >= 18 && x <= 20 && y >= 27 && y <= 31 && !(y == 31 && x == 19);
    if (onRibbon)
        return x == 20 ? 13 : 12;
    if (onCover) {
        if (x == 4 || x == 24 || y == 2 || y == 26)
            return 1;
        if (x == 5 || x == 7)
            return 5;
        if (x == 6)
            return 6;
        if (const int leaf = detail::LeafPixel(x, y); leaf >= 0)
            return uint8_t(leaf);
        if ((x == 9 || x == 22) && y >= 5 && y <= 23)
            return 4;
        if ((y == 5 || y == 23) && x >= 9 && x <= 22)
            return 4;
        if (x + y <= 14)
            return 14;
        return y >= 24 ? 2 : 3;
    }
    const bool onPages = x >= 7 && x <= 27 && y >= 5 && y <= 29;
    if (onPages) {
        if (x == 27 || y == 29 || x == 7)
            return 1;
        if (x > 24 && y > 26)
            return 8;
        if (x > 24)
            return x % 2 == 0 ? 8 : 7;
        return y % 2 == 0 ? 8 : 7;
    }
    return 0;
}

} // namespace folivo::reader::art
