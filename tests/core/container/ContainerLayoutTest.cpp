/*
 * Pins down the bytes of a container and how TResFileAccess writes and reads them. Behind whatever
 * the stream held before come the data blocks, an index block made of a zlib stream and its
 * uncompressed length, and a four-byte trailer L with the size of that block. The tests build
 * containers, then check raw bytes or open a second TResFileAccess on the same stream, so that the
 * answers come from the stream and not from the writer's memory. Entries added with AddEntry need
 * a FlushIndex afterwards, while AppendStream needs no such call.
 */
#include "ContainerTestUtil.h"
#include "TempDir.h"

#include "container/ResFileAccess.h"
#include "io/Error.h"
#include "io/Paths.h"

#include <gtest/gtest.h>

using namespace folivo;
using namespace folivo::test;

namespace {

// These 13 bytes must not end like a container. Read as a trailer, the last four, "ytes", would
// claim an index of about 1.9 billion bytes, far more than the stream holds.
const Bytes kStub = Text("MZ-stub-bytes");

// Gives the stub, "abc" at offset 13, "<html>" at 16 and the index from 22 on. Tests below count
// on these 9 data bytes and on the second entry alone having extra data.
Bytes SmallContainer()
{
    MemoryStream s(kStub);
    TResFileAccess access(s);
    access.AddEntry(Text("abc"), "SourceInfo");
    access.AddEntry(Text("<html>"), "pages\\a.htm", Bytes {0, 1});
    access.FlushIndex();
    return s.Data();
}

} // namespace

TEST(ContainerLayout, SmallContainerBytesFieldByField)
{
    const Bytes c = SmallContainer();
    const size_t stub = kStub.size();

    // Prefix untouched, then the data blocks back to back.
    EXPECT_TRUE(std::equal(kStub.begin(), kStub.end(), c.begin()));
    EXPECT_EQ(Bytes(c.begin() + ptrdiff_t(stub), c.begin() + ptrdiff_t(stub + 9)), Text("abc<html>"));

    // Trailer L covers the index block, which starts right after the data.
    const uint32_t l = U32At(c, c.size() - 4);
    // L counts the zlib stream and the length behind it but not itself, hence the separate 4.
    EXPECT_EQ(c.size(), stub + 9 + l + 4);
    const size_t blockAt = stub + 9;
    EXPECT_EQ(c[blockAt], 0x78);
    EXPECT_EQ(c[blockAt + 1], 0xDA) << "the index is compressed at the best level";

    const Bytes raw = InflateIndexOf(c);
    // A record takes 272 bytes however short its name is: one length byte, 255 name bytes and four
    // 32-bit numbers. The assertion ends the test here because the fixed offsets below would read
    // past the end of a shorter index.
    ASSERT_EQ(raw.size(), 272u + 272u + 2u);
    EXPECT_EQ(U32At(c, c.size() - 8), raw.size()) << "uncompressed length ends the index block";

    // Record 1: "SourceInfo", no extra data.
    EXPECT_EQ(raw[0], 10);
    EXPECT_EQ(std::string(raw.begin() + 1, raw.begin() + 11), "SourceInfo");
    EXPECT_TRUE(std::all_of(raw.begin() + 11, raw.begin() + 256, [](uint8_t b) { return b == 0; }));
    // Offsets count from the start of the stream, stub included, so the first block is at 13 and
    // not at 0.
    EXPECT_EQ(U32At(raw, 256), stub);
    EXPECT_EQ(U32At(raw, 260), 3u);
    EXPECT_EQ(U32At(raw, 264), 0u);
    EXPECT_EQ(U32At(raw, 268), 0u);

    // Record 2, then its 2 extra bytes.
    EXPECT_EQ(raw[272], 11);
    EXPECT_EQ(std::string(raw.begin() + 273, raw.begin() + 284), "pages\\a.htm");
    EXPECT_EQ(U32At(raw, 272 + 256), stub + 3);
    EXPECT_EQ(U32At(raw, 272 + 260), 6u);
    EXPECT_EQ(U32At(raw, 272 + 264), 2u);
    EXPECT_EQ(U32At(raw, 272 + 268), 1u);
    EXPECT_EQ(raw[544], 0);
    EXPECT_EQ(raw[545], 1);
}

TEST(ContainerLayout, EmptyContainerIsTheEmptyIndexAlone)
{
    MemoryStream s(kStub);
    TResFileAccess access(s);
    access.FlushIndex();
    const Bytes tail = {0x78, 0xDA, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01, // zlib stream of nothing
                        0,    0,    0,    0, // uncompressed length 0
                        12,   0,    0,    0}; // L
    EXPECT_EQ(s.Data(), Concat({kStub, tail}));

    TResFileAccess reader(s);
    // An index without entries still returns the size of its block, 8 zlib bytes and 4 length
    // bytes. That sets it apart from a stream without an index, for which ReadIndex returns 0.
    EXPECT_EQ(reader.ReadIndex(), 12u);
    EXPECT_EQ(reader.Index().Count(), 0u);
    EXPECT_EQ(reader.GetEntryStream("SourceInfo"), nullptr);
    EXPECT_EQ(reader.GetEntryStream(""), nullptr);
}

TEST(ContainerLayout, ReadBackFindsEntriesIgnoringCaseWithTheirExtraData)
{
    MemoryStream s(SmallContainer());
    // Position 5 is neither the start nor the end, so a reader that moves the stream and does not
    // put it back shows up here and again after the lookups.
    s.SetPosition(5);
    TResFileAccess reader(s);
    const uint32_t l = reader.ReadIndex();
    EXPECT_EQ(l, U32At(s.Data(), s.Data().size() - 4));
    EXPECT_EQ(s.Position(), 5u) << "ReadIndex keeps the position";

    const Bytes* extra = nullptr;
    auto page = reader.GetEntryStream("PAGES\\A.HTM", &extra);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Position(), 0u);
    EXPECT_EQ(page->Data(), Text("<html>"));
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(*extra, (Bytes {0, 1}));

    const TResIdxEntry& info = reader.Index().FindEntry("sOURCEiNFO");
    EXPECT_EQ(info.EntryName, "SourceInfo");
    EXPECT_EQ(info.DataSize, 3u);
    // FindEntry returns a reference and cannot report a miss with null, so an unknown name gives
    // an entry of size 0, where Find gives a null pointer.
    EXPECT_EQ(reader.Index().FindEntry("missing").DataSize, 0u);
    EXPECT_EQ(reader.Index().Find("missing"), nullptr);
    EXPECT_EQ(s.Position(), 5u);
}

TEST(ContainerLayout, GetEntryReadsTheIndexWhenNoneIsLoaded)
{
    MemoryStream s(SmallContainer());
    TResFileAccess reader(s);
    auto bytes = reader.GetEntryBytes("sourceinfo");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, Text("abc"));
}

TEST(ContainerLayout, LongNamesAreCutTo255Bytes)
{
    // Of these 300 bytes the cut keeps 200 "a" and 55 "B", as one length byte can count no further
    // than 255. The capitals make the lower-case lookup below differ from the stored name.
    const std::string longName = std::string(200, 'a') + std::string(100, 'B');
    MemoryStream s;
    TResFileAccess writer(s);
    writer.AddEntry(Text("data"), longName);
    writer.FlushIndex();

    const Bytes raw = InflateIndexOf(s.Data());
    EXPECT_EQ(raw[0], 255);
    EXPECT_EQ(std::string(raw.begin() + 1, raw.begin() + 256), longName.substr(0, 255));

    TResFileAccess reader(s);
    EXPECT_NE(reader.GetEntryStream(longName.substr(0, 255)), nullptr);
    EXPECT_NE(reader.GetEntryStream(LowerAscii(longName.substr(0, 255))), nullptr);
    // The stored name is 255 bytes, so the uncut 300-byte name equals no entry.
    EXPECT_EQ(reader.GetEntryStream(longName), nullptr);
}

TEST(ContainerLayout, FirstOfTwoEqualNamesWinsAndEmptyEntriesGiveNone)
{
    MemoryStream s;
    TResFileAccess writer(s);
    // The two names are equal to a lookup, yet both records are written, as the count of 3 shows,
    // and their order decides which one is found.
    writer.AddEntry(Text("first"), "Same", Bytes {1});
    writer.AddEntry(Text("second"), "SAME", Bytes {2});
    writer.AddEntry(Bytes {}, "Empty", Bytes {9, 9});
    writer.FlushIndex();

    TResFileAccess reader(s);
    ASSERT_NE(reader.ReadIndex(), 0u);
    ASSERT_EQ(reader.Index().Count(), 3u);
    EXPECT_EQ(reader.GetEntryStream("same")->Data(), Text("first"));

    const TResIdxEntry& empty = reader.Index().Entries()[2];
    EXPECT_EQ(empty.EntryName, "Empty");
    EXPECT_EQ(empty.DataSize, 0u);
    // The address of this local cannot come from the reader, so finding it unchanged proves that
    // the parameter was not written at all, not even with null.
    const Bytes sentinel;
    const Bytes* extra = &sentinel;
    EXPECT_EQ(reader.GetEntryStream("empty", &extra), nullptr);
    EXPECT_EQ(extra, &sentinel) << "the out-parameter is left alone when there is no data";
}

TEST(ContainerLayout, AppendStreamKeepsOldBlocksInPlace)
{
    MemoryStream s(SmallContainer());
    const Bytes before = s.Data();
    const uint32_t oldL = U32At(before, before.size() - 4);
    // Works back from the end: without the 4 trailer bytes and the L index bytes, 13 + 9 = 22
    // bytes of stub and data are left.
    const size_t dataEnd = before.size() - 4 - oldL;

    MemoryStream extraPage(Text("appended page"));
    {
        TResFileAccess access(s);
        // One call does the whole update: it takes over the two old entries, writes the block at
        // offset 22 and puts a new index of three entries behind it.
        access.AppendStream(extraPage, "Language");
    }
    // Everything up to the old index is unchanged; the new block sits where the index was.
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + ptrdiff_t(dataEnd), s.Data().begin()));

    TResFileAccess reader(s);
    const uint32_t newL = reader.ReadIndex();
    EXPECT_EQ(newL, U32At(s.Data(), s.Data().size() - 4));
    // The 13 is the length of "appended page", not that of the stub, which is the same number.
    EXPECT_EQ(s.Data().size(), dataEnd + 13 + newL + 4);
    ASSERT_EQ(reader.Index().Count(), 3u);
    EXPECT_EQ(reader.Index().Entries()[0].DataOffset, kStub.size());
    EXPECT_EQ(reader.Index().Entries()[1].DataOffset, kStub.size() + 3);
    EXPECT_EQ(reader.Index().Entries()[2].DataOffset, dataEnd);
    EXPECT_EQ(reader.GetEntryStream("language")->Data(), Text("appended page"));
    EXPECT_EQ(reader.GetEntryStream("sourceinfo")->Data(), Text("abc"));
}

TEST(ContainerLayout, StripThenAddThenFlushContinuesAContainer)
{
    MemoryStream s(SmallContainer());
    TResFileAccess access(s);
    // No ReadIndex is needed first, since StripIndex loads the index before cutting it off. From
    // here to FlushIndex the entries exist in this object alone.
    access.StripIndex();
    EXPECT_EQ(s.Data().size(), kStub.size() + 9) << "strip leaves the data blocks only";
    EXPECT_EQ(access.Index().Count(), 2u) << "and keeps the index in memory";
    access.AddEntry(Text("xyz"), "Splash");
    access.FlushIndex();

    TResFileAccess reader(s);
    EXPECT_EQ(reader.GetEntryStream("splash")->Data(), Text("xyz"));
    EXPECT_EQ(reader.GetEntryStream("pages\\a.htm")->Data(), Text("<html>"));
}

TEST(ContainerLayout, BareStubHasNoIndexAndIsNotStripped)
{
    MemoryStream s(kStub);
    TResFileAccess access(s);
    EXPECT_EQ(access.ReadIndex(), 0u);
    access.StripIndex();
    EXPECT_EQ(s.Data(), kStub);

    // Appending to it starts a fresh container right after the stub.
    MemoryStream page(Text("p"));
    access.AppendStream(page, "one");
    TResFileAccess reader(s);
    EXPECT_EQ(reader.GetEntryStream("one")->Data(), Text("p"));
    EXPECT_EQ(reader.Index().Entries()[0].DataOffset, kStub.size());
}

TEST(ContainerLayout, ReadersAcceptAnyNonZeroExtraFlag)
{
    // Flag 7 means extra data follows; flag 0 means none, whatever ExtraSize says.
    const Bytes raw = Concat({Record("a", 0, 1, 3, 7), Text("xyz"), Record("b", 1, 1, 99, 0)});
    // The body "12" gives each record one byte, "1" at offset 0 and "2" at 1. If the size 99 were
    // believed, the second record would run past the end of the index.
    MemoryStream s(WithRawIndex(Text("12"), raw));
    TResFileAccess reader(s);
    ASSERT_NE(reader.ReadIndex(), 0u);
    ASSERT_EQ(reader.Index().Count(), 2u);
    EXPECT_EQ(reader.Index().Entries()[0].ExtraData, Text("xyz"));
    EXPECT_EQ(reader.Index().Entries()[1].ExtraData, Bytes {});
    EXPECT_EQ(reader.GetEntryStream("b")->Data(), Text("2"));

    // Written back, the flag becomes 1 and the record without extra data says 0.
    MemoryStream out;
    reader.Index().SaveIndex(out);
    const Bytes rewritten = InflateIndexOf(out.Data());
    EXPECT_EQ(U32At(rewritten, 268), 1u);
    // The second record starts at 275, behind the first record and its 3 extra bytes.
    EXPECT_EQ(U32At(rewritten, 272 + 3 + 264), 0u);
    EXPECT_EQ(U32At(rewritten, 272 + 3 + 268), 0u);
}

TEST(ContainerLayout, WorksOnFilesOnDisk)
{
    TempDir dir;
    const std::string path = dir / "book.bin";
    {
        FileStream f(path, FileStream::Mode::Create);
        f.Write(kStub);
        TResFileAccess writer(f);
        MemoryStream data(Text("file content"));
        writer.AddEntry(data, "Page.htm", Bytes {0, 1});
        writer.FlushIndex();
        MemoryStream more(Text("more"));
        // Used right after a flush on the same object, this replaces the index just written with
        // one that holds both entries.
        writer.AppendStream(more, "more");
    }
    // The block above has ended, so the writer and its stream are gone before the file is opened
    // again.
    FileStream f(path, FileStream::Mode::Read);
    TResFileAccess reader(f);
    EXPECT_EQ(reader.GetEntryStream("page.htm")->Data(), Text("file content"));
    EXPECT_EQ(reader.GetEntryStream("MORE")->Data(), Text("more"));
}
