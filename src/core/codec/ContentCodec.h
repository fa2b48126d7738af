#pragma once

#include "codec/DesCipher.h"
#include "io/Stream.h"

#include <memory>
#include <optional>
#include <string_view>

namespace folivo {

// The content key shared with the reader program unless configured otherwise.
inline constexpr std::string_view kDefaultContentKey = "mulbrow";

// Key text of any length -> 8 DES key bytes: the character at position i
// (counted from 1) is added, modulo 256, to byte i mod 8.
DesKey FoldKey(std::string_view keyText);

// One DES (FIPS 46-3) block operation with the folded key.
DesBlock EncryptBlock(const DesBlock& input, std::string_view keyText);
DesBlock DecryptBlock(const DesBlock& input, std::string_view keyText);

// Stored form of P: P zero-padded to a multiple of 8, enciphered block by
// block (DES, ECB), then p = P's length as 4 bytes little-endian.
Bytes EncryptBytes(ByteView plain, std::string_view keyText);
// The inverse; nullopt when the stored form is invalid (shorter than 4 bytes,
// a ciphertext length that is not a multiple of 8, or p past the ciphertext).
std::optional<Bytes> DecryptBytes(ByteView stored, std::string_view keyText);

// Stream forms. EncryptStream reads the whole source from its first byte and
// writes the stored form at the destination's position; source and
// destination may be the same stream. DecryptStream writes P at the
// destination's position (a memory destination is first sized to p); on
// invalid input it writes nothing and raises nothing. Failures of the
// streams themselves (a read or write error) are raised.
void EncryptStream(Stream& source, Stream& destination, std::string_view keyText);
void DecryptStream(Stream& source, Stream& destination, std::string_view keyText);

// A book file's encoding: CompressBytes at the level code, then EncryptBytes.
Bytes EncodeEntry(ByteView plain, int levelCode, std::string_view keyText);
// Bytes owned through a plain buffer, which an EntryEncoder can hand over
// without a copy.
struct OwnedBytes {
    std::unique_ptr<uint8_t[]> data;
    size_t size = 0;
    ByteView View() const { return ByteView(data.get(), size); }
};

// EncodeEntry for many files on one thread: one key schedule, and buffers
// that are kept from file to file (up to a size) instead of allocated and
// zero-filled for each.
class EntryEncoder {
public:
    EntryEncoder(int levelCode, std::string_view keyText);

    // Room for the next file's n bytes, its contents undefined; valid until
    // the next call.
    uint8_t* PlainBuffer(size_t n);
    // The stored form of the n bytes just put into PlainBuffer(n), valid
    // until the next call.
    ByteView EncodePlainBuffer(size_t n);
    // The stored form of any bytes, valid until the next call.
    ByteView Encode(ByteView plain);
    // The stored form answered last, to keep: a copy of its size when it is
    // small, the encoder's own buffer when it is large (no second copy of a
    // large file at any moment). Buffers too large to keep for the next file
    // are freed.
    OwnedBytes TakeStored(ByteView stored);

private:
    struct Buffer {
        std::unique_ptr<uint8_t[]> data;
        size_t capacity = 0;
        uint8_t* Reserve(size_t n);
        void ReleaseIfLarge();
    };

    int levelCode_;
    DesCipher cipher_;
    Buffer plain_;
    Buffer stored_;
};

// The reverse: DecryptBytes, then DecompressBytes. Raises FormatError naming
// what is wrong when the stored form cannot be decoded.
Bytes DecodeEntry(ByteView stored, std::string_view keyText);

} // namespace folivo
