// Built with -mavx2 (see CMakeLists.txt) and called only when the processor
// has AVX2; nothing with external linkage but the entry point lives here.
#if defined(__x86_64__)

#include "codec/DesBitsliceKernel.h"

#include <immintrin.h>

namespace folivo::des_bitslice {
namespace {

// Four 64-bit lanes: 256 blocks per batch.
struct Avx2Ops : TwoInputLogic<Avx2Ops> {
    using V = __m256i;
    static V Load(const uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
    static void Store(uint8_t* p, V v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
    static V Splat(uint64_t v) { return _mm256_set1_epi64x(int64_t(v)); }
    static V Ones() { return _mm256_set1_epi64x(-1); }
    static V Xor(V a, V b) { return _mm256_xor_si256(a, b); }
    static V And(V a, V b) { return _mm256_and_si256(a, b); }
    static V Or(V a, V b) { return _mm256_or_si256(a, b); }
    static V AndNot(V a, V b) { return _mm256_andnot_si256(a, b); }
    template <int n>
    static V ShiftLeft(V a)
    {
        return _mm256_slli_epi64(a, n);
    }
    template <int n>
    static V ShiftRight(V a)
    {
        return _mm256_srli_epi64(a, n);
    }
};

} // namespace

void RunAvx2(const RoundKeys& keys, bool decrypt, const uint8_t* in, uint8_t* out, size_t batches)
{
    BitslicedDes<Avx2Ops>::Run(keys, decrypt, in, out, batches);
}

} // namespace folivo::des_bitslice

#endif
