/*
 * Builds whole book files in a temporary directory, opens them with ReaderBook and compares what
 * comes back with the recipe they were built from. The damage tests change bytes between writing
 * and opening, and show which faults stop the book from opening and which are reported for one
 * page or for the contents alone. The key passed to Open has to be the one the book was written
 * with, but a wrong one shows up when a page is read, not at opening. The last two tests work on
 * the stored form of an entry: compressed, given a length, then encrypted.
 */
#include "BookFixture.h"

#include "reading/ReaderBook.h"
#include "container/Compress.h"
#include "container/ResFileAccess.h"
#include "io/Endian.h"
#include "io/Error.h"
#include "project/BookFile.h"

#include <gtest/gtest.h>

namespace folivo::reader {
namespace {

using test::BookSpec;
using test::TempDir;
using test::ToBytes;

// Shared by the recipe and the test that reads the page back, so that the two cannot drift apart.
const std::string kIntro = "<html><head><title>Intro</title></head><body>Hello</body></html>";

// The common recipe, which tests copy and change. File names use forward slashes and mixed case,
// while the start page and the contents use the backslashes and lower case by which the book looks
// entries up.
BookSpec SmallBook()
{
    BookSpec recipe;
    // The PNG signature is given its length, 8, and 300 zero bytes follow, so the image is 308
    // bytes and checks that zeros do not cut an entry short.
    recipe.files = {{"index.html", "<title>Home</title>Welcome"},
                    {"Pages/Intro.HTM", kIntro},
                    {"pages/style.css", "body { color: red }"},
                    {"images/logo.png", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(300, '\0')}};
    recipe.searchable = {"index.html", "Pages/Intro.HTM"};
    recipe.project.Source.SetStartPage("pages\\intro.htm");
    recipe.project.Viewer.SetTitle("Small Book");
    // An entry is a title, a path and a level. "Part one" has no path: it groups the entry below
    // it and opens nothing.
    recipe.toc = {{"Home", "index.html", 1}, {"Part one", "", 1}, {"Intro", "pages\\intro.htm", 2}};
    recipe.splash = "BM" + std::string(100, 'x');
    recipe.language = "[Language]\nTOC=Inhalt\n";
    return recipe;
}

TEST(ReaderBook, OpensTheBookAtTheEndOfItsFileWithItsSettings)
{
    TempDir dir;
    const auto book = ReaderBook::Open(test::WriteBook(dir, SmallBook()), std::string(kDefaultContentKey));
    EXPECT_EQ(book->Settings().Viewer.Title(), "Small Book");
    EXPECT_EQ(book->Settings().Source.StartPage(), "pages\\intro.htm");
    EXPECT_EQ(book->StartPath(), "pages\\intro.htm");
    EXPECT_EQ(std::string(book->Settings().Language.Data().begin(), book->Settings().Language.Data().end()),
              "[Language]\nTOC=Inhalt\n");
    // The recipe lists three entries and the opened book has four, so Intro is at index 3, not 2.
    // The assertion stops the test before the indexing below could run past the end.
    ASSERT_EQ(book->Toc().size(), 4u);
    EXPECT_EQ(book->Toc()[3].Title, "Intro");
    EXPECT_EQ(book->Toc()[3].ResPath, "pages\\intro.htm");
    EXPECT_EQ(book->Toc()[3].Level, 2u);
    EXPECT_TRUE(book->TocError().empty());
}

TEST(ReaderBook, FindsPagesInAnyLetterCaseAndDecodesThem)
{
    TempDir dir;
    const auto book = ReaderBook::Open(test::WriteBook(dir, SmallBook()), std::string(kDefaultContentKey));
    for (const char* name : {"pages\\intro.htm", "PAGES\\INTRO.HTM", "Pages\\Intro.Htm"}) {
        const ReaderBook::Page page = book->ReadPage(name);
        ASSERT_EQ(page.status, ReaderBook::Status::Ok) << name;
        EXPECT_EQ(std::string(page.data.begin(), page.data.end()), kIntro);
    }
    // 8 signature bytes and 300 zeros.
    EXPECT_EQ(book->ReadPage("images\\logo.png").data.size(), 308u);
    // Letter case is ignored but slashes are not converted, so a caller holding a URL path must
    // turn "/" into "\" before asking.
    EXPECT_EQ(book->ReadPage("pages/intro.htm").status, ReaderBook::Status::NotFound);
    EXPECT_EQ(book->ReadPage("missing.htm").status, ReaderBook::Status::NotFound);
}

TEST(ReaderBook, TellsSearchablePagesByTheirExtraByte)
{
    TempDir dir;
    const auto book = ReaderBook::Open(test::WriteBook(dir, SmallBook()), std::string(kDefaultContentKey));
    EXPECT_TRUE(ReaderBook::IsSearchable(*book->Find("index.html")));
    EXPECT_TRUE(ReaderBook::IsSearchable(*book->Find("pages\\intro.htm")));
    EXPECT_FALSE(ReaderBook::IsSearchable(*book->Find("pages\\style.css")));
    // SourceInfo holds the book's settings and is no page, yet it is found through the same index,
    // so the flag test must turn it down as well.
    EXPECT_FALSE(ReaderBook::IsSearchable(*book->Find("SourceInfo")));
}

TEST(ReaderBook, ReadsTheSearchFlagAsFolivoCliInfoDoes)
{
    // A search byte other than 0 or 1 (the compiler writes neither) and a
    // book entry without its extra data.
    TempDir dir;
    const std::string path = test::WriteBook(dir, SmallBook());
    {
        // The inner block closes the stream before the book is opened again from the same path.
        FileStream file(path, FileStream::Mode::ReadWrite);
        TResFileAccess access(file);
        ASSERT_NE(access.ReadIndex(), 0u);
        // The order matters: the old index is read, taken off, added to and written out again. The
        // new index then lists old and new entries alike, and without the final flush the file
        // would have none.
        access.StripIndex();
        const Bytes data = ToBytes("unused");
        // The second extra byte is the search flag. 2 counts as searchable because it is not zero,
        // 0 does not, and an entry with a single extra byte has no flag and counts as not
        // searchable.
        access.AddEntry(ByteView(data), "two.htm", Bytes {0, 2});
        access.AddEntry(ByteView(data), "zero.htm", Bytes {0, 0});
        access.AddEntry(ByteView(data), "short.htm", Bytes {0});
        access.FlushIndex();
    }
    const auto book = ReaderBook::Open(path, std::string(kDefaultContentKey));
    BookFile info(path);
    // Both readers must list the same number of entries before their answers are compared.
    ASSERT_EQ(info.Entries().size(), book->Entries().size());
    size_t searched = 0;
    for (const TResIdxEntry& entry : info.Entries()) {
        EXPECT_EQ(ReaderBook::IsSearchable(entry), BookFile::InSearch(entry)) << entry.EntryName;
        // The bool adds 1 or 0, which gives 3 in the end: two pages from the recipe and two.htm.
        searched += BookFile::InSearch(entry);
    }
    EXPECT_TRUE(ReaderBook::IsSearchable(*book->Find("two.htm")));
    EXPECT_FALSE(ReaderBook::IsSearchable(*book->Find("zero.htm")));
    EXPECT_FALSE(ReaderBook::IsSearchable(*book->Find("short.htm")));
    EXPECT_EQ(searched, 3u) << "index.html, pages\\intro.htm and two.htm";
}

TEST(ReaderBook, DecodesTheSplashBitmap)
{
    TempDir dir;
    const auto book = ReaderBook::Open(test::WriteBook(dir, SmallBook()), std::string(kDefaultContentKey));
    const std::optional<Bytes> splash = book->SplashBitmap();
    ASSERT_TRUE(splash);
    EXPECT_EQ(*splash, ToBytes("BM" + std::string(100, 'x')));

    // A book without a splash gives an empty optional, not an empty bitmap, so callers can tell
    // the two apart.
    BookSpec plain = SmallBook();
    plain.splash.clear();
    EXPECT_FALSE(
        ReaderBook::Open(test::WriteBook(dir, plain, "plain"), std::string(kDefaultContentKey))->SplashBitmap());
}

TEST(ReaderBook, StartsAtTheFirstHtmlPageWhenTheBookNamesNone)
{
    TempDir dir;
    BookSpec recipe = SmallBook();
    recipe.project.Source.SetStartPage("");
    // The text file goes in front of the pages, so simply taking the first entry would give
    // notes.txt.
    recipe.files.insert(recipe.files.begin(), {"notes.txt", "plain"});
    const auto book = ReaderBook::Open(test::WriteBook(dir, recipe), std::string(kDefaultContentKey));
    EXPECT_EQ(book->StartPath(), "index.html");
}

// A file that can be read but holds no usable book raises FormatError with a message for the
// reader; a file that cannot be opened raises IoError.
TEST(ReaderBook, RefusesAFileWithoutABookOrWithDamagedSettings)
{
    TempDir dir;
    struct Case {
        const char* what;
        Bytes bytes;
        const char* message;
    };
    // 5000 bytes of filler stand for a program with nothing attached.
    Bytes bare = ToBytes(std::string(5000, 'S'));
    Bytes foreign = bare;
    {
        // A container of one unknown entry: no settings at all.
        MemoryStream image(foreign);
        // The container is appended behind the filler, so its trailer and index are valid and
        // opening gets as far as looking for SourceInfo.
        TResFileAccess access(image);
        access.AddEntry(ByteView(ToBytes("data")), "Other");
        access.FlushIndex();
        foreign = image.Data();
    }
    const std::string whole = test::WriteBook(dir, SmallBook());
    Bytes cutTrailer = ReadFileBytes(whole);
    // Losing three bytes shifts the end of the file, where the trailer is looked for, so what is
    // read there no longer makes sense.
    cutTrailer.resize(cutTrailer.size() - 3);
    Bytes lyingTrailer = ReadFileBytes(whole);
    // The last four bytes now hold a number near 2 GiB, far more than the file's size. It must be
    // checked against that size before it is used to seek or allocate.
    le::PutU32(lyingTrailer.data() + lyingTrailer.size() - 4, 0x7FFFFFFF);

    const std::vector<Case> cases = {
        {"bare program", bare, "No e-book is attached"},
        {"empty file", {}, "No e-book is attached"},
        {"no settings", foreign, "SourceInfo"},
        {"cut trailer", cutTrailer, "No e-book is attached"},
        {"lying trailer", lyingTrailer, "No e-book is attached"},
    };
    for (const Case& c : cases) {
        const std::string path = dir.Write(std::string("case-") + c.what, std::string(c.bytes.begin(), c.bytes.end()));
        try {
            ReaderBook::Open(path, std::string(kDefaultContentKey));
            // Reached when Open returns normally. An exception of another type is not caught here
            // and fails the test too.
            ADD_FAILURE() << c.what << " opened";
        } catch (const FormatError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
        }
    }
    EXPECT_THROW(ReaderBook::Open(dir / "missing", std::string(kDefaultContentKey)), IoError);
}

TEST(ReaderBook, ADamagedPageIsReportedAndTheOthersStillRead)
{
    TempDir dir;
    const std::string path = test::WriteBook(dir, SmallBook());
    // Garble the middle of the intro page's stored bytes.
    test::PatchFile(path, test::EntryOffset(path, "pages\\intro.htm") + 8, ToBytes("garbage!"));
    // The patch keeps the file's length and index intact, so opening succeeds and the damage
    // appears when the page is decoded.
    const auto book = ReaderBook::Open(path, std::string(kDefaultContentKey));
    const ReaderBook::Page damaged = book->ReadPage("pages\\intro.htm");
    EXPECT_EQ(damaged.status, ReaderBook::Status::Damaged);
    // No partial content is handed out: a damaged page has no data, and the reason is in detail.
    EXPECT_TRUE(damaged.data.empty());
    EXPECT_FALSE(damaged.detail.empty());
    EXPECT_EQ(book->ReadPage("index.html").status, ReaderBook::Status::Ok);
}

TEST(ReaderBook, AWrongKeyGivesDamagedPagesNotGarbage)
{
    TempDir dir;
    const auto book = ReaderBook::Open(test::WriteBook(dir, SmallBook()), "another");
    EXPECT_EQ(book->ReadPage("pages\\intro.htm").status, ReaderBook::Status::Damaged);
}

TEST(ReaderBook, ADamagedTableOfContentsLeavesTheBookReadable)
{
    TempDir dir;
    BookSpec recipe = SmallBook();
    recipe.toc.clear();
    // The list of entries is cleared so that these raw bytes, which are no valid tree, stand as
    // the contents.
    recipe.project.TocTree = ToBytes("FVTR-not-a-tree");
    const auto book = ReaderBook::Open(test::WriteBook(dir, recipe), std::string(kDefaultContentKey));
    EXPECT_TRUE(book->Toc().empty());
    EXPECT_FALSE(book->TocError().empty());
    EXPECT_EQ(book->ReadPage("index.html").status, ReaderBook::Status::Ok);
}

TEST(DecodeStoredEntry, RefusesAnOversizedOrLyingLengthBeforeInflating)
{
    const Bytes plain = ToBytes(std::string(5000, 'a'));
    const Bytes stored = EncodeEntry(plain, 2, kDefaultContentKey);
    // The limit is inclusive: 5000 bytes pass a limit of 5000 and fail one of 4999.
    EXPECT_EQ(DecodeStoredEntry(stored, kDefaultContentKey, 5000).status, ReaderBook::Status::Ok);
    EXPECT_EQ(DecodeStoredEntry(stored, kDefaultContentKey, 4999).status, ReaderBook::Status::TooLarge);

    // A tiny zlib stream whose framing claims 4 GiB - 1: no data could hold that much.
    Bytes framed = CompressBytes(ToBytes("x"), 2);
    // The last four bytes of the compressed form hold the plain length, lowest byte first. Deflate
    // expands at most about 1032 times, so this claim would need a stream of some 4 MB, and a few
    // bytes can be refused before any memory is set aside.
    le::PutU32(framed.data() + framed.size() - 4, 0xFFFFFFFF);
    const ReaderBook::Page lying =
        DecodeStoredEntry(EncryptBytes(framed, kDefaultContentKey), kDefaultContentKey, ReaderBook::kMaxEntryBytes);
    EXPECT_EQ(lying.status, ReaderBook::Status::Damaged);

    // Within the limit but not what the stream holds.
    le::PutU32(framed.data() + framed.size() - 4, 1000);
    EXPECT_EQ(
        DecodeStoredEntry(EncryptBytes(framed, kDefaultContentKey), kDefaultContentKey, ReaderBook::kMaxEntryBytes)
            .status,
        ReaderBook::Status::Damaged);

    // Nothing at all, fewer bytes than a four-byte length needs, and an entry that has lost its
    // tail.
    for (const Bytes& cut : {Bytes {}, Bytes {1, 2, 3}, Bytes(stored.begin(), stored.end() - 5)})
        EXPECT_EQ(DecodeStoredEntry(cut, kDefaultContentKey, ReaderBook::kMaxEntryBytes).status,
                  ReaderBook::Status::Damaged);
}

TEST(ReaderBook, TellsAnEntryPastALimitFromItsLength)
{
    // Pages whose stored forms end at every offset within a cipher block:
    // the plain length lies in the last block or across the last two.
    TempDir dir;
    BookSpec recipe = SmallBook();
    std::vector<std::pair<std::string, size_t>> pages;
    // A fixed seed makes the same bytes on each run, and unsigned arithmetic wraps without
    // undefined behaviour. The shift by 16 takes higher bits, which repeat far less than the
    // lowest ones in such a generator.
    uint32_t noise = 12345;
    for (size_t k = 0; k < 16; ++k) {
        std::string bytes(300 + k, '\0');
        for (char& c : bytes)
            c = char((noise = noise * 1103515245 + 12345) >> 16); // all but incompressible
        const std::string name = "noise" + std::to_string(k) + ".bin";
        recipe.files.emplace_back(name, bytes);
        pages.emplace_back(name, bytes.size());
    }
    const auto book = ReaderBook::Open(test::WriteBook(dir, recipe), std::string(kDefaultContentKey));
    std::set<uint64_t> ends;
    for (const auto& [name, size] : pages) {
        const TResIdxEntry* entry = book->Find(name);
        ASSERT_NE(entry, nullptr) << name;
        // The length of the compressed form is stored unencrypted in the entry's last four bytes.
        const uint32_t framed = le::GetU32(book->ReadRaw(*entry)->data() + entry->DataSize - 4);
        // The plain length fills the last four bytes before encryption. With 300 framed bytes it
        // is at 296 to 299, inside the block that starts at 296; with 298 it is at 294 to 297 and
        // crosses into that block, so two blocks must be decrypted to read it.
        ends.insert(framed % 8);
        const auto declared = book->ReadDeclaredSizes(*entry);
        ASSERT_TRUE(declared.has_value()) << name;
        EXPECT_EQ(declared->framed, framed) << name;
        EXPECT_EQ(declared->plain, size) << name;
        const ReaderBook::Page whole = book->ReadEntry(*entry, size);
        EXPECT_EQ(whole.status, ReaderBook::Status::Ok) << name;
        EXPECT_EQ(whole.data.size(), size) << name;
        // One byte less than the page needs: a page of 300 bytes is refused at 299, and the
        // message names both numbers.
        const ReaderBook::Page refused = book->ReadEntry(*entry, size - 1);
        EXPECT_EQ(refused.status, ReaderBook::Status::TooLarge) << name;
        EXPECT_EQ(refused.detail, "it is " + std::to_string(size) + " bytes long, past the limit of " +
                                      std::to_string(size - 1) + " bytes")
            << name;
    }
    EXPECT_EQ(ends.size(), 8u); // every offset in a block was met
}

} // namespace
} // namespace folivo::reader
