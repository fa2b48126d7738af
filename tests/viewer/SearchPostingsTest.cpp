// The layout the search index keeps its postings in, and its edges: empty
// pages, a term on every page, page and position distances that need several
// bytes, a page as large as the reader searches.

#include "BookFixture.h"
#include "SearchFixture.h"

#include "reading/IndexScheduler.h"
#include "reading/SearchIndex.h"
#include "reading/SearchIndexPostings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace folivo::reader {
namespace {

using test::Paths;

using test::ToBytes;

TEST(SearchPostings, ReadsBackWhatItWroteAcrossEveryByteLength)
{
    // Distances at the edges of one to five bytes, between pages and between positions.
    const std::vector<uint32_t> edges = {0, 1, 127, 128, 16383, 16384, 2097151, 2097152, 268435455, 268435456};
    std::vector<uint32_t> pages;
    std::vector<std::vector<uint32_t>> positions;
    uint64_t page = 0;
    for (size_t k = 0; k < edges.size(); ++k) {
        page += k == 0 ? 0 : edges[k];
        pages.push_back(uint32_t(page));
        // This page's positions stand each edge apart, starting at the k-th.
        std::vector<uint32_t>& at = positions.emplace_back();
        uint64_t position = 0;
        for (size_t e = k; e < edges.size() && position + edges[e] < 0xFFFFFFFFull; ++e)
            if (at.empty() || edges[e] > 0)
                at.push_back(uint32_t(position += edges[e]));
    }
    pages.push_back(0xFFFFFFFEu); // the largest distance: five bytes
    positions.push_back({0xFFFFFFFFu});
    std::vector<uint8_t> bytes;
    for (size_t k = 0; k < pages.size(); ++k) {
        postings::PutVarint(bytes, k == 0 ? pages[0] : pages[k] - pages[k - 1]);
        postings::PutPage(bytes, positions[k]);
    }
    size_t k = 0;
    for (postings::Cursor cursor(bytes); cursor.Next(); ++k) {
        ASSERT_LT(k, pages.size());
        EXPECT_EQ(cursor.Page(), pages[k]);
        ASSERT_EQ(cursor.Count(), positions[k].size());
        std::vector<uint32_t> decoded;
        postings::AppendPositions(cursor.Deltas(), cursor.Count(), decoded);
        EXPECT_EQ(decoded, positions[k]) << "page " << pages[k];
    }
    EXPECT_EQ(k, pages.size());
}

TEST(SearchPostings, EmptyPagesAndATermOnEveryPage)
{
    SearchIndex index;
    // 300 pages: distances of one page, and of more than 127 pages for "sparse".
    for (int i = 0; i < 300; ++i) {
        std::string body = "every page holds common words";
        if (i == 0 || i == 200 || i == 299)
            body += " and a sparse word sparse";
        index.AddPage("p" + std::to_string(i) + ".htm", ToBytes("<title>Page</title><p>" + body + "</p>"));
        // Pages without a word of text in between.
        if (i % 100 == 50) {
            index.AddPage("empty" + std::to_string(i) + ".htm", ToBytes(""));
            index.AddPage("marks" + std::to_string(i) + ".htm", ToBytes("<p> ... -- !! </p>"));
        }
    }
    EXPECT_EQ(index.PageCount(), 306u);
    EXPECT_EQ(index.Find(QStringLiteral("common")).size(), 300u);
    EXPECT_EQ(index.Find(QStringLiteral("\"holds common words\"")).size(), 300u);
    const std::vector<SearchIndex::Hit> sparse = index.Find(QStringLiteral("sparse common"));
    EXPECT_EQ(Paths(sparse), (std::vector<std::string> {"p0.htm", "p200.htm", "p299.htm"}));
    for (const SearchIndex::Hit& hit : sparse)
        EXPECT_EQ(hit.count, 3) << hit.path; // "sparse" twice, "common" once
    // A prefix stands for several terms; its pages are gathered in order.
    const std::vector<SearchIndex::Hit> typed = index.Find(SearchQuery::Parse(QStringLiteral("spa"), true));
    EXPECT_EQ(Paths(typed), Paths(sparse));
    // An empty page is found by nothing, its title by its file name only.
    EXPECT_TRUE(index.Find(QStringLiteral("empty150")).empty());
    EXPECT_TRUE(index.Find(QStringLiteral("\"page holds\" nothing")).empty());
}

TEST(SearchPostings, APrefixInAPhraseFindsEachTermItStandsFor)
{
    SearchIndex index;
    // "abc" and "abd" alternate on the pages: their positions interleave,
    // and on each page the other one comes first.
    index.AddPage("a.htm", ToBytes("<p>abd x abc y x abd abc x</p>"));
    index.AddPage("b.htm", ToBytes("<p>abc x abd y x abc abd x</p>"));
    const auto marked = [](const SearchIndex::Hit& hit) {
        return hit.snippet.mid(hit.snippetHitStart, hit.snippetHitLength);
    };
    const std::vector<SearchIndex::Hit> hits = index.Find(SearchQuery::Parse(QStringLiteral("\"x ab"), true));
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].count, 2); // "x abc", "x abd"; the last "x" is followed by nothing
    EXPECT_EQ(marked(hits[0]), QStringLiteral("x abc"));
    EXPECT_EQ(marked(hits[1]), QStringLiteral("x abd"));
    const std::vector<SearchIndex::Hit> word = index.Find(SearchQuery::Parse(QStringLiteral("ab"), true));
    ASSERT_EQ(word.size(), 2u);
    EXPECT_EQ(word[0].count, 4);
    EXPECT_EQ(marked(word[0]), QStringLiteral("abd"));
    EXPECT_EQ(marked(word[1]), QStringLiteral("abc"));
}

TEST(SearchPostings, TheClosestStretchCountsWhereverItStands)
{
    SearchIndex index;
    const std::string filler = " lorem ipsum dolor sit amet consectetur adipiscing elit ";
    // As often on both pages, the same length; side by side only on the
    // second, and only after a stretch one word apart.
    index.AddPage("apart.htm", ToBytes("<p>memory x pages" + filler + "memory y pages</p>"));
    index.AddPage("close.htm", ToBytes("<p>memory x pages" + filler + "memory pages z</p>"));
    EXPECT_EQ(Paths(index.Find(QStringLiteral("pages memory"))), (std::vector<std::string> {"close.htm", "apart.htm"}));
}

TEST(SearchPostings, APageAsLargeAsTheReaderSearches)
{
    // Millions of words: positions past 2^21 take four bytes each.
    const std::string head = "<title>Large</title><p>needle at the start ";
    const std::string tail = " needle at the end</p>";
    std::string page = head;
    const std::string filler = "lorem ipsum dolor ";
    uint32_t fillers = 0;
    for (; page.size() + filler.size() + tail.size() <= IndexScheduler::kMaxPageBytes; ++fillers)
        page += filler;
    page += tail;
    page.resize(IndexScheduler::kMaxPageBytes, ' ');
    SearchIndex index;
    index.AddPage("large.htm", ToBytes(page));
    index.AddPage("small.htm", ToBytes("<p>a needle at the end</p>"));
    const std::vector<SearchIndex::Hit> end = index.Find(QStringLiteral("\"needle at the end\""));
    ASSERT_EQ(Paths(end), (std::vector<std::string> {"small.htm", "large.htm"}));
    EXPECT_EQ(end[1].count, 1);
    EXPECT_EQ(end[1].firstPosition, 1 + 4 + 3 * fillers); // the title's word, the start's, the fillers
    EXPECT_TRUE(end[1].snippet.endsWith(QStringLiteral("ipsum dolor needle at the end"))) << end[1].snippet.size();
    const std::vector<SearchIndex::Hit> lorem = index.Find(QStringLiteral("dolor"));
    ASSERT_EQ(lorem.size(), 1u);
    EXPECT_EQ(uint32_t(lorem[0].count), fillers);
    EXPECT_EQ(index.Find(QStringLiteral("needle dolor"))[0].count, int(fillers) + 2);
}

} // namespace
} // namespace folivo::reader
