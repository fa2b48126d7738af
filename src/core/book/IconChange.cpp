#include "book/IconChange.h"

#include <algorithm>
#include <cstring>

namespace folivo {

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

bool TIconChange::ChangeIcon(Bytes& stub, const std::string& icoPath)
{
    const uint64_t off = FindIconImage(ByteView(stub));
    const Bytes ico = ReadFileBytes(icoPath);
    const uint64_t icoOff = FindIconImage(ByteView(ico));
    if (off == 0 || icoOff == 0)
        return false;
    if (off + PictureSize > stub.size())
        return false;
    // The first byte (0x28) is the same in both; the rest of the span comes
    // from the .ico file, zero-filled where the file ends early.
    const size_t available = std::min<uint64_t>(PictureSize - 1, ico.size() - icoOff - 1);
    std::memcpy(stub.data() + off + 1, ico.data() + icoOff + 1, available);
    std::memset(stub.data() + off + 1 + available, 0, PictureSize - 1 - available);
    return true;
}

bool TIconChange::ChangeIcon(MemoryStream& stub, const std::string& icoPath)
{
    return ChangeIcon(stub.Data(), icoPath);
}

} // namespace folivo
