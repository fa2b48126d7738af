/*
 * Checks that scans of pages survive being stored under a key made from a file's bytes and kind,
 * both in memory and on disk. The tests fill a cache with `Put`, turn it into bytes and read them
 * back with `Parse`. Bytes that are cut short, extended or altered in the tested places must give
 * an empty cache, not a partial one or an error. The last test takes the same cache through
 * `PathFor`, `Save` and `Load`.
 */
#include "check/ScanCache.h"

#include "TempDir.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace folivo {
namespace {

// Sets every field that `SameScan` compares, with an empty reference text and a non-ASCII anchor
// among the values, so that a field lost in writing shows up.
PageScan SamplePage()
{
    PageScan scan;
    scan.References = {
        {"a.html#x", 3, ReferenceRole::Link}, {"p.png", 9, ReferenceRole::Picture}, {"", 1, ReferenceRole::Url}};
    scan.Anchors = {"x", "top", "\xE4\xB8\xAD"};
    scan.HasTitle = true;
    scan.Title = "A title";
    scan.TitleLine = 2;
    scan.Base = "../";
    return scan;
}

// Compares field by field; a field added to `PageScan` has to be added here too, or its loss goes
// unnoticed.
bool SameScan(const PageScan& a, const PageScan& b)
{
    // Equal sizes are needed before the loop indexes both lists.
    if (a.References.size() != b.References.size())
        return false;
    for (size_t i = 0; i < a.References.size(); ++i)
        if (a.References[i].Text != b.References[i].Text || a.References[i].Line != b.References[i].Line ||
            a.References[i].Role != b.References[i].Role)
            return false;
    return a.Anchors == b.Anchors && a.HasTitle == b.HasTitle && a.Title == b.Title && a.TitleLine == b.TitleLine &&
           a.Base == b.Base;
}

TEST(ScanCacheTest, KeysDependOnBytesAndOnTheKindOfFile)
{
    EXPECT_EQ(ScanCache::KeyOf("<p>x", true), ScanCache::KeyOf("<p>x", true));
    EXPECT_NE(ScanCache::KeyOf("<p>x", true), ScanCache::KeyOf("<p>y", true));
    EXPECT_NE(ScanCache::KeyOf("<p>x", true), ScanCache::KeyOf("<p>x", false));
}

TEST(ScanCacheTest, WhatIsWrittenReadsBackAndEveryShortenedFileReadsAsEmpty)
{
    ScanCache cache;
    cache.Put(ScanCache::KeyOf("one", true), SamplePage());
    cache.Put(ScanCache::KeyOf("two", false), PageScan {});
    const std::string bytes = cache.Serialize();

    const ScanCache back = ScanCache::Parse(bytes);
    ASSERT_EQ(back.Size(), 2u);
    ASSERT_NE(back.Find(ScanCache::KeyOf("one", true)), nullptr);
    EXPECT_TRUE(SameScan(*back.Find(ScanCache::KeyOf("one", true)), SamplePage()));
    EXPECT_TRUE(SameScan(*back.Find(ScanCache::KeyOf("two", false)), PageScan {}));
    EXPECT_EQ(back.Find(ScanCache::KeyOf("three", true)), nullptr);

    // Tries each proper prefix, from no bytes to all but the last; the line after the loop tries
    // one byte too many.
    for (size_t n = 0; n < bytes.size(); ++n)
        EXPECT_EQ(ScanCache::Parse(bytes.substr(0, n)).Size(), 0u) << n;
    EXPECT_EQ(ScanCache::Parse(bytes + "x").Size(), 0u);
}

TEST(ScanCacheTest, ForeignOrDamagedHeadersReadAsEmpty)
{
    ScanCache cache;
    cache.Put(ScanCache::KeyOf("one", true), SamplePage());
    const std::string good = cache.Serialize();
    // magic (6), layout (1), rules (4), count (4)
    struct Case {
        size_t At;
        char Byte;
    } cases[] = {{0, 'X'}, {6, 9}, {7, char(kScanRules + 1)}, {11, 0x7f}};
    // The offsets follow from the sizes above: layout at 6, rules at 6 + 1 = 7, count at 7 + 4 =
    // 11.
    for (const Case& c : cases) {
        std::string bytes = good;
        bytes[c.At] = c.Byte;
        EXPECT_EQ(ScanCache::Parse(bytes).Size(), 0u) << c.At;
    }
    // A reference role past the last one is damage too.
    std::string bytes = good;
    // Finds the picture's text followed by its line number 9 as four bytes, low byte first.
    // Skipping 5 bytes of text and 4 of line number lands on the role.
    const size_t role = bytes.find(std::string("p.png") + '\x09' + std::string(3, '\0')) + 5 + 4;
    bytes[role] = 42;
    EXPECT_EQ(ScanCache::Parse(bytes).Size(), 0u);
}

TEST(ScanCacheTest, SavesAtomicallyIntoTheUsersCacheFolder)
{
    test::TempDir dir;
    ::setenv("XDG_CACHE_HOME", (dir / "xdg").c_str(), 1);
    // The path is worked out while the variable is set; `Save` and `Load` below use the finished
    // path.
    const std::string path = ScanCache::PathFor("/books/one/");
    // `rfind` with position 0 tests whether the path starts with this folder.
    EXPECT_EQ(path.rfind(dir / "xdg/folivo/check/", 0), 0u) << path;
    EXPECT_EQ(ScanCache::PathFor("/books/one"), path);
    EXPECT_NE(ScanCache::PathFor("/books/two/"), path);
    ::unsetenv("XDG_CACHE_HOME");

    ScanCache cache;
    cache.Put(ScanCache::KeyOf("one", true), SamplePage());
    ASSERT_TRUE(cache.Save(path));
    EXPECT_EQ(ScanCache::Load(path).Size(), 1u);
    EXPECT_EQ(ScanCache::Load(dir / "none.scan").Size(), 0u);
    // A name of 300 characters is over the usual limit of 255, so the file cannot be created and
    // `Save` must return false.
    EXPECT_FALSE(cache.Save(dir / "xdg/folivo/check/" + std::string(300, 'x')));
}

} // namespace
} // namespace folivo
