// Container reader over arbitrary bytes: ReadIndex and every entry's data.
// A readable index must also survive being cut off and written again, and
// read back the same. Damage gives 0 or none — never a crash, hang or a
// huge allocation.
#include "container/ResFileAccess.h"
#include "io/Stream.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void Require(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    folivo::MemoryStream stream(folivo::Bytes(data, data + size));
    folivo::TResFileAccess access(stream);
    const uint32_t length = access.ReadIndex();
    if (length == 0) {
        Require(access.Index().Count() == 0);
        return 0;
    }
    for (const folivo::TResIdxEntry& entry : access.Index().Entries()) {
        const folivo::Bytes* extra = nullptr;
        auto found = access.GetEntryStream(entry.EntryName, &extra);
        if (found)
            Require(extra != nullptr && found->Size() == access.Index().FindEntry(entry.EntryName).DataSize);
    }

    const std::vector<folivo::TResIdxEntry> before = access.Index().Entries();
    access.StripIndex();
    Require(stream.Size() == size - 4 - length);
    access.FlushIndex();
    folivo::TResFileAccess reread(stream);
    Require(reread.ReadIndex() != 0);
    const auto& after = reread.Index().Entries();
    Require(after.size() == before.size());
    for (size_t i = 0; i < after.size(); ++i) {
        Require(after[i].EntryName == before[i].EntryName && after[i].DataOffset == before[i].DataOffset &&
                after[i].DataSize == before[i].DataSize && after[i].ExtraData == before[i].ExtraData);
    }
    return 0;
}
