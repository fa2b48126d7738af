#include "codec/DesCipher.h"

#include <nettle/des.h>

#include <stdexcept>

namespace folivo {

struct DesCipher::Schedule {
    des_ctx ctx;
};

DesCipher::DesCipher(const DesKey& key) : schedule_(std::make_unique<Schedule>())
{
    // des_set_key answers 0 for the weak keys but fills the schedule all the
    // same, and it masks the parity bits itself; neither case is refused.
    des_set_key(&schedule_->ctx, key.data());
}

DesCipher::~DesCipher() = default;
DesCipher::DesCipher(DesCipher&&) noexcept = default;
DesCipher& DesCipher::operator=(DesCipher&&) noexcept = default;

void DesCipher::Encrypt(const uint8_t* in, uint8_t* out, size_t length) const
{
    if (length % kBlockSize != 0)
        throw std::invalid_argument("DES input is not a whole number of blocks");
    des_encrypt(&schedule_->ctx, length, out, in);
}

void DesCipher::Decrypt(const uint8_t* in, uint8_t* out, size_t length) const
{
    if (length % kBlockSize != 0)
        throw std::invalid_argument("DES input is not a whole number of blocks");
    des_decrypt(&schedule_->ctx, length, out, in);
}

} // namespace folivo
