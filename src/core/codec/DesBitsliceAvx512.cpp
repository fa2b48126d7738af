// Built with -mavx512f (see CMakeLists.txt) and called only when the
// processor has AVX-512F; nothing with external linkage but the entry point
// lives here.
#if defined(__x86_64__)

#include "codec/DesBitsliceKernel.h"

#include <immintrin.h>

namespace folivo::des_bitslice {
namespace {

// Eight 64-bit lanes: 512 blocks per batch. Every three-input function
// (S-box leaves, multiplexers, the transpose's masked XOR) is one instruction.
struct Avx512Ops {
    using V = __m512i;
    static V Load(const uint8_t* p) { return _mm512_loadu_si512(p); }
    static void Store(uint8_t* p, V v) { _mm512_storeu_si512(p, v); }
    static V Splat(uint64_t v) { return _mm512_set1_epi64(int64_t(v)); }
    static V Xor(V a, V b) { return _mm512_xor_si512(a, b); }
    // The zero-masked shifts are the same instruction; GCC 12 warns about
    // the undefined merge source of the plain ones.
    template <int n>
    static V ShiftLeft(V a)
    {
        return _mm512_maskz_slli_epi64(__mmask8(0xFF), a, n);
    }
    template <int n>
    static V ShiftRight(V a)
    {
        return _mm512_maskz_srli_epi64(__mmask8(0xFF), a, n);
    }
    template <uint8_t T>
    static V Ternary(V a, V b, V c)
    {
        return _mm512_ternarylogic_epi64(a, b, c, T);
    }
    static V Mux(V s, V a, V b) { return Ternary<0xCA>(s, a, b); }
    static V XorAnd(V a, V b, V m) { return Ternary<0x28>(a, b, m); }
};

} // namespace

void RunAvx512(const RoundKeys& keys, bool decrypt, const uint8_t* in, uint8_t* out, size_t batches)
{
    BitslicedDes<Avx512Ops>::Run(keys, decrypt, in, out, batches);
}

} // namespace folivo::des_bitslice

#endif
