#pragma once

#include "codec/DesCipher.h"

#include <string>

namespace folivo::test {

inline DesBlock Hex8(const char* hex)
{
    DesBlock b {};
    for (size_t i = 0; i < 8; ++i)
        b[i] = uint8_t(std::stoul(std::string(hex + 2 * i, 2), nullptr, 16));
    return b;
}

struct DesVector {
    const char* what;
    const char* key;
    const char* plain;
    const char* cipher;
};

// Published DES known answers (FIPS 81 / NBS SP 500-20 and the classic worked example).
inline constexpr DesVector kDesKnownAnswers[] = {
    {"worked example", "133457799BBCDFF1", "0123456789ABCDEF", "85E813540F0AB405"},
    {"zero output", "0E329232EA6D0D73", "8787878787878787", "0000000000000000"},
    {"FIPS 81 'Now is t'", "0123456789ABCDEF", "4E6F772069732074", "3FA40E8A984D4815"},
    {"weak key 0101..01", "0101010101010101", "0000000000000000", "8CA64DE9C1B123A7"},
    {"SP 500-20 variable plaintext", "0101010101010101", "8000000000000000", "95F8A5E5DD31D900"},
    {"SP 500-20 variable key", "8001010101010101", "0000000000000000", "95A8D72813DAA94D"},
    // The same keys with every parity bit flipped: DES ignores parity, so must we.
    {"worked example, parity flipped", "123556789ABDDEF0", "0123456789ABCDEF", "85E813540F0AB405"},
    {"all-zero key (weak, parity ignored)", "0000000000000000", "0000000000000000", "8CA64DE9C1B123A7"},
};

} // namespace folivo::test
