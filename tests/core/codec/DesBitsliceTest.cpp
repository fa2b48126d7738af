#include "codec/DesBitslice.h"
#include "codec/DesCipher.h"
#include "io/Stream.h"

#include "DesVectors.h"

#include <nettle/des.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace folivo::des_bitslice {
// Test names and failure messages show the kernel by name.
void PrintTo(const Kernel& kernel, std::ostream* os) { *os << kernel.name; }
} // namespace folivo::des_bitslice

using namespace folivo;
using namespace folivo::des_bitslice;
using folivo::test::Hex8;

namespace {

Bytes RandomBytes(std::mt19937_64& rng, size_t n)
{
    Bytes b(n);
    for (auto& x : b)
        x = uint8_t(rng());
    return b;
}

DesKey RandomKey(std::mt19937_64& rng)
{
    DesKey k;
    for (auto& x : k)
        x = uint8_t(rng());
    return k;
}

// The reference: Nettle's DES over the whole buffer.
Bytes NettleCrypt(const DesKey& key, ByteView in, bool decrypt)
{
    des_ctx ctx;
    des_set_key(&ctx, key.data());
    Bytes out(in.size());
    if (decrypt)
        des_decrypt(&ctx, out.size(), out.data(), in.data());
    else
        des_encrypt(&ctx, out.size(), out.data(), in.data());
    return out;
}

Bytes KernelCrypt(const Kernel& kernel, const DesKey& key, ByteView in, bool decrypt)
{
    Bytes out(in.size());
    kernel.run(ExpandKey(key), decrypt, in.data(), out.data(), in.size() / (8 * kernel.batchBlocks));
    return out;
}

class EveryKernel : public ::testing::TestWithParam<Kernel> {};

std::string KernelName(const ::testing::TestParamInfo<Kernel>& info) { return info.param.name; }

} // namespace

INSTANTIATE_TEST_SUITE_P(, EveryKernel, ::testing::ValuesIn(UsableKernels()), KernelName);

// Published answers, each planted among random blocks at the first, a middle
// and the last position of a batch (the first and last lanes and rows).
TEST_P(EveryKernel, KnownAnswersAtEveryEdgeOfABatch)
{
    const Kernel kernel = GetParam();
    std::mt19937_64 rng(7);
    for (const test::DesVector& v : test::kDesKnownAnswers) {
        SCOPED_TRACE(v.what);
        Bytes batch = RandomBytes(rng, 8 * kernel.batchBlocks);
        const DesBlock plain = Hex8(v.plain), cipher = Hex8(v.cipher);
        const size_t positions[] = {0, kernel.batchBlocks / 2 + 3, kernel.batchBlocks - 1};
        for (size_t at : positions)
            std::copy(plain.begin(), plain.end(), batch.begin() + ptrdiff_t(8 * at));
        const Bytes out = KernelCrypt(kernel, Hex8(v.key), batch, false);
        for (size_t at : positions)
            EXPECT_TRUE(std::equal(cipher.begin(), cipher.end(), out.begin() + ptrdiff_t(8 * at))) << "block " << at;
        const Bytes back = KernelCrypt(kernel, Hex8(v.key), out, true);
        EXPECT_EQ(back, batch);
    }
}

// Rivest's chain: x(i+1) is x(i) enciphered (i even) or deciphered (i odd)
// under the key x(i); sixteen steps from 9474B8E8C73BCA7D end at
// 1B1A2DDB4C642438. Every step has a new key, so it tries the key schedule.
TEST_P(EveryKernel, RivestChain)
{
    const Kernel kernel = GetParam();
    std::mt19937_64 rng(11);
    DesBlock x = Hex8("9474B8E8C73BCA7D");
    for (int i = 0; i < 16; ++i) {
        Bytes batch = RandomBytes(rng, 8 * kernel.batchBlocks);
        const size_t at = size_t(rng() % kernel.batchBlocks);
        std::copy(x.begin(), x.end(), batch.begin() + ptrdiff_t(8 * at));
        const Bytes out = KernelCrypt(kernel, x, batch, i % 2 == 1);
        std::copy_n(out.begin() + ptrdiff_t(8 * at), 8, x.begin());
    }
    EXPECT_EQ(x, Hex8("1B1A2DDB4C642438"));
}

TEST_P(EveryKernel, AgreesWithNettleOnRandomKeysAndBlocks)
{
    const Kernel kernel = GetParam();
    std::mt19937_64 rng(2024);
    for (int trial = 0; trial < 300; ++trial) {
        const DesKey key = RandomKey(rng);
        const Bytes plain = RandomBytes(rng, 8 * kernel.batchBlocks * (1 + trial % 3));
        const Bytes cipher = KernelCrypt(kernel, key, plain, false);
        ASSERT_EQ(cipher, NettleCrypt(key, plain, false)) << "trial " << trial;
        ASSERT_EQ(KernelCrypt(kernel, key, cipher, true), plain) << "trial " << trial;
    }
}

// DesCipher mixes whole batches, a padded last batch and Nettle for short
// tails; every length must give Nettle's bytes, also in place.
TEST(DesCipherBuffers, AgreeWithNettleAtEveryKindOfLength)
{
    const Kernel& best = BestKernel();
    const size_t batch = best.batchBlocks, least = best.minBlocks;
    const size_t blockCounts[] = {0,        1,         least - 1,         least,         batch - 1,
                                  batch,    batch + 1, batch + least - 1, batch + least, 3 * batch + least + 5,
                                  7 * batch};
    std::mt19937_64 rng(99);
    for (size_t blocks : blockCounts) {
        for (int trial = 0; trial < 20; ++trial) {
            SCOPED_TRACE(std::to_string(blocks) + " blocks, trial " + std::to_string(trial));
            const DesKey key = RandomKey(rng);
            const DesCipher cipher(key);
            const Bytes plain = RandomBytes(rng, 8 * blocks);
            Bytes out(plain.size());
            cipher.Encrypt(plain.data(), out.data(), out.size());
            ASSERT_EQ(out, NettleCrypt(key, plain, false));

            Bytes inPlace = out;
            cipher.Decrypt(inPlace.data(), inPlace.data(), inPlace.size());
            ASSERT_EQ(inPlace, plain);
        }
    }
}
