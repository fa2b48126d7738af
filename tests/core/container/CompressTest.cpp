#include "container/Compress.h"
#include "io/Error.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>

using namespace folivo;

namespace {

Bytes Text(std::string_view s) { return Bytes(s.begin(), s.end()); }

Bytes RandomBytes(size_t n, uint32_t seed)
{
    std::mt19937 gen(seed);
    Bytes out(n);
    for (auto& b : out)
        b = uint8_t(gen());
    return out;
}

// Compressible but not trivial: words drawn at random.
Bytes WordSoup(size_t n)
{
    static const char* words[] = {"<p>", "the ", "book ", "page ", "</p>\n", "index ", "chapter ", "zlib "};
    std::mt19937 gen(7);
    std::string s;
    while (s.size() < n)
        s += words[gen() % 8];
    s.resize(n);
    return Text(s);
}

uint32_t TrailingLength(const Bytes& block)
{
    const uint8_t* p = block.data() + block.size() - 4;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Decodes the zlib stream with zlib itself, so that both writers are checked
// against an independent reader.
Bytes ZlibInflate(const Bytes& block)
{
    uLongf n = TrailingLength(block);
    Bytes out(n + 1);
    EXPECT_EQ(uncompress(out.data(), &n, block.data(), uLong(block.size() - 4)), Z_OK);
    out.resize(n);
    return out;
}

const Compressor kBoth[] = {Compressor::Libdeflate, Compressor::Zlib};

} // namespace

TEST(Compress, EmptyInputHasTheFixedFramingSizes)
{
    // At codes 1-3: the 8-byte empty zlib stream (header for the level, a
    // final empty fixed block, Adler-32 of nothing) and length 0.
    const Bytes code1 = {0x78, 0x01, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01, 0, 0, 0, 0};
    const Bytes code2 = {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01, 0, 0, 0, 0};
    const Bytes code3 = {0x78, 0xDA, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01, 0, 0, 0, 0};
    // At code 0: one empty stored block, 2 + 5 + 4 bytes, then length 0.
    const Bytes code0 = {0x78, 0x01, 0x01, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x01, 0, 0, 0, 0};
    for (Compressor c : kBoth) {
        SCOPED_TRACE(int(c));
        EXPECT_EQ(CompressBytes({}, 0, c), code0);
        EXPECT_EQ(CompressBytes({}, 1, c), code1);
        EXPECT_EQ(CompressBytes({}, 2, c), code2);
        EXPECT_EQ(CompressBytes({}, 3, c), code3);
    }
    EXPECT_EQ(CompressBytes({}, 2), code2);
}

TEST(Compress, LevelCodesMapToZlibLevels)
{
    // The zlib header's level hint shows the level each code compressed at.
    const Bytes input = WordSoup(5000);
    struct Case {
        int code;
        uint8_t flg;
    } cases[] = {{0, 0x01}, {1, 0x01}, {2, 0x9C}, {3, 0xDA}, {7, 0x9C}, {-1, 0x9C}};
    for (Compressor c : kBoth) {
        for (const Case& k : cases) {
            SCOPED_TRACE(std::to_string(int(c)) + " code " + std::to_string(k.code));
            const Bytes block = CompressBytes(input, k.code, c);
            ASSERT_GT(block.size(), 6u);
            EXPECT_EQ(block[0], 0x78);
            EXPECT_EQ(block[1], k.flg);
        }
    }
    EXPECT_EQ(ZlibLevelForCode(0), 0);
    EXPECT_EQ(ZlibLevelForCode(1), 1);
    EXPECT_EQ(ZlibLevelForCode(2), 6);
    EXPECT_EQ(ZlibLevelForCode(3), 9);
}

TEST(Compress, CodeZeroStoresAndOtherCodesShrink)
{
    const Bytes input = WordSoup(20000);
    for (Compressor c : kBoth) {
        // Stored blocks cost 5 bytes each on top of the input, plus framing.
        EXPECT_GE(CompressBytes(input, 0, c).size(), input.size() + 2 + 5 + 4 + 4);
        for (int code : {1, 2, 3})
            EXPECT_LT(CompressBytes(input, code, c).size(), input.size() / 3);
    }
}

TEST(Compress, BothCompressorsWriteStandardStreamsThatDecodeAlike)
{
    const Bytes inputs[] = {Text("x"), Text("short page"), WordSoup(100), WordSoup(300000), RandomBytes(70000, 1)};
    for (const Bytes& input : inputs) {
        for (int code = 0; code <= 3; ++code) {
            for (Compressor c : kBoth) {
                SCOPED_TRACE("size " + std::to_string(input.size()) + " code " + std::to_string(code));
                const Bytes block = CompressBytes(input, code, c);
                EXPECT_EQ(TrailingLength(block), input.size());
                EXPECT_EQ(DecompressBytes(block), input);
                EXPECT_EQ(ZlibInflate(block), input);
                EXPECT_EQ(CompressBytes(input, code, c), block) << "compression must be deterministic";
            }
        }
    }
}

TEST(Compress, DamagedBlocksRaiseFormatError)
{
    const Bytes good = CompressBytes(WordSoup(4000), 2);
    auto withLength = [&](uint32_t n) {
        Bytes b = good;
        for (size_t i = 0; i < 4; ++i)
            b[b.size() - 4 + i] = uint8_t(n >> (8 * i));
        return b;
    };
    Bytes flipped = good;
    flipped[good.size() / 2] ^= 0x55;
    Bytes badChecksum = good;
    badChecksum[good.size() - 5] ^= 0x01;
    Bytes trailing = good;
    trailing.insert(trailing.end() - 4, {0xAB, 0xCD});
    Bytes truncated(good.begin(), good.begin() + ptrdiff_t(good.size() / 2));

    struct Case {
        const char* what;
        Bytes block;
    } cases[] = {
        {"nothing", {}},
        {"three bytes", {1, 2, 3}},
        {"only a length of 0", {0, 0, 0, 0}},
        {"length one too large", withLength(4001)},
        {"length one too small", withLength(3999)},
        {"length 0 for a non-empty stream", withLength(0)},
        {"huge claimed length", withLength(0xFFFFFFFFu)},
        {"corrupt deflate data", flipped},
        {"corrupt checksum", badChecksum},
        {"bytes after the stream", trailing},
        {"truncated", truncated},
        {"random bytes", RandomBytes(500, 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(DecompressBytes(c.block), FormatError);
    }
}

TEST(Compress, ClaimedLengthIsCheckedBeforeAllocation)
{
    // 1 MiB of zeros squeezes to about 1 KiB; claiming 4 GiB from those few
    // bytes is refused by the ratio check, with a message that says so.
    Bytes block = CompressBytes(Bytes(1 << 20, 0), 3);
    std::fill(block.end() - 4, block.end(), 0xFF);
    try {
        DecompressBytes(block);
        FAIL() << "no error";
    } catch (const FormatError& e) {
        EXPECT_NE(std::string(e.what()).find("more than its"), std::string::npos) << e.what();
    }
}

TEST(Compress, StreamFormsLeaveTheInputAlone)
{
    MemoryStream input(WordSoup(3000));
    input.SetPosition(1234);
    auto compressed = CompressStream(input, 3);
    EXPECT_EQ(input.Position(), 1234u);
    EXPECT_EQ(input.Data(), WordSoup(3000));
    EXPECT_EQ(compressed->Position(), 0u);
    EXPECT_EQ(compressed->Data(), CompressBytes(WordSoup(3000), 3));

    compressed->SetPosition(5);
    auto restored = DecompressStream(*compressed);
    EXPECT_EQ(compressed->Position(), 5u);
    EXPECT_EQ(restored->Position(), 0u);
    EXPECT_EQ(restored->Data(), WordSoup(3000));
}

// Blocks whose claim passes 16 times their size are inflated into a growing
// buffer; that path must read and refuse exactly like the one-call path.
TEST(Compress, HighRatioBlocksReadAndRefuseLikeOthers)
{
    // Mostly zeros with a random byte every 4 KiB: about 150 to 1.
    Bytes plain(8 << 20, 0);
    std::mt19937 gen(11);
    for (size_t i = 0; i < plain.size(); i += 4096)
        plain[i] = uint8_t(gen());
    const Bytes good = CompressBytes(plain, 3);
    ASSERT_GT(plain.size(), (good.size() - 4) * 16 + (1 << 20)) << "the block must take the growing path";
    EXPECT_EQ(DecompressBytes(good), plain);

    auto withLength = [&](uint32_t n) {
        Bytes b = good;
        for (size_t i = 0; i < 4; ++i)
            b[b.size() - 4 + i] = uint8_t(n >> (8 * i));
        return b;
    };
    Bytes trailing = good;
    trailing.insert(trailing.end() - 4, {0xAB, 0xCD});
    Bytes flipped = good;
    flipped[good.size() / 2] ^= 0x55;
    Bytes truncated(good.begin(), good.begin() + ptrdiff_t(good.size() * 3 / 4));
    truncated.insert(truncated.end(), good.end() - 4, good.end());

    struct Case {
        const char* what;
        Bytes block;
        const char* message; // a part of the error text, when it is certain
    } cases[] = {
        {"length one too large", withLength(uint32_t(plain.size() + 1)), "fewer than"},
        {"length one too small", withLength(uint32_t(plain.size() - 1)), "more than the"},
        {"bytes after the stream", trailing, "stray bytes"},
        // Which fault damaged deflate data shows as depends on where it is hit.
        {"corrupt deflate data", flipped, nullptr},
        {"truncated", truncated, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            DecompressBytes(c.block);
            ADD_FAILURE() << "no error";
        } catch (const FormatError& e) {
            if (c.message) {
                EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            }
        }
    }
}
