#pragma once

#include "io/Stream.h"

#include <cstdint>

namespace folivo {

// The largest picture JpegToBitmap decodes, in pixels. A splash picture is a
// few hundred pixels wide; the limit keeps a header that claims absurd
// dimensions from driving a huge allocation.
inline constexpr uint64_t kMaxBitmapPixels = 64ull * 1024 * 1024;

// Decodes a JPEG picture into a Windows bitmap file image of the same width
// and height: the 14-byte file header, the 40-byte info header, then 24-bit
// BGR rows bottom-up, each padded to a multiple of 4 bytes.
// Raises FormatError for bytes that are not a whole, decodable JPEG (the
// caller adds the file's name), or whose dimensions pass kMaxBitmapPixels.
Bytes JpegToBitmap(ByteView jpeg);

} // namespace folivo
