/*
 * Pins down the stored form of a book's file: the content is compressed to P, padded with zeros to
 * whole 8-byte blocks, enciphered with DES, and followed by the length p of P in four bytes. The
 * tests build this form with `EncodeEntry` or its two steps, compare it with known bytes or a
 * separate decipherment, and decode it again. Further tests hold the reusable encoder and the
 * stream functions to the same results and check how invalid input is refused.
 */
#include "codec/ContentCodec.h"
#include "container/Compress.h"
#include "io/Error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

using namespace folivo;

namespace {

Bytes Text(std::string_view s) { return Bytes(s.begin(), s.end()); }

// Reads the last four bytes with the low byte first, so 8, 0, 0, 0 gives 8. The input must have at
// least four bytes.
uint32_t TrailingLength(const Bytes& b)
{
    const uint8_t* p = b.data() + b.size() - 4;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Makes text of exactly `n` bytes that compresses well. The same seed gives the same text on every
// platform, because the generator's output is fixed by the C++ standard and no library
// distribution is used.
Bytes Page(size_t n, uint32_t seed)
{
    static const char* words[] = {"<div>", "folivo ", "text ", "of ", "a ", "page ", "</div>\n", "&nbsp;"};
    std::mt19937 gen(seed);
    std::string s;
    while (s.size() < n)
        s += words[gen() % 8];
    s.resize(n);
    return Text(s);
}

// Deciphers with the cipher class directly, independent of the stream code.
Bytes RawDecipher(const Bytes& stored, std::string_view key)
{
    Bytes out(stored.begin(), stored.end() - 4);
    DesCipher(FoldKey(key)).Decrypt(out.data(), out.data(), out.size());
    return out;
}

const std::string kKey(kDefaultContentKey);

} // namespace

TEST(ContentCodec, EmptyFileStoredForms)
{
    for (int code = 0; code <= 3; ++code) {
        SCOPED_TRACE(code);
        const Bytes stored = EncodeEntry({}, code, kKey);
        ASSERT_EQ(stored.size(), 20u);
        // Both lengths pad to 16 bytes, and the four length bytes make 20 in total.
        const uint32_t p = code == 0 ? 15 : 12;
        EXPECT_EQ(TrailingLength(stored), p);
        // Deciphered: P, then zero padding up to 16 bytes.
        Bytes expected = CompressBytes({}, code);
        expected.resize(16, 0);
        EXPECT_EQ(RawDecipher(stored, kKey), expected);
        EXPECT_EQ(DecodeEntry(stored, kKey), Bytes {});
    }
}

TEST(ContentCodec, StoredFormKnownAnswer)
{
    // P of one block under the worked-example key: one DES block, then p = 8.
    const std::string key = "\x34\x57\x79\x9B\xBC\xDF\xF1\x13";
    const Bytes p = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    EXPECT_EQ(EncryptBytes(p, key), (Bytes {0x85, 0xE8, 0x13, 0x54, 0x0F, 0x0A, 0xB4, 0x05, 8, 0, 0, 0}));

    // A short P is padded with zeros to one block before enciphering.
    const Bytes shortP = {0x01, 0x23, 0x45};
    const Bytes stored = EncryptBytes(shortP, key);
    ASSERT_EQ(stored.size(), 12u);
    EXPECT_EQ(TrailingLength(stored), 3u);
    const DesBlock block = EncryptBlock({0x01, 0x23, 0x45, 0, 0, 0, 0, 0}, key);
    EXPECT_TRUE(std::equal(block.begin(), block.end(), stored.begin()));
}

TEST(ContentCodec, PadsOnlyUpToTheNextBlock)
{
    // Nine bytes give (9 + 7) / 8 * 8 = 16, plus 4 = 20 stored bytes. Eight bytes give 8 + 4 = 12:
    // a full block gets no extra block of padding.
    for (size_t p : {1u, 7u, 8u, 9u, 16u, 17u, 1000u}) {
        SCOPED_TRACE(p);
        const Bytes stored = EncryptBytes(Bytes(p, 0x42), kKey);
        EXPECT_EQ(stored.size(), (p + 7) / 8 * 8 + 4);
        EXPECT_EQ(TrailingLength(stored), p);
    }
}

TEST(ContentCodec, IdenticalBlocksEncipherAlike)
{
    // 8 + 8 + 7 bytes make three blocks, the last padded with one zero. The first two are equal
    // and must encipher alike, which holds only if blocks are not chained.
    Bytes p = Text("SAMEBLK!SAMEBLK!other..");
    const Bytes stored = EncryptBytes(p, kKey);
    EXPECT_TRUE(std::equal(stored.begin(), stored.begin() + 8, stored.begin() + 8));
    EXPECT_FALSE(std::equal(stored.begin(), stored.begin() + 8, stored.begin() + 16));
}

TEST(ContentCodec, EncodingIsDeterministicAndRoundTrips)
{
    const Bytes inputs[] = {Text("a"), Page(7, 1), Page(8, 2), Page(5000, 3), Page(400000, 4)};
    for (const Bytes& in : inputs) {
        for (int code = 0; code <= 3; ++code) {
            SCOPED_TRACE("size " + std::to_string(in.size()) + " code " + std::to_string(code));
            const Bytes stored = EncodeEntry(in, code, kKey);
            EXPECT_EQ(EncodeEntry(in, code, kKey), stored);
            EXPECT_EQ(DecodeEntry(stored, kKey), in);
            // The documented composition: CompressBytes, then EncryptBytes.
            EXPECT_EQ(stored, EncryptBytes(CompressBytes(in, code), kKey));
        }
    }
}

// One encoder for a run of files of changing sizes (its buffers grow, and
// are handed over or dropped after a file past the size it keeps) gives
// what EncodeEntry gives for each file alone.
TEST(ContentCodec, AReusedEntryEncoderMatchesEncodeEntry)
{
    std::mt19937 gen(5);
    Bytes noise(70000);
    for (auto& b : noise)
        b = uint8_t(gen());
    // The order matters: small files follow the 6 MiB page, so the encoder has to give right
    // results after its buffers have grown.
    const Bytes inputs[] = {Page(5000, 3), Bytes(), Page(6u << 20, 4), Text("a"), noise, Page(300, 6)};
    for (int code = 0; code <= 3; ++code) {
        EntryEncoder encoder(code, kKey);
        for (const Bytes& in : inputs) {
            SCOPED_TRACE("size " + std::to_string(in.size()) + " code " + std::to_string(code));
            const Bytes expected = EncodeEntry(in, code, kKey);
            // A `ByteView` does not own its bytes, so each view is compared before the encoder is
            // used again.
            const ByteView direct = encoder.Encode(in);
            EXPECT_TRUE(std::equal(direct.begin(), direct.end(), expected.begin(), expected.end()));
            // The second way in: the caller writes the content straight into the encoder's buffer,
            // then encodes the same number of bytes.
            std::copy(in.begin(), in.end(), encoder.PlainBuffer(in.size()));
            const ByteView viaBuffer = encoder.EncodePlainBuffer(in.size());
            EXPECT_TRUE(std::equal(viaBuffer.begin(), viaBuffer.end(), expected.begin(), expected.end()));
            // Hands the stored bytes over to the caller; from here on only `kept` is read, and the
            // encoder must still work for the next file.
            const OwnedBytes kept = encoder.TakeStored(viaBuffer);
            EXPECT_TRUE(std::equal(kept.View().begin(), kept.View().end(), expected.begin(), expected.end()));
        }
    }
}

TEST(ContentCodec, BooksWrittenByEitherCompressorDecodeAlike)
{
    const Bytes in = Page(100000, 9);
    for (int code = 0; code <= 3; ++code) {
        // The two compressors may produce different bytes for the same input, so only the decoded
        // contents are compared.
        const Bytes viaZlib = EncryptBytes(CompressBytes(in, code, Compressor::Zlib), kKey);
        const Bytes viaLibdeflate = EncryptBytes(CompressBytes(in, code, Compressor::Libdeflate), kKey);
        EXPECT_EQ(DecodeEntry(viaZlib, kKey), in);
        EXPECT_EQ(DecodeEntry(viaLibdeflate, kKey), in);
    }
}

TEST(ContentCodec, InvalidStoredFormsAreRefused)
{
    Bytes lyingLength = EncryptBytes(Text("12345"), kKey);
    // Five bytes fill one block, so index 8 is the low byte of the length that follows it.
    lyingLength[8] = 9; // p = 9 but only 8 enciphered bytes
    struct Case {
        const char* what;
        Bytes stored;
    } cases[] = {
        {"empty", {}},
        {"three bytes", {0, 0, 0}},
        {"ciphertext not a whole block", Bytes(13, 0)},
        {"p past the ciphertext", lyingLength},
    };
    // The form is checked before any decompression: 13 bytes, for instance, leave 13 - 4 = 9,
    // which is not a multiple of 8. `DecryptBytes` reports this with an empty optional,
    // `DecodeEntry` with an exception.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DecryptBytes(c.stored, kKey), std::nullopt);
        EXPECT_THROW(DecodeEntry(c.stored, kKey), FormatError);
    }
    // Four bytes of length 0 are a valid, empty P.
    EXPECT_EQ(DecryptBytes(Bytes(4, 0), kKey), Bytes {});
}

TEST(ContentCodec, DamageAndWrongKeysSurfaceInDecompression)
{
    const Bytes in = Page(3000, 5);
    const Bytes stored = EncodeEntry(in, 2, kKey);
    EXPECT_THROW(DecodeEntry(stored, "another"), FormatError);
    Bytes flipped = stored;
    // The length stays valid, so deciphering succeeds with one scrambled block, and decompression
    // has to notice it.
    flipped[stored.size() / 2] ^= 0x01;
    EXPECT_THROW(DecodeEntry(flipped, kKey), FormatError);
    // Still whole blocks, but now p is too long: padding is under 8 bytes, so a P of 20 fills 24,
    // and only 16 remain.
    Bytes shortened(stored.begin() + 8, stored.end());
    EXPECT_THROW(DecodeEntry(shortened, kKey), FormatError);
}

TEST(ContentCodecStreams, EncryptInPlaceReplacesTheContent)
{
    const Bytes p = CompressBytes(Page(1000, 6), 2);
    MemoryStream s(p);
    // The position must not matter: the whole content is enciphered, not just what follows byte
    // 77.
    s.SetPosition(77);
    EncryptStream(s, s, kKey);
    EXPECT_EQ(s.Data(), EncryptBytes(p, kKey));

    // Source and destination are the same stream, and P is shorter than its stored form, so the
    // stream has to shrink to p bytes.
    DecryptStream(s, s, kKey);
    EXPECT_EQ(s.Data(), p) << "a memory destination is sized to p first";
}

TEST(ContentCodecStreams, DecryptWritesAtTheDestinationPosition)
{
    MemoryStream source(EncryptBytes(Text("payload"), kKey));
    // Twenty bytes are replaced by seven; none of the old content may remain behind them.
    MemoryStream other(Text("0123456789abcdefghij"));
    other.SetPosition(0);
    DecryptStream(source, other, kKey);
    EXPECT_EQ(other.Data(), Text("payload"));
    EXPECT_EQ(source.Position(), 0u);
}

TEST(ContentCodecStreams, InvalidInputLeavesTheDestinationUnchanged)
{
    // Too short for a length twice, then 9 and 17 bytes of ciphertext, neither a multiple of 8.
    // Unlike `DecodeEntry`, the stream function returns without an exception.
    for (const Bytes& bad : {Bytes {}, Bytes {1, 2}, Bytes(13, 7), Bytes(21, 7)}) {
        MemoryStream source(bad);
        MemoryStream destination(Text("keep me"));
        // A position other than 0 makes a rewind of the destination visible.
        destination.SetPosition(3);
        EXPECT_NO_THROW(DecryptStream(source, destination, kKey));
        EXPECT_EQ(destination.Data(), Text("keep me"));
        EXPECT_EQ(destination.Position(), 3u);
    }
}
