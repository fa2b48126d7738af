/*
 * Prepares the round keys for bitsliced DES and picks the kernel that uses them. One RoundKeys
 * layout serves whichever kernel runs. The portable kernel is built here over plain 64-bit words;
 * the AVX ones are offered only after the processor has been asked. BestKernel takes the last
 * entry of UsableKernels, so the order of that list decides which one runs.
 */
#include "codec/DesBitslice.h"

#include "codec/DesBitsliceKernel.h"
#include "io/Endian.h"

namespace folivo::des_bitslice {
namespace {

// One 64-bit word: 64 blocks per batch, on any processor.
struct PortableOps : TwoInputLogic<PortableOps> {
    using V = uint64_t;
    static V Load(const uint8_t* p) { return le::GetU64(p); }
    static void Store(uint8_t* p, V v) { le::PutU64(p, v); }
    static V Splat(uint64_t v) { return v; }
    static V Ones() { return ~uint64_t(0); }
    static V Xor(V a, V b) { return a ^ b; }
    static V And(V a, V b) { return a & b; }
    static V Or(V a, V b) { return a | b; }
    // The first operand is the inverted one, as in _mm256_andnot_si256.
    static V AndNot(V a, V b) { return ~a & b; }
    template <int n>
    static V ShiftLeft(V a)
    {
        return a << n;
    }
    template <int n>
    static V ShiftRight(V a)
    {
        return a >> n;
    }
};

bool KeyBit(const DesKey& key, int n) // n counted from 1, as the standard counts
{
    // Bit 1 is the highest bit of byte 0; n = 10 gives byte 1 and a shift of 6.
    return (key[size_t(n - 1) / 8] >> (7 - (n - 1) % 8)) & 1;
}

#if defined(__x86_64__)
bool HasAvx512()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f");
}

bool HasAvx2()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}
#endif

} // namespace

RoundKeys ExpandKey(const DesKey& key)
{
    // C is cd[0..27], D is cd[28..55]. Turns add up from round to round, so the array is loaded
    // only once.
    bool cd[56];
    for (int i = 0; i < 56; ++i)
        cd[i] = KeyBit(key, des_tables::kPC1[i]);
    RoundKeys keys {};
    for (int round = 0; round < 16; ++round) {
        for (int step = 0; step < des_tables::kRotations[round]; ++step) {
            // Both 28-bit halves turn left by one.
            const bool c0 = cd[0], d0 = cd[28];
            for (int i = 0; i < 27; ++i) {
                cd[i] = cd[i + 1];
                cd[28 + i] = cd[29 + i];
            }
            cd[27] = c0;
            cd[55] = d0;
        }
        // kPC2 counts from 1, cd from 0.
        for (int i = 0; i < 48; ++i)
            keys.bits[round][i] = cd[des_tables::kPC2[i] - 1] ? ~uint64_t(0) : 0;
    }
    return keys;
}

void RunPortable(const RoundKeys& keys, bool decrypt, const uint8_t* in, uint8_t* out, size_t batches)
{
    BitslicedDes<PortableOps>::Run(keys, decrypt, in, out, batches);
}

std::vector<Kernel> UsableKernels()
{
    std::vector<Kernel> kernels {{"portable", 64, 32, &RunPortable}};
#if defined(__x86_64__)
    if (HasAvx2())
        kernels.push_back({"avx2", 256, 32, &RunAvx2});
    if (HasAvx512())
        kernels.push_back({"avx512", 512, 32, &RunAvx512});
#endif
    return kernels;
}

const Kernel& BestKernel()
{
    // Initialised once, even with several threads calling; back() is valid because the portable
    // kernel is always listed.
    static const Kernel best = UsableKernels().back();
    return best;
}

} // namespace folivo::des_bitslice
