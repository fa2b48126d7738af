#pragma once

#include "book/IconImage.h"
#include "io/Stream.h"

#include <array>
#include <cstdint>
#include <optional>

namespace folivo::reader {

using folivo::DecodeIconPicture;
using folivo::IconImage;

// The reader program carries its icon as one 32 x 32, 256-colour icon
// picture (bitmap header, palette, pixels, mask: 2216 bytes) in its file.
// The compiler overwrites exactly those bytes with the book's icon, so the
// reader reads them back from its own mapped program image at run time.
inline constexpr size_t kIconPictureSize = 40 + 256 * 4 + 32 * 32 + 32 * 4;

// The picture bytes as the running program file holds them.
ByteView ProgramIconPicture();

// The reader's own icon, drawn by code (used when the program file holds a
// picture it cannot decode).
IconImage BuiltInIconImage();

// The icon to show: the program file's picture, or the built-in one.
IconImage ReaderIconImage();

} // namespace folivo::reader
