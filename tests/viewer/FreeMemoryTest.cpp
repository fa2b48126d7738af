// Giving the allocator's free pages back: memory freed amid the heap, which
// free() alone never returns, leaves the process.

#include "reading/FreeMemory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define FOLIVO_OWN_ALLOCATOR 1
#endif

namespace folivo::reader {
namespace {

// Resident kilobytes of this process.
long ResidentKb()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * 4;
}

TEST(FreeMemory, FreeChunksAmidTheHeapGoBackToTheSystem)
{
#if defined(FOLIVO_OWN_ALLOCATOR) || !defined(__GLIBC__)
    GTEST_SKIP() << "the sanitizer's allocator, or not the GNU C library's";
#else
    // 64 MB in small chunks (below the size the allocator maps on its own),
    // written so that their pages are resident; one chunk above them stays,
    // so the heap cannot shrink from its top when they are freed.
    constexpr size_t kChunk = 1024, kChunks = 64 * 1024;
    std::vector<char*> chunks(kChunks);
    for (char*& chunk : chunks) {
        chunk = static_cast<char*>(std::malloc(kChunk));
        std::memset(chunk, 1, kChunk);
    }
    char* above = static_cast<char*>(std::malloc(kChunk));
    std::memset(above, 1, kChunk);
    for (char* chunk : chunks)
        std::free(chunk);

    const long before = ResidentKb();
    ReturnFreeMemory();
    const long returned = before - ResidentKb();
    // Nearly all of it: the chunks' whole pages.
    EXPECT_GT(returned, 48 * 1024) << before << " kB resident before";
    std::free(above);
#endif
}

} // namespace
} // namespace folivo::reader
