#pragma once

// Kept apart from TIconChange: the reader program links this, and must not
// carry a copy of the icon marker behind its own picture.

#include "io/Stream.h"

#include <array>
#include <cstdint>
#include <optional>

namespace folivo {

// A decoded 32 x 32 icon picture: ARGB pixels, rows from the top, 0 where
// the mask makes it see-through.
struct IconImage {
    static constexpr int kSide = 32;
    std::array<uint32_t, kSide * kSide> argb {};
    uint32_t At(int x, int y) const { return argb[size_t(y * kSide + x)]; }
};

// Decodes a 32 x 32 icon picture of 4 or 8 bits per pixel, with its mask;
// nullopt for any other kind or for a picture that does not fit the bytes.
// The reader shows its icon through this, so the compiler uses it too to
// tell whether the author's picture can be shown.
std::optional<IconImage> DecodeIconPicture(ByteView picture);

} // namespace folivo
