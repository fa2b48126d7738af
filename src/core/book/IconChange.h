#pragma once

#include "book/IconImage.h"
#include "io/Stream.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace folivo {

// The start of a 32 x 32 icon picture: the bitmap header's size, width and
// doubled height (40, 32, 64) as 32-bit little-endian integers.
inline constexpr std::array<uint8_t, 12> IconMarker = {0x28, 0, 0, 0, 0x20, 0, 0, 0, 0x40, 0, 0, 0};

// Gives a compiled book the author's icon by overwriting the viewer stub's
// 32 x 32, 256-colour picture in place with the .ico file's 32 x 32 picture.
// The stub's resource tables and its length stay as they are.
class TIconChange {
public:
    // Header, 256-colour palette, 32 x 32 pixels and mask.
    static constexpr size_t PictureSize = 40 + 1024 + 1024 + 128;

    // Offset of the last IconMarker; 0 when there is none (offset 0 never
    // holds a picture). A stream's position is kept.
    static uint64_t FindIconImage(ByteView data);
    static uint64_t FindIconImage(Stream& stream);

    // Offset of the .ico bytes' picture that a book can show: the last whole
    // 32 x 32 picture of 256 colours, else the last of 16 colours; 0 when
    // there is none. An .ico file often holds one 32 x 32 picture per colour
    // depth, and the last of them (the true-colour one) would not fit the
    // span.
    static uint64_t FindUsablePicture(ByteView ico);

    // Copies the 2215 bytes after the usable picture's first byte (zeros
    // past the file's end) over the stub's last 32 x 32 picture. False, stub
    // unchanged, when the .ico file has no usable picture, the stub has no
    // 32 x 32 picture, or its span would run past the stub's end. An
    // unreadable .ico file raises IoError.
    static bool ChangeIcon(Bytes& stub, const std::string& icoPath);
    static bool ChangeIcon(MemoryStream& stub, const std::string& icoPath);

    // The compile's icon step: ChangeIcon, answering nullopt when the book
    // shows the author's icon and otherwise the line that tells the author
    // why it shows the reader's own one (an icon file gone or unreadable at
    // compile time included). Never raises.
    static std::optional<std::string> ReplaceBookIcon(Bytes& stub, const std::string& icoPath);

    // Why a book built with this .ico file would show the reader's own icon;
    // nullopt when the file holds a picture a book can show. Never raises.
    static std::optional<std::string> IconFileProblem(const std::string& icoPath);

private:
    static bool Replace(Bytes& stub, ByteView ico);
};

} // namespace folivo
