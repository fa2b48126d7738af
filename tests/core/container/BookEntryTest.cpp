/*
 * Checks the two flag bytes stored with a book's file entries, first as they are written and then
 * as they are read back, including blocks of unusual size or content.
 */
#include "container/BookEntry.h"

#include <gtest/gtest.h>

namespace folivo {
namespace {

TEST(BookEntry, FlagsAreReadAsTheCompilerWritesThem)
{
    EXPECT_EQ(BookEntryExtra(true), (Bytes {0, 1}));
    EXPECT_EQ(BookEntryExtra(false), (Bytes {0, 0}));

    // The stated size and the data are set apart, so an entry can claim two bytes and carry none.
    // It still counts as a book file, but not as searched.
    const auto entry = [](uint32_t extraSize, Bytes extra) {
        TResIdxEntry e;
        e.EntryName = "page.htm";
        e.ExtraSize = extraSize;
        e.ExtraData = std::move(extra);
        return e;
    };
    const struct {
        const char* what;
        TResIdxEntry entry;
        bool bookFile, inSearch;
    } cases[] = {
        {"searched", entry(2, {0, 1}), true, true},
        {"not searched", entry(2, {0, 0}), true, false},
        {"any byte but 0 is set", entry(2, {0, 2}), true, true},
        {"reserved byte ignored", entry(2, {7, 0}), true, false},
        {"flag block left out", entry(2, {}), true, false},
        {"settings entry", entry(0, {}), false, false},
        {"other extra size", entry(3, {0, 1, 0}), false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsBookFileEntry(c.entry), c.bookFile) << c.what;
        EXPECT_EQ(IsInSearch(c.entry), c.inSearch) << c.what;
    }
}

} // namespace
} // namespace folivo
