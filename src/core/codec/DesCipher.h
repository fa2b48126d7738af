#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace folivo {

using DesKey = std::array<uint8_t, 8>;
using DesBlock = std::array<uint8_t, 8>;

// Single DES (FIPS 46-3) in ECB mode with one key schedule, derived once.
// The key bytes are used as given: parity bits are ignored and weak keys are
// accepted, because the book format fixes the key, not the cipher library.
class DesCipher {
public:
    static constexpr size_t kBlockSize = 8;

    explicit DesCipher(const DesKey& key);
    ~DesCipher();
    DesCipher(DesCipher&&) noexcept;
    DesCipher& operator=(DesCipher&&) noexcept;

    // `length` bytes, a multiple of 8, block by block; `out` may equal `in`
    // (but not overlap it otherwise).
    void Encrypt(const uint8_t* in, uint8_t* out, size_t length) const;
    void Decrypt(const uint8_t* in, uint8_t* out, size_t length) const;

private:
    struct Schedule;
    std::unique_ptr<Schedule> schedule_;
};

} // namespace folivo
