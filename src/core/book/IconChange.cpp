#include "book/IconChange.h"

#include "io/Endian.h"
#include "io/Error.h"

#include <algorithm>
#include <cstring>

namespace folivo {

namespace {

constexpr size_t kHeaderSize = 40;
constexpr const char* kOwnIconShown = "; the book shows the reader's own icon instead";

uint16_t BitsPerPixel(ByteView picture) { return le::GetU16(picture.data() + 14); }

// Why the .ico bytes hold no picture a book can show, for the author.
std::string NoUsablePicture(const std::string& icoPath, ByteView ico)
{
    std::string why;
    const uint64_t last = TIconChange::FindIconImage(ico);
    if (last == 0 || ico.size() - last < kHeaderSize) {
        why = "has no 32 x 32 picture";
    } else if (const uint16_t bits = BitsPerPixel(ico.subspan(last)); bits != 4 && bits != 8) {
        why = "has no 32 x 32 picture of 256 colours (its 32 x 32 picture has " + std::to_string(bits) +
              " bits per pixel)";
    } else {
        why = "is damaged: its 32 x 32 picture is cut short or unreadable";
    }
    return "The icon file \"" + icoPath + "\" " + why + kOwnIconShown;
}

// Reads the .ico file into `ico`; answers why a book cannot show it, or
// nullopt when it holds a usable picture.
std::optional<std::string> ReadUsableIcon(const std::string& icoPath, Bytes& ico)
{
    try {
        ico = ReadFileBytes(icoPath);
    } catch (const std::exception& e) {
        return e.what() + std::string(kOwnIconShown);
    }
    if (TIconChange::FindUsablePicture(ByteView(ico)) == 0)
        return NoUsablePicture(icoPath, ByteView(ico));
    return std::nullopt;
}

} // namespace

uint64_t TIconChange::FindIconImage(ByteView data)
{
    // find_end searches for the last complete match, so a partial match near
    // the end never hides an earlier candidate.
    const auto at = std::find_end(data.begin(), data.end(), IconMarker.begin(), IconMarker.end());
    return at == data.end() ? 0 : uint64_t(at - data.begin());
}

uint64_t TIconChange::FindIconImage(Stream& stream)
{
    if (auto* memory = dynamic_cast<MemoryStream*>(&stream))
        return FindIconImage(ByteView(memory->Data()));
    const Bytes all = stream.ReadAll();
    return FindIconImage(ByteView(all));
}

uint64_t TIconChange::FindUsablePicture(ByteView ico)
{
    uint64_t sixteenColours = 0;
    ByteView before = ico;
    while (const uint64_t at = FindIconImage(before)) {
        const ByteView picture = ico.subspan(at);
        if (DecodeIconPicture(picture)) {
            if (BitsPerPixel(picture) == 8)
                return at;
            if (sixteenColours == 0)
                sixteenColours = at;
        }
        // Markers may overlap: the next one may start one byte earlier.
        before = ico.first(at + IconMarker.size() - 1);
    }
    return sixteenColours;
}

bool TIconChange::ChangeIcon(Bytes& stub, const std::string& icoPath)
{
    return Replace(stub, ByteView(ReadFileBytes(icoPath)));
}

bool TIconChange::ChangeIcon(MemoryStream& stub, const std::string& icoPath)
{
    return ChangeIcon(stub.Data(), icoPath);
}

bool TIconChange::Replace(Bytes& stub, ByteView ico)
{
    const uint64_t off = FindIconImage(ByteView(stub));
    const uint64_t icoOff = FindUsablePicture(ico);
    if (off == 0 || icoOff == 0)
        return false;
    if (off + PictureSize > stub.size())
        return false;
    // The first byte (0x28) is the same in both; the rest of the span comes
    // from the .ico file, zero-filled where the file ends early (a picture of
    // fewer colours is shorter than the span).
    const size_t available = std::min<uint64_t>(PictureSize - 1, ico.size() - icoOff - 1);
    std::memcpy(stub.data() + off + 1, ico.data() + icoOff + 1, available);
    std::memset(stub.data() + off + 1 + available, 0, PictureSize - 1 - available);
    return true;
}

std::optional<std::string> TIconChange::ReplaceBookIcon(Bytes& stub, const std::string& icoPath)
{
    Bytes ico;
    if (std::optional<std::string> problem = ReadUsableIcon(icoPath, ico))
        return problem;
    if (!Replace(stub, ByteView(ico)))
        return "The reader program holds no 32 x 32 icon picture to replace" + std::string(kOwnIconShown);
    return std::nullopt;
}

std::optional<std::string> TIconChange::IconFileProblem(const std::string& icoPath)
{
    Bytes ico;
    return ReadUsableIcon(icoPath, ico);
}

} // namespace folivo
