/*
 * Builds small books on disk, opens them with ReaderBook and checks what VerifyBook counts and
 * which entries it names as damaged. The tests start from the same recipe, which WriteBook turns
 * into a file in a temporary folder. Damage is put in either through the recipe or by patching the
 * finished file, in both cases before the book is opened.
 */
#include "BookFixture.h"

#include "reading/BookIntegrity.h"
#include "reading/ReaderBook.h"
#include "project/Records.h"

#include <gtest/gtest.h>

namespace folivo::reader {
namespace {

using test::BookSpec;
using test::TempDir;

// The damage test searches the report for the word "secret", so this text has to keep it.
const std::string kSecret = "<p>the secret text of page two</p>";

// The entry counts and byte sums below depend on this recipe; a file added here changes the 11,
// the 9 and the sum.
BookSpec CheckedBook()
{
    BookSpec recipe;
    recipe.files = {{"one.htm", "<p>one</p>"}, {"two.htm", kSecret}, {"empty.css", ""}};
    recipe.toc = {{"One", "one.htm", 1}};
    recipe.splash = "BM1234";
    recipe.language = "[Language]\r\n";
    return recipe;
}

TEST(VerifyBook, CountsEveryEntryAndItsDecodedBytes)
{
    TempDir dir;
    const auto book = ReaderBook::Open(test::WriteBook(dir, CheckedBook()), std::string(kDefaultContentKey));
    const BookIntegrity result = VerifyBook(*book);
    EXPECT_TRUE(result.Ok());
    // Five records, the table of contents, three files, the splash and the language file.
    EXPECT_EQ(result.entries, 11u);
    const uint64_t records =
        SourceInfo::kSize + AboutInfo::kSize + MenuOption::kSize + ViewerOption::kSize + Global::kSize;
    // In order: one.htm (10), two.htm, the empty empty.css (0), the splash's plain bytes (6) and
    // the language text with its CR and LF (12).
    const uint64_t files = 10 + kSecret.size() + 0 + 6 + 12;
    EXPECT_EQ(result.bytes, records + book->Settings().TocTree.Size() + files);
    EXPECT_EQ(FormatIntegrityReport(result),
              "Verified 11 entries, " + std::to_string(result.bytes) + " bytes.\nThe book is whole.\n");
}

TEST(VerifyBook, AnEmptyLanguageFileIsWhole)
{
    // The compiler stores the language file as it is, empty or not.
    TempDir dir;
    BookSpec recipe = CheckedBook();
    // An empty string still sets the optional, so WriteBook appends an entry of zero bytes; an
    // unset one would give no entry.
    recipe.language = "";
    const auto book = ReaderBook::Open(test::WriteBook(dir, recipe), std::string(kDefaultContentKey));
    ASSERT_NE(book->Find(entry::Language), nullptr);
    const BookIntegrity result = VerifyBook(*book);
    EXPECT_TRUE(result.Ok()) << FormatIntegrityReport(result);
    EXPECT_EQ(result.entries, 11u);
}

TEST(VerifyBook, NamesDamagedEntriesWithoutShowingContent)
{
    TempDir dir;
    const std::string path = test::WriteBook(dir, CheckedBook());
    // Overwriting in place keeps the entry's length, so the offsets of the others still hold.
    test::PatchFile(path, test::EntryOffset(path, "two.htm"), test::ToBytes("12345678"));
    test::PatchFile(path, test::EntryOffset(path, "Splash") + 1, test::ToBytes("\x01"));
    const auto book = ReaderBook::Open(path, std::string(kDefaultContentKey));
    const BookIntegrity result = VerifyBook(*book);
    EXPECT_FALSE(result.Ok());
    ASSERT_EQ(result.failures.size(), 2u);
    EXPECT_EQ(result.failures[0].rfind("two.htm: ", 0), 0u) << result.failures[0];
    EXPECT_EQ(result.failures[1].rfind("Splash: ", 0), 0u) << result.failures[1];
    // Damaged entries are not counted: 11 less 2.
    EXPECT_EQ(result.entries, 9u);
    const std::string report = FormatIntegrityReport(result);
    EXPECT_NE(report.find("2 entries are damaged"), std::string::npos);
    EXPECT_EQ(report.find("secret"), std::string::npos);
}

TEST(VerifyBook, NamesADamagedTableOfContents)
{
    TempDir dir;
    // A book whose TOCTree is not a tree still opens, and the check names the entry.
    BookSpec broken = CheckedBook();
    // WriteBook replaces TocTree whenever toc has entries, which would undo the next line.
    broken.toc.clear();
    broken.project.TocTree = test::ToBytes("not a tree");
    const auto book = ReaderBook::Open(test::WriteBook(dir, broken, "broken"), std::string(kDefaultContentKey));
    const BookIntegrity result = VerifyBook(*book);
    ASSERT_EQ(result.failures.size(), 1u);
    EXPECT_EQ(result.failures[0].rfind("TOCTree: ", 0), 0u);
    EXPECT_NE(FormatIntegrityReport(result).find("\n1 entry is damaged:\n"), std::string::npos);
}

} // namespace
} // namespace folivo::reader
