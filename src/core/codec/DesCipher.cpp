#include "codec/DesCipher.h"

#include "codec/DesBitslice.h"

#include <nettle/des.h>

#include <cstring>
#include <stdexcept>

namespace folivo {

// Nettle's table DES is the reference and does short inputs; whole batches
// go through the bitsliced kernel, which gives the same bytes many times faster.
struct DesCipher::Schedule {
    des_ctx ctx;
    des_bitslice::RoundKeys keys;
};

namespace {

void Crypt(const des_ctx& ctx, const des_bitslice::RoundKeys& keys, bool decrypt, const uint8_t* in, uint8_t* out,
           size_t length)
{
    if (length % DesCipher::kBlockSize != 0)
        throw std::invalid_argument("DES input is not a whole number of blocks");
    const des_bitslice::Kernel& kernel = des_bitslice::BestKernel();
    const size_t batchBytes = kernel.batchBlocks * DesCipher::kBlockSize;
    const size_t batches = length / batchBytes;
    if (batches > 0)
        kernel.run(keys, decrypt, in, out, batches);

    const size_t done = batches * batchBytes;
    const size_t rest = length - done;
    // The last part batch is padded out in a scratch batch, which has room
    // for the widest kernel's; a wider one would go through Nettle instead.
    alignas(64) uint8_t scratch[512 * DesCipher::kBlockSize];
    if (rest / DesCipher::kBlockSize >= kernel.minBlocks && batchBytes <= sizeof scratch) {
        std::memcpy(scratch, in + done, rest);
        std::memset(scratch + rest, 0, batchBytes - rest);
        kernel.run(keys, decrypt, scratch, scratch, 1);
        std::memcpy(out + done, scratch, rest);
    } else if (rest > 0) {
        if (decrypt)
            des_decrypt(&ctx, rest, out + done, in + done);
        else
            des_encrypt(&ctx, rest, out + done, in + done);
    }
}

} // namespace

DesCipher::DesCipher(const DesKey& key) : schedule_(std::make_unique<Schedule>())
{
    // des_set_key answers 0 for the weak keys but fills the schedule all the
    // same, and it masks the parity bits itself; neither case is refused.
    // The bitsliced schedule likewise drops the parity bits and takes any key.
    des_set_key(&schedule_->ctx, key.data());
    schedule_->keys = des_bitslice::ExpandKey(key);
}

DesCipher::~DesCipher() = default;
DesCipher::DesCipher(DesCipher&&) noexcept = default;
DesCipher& DesCipher::operator=(DesCipher&&) noexcept = default;

void DesCipher::Encrypt(const uint8_t* in, uint8_t* out, size_t length) const
{
    Crypt(schedule_->ctx, schedule_->keys, false, in, out, length);
}

void DesCipher::Decrypt(const uint8_t* in, uint8_t* out, size_t length) const
{
    Crypt(schedule_->ctx, schedule_->keys, true, in, out, length);
}

} // namespace folivo
