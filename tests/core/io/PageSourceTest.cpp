/*
 * Checks how a text file is matched to the page it is the source of. Page paths are first cut down
 * to stems, the stems are sorted, and candidate paths in several layouts are then tested against
 * that one list. A path counts only through a page the list really holds, so the outcome of a case
 * depends on the pages named at the top.
 */
#include "io/PageSource.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace folivo;

TEST(PageSource, TellsPageSourcesFromOtherTextFiles)
{
    std::vector<std::string> stems;
    for (const char* page : {"book/library/sys.html", "index.html", "library/os.html", "library/os.path.html",
                             "tutorial/intro.htm", "whatsnew/3.4.html", "sub dir\\b.html"})
        stems.push_back(PathStem(page));
    // Sorted before the first lookup, so a page can be added anywhere in the list above.
    std::sort(stems.begin(), stems.end());
    struct Case {
        const char* path;
        bool source;
    };
    // The page library/os.path.html has the stem library/os.path, which os.path.rst.txt and
    // os.path.txt both answer to; os.path.more has no page, so it is refused.
    const Case cases[] = {
        {"_sources/library/os.rst.txt", true},
        // Page names with dots of their own, and versions.
        {"_sources/library/os.path.rst.txt", true},
        {"_sources/library/os.path.txt", true},
        {"_sources/whatsnew/3.4.rst.txt", true},
        {"_sources/library/os.path.more.rst.txt", false},
        {"library/os.txt", true},
        {"_sources/index.rst.txt", true},
        {"book/_sources/library/sys.rst.txt", true},
        {"sub dir\\_sources\\b.rst.txt", true},
        {"_sources\\index.rst.txt", true},
        // Two folders more, or one less, name no page.
        {"a/b/library/os.rst.txt", false},
        {"library/sys.rst.txt", false},
        // Letter case counts, as in the book's paths.
        {"_sources/library/OS.rst.txt", false},
        {"notes.txt", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSourceOfPage(c.path, stems), c.source) << c.path;
    // A dot in a folder name, or one that begins the file name, starts no extension, so both paths
    // come back whole.
    EXPECT_EQ(PathStem("a.b/c"), "a.b/c");
    EXPECT_EQ(PathStem("a/.hidden"), "a/.hidden");
}
