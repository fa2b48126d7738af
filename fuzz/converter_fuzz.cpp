// Old-project import over arbitrary bytes: every outcome is a settings
// object, "not an old project", or a folivo::Error — never a crash or hang.
#include "io/Error.h"
#include "io/Stream.h"
#include "project/VerConverter.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    folivo::MemoryStream stream(folivo::Bytes(data, data + size));
    try {
        folivo::TemVerConverter::Convert(stream);
    } catch (const folivo::Error&) {
    }
    return 0;
}
