// Its own test program: it replaces the global operator new to see the
// largest single allocation.
#include "container/Compress.h"
#include "io/Error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <random>

namespace {
std::atomic<size_t> gLargestAllocation {0};
}

void* operator new(size_t n)
{
    size_t seen = gLargestAllocation.load();
    while (n > seen && !gLargestAllocation.compare_exchange_weak(seen, n)) {}
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
// The replaced new takes its memory from malloc, so free is the matching
// release; the compiler cannot see that pairing and warns.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

using namespace folivo;

namespace {

Bytes WithClaim(Bytes block, uint32_t claim)
{
    for (size_t i = 0; i < 4; ++i)
        block[block.size() - 4 + i] = uint8_t(claim >> (8 * i));
    return block;
}

Bytes RandomBytes(size_t n)
{
    std::mt19937 gen(5);
    Bytes out(n);
    for (auto& b : out)
        b = uint8_t(gen());
    return out;
}

} // namespace

// A claimed length up to the deflate limit of 1032 to 1 passes the first
// check; a lie of that size must not make the reader allocate it.
TEST(DecompressMemory, ALyingLengthCostsNoMoreThanTheDataGives)
{
    const Bytes page = RandomBytes(64 << 10); // does not compress: the stream is a little over 64 KiB
    const Bytes real = CompressBytes(page, 3);
    const size_t streamLength = real.size() - 4;
    const uint32_t lie = uint32_t(streamLength * 1000);

    struct Case {
        const char* what;
        Bytes block;
    } cases[] = {
        {"sound stream, lying length", WithClaim(real, lie)},
        {"random bytes, lying length", WithClaim(RandomBytes(real.size()), lie)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gLargestAllocation = 0;
        EXPECT_THROW(DecompressBytes(c.block), FormatError);
        EXPECT_LT(gLargestAllocation.load(), size_t(lie) / 16) << "the claimed " << lie << " bytes were allocated";
    }
}
