// Icon replacement reads an author's .ico file and the reader program: with
// any bytes in either, it changes only the one picture's span of the stub
// (or nothing) and never reads or writes outside either; a span it changed
// holds a picture the reader can show.
// Input: a 2-byte little-endian length of the stub part, the stub, the .ico.
#include "book/IconChange.h"
#include "book/IconImage.h"
#include "io/Error.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// The .ico file lives in memory; ChangeIcon reads it by path.
int IcoFile()
{
    static const int fd = ::memfd_create("fuzz.ico", 0);
    return fd;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const size_t split = std::min<size_t>(size - 2, size_t(data[0] | data[1] << 8));
    const folivo::Bytes before(data + 2, data + 2 + split);
    const uint8_t* ico = data + 2 + split;
    const size_t icoSize = size - 2 - split;

    const int fd = IcoFile();
    if (fd < 0 || ::ftruncate(fd, 0) != 0 || ::pwrite(fd, ico, icoSize, 0) != ssize_t(icoSize))
        std::abort();
    folivo::Bytes stub = before;
    const bool changed = folivo::TIconChange::ChangeIcon(stub, "/proc/self/fd/" + std::to_string(fd));

    if (stub.size() != before.size())
        std::abort();
    const uint64_t at = folivo::TIconChange::FindIconImage(folivo::ByteView(before));
    for (size_t i = 0; i < stub.size(); ++i) {
        const bool inSpan = changed && i > at && i < at + folivo::TIconChange::PictureSize;
        if (!inSpan && stub[i] != before[i])
            std::abort();
    }
    if (changed && !folivo::DecodeIconPicture(folivo::ByteView(stub).subspan(at, folivo::TIconChange::PictureSize)))
        std::abort();
    return 0;
}
