#pragma once

#include "codec/DesCipher.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Bitsliced DES for ECB over whole buffers: 64 rows of a batch are turned
// into 64 words that each hold one bit position of every block, so that one
// word operation does the same step for all blocks at once (64 blocks per
// 64-bit word, 256 per AVX2 register, 512 per AVX-512 register). The
// S-boxes are multiplexer trees over three-input functions, which AVX-512
// does in one instruction each. Only DesCipher uses this; it keeps Nettle
// for the inputs too short to fill a batch.
namespace folivo::des_bitslice {

// The 16 round keys of encryption, one word per key bit: all ones where the
// bit is set. Decryption takes them in reverse order.
struct RoundKeys {
    uint64_t bits[16][48];
};

RoundKeys ExpandKey(const DesKey& key);

// Enciphers (or deciphers) `batches` batches of `batchBlocks` 8-byte blocks.
// `out` may equal `in`.
using BatchFn = void (*)(const RoundKeys& keys, bool decrypt, const uint8_t* in, uint8_t* out, size_t batches);

struct Kernel {
    const char* name;
    size_t batchBlocks;
    // The fewest blocks worth padding out to a whole batch; Nettle is
    // faster below (a batch costs about as much as this many blocks there).
    size_t minBlocks;
    BatchFn run;
};

// The fastest kernel this processor can run, chosen once.
const Kernel& BestKernel();
// Every kernel this processor can run, the portable one first (tests compare them all).
std::vector<Kernel> UsableKernels();

// The kernels themselves; the vector ones exist only on x86-64 builds.
void RunPortable(const RoundKeys& keys, bool decrypt, const uint8_t* in, uint8_t* out, size_t batches);
void RunAvx2(const RoundKeys& keys, bool decrypt, const uint8_t* in, uint8_t* out, size_t batches);
void RunAvx512(const RoundKeys& keys, bool decrypt, const uint8_t* in, uint8_t* out, size_t batches);

} // namespace folivo::des_bitslice
