/*
 * Fills sixteen bytes with kernel randomness, fixes the version and variant bits and prints the
 * result in braces.
 */
#include "io/Guid.h"

#include "io/Error.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sys/random.h>

namespace folivo {

std::string NewGuidString()
{
    uint8_t b[16];
    size_t got = 0;
    while (got < sizeof b) {
        // May deliver fewer bytes than asked for, so each pass requests only the rest.
        const ssize_t n = ::getrandom(b + got, sizeof b - got, 0);
        if (n < 0 && errno == EINTR)
            continue; // a signal while the pool was still filling
        if (n <= 0)
            throw IoError(std::string("Cannot make an eBook ID: no random bytes (") + std::strerror(errno) + ")");
        got += size_t(n);
    }
    // The low four bits stay random: 0xAB becomes 0x4B.
    b[6] = uint8_t((b[6] & 0x0F) | 0x40); // version 4
    b[8] = uint8_t((b[8] & 0x3F) | 0x80); // RFC 4122 variant
    // 32 digits, four hyphens, two braces and the closing null.
    char out[39];
    std::snprintf(out, sizeof out, "{%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x}", b[0], b[1],
                  b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    return std::string(out, 38);
}

} // namespace folivo
