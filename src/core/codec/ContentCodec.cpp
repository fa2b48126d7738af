#include "codec/ContentCodec.h"

#include "container/Compress.h"
#include "io/Endian.h"
#include "io/Error.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

namespace folivo {
namespace {

constexpr size_t kLengthFieldSize = 4;

size_t PaddedLength(size_t p)
{
    return (p + DesCipher::kBlockSize - 1) / DesCipher::kBlockSize * DesCipher::kBlockSize;
}

// Room that the stored form of P needs beyond P's own length.
constexpr size_t kStoredFormExtra = DesCipher::kBlockSize - 1 + kLengthFieldSize;

// Turns the p bytes of P at `data` into their stored form in place: zero
// pad, encipher, append p. `data` has room for p + kStoredFormExtra bytes;
// answers the stored form's length.
size_t EncipherInPlace(uint8_t* data, size_t p, const DesCipher& cipher)
{
    if (p > std::numeric_limits<uint32_t>::max())
        throw FormatError("Cannot encipher " + std::to_string(p) + " bytes: the stored form holds less than 4 GiB");
    const size_t padded = PaddedLength(p);
    std::memset(data + p, 0, padded - p);
    cipher.Encrypt(data, data, padded);
    le::PutU32(data + padded, uint32_t(p));
    return padded + kLengthFieldSize;
}

void EncipherInPlace(Bytes& buffer, const DesCipher& cipher)
{
    const size_t p = buffer.size();
    buffer.resize(p + kStoredFormExtra);
    buffer.resize(EncipherInPlace(buffer.data(), p, cipher));
}

// Buffers up to this size are kept for the next file; larger ones would
// hold memory long after the one large file that needed them.
constexpr size_t kKeptBufferSize = 4u << 20;

// Why a stored form cannot be deciphered, or empty when it can.
std::string StoredFormProblem(ByteView stored)
{
    if (stored.size() < kLengthFieldSize)
        return "it is " + std::to_string(stored.size()) + " bytes long, too short for its length field";
    const size_t cipherLength = stored.size() - kLengthFieldSize;
    if (cipherLength % DesCipher::kBlockSize != 0)
        return "its " + std::to_string(cipherLength) + " enciphered bytes are not a whole number of blocks";
    const uint32_t p = le::GetU32(stored.data() + cipherLength);
    if (p > cipherLength)
        return "it claims " + std::to_string(p) + " bytes but holds only " + std::to_string(cipherLength);
    return {};
}

// P of a stored form that StoredFormProblem accepted.
Bytes Decipher(ByteView stored, const DesCipher& cipher)
{
    const size_t cipherLength = stored.size() - kLengthFieldSize;
    Bytes plain(cipherLength);
    cipher.Decrypt(stored.data(), plain.data(), cipherLength);
    plain.resize(le::GetU32(stored.data() + cipherLength));
    return plain;
}

} // namespace

DesKey FoldKey(std::string_view keyText)
{
    DesKey key {};
    for (size_t i = 0; i < keyText.size(); ++i)
        key[(i + 1) % key.size()] += uint8_t(keyText[i]);
    return key;
}

DesBlock EncryptBlock(const DesBlock& input, std::string_view keyText)
{
    DesBlock out;
    DesCipher(FoldKey(keyText)).Encrypt(input.data(), out.data(), out.size());
    return out;
}

DesBlock DecryptBlock(const DesBlock& input, std::string_view keyText)
{
    DesBlock out;
    DesCipher(FoldKey(keyText)).Decrypt(input.data(), out.data(), out.size());
    return out;
}

Bytes EncryptBytes(ByteView plain, std::string_view keyText)
{
    Bytes buffer;
    buffer.reserve(PaddedLength(plain.size()) + kLengthFieldSize);
    buffer.assign(plain.begin(), plain.end());
    EncipherInPlace(buffer, DesCipher(FoldKey(keyText)));
    return buffer;
}

std::optional<Bytes> DecryptBytes(ByteView stored, std::string_view keyText)
{
    if (!StoredFormProblem(stored).empty())
        return std::nullopt;
    return Decipher(stored, DesCipher(FoldKey(keyText)));
}

void EncryptStream(Stream& source, Stream& destination, std::string_view keyText)
{
    const Bytes plain = source.ReadAll();
    source.SetPosition(0);
    destination.Write(EncryptBytes(plain, keyText));
}

void DecryptStream(Stream& source, Stream& destination, std::string_view keyText)
{
    const Bytes stored = source.ReadAll();
    source.SetPosition(0);
    std::optional<Bytes> plain = DecryptBytes(stored, keyText);
    if (!plain)
        return; // invalid stored form: the destination stays as it was
    // Sizing a memory destination first lets source and destination be the
    // same stream and leaves exactly P in it.
    if (auto* mem = dynamic_cast<MemoryStream*>(&destination))
        mem->SetSize(plain->size());
    destination.Write(*plain);
}

Bytes EncodeEntry(ByteView plain, int levelCode, std::string_view keyText)
{
    Bytes buffer = CompressBytes(plain, levelCode);
    EncipherInPlace(buffer, DesCipher(FoldKey(keyText)));
    return buffer;
}

uint8_t* EntryEncoder::Buffer::Reserve(size_t n)
{
    if (n > capacity) {
        // A buffer that is kept is made at the kept size at once: its pages
        // cost nothing until touched, while growing it step by step would
        // fault in fresh pages at every step.
        const size_t size = std::max(n, kKeptBufferSize);
        data.reset(); // never the old and the new buffer at once
        capacity = 0;
        data = std::make_unique_for_overwrite<uint8_t[]>(size);
        capacity = size;
    }
    return data.get();
}

void EntryEncoder::Buffer::ReleaseIfLarge()
{
    if (capacity > kKeptBufferSize) {
        data.reset();
        capacity = 0;
    }
}

EntryEncoder::EntryEncoder(int levelCode, std::string_view keyText) : levelCode_(levelCode), cipher_(FoldKey(keyText))
{
}

uint8_t* EntryEncoder::PlainBuffer(size_t n) { return plain_.Reserve(n); }

OwnedBytes EntryEncoder::TakeStored(ByteView stored)
{
    OwnedBytes kept;
    kept.size = stored.size();
    if (stored_.capacity > kKeptBufferSize) {
        kept.data = std::move(stored_.data);
        stored_.capacity = 0;
    } else {
        kept.data = std::make_unique_for_overwrite<uint8_t[]>(stored.size());
        std::copy(stored.begin(), stored.end(), kept.data.get());
    }
    plain_.ReleaseIfLarge();
    return kept;
}

ByteView EntryEncoder::EncodePlainBuffer(size_t n) { return Encode(ByteView(plain_.data.get(), n)); }

ByteView EntryEncoder::Encode(ByteView plain)
{
    uint8_t* out = stored_.Reserve(MaxCompressedSize(plain.size()) + kStoredFormExtra);
    const size_t compressed = CompressInto(plain, levelCode_, out);
    return ByteView(out, EncipherInPlace(out, compressed, cipher_));
}

Bytes DecodeEntry(ByteView stored, std::string_view keyText)
{
    if (const std::string problem = StoredFormProblem(stored); !problem.empty())
        throw FormatError("Cannot decode the entry: " + problem);
    const Bytes compressed = Decipher(stored, DesCipher(FoldKey(keyText)));
    try {
        return DecompressBytes(compressed);
    } catch (const FormatError& e) {
        throw FormatError(std::string("Cannot decode the entry (wrong content key or damaged data): ") + e.what());
    }
}

} // namespace folivo
