/*
 * Builds small containers in memory, damages them in chosen places and checks how the reader and
 * writer respond. A container is laid out as entry data, then a compressed index block, then a
 * four-byte trailer holding that block's length, so a reader works from the end backwards. Bad
 * index bytes make ReadIndex answer 0 with an empty index, while calling LoadIndex or
 * DecodeUncompressed directly on bad bytes raises FormatError. Failures of the storage itself
 * reach the caller as IoError, which the stream doubles further down provoke.
 */
#include "ContainerTestUtil.h"

#include "container/ResFileAccess.h"
#include "io/Error.h"

#include <gtest/gtest.h>

#include <limits>

using namespace folivo;
using namespace folivo::test;

namespace {

// Each digit equals its own offset, so a slice shows where it was read from: offset 2 with size 3
// must give "234".
const Bytes kData = Text("0123456789");

// A sound container: 10 data bytes and one entry over all of them.
Bytes Sound() { return WithRawIndex(kData, Record("page", 0, 10, 0, 0)); }

// Takes the container by value, so one sound fixture can serve many cases; just the last four
// bytes, the index length, are replaced.
Bytes WithTrailer(Bytes c, uint32_t l)
{
    PutU32At(c, c.size() - 4, l);
    return c;
}

// Counts from 1 for the last byte. The XOR mask is nonzero, so the byte is certain to change. `c`
// must hold at least `fromEnd` bytes.
Bytes Corrupted(Bytes c, size_t fromEnd)
{
    c[c.size() - fromEnd] ^= 0x5A;
    return c;
}

// An index block whose uncompressed-length field claims `claimed` bytes.
Bytes ClaimingIndex(uint32_t claimed)
{
    // One record without extra data decodes to 272 bytes, so claims of 271 and 273 each miss by
    // one. The block is patched before it is wrapped, which keeps the outer trailer correct and
    // leaves the inner length as the sole fault.
    Bytes block = CompressBytes(Record("page", 0, 10, 0, 0), 3);
    PutU32At(block, block.size() - 4, claimed);
    return WithIndexBlock(kData, block);
}

} // namespace

TEST(ContainerDamage, UnreadableIndexesAnswerZeroAndNone)
{
    const Bytes sound = Sound();
    // The true index length, from which the trailer cases one too large and one too small are
    // derived.
    const uint32_t l = U32At(sound, sound.size() - 4);
    struct Case {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"empty stream", {}},
        {"shorter than a trailer", {1, 2, 3}},
        {"last byte cut off", Bytes(sound.begin(), sound.end() - 1)},
        {"cut in the index", Bytes(sound.begin(), sound.end() - 10)},
        {"trailer one too large", WithTrailer(sound, l + 1)},
        {"trailer one too small", WithTrailer(sound, l - 1)},
        {"trailer of 0", WithTrailer(sound, 0)},
        {"trailer past the start", WithTrailer(sound, uint32_t(sound.size() - 3))},
        {"trailer of 4 GiB", WithTrailer(sound, 0xFFFFFFFFu)},
        {"corrupt zlib data", Corrupted(sound, 12)},
        {"index length lies high", ClaimingIndex(273)},
        {"index length lies low", ClaimingIndex(271)},
        {"huge claimed index length", ClaimingIndex(0xFFFFFFF0u)},
        {"record runs past the index", WithRawIndex(kData, Concat({Record("page", 0, 10, 0, 0), Bytes(100, 0)}))},
        {"extra data runs past the index", WithRawIndex(kData, Concat({Record("page", 0, 10, 5, 1), Text("abc")}))},
        {"extra size of 4 GiB", WithRawIndex(kData, Record("page", 0, 10, 0xFFFFFFFFu, 1))},
        {"index block of random bytes", WithIndexBlock(kData, Text("not a zlib stream at all"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryStream s(c.bytes);
        // A nonzero start makes it visible whether ReadIndex puts the position back; for the empty
        // stream, 2 even lies past the end.
        s.SetPosition(2);
        TResFileAccess access(s);
        EXPECT_EQ(access.ReadIndex(), 0u);
        EXPECT_EQ(access.Index().Count(), 0u);
        EXPECT_EQ(s.Position(), 2u);
        EXPECT_EQ(access.GetEntryStream("page"), nullptr);
        access.StripIndex();
        EXPECT_EQ(s.Data(), c.bytes) << "a stream without a readable index is never cut";
    }
}

// The trailer's bound is exact: an index may begin at the stream's first
// byte (a container of empty entries, or a stream cut down to its index),
// and one byte more than the bytes before the trailer is damage.
TEST(ContainerDamage, TheTrailerMayClaimEveryByteBeforeItAndNoMore)
{
    // With no entry data, the index block starts at byte 0 and its length equals the stream size
    // minus the trailer's 4 bytes. Putting "x" in front leaves claimed + 1 bytes before the
    // trailer, so a claim of claimed + 2 is the smallest one that must fail.
    const Bytes indexOnly = WithRawIndex({}, Record("empty", 0, 0, 0, 0));
    const uint32_t claimed = U32At(indexOnly, indexOnly.size() - 4);
    ASSERT_EQ(claimed, indexOnly.size() - 4) << "the fixture is an index and its trailer only";
    struct Case {
        const char* what;
        Bytes bytes;
        uint32_t length;
    } cases[] = {
        {"index from the first byte", indexOnly, claimed},
        {"one byte of data before it", Concat({Text("x"), indexOnly}), claimed},
        {"trailer claims one byte before the stream", WithTrailer(Concat({Text("x"), indexOnly}), claimed + 2), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryStream s(c.bytes);
        TResFileAccess access(s);
        EXPECT_EQ(access.ReadIndex(), c.length);
        EXPECT_EQ(access.Index().Count(), c.length ? 1u : 0u);
    }

    MemoryStream fresh;
    TResFileAccess writer(fresh);
    writer.AddEntry(Bytes {}, "empty");
    writer.FlushIndex();
    // A second accessor starts with its own index, so what it finds must have come from the
    // stream's bytes and not from the writer's memory.
    TResFileAccess reader(fresh);
    EXPECT_EQ(reader.ReadIndex(), fresh.Size() - 4) << "a container written from nothing reads back";
    ASSERT_NE(reader.Index().Find("empty"), nullptr);
}

TEST(ContainerDamage, EntriesPointingOutsideTheStreamGiveNone)
{
    // In the wrapping case 0xFFFFFFF0 + 0x20 is 0x10 in 32 bits, which would pass a bounds check
    // against the stream size; the sum has to be formed in a wider type.
    struct Case {
        const char* what;
        uint32_t offset, size;
    } cases[] = {
        {"offset past the end", 1000, 1},
        {"size past the end", 5, 1000},
        {"offset plus size wraps 32 bits", 0xFFFFFFF0u, 0x20},
        {"size of 4 GiB", 0, 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The bad record carries two extra bytes and a good record follows it, so the test also
        // shows that one unusable entry doesn't spoil its neighbours.
        MemoryStream s(WithRawIndex(
            kData, Concat({Record("bad", c.offset, c.size, 2, 1), Bytes {0, 1}, Record("good", 2, 3, 0, 0)})));
        TResFileAccess access(s);
        EXPECT_NE(access.ReadIndex(), 0u) << "the index itself is sound";
        const Bytes sentinel;
        // Pointing `extra` at a local object first tells "left untouched" apart from "set to null"
        // when the lookup fails.
        const Bytes* extra = &sentinel;
        EXPECT_EQ(access.GetEntryStream("bad", &extra), nullptr);
        EXPECT_EQ(extra, &sentinel);
        EXPECT_EQ(access.GetEntryStream("good")->Data(), Text("234"));
    }
}

TEST(ContainerDamage, LoadIndexRaisesAndLeavesTheIndexEmpty)
{
    MemoryStream good(Sound());
    TResFileAccess access(good);
    // The index must hold an entry before the failing load, otherwise the later check for stale
    // lookups would prove nothing.
    ASSERT_NE(access.ReadIndex(), 0u);
    ASSERT_EQ(access.Index().Count(), 1u);

    TResIdxBuilder& index = access.Index();
    MemoryStream junk(Text("junk junk junk"));
    EXPECT_THROW(index.LoadIndex(junk, 14), FormatError);
    EXPECT_EQ(index.Count(), 0u);
    EXPECT_EQ(index.Find("page"), nullptr) << "no stale lookup survives a failed load";

    // From position 10 just 4 of the 14 bytes remain, so the requested block can't be read in
    // full.
    junk.SetPosition(10);
    EXPECT_THROW(index.LoadIndex(junk, 14), FormatError) << "block longer than what is left";
    EXPECT_THROW(index.DecodeUncompressed(Bytes(271, 0)), FormatError);
}

namespace {

// A stream that claims to be nearly 4 GiB long and records any write.
class HugeStream final : public Stream {
public:
    uint64_t Size() const override { return size_; }
    uint64_t Position() const override { return pos_; }
    void SetPosition(uint64_t pos) override { pos_ = pos; }
    void SetSize(uint64_t size) override { size_ = size; }
    size_t Read(void*, size_t) override { return 0; }
    using Stream::Write;
    // Counts the bytes and moves position and size without storing anything, so offsets near 4 GiB
    // need no memory.
    void Write(const void*, size_t n) override
    {
        written_ += n;
        pos_ += n;
        size_ = std::max(size_, pos_);
    }
    uint64_t written_ = 0;

private:
    uint64_t size_ = 0xFFFFFFF0u;
    uint64_t pos_ = 0;
};

// A stream whose writes fail, like a full disk.
class FullDiskStream final : public Stream {
public:
    uint64_t Size() const override { return 0; }
    uint64_t Position() const override { return 0; }
    void SetPosition(uint64_t) override {}
    void SetSize(uint64_t) override {}
    size_t Read(void*, size_t) override { return 0; }
    using Stream::Write;
    void Write(const void*, size_t) override { throw IoError("No space left on device"); }
};

} // namespace

TEST(ContainerDamage, AddEntryRefusesOffsetsBeyond32Bits)
{
    HugeStream s;
    TResFileAccess access(s);
    // 0xFFFFFFF0 + 15 is 0xFFFFFFFF, the largest 32-bit value. One more byte would end at
    // 0x100000000 and must be refused.
    access.AddEntry(Bytes(15, 1), "fits exactly");
    EXPECT_EQ(access.Index().Entries().back().DataOffset, 0xFFFFFFF0u);
    EXPECT_EQ(s.written_, 15u);

    EXPECT_THROW(access.AddEntry(Bytes(1, 1), "one byte too many"), IoError);
    MemoryStream data(Bytes(1, 1));
    EXPECT_THROW(access.AddEntry(data, "stream form too"), IoError);
    EXPECT_EQ(s.written_, 15u) << "nothing is written for a refused entry";
    EXPECT_EQ(access.Index().Count(), 1u);

    // At 8 GiB the offset no longer fits 32 bits, so even an entry without data is refused.
    s.SetSize(uint64_t(1) << 33);
    EXPECT_THROW(access.AddEntry(Bytes {}, "offset itself too large"), IoError);
}

TEST(ContainerDamage, WriteFailuresReachTheCaller)
{
    FullDiskStream s;
    TResFileAccess access(s);
    EXPECT_THROW(access.AddEntry(Text("x"), "x"), IoError);
    // FlushIndex has to report the failure itself, even after an AddEntry that already threw.
    EXPECT_THROW(access.FlushIndex(), IoError);
}

namespace {

// A sound container on a device whose reads fail, like a disk with a bad sector.
class FailingReadStream final : public Stream {
public:
    explicit FailingReadStream(Bytes bytes) : inner_(std::move(bytes)) {}
    uint64_t Size() const override { return inner_.Size(); }
    uint64_t Position() const override { return inner_.Position(); }
    void SetPosition(uint64_t pos) override { inner_.SetPosition(pos); }
    void SetSize(uint64_t size) override { inner_.SetSize(size); }
    // Reading is the one operation that fails; the rest go to `inner_`, so a cut by StripIndex
    // would show in Size.
    size_t Read(void*, size_t) override { throw IoError("Cannot read \"book\": Input/output error"); }
    using Stream::Write;
    void Write(const void* buffer, size_t n) override { inner_.Write(buffer, n); }

private:
    MemoryStream inner_;
};

} // namespace

// Damaged bytes are answered with "no container"; a storage that cannot be
// read is not damage and must not make a sound file look like no project.
TEST(ContainerDamage, ReadErrorsOfTheStreamReachTheCaller)
{
    FailingReadStream s(Sound());
    s.SetPosition(3);
    TResFileAccess access(s);
    EXPECT_THROW(access.ReadIndex(), IoError);
    EXPECT_EQ(access.Index().Count(), 0u);
    // The position must be restored on the exception path as well, not just after a normal return.
    EXPECT_EQ(s.Position(), 3u);
    EXPECT_THROW(access.GetEntryStream("page"), IoError);
    EXPECT_THROW(access.StripIndex(), IoError);
    EXPECT_EQ(s.Size(), Sound().size()) << "nothing is cut from a stream that could not be read";
}
