/*
 * Covers the full-text search of a book, from the text of single pages to reading a whole book
 * with several threads. SearchIndex holds the pages and answers queries; IndexScheduler fills it
 * from a book, either page by page through AddBook or ahead of turn through ReadPagesHolding for
 * the pages a query needs. Both routes feed one index, and searches may run meanwhile, so the
 * later tests check that no page is added twice or left out. BeginBook has to name the book before
 * anything can be read ahead. Lists of hits are sorted first where only the set of pages matters.
 */
#include "BookFixture.h"
#include "SearchFixture.h"

#include "reading/ReaderBook.h"
#include "reading/IndexScheduler.h"
#include "reading/SearchIndex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace folivo::reader {
namespace {

using test::Paths;

using test::ToBytes;

// A small book of pages in several languages and encodings.
void AddSamplePages(SearchIndex& index)
{
    index.AddPage("en.htm", ToBytes("<title>English</title><p>The quick brown fox. THE FOX again.</p>"));
    // Holds "fox" only inside "Firefox", which a whole-word search must not find.
    index.AddPage("firefox.htm", ToBytes("<title>Browsers</title><p>Firefox and a banana.</p>"));
    index.AddPage("ctx.htm", ToBytes("<title>contextlib</title><p>Use a context <code>manager</code> here.</p>"));
    // Has both words of "context manager", but far apart: it answers the two words and not the
    // phrase. In the page before, the words are neighbours although a tag stands between them.
    index.AddPage("far.htm", ToBytes("<title>Far apart</title><p>The context of it all; much later a manager.</p>"));
    index.AddPage("code.htm", ToBytes("<title>Paths</title><pre>os.path.join(base, name)</pre>"));
    // The title and text are windows-1251 bytes and can be read only through the charset the page
    // names. The Chinese and Japanese pages below work the same way.
    index.AddPage("ru.htm", ToBytes("<meta charset=\"windows-1251\"><title>\xD0\xF3\xF1\xF1\xEA\xE8\xE9</title>"
                                    "<p>\xCF\xF0\xE8\xE2\xE5\xF2 \xEB\xE8\xF1\xE0</p>")); // Привет лиса
    index.AddPage("zh.htm", ToBytes("<meta charset=\"gb2312\"><title>\xD6\xD0\xCE\xC4</title>"
                                    "<p>\xC4\xE3\xBA\xC3 fox \xCE\xD2\xC3\xC7</p>")); // 你好 fox 我们
    index.AddPage(
        "ja.htm",
        ToBytes("<meta charset=\"shift_jis\"><title>\x93\xFA\x96\x7B</title>"
                "<p>\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x83\x65\x83\x4C\x83\x58\x83\x67</p>")); // 日本語のテキスト
    // UTF-8 without a declared charset, with the text in capitals. It ends in a capital sigma,
    // while the query in the test ends in the final small sigma, so they match only when both fold
    // to the same letter.
    index.AddPage("el.htm", ToBytes("<title>\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC</title>"
                                    "<p>\xCE\x9F\xCE\x94\xCE\xA5\xCE\xA3\xCE\xA3\xCE\x95\xCE\x91\xCE\xA3</p>"));
    index.AddPage("notes.txt", ToBytes("fox notes"));
}

using Pages = std::vector<std::string>;

TEST(SearchIndex, FindsTheRightPagesInOrder)
{
    SearchIndex index;
    AddSamplePages(index);
    struct Case {
        QString query;
        bool typing;
        Pages pages;
    };
    // A word with punctuation inside is searched as a phrase: "os.path" finds "os.path.join", but
    // "os.join" finds nothing because "path" stands between the two. With typing set, only the
    // last word may be a prefix. A blank query finds nothing, even then.
    const std::vector<Case> cases = {
        // Whole words, any letter case: "fox" is not found in "Firefox".
        {QStringLiteral("FOX"), false, {"en.htm", "notes.txt", "zh.htm"}},
        {QStringLiteral("a"), false, {"firefox.htm", "ctx.htm", "far.htm"}},
        {QStringLiteral("banan"), false, {}},
        // The word being typed is a prefix.
        {QStringLiteral("banan"), true, {"firefox.htm"}},
        {QStringLiteral("context"), true, {"ctx.htm", "far.htm"}},
        // A phrase needs its words side by side, across inline elements and punctuation.
        {QStringLiteral("\"context manager\""), false, {"ctx.htm"}},
        {QStringLiteral("manager context"), false, {"ctx.htm", "far.htm"}},
        {QStringLiteral("\"manager context\""), false, {}},
        {QStringLiteral("os.path"), false, {"code.htm"}},
        {QStringLiteral("\"path join\""), false, {"code.htm"}},
        {QStringLiteral("join"), false, {"code.htm"}},
        {QStringLiteral("os.join"), false, {}},
        // Every part is needed.
        {QStringLiteral("fox wolf"), false, {}},
        // Other scripts and encodings, case-folded.
        {QStringLiteral("\u043F\u0420\u0418\u0412\u0415\u0422"), false, {"ru.htm"}},
        {QStringLiteral("\u03BF\u03B4\u03C5\u03C3\u03C3\u03B5\u03B1\u03C2"), false, {"el.htm"}},
        // Text without spaces: any run of its characters, but not out of order.
        {QStringLiteral("\u4F60\u597D"), false, {"zh.htm"}},
        {QStringLiteral("\u597D"), false, {"zh.htm"}},
        {QStringLiteral("\u597D\u4F60"), false, {}},
        {QStringLiteral("\u672C\u8A9E\u306E"), false, {"ja.htm"}},
        {QStringLiteral("\u30C6\u30AD\u30B9\u30C8"), false, {"ja.htm"}},
        {QStringLiteral("   "), true, {}},
    };
    // Which pages, whatever their order (RanksTitleHitsThenFrequencyThenCloseness checks that).
    for (const Case& c : cases) {
        // Both lists are sorted so that a change in ranking does not break this test.
        Pages found = Paths(index.Find(SearchQuery::Parse(c.query, c.typing)));
        Pages expected = c.pages;
        std::sort(found.begin(), found.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(found, expected) << c.query.toStdString();
    }
}

TEST(SearchIndex, FindsWordsWhateverTheirAccentsAndCase)
{
    SearchIndex index;
    index.AddPage("fr.htm",
                  ToBytes("<meta charset=utf-8><title>Caf\xC3\xA9s</title><p>Un caf\xC3\xA9 na\xC3\xAFve.</p>"));
    // The literals are split after \xDF because "e" and "E" are hex digits and would be read as
    // part of the escape.
    index.AddPage("de.htm", ToBytes("<meta charset=windows-1252><title>Stra\xDF"
                                    "e</title><p>Die GRO\xDF"
                                    "E Stra\xDF"
                                    "e</p>"));
    index.AddPage("plain.htm", ToBytes("<title>Plain</title><p>cafe naive strasse</p>"));
    const std::vector<std::pair<QString, Pages>> cases = {
        {QStringLiteral("cafe"), {"fr.htm", "plain.htm"}},
        {QStringLiteral("CAF\u00C9"), {"fr.htm", "plain.htm"}},
        {QStringLiteral("naive"), {"fr.htm", "plain.htm"}},
        {QStringLiteral("strasse"), {"de.htm", "plain.htm"}},
        {QStringLiteral("\"gro\u00DFe stra\u00DFe\""), {"de.htm"}},
    };
    for (const auto& [query, pages] : cases)
        EXPECT_EQ(Paths(index.Find(query)), pages) << query.toStdString();
}

TEST(SearchIndex, KeepsToTitlesWhenAsked)
{
    SearchIndex index;
    AddSamplePages(index);
    // Parses as usual and then sets titlesOnly, so the same text can be searched with and without
    // the limit.
    const auto titles = [&](const QString& text) {
        SearchQuery query = SearchQuery::Parse(text);
        query.titlesOnly = true;
        return Paths(index.Find(query));
    };
    // The body's "context manager" is not the title's.
    EXPECT_EQ(Paths(index.Find(QStringLiteral("context"))), (Pages {"ctx.htm", "far.htm"}));
    // Both pages have the word in the body. The title "contextlib" does not help, because
    // "context" is only the start of that word.
    EXPECT_EQ(titles(QStringLiteral("context")), Pages {});
    EXPECT_EQ(titles(QStringLiteral("contextlib")), (Pages {"ctx.htm"}));
    // Every part must stand in the title.
    EXPECT_EQ(titles(QStringLiteral("far apart")), (Pages {"far.htm"}));
    // "far" is in the title and "context" only in the body, and a page may not put the two
    // together in this mode.
    EXPECT_EQ(titles(QStringLiteral("far context")), Pages {});
}

TEST(SearchIndex, RanksTitleHitsThenFrequencyThenCloseness)
{
    SearchIndex index;
    // Twelve words without any search term, used to set words apart and to give the pages some
    // length.
    const std::string filler = " lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor ";
    index.AddPage("once.htm", ToBytes("<title>One</title><p>" + filler + "kernel" + filler + "</p>"));
    index.AddPage("often.htm", ToBytes("<title>Two</title><p>" + filler + "kernel kernel" + filler + "kernel</p>"));
    // The word is missing from the body, yet the page comes first: one hit in the title outweighs
    // three in the text of often.htm.
    index.AddPage("title.htm", ToBytes("<title>The Kernel</title><p>" + filler + filler + "</p>"));
    EXPECT_EQ(Paths(index.Find(QStringLiteral("kernel"))), (Pages {"title.htm", "often.htm", "once.htm"}));

    // Two fillers put 24 words between "memory" and "pages"; in close.htm they are neighbours.
    // Each word occurs once in either page, so only the distance can decide. The query names them
    // in the other order, which does not matter outside quotes.
    index.AddPage("apart.htm", ToBytes("<title>Three</title><p>memory" + filler + filler + "pages</p>"));
    index.AddPage("close.htm", ToBytes("<title>Four</title><p>memory pages" + filler + filler + "</p>"));
    EXPECT_EQ(Paths(index.Find(QStringLiteral("pages memory"))), (Pages {"close.htm", "apart.htm"}));
    // Equal pages keep book order.
    index.AddPage("twin1.htm", ToBytes("<title>Twin</title><p>zebra</p>"));
    index.AddPage("twin2.htm", ToBytes("<title>Twin</title><p>zebra</p>"));
    EXPECT_EQ(Paths(index.Find(QStringLiteral("zebra"))), (Pages {"twin1.htm", "twin2.htm"}));
}

TEST(SearchIndex, CutsSnippetsAroundTheFirstHit)
{
    SearchIndex index;
    // 200 words before the hit push it far into the page, so a snippet cut from the page's start
    // would miss it.
    std::string before;
    for (int i = 0; i < 200; ++i)
        before += "word" + std::to_string(i) + " ";
    index.AddPage("long.htm", ToBytes("<title>Long</title><p>" + before +
                                      "the Context <b>Manager</b> protocol and more " + before + "</p>"));
    // The opposite case: the hit is the first word, with no text before it to show.
    index.AddPage("start.htm", ToBytes("<p>Manager first.</p>"));
    for (const QString& query : {QStringLiteral("\"context manager\""), QStringLiteral("manager")}) {
        const std::vector<SearchIndex::Hit> hits = index.Find(query);
        ASSERT_FALSE(hits.empty());
        for (const SearchIndex::Hit& hit : hits) {
            // Stops the test here if no hit is marked, since the checks below use this offset to
            // cut the marked text out of the snippet.
            ASSERT_GE(hit.snippetHitStart, 0) << hit.path;
            const QString marked = hit.snippet.mid(hit.snippetHitStart, hit.snippetHitLength);
            // The snippet keeps the page's own letter case, so the marked text is folded before it
            // is compared. It may be the whole phrase or a part of it.
            EXPECT_TRUE(query.contains(marked.toCaseFolded())) << marked.toStdString();
            // A little text before the hit, never so much that the hit falls off the end.
            EXPECT_LE(hit.snippetHitStart, 40) << hit.snippet.toStdString();
            EXPECT_LE(hit.snippetHitStart + hit.snippetHitLength, hit.snippet.size());
        }
    }
    const std::vector<SearchIndex::Hit> hits = index.Find(QStringLiteral("\"context manager\""));
    // The ellipsis shows that text was left out before the snippet. In start.htm nothing comes
    // before the hit, so its snippet begins with the page's first words.
    EXPECT_TRUE(hits[0].snippet.startsWith(u'\u2026'));
    EXPECT_TRUE(hits[0].snippet.contains(QStringLiteral("the Context Manager protocol")));
    EXPECT_TRUE(index.Find(QStringLiteral("first"))[0].snippet.startsWith(QStringLiteral("Manager first")));
    // Snippets left for later are cut on request.
    std::vector<SearchIndex::Hit> later = index.Find(SearchQuery::Parse(QStringLiteral("manager")), nullptr, 0);
    // The 0 in the call asks for no snippets at all, but the hits themselves are complete: both
    // pages are listed.
    ASSERT_EQ(later.size(), 2u);
    EXPECT_TRUE(later[0].snippet.isEmpty());
    EXPECT_TRUE(index.FillSnippet(later[0]));
    // A snippet filled in later must be the same as one cut during the search.
    EXPECT_EQ(later[0].snippet, index.Find(QStringLiteral("manager"))[0].snippet);
}

TEST(SearchIndex, ShowsTitlesAndWhereThePageLies)
{
    SearchIndex index;
    AddSamplePages(index);
    index.AddPage("sub\\dir\\index.htm", ToBytes("<title>Index &#8212; Book</title><p>unique</p>"));
    const SearchIndex::Hit zh = index.Find(QStringLiteral("\u4F60"))[0];
    EXPECT_EQ(zh.title, QStringLiteral("\u4E2D\u6587"));
    // A text file has no title, so its file name is shown.
    EXPECT_EQ(index.Find(QStringLiteral("notes"))[0].title, QStringLiteral("notes.txt"));
    const SearchIndex::Hit sub = index.Find(QStringLiteral("unique"))[0];
    // The character reference in the title is decoded to a real dash. The location shows the path
    // with forward slashes, although the page was added with backslashes.
    EXPECT_EQ(sub.title, QStringLiteral("Index \u2014 Book"));
    EXPECT_EQ(sub.location, QStringLiteral("sub/dir/index.htm"));
}

TEST(SearchIndex, ReadsTheBooksSearchablePagesOncePerPage)
{
    test::TempDir dir;
    test::BookSpec recipe;
    recipe.files = {{"a.htm", "<title>A</title>needle"},
                    {"sub/B.htm", "<title>B</title>Needle"},
                    {"_sources/sub/B.rst.txt", "B\n=\n\nNeedle in the source"},
                    {"notes.txt", "a needle in the notes"},
                    {"c.htm", "<title>C</title>needle but not searchable"},
                    {"d.png", "needle in a picture"}};
    // Five names are searchable, but three pages are indexed. The picture has no text to search,
    // and the file under _sources is the source of sub/B.htm, which would otherwise turn up twice.
    // c.htm holds the word but is not on this list.
    recipe.searchable = {"a.htm", "sub/B.htm", "_sources/sub/B.rst.txt", "notes.txt", "d.png"};
    const auto book = ReaderBook::Open(test::WriteBook(dir, recipe), std::string(kDefaultContentKey));
    // One worker and two workers must give the same index.
    for (const int threads : {1, 2}) {
        SearchIndex index;
        IndexScheduler scheduler(index);
        // The workers report at the same time, each with the count it saw.
        std::atomic<size_t> reported = 0;
        // Counts reports with a wrong total. The callback runs on the workers, so it only tallies
        // in atomics, and the checks wait until AddBook has returned.
        std::atomic<size_t> badTotals = 0;
        scheduler.AddBook(*book, nullptr, "windows-1252", threads, [&](size_t added, size_t total) {
            badTotals += total != 3u;
            // Keeps the largest count seen. If 3 is stored before a slower worker brings 2, the
            // loop ends at once and 3 stays. When the exchange fails, "seen" is loaded again and
            // compared anew, so no higher count is lost.
            for (size_t seen = reported; seen < added && !reported.compare_exchange_weak(seen, added);) {}
        });
        EXPECT_EQ(badTotals, 0u);
        EXPECT_EQ(reported, 3u);
        EXPECT_EQ(index.PageCount(), 3u);
        std::vector<std::string> found = Paths(index.Find(QStringLiteral("NEEDLE")));
        std::sort(found.begin(), found.end());
        // Paths come back as entry names, in lower case and with backslashes: "sub/B.htm" is found
        // as "sub\\b.htm".
        EXPECT_EQ(found, (Pages {"a.htm", "notes.txt", "sub\\b.htm"}));
    }
    std::atomic_bool cancelled {true};
    // With the flag set from the start, Build still returns an index, just an empty one.
    EXPECT_EQ(IndexScheduler::Build(*book, &cancelled)->PageCount(), 0u);
}

TEST(SearchIndex, SearchesWhilePagesAreAdded)
{
    test::TempDir dir;
    test::BookSpec recipe;
    for (int i = 0; i < 300; ++i) {
        const std::string name = "p" + std::to_string(i) + ".htm";
        // Every tenth page of the 300 has the marker, so a full index gives exactly 30 hits for
        // it.
        recipe.files.push_back({name, "<title>Page " + std::to_string(i) + "</title><p>common words on every page " +
                                          (i % 10 == 0 ? "rare marker" : "plain") + "</p>"});
        recipe.searchable.insert(name);
    }
    const auto book = ReaderBook::Open(test::WriteBook(dir, recipe), std::string(kDefaultContentKey));
    SearchIndex index;
    IndexScheduler scheduler(index);
    // Fills the index on another thread while this one searches. The thread uses the book, index
    // and scheduler by reference, so it must be joined before they go out of scope.
    std::thread reader([&] { scheduler.AddBook(*book, nullptr, "windows-1252", 2); });
    // Each answer covers the pages read so far: never more than the book, never a damaged hit.
    size_t last = 0;
    while (last < 30) {
        // The count is taken before the search on purpose. If it is already 300, the search that
        // follows sees the whole book and must find all 30. Taken afterwards, the last pages could
        // arrive in between and cause a false failure.
        const size_t pages = index.PageCount();
        const std::vector<SearchIndex::Hit> hits = index.Find(QStringLiteral("\"rare marker\""));
        EXPECT_LE(hits.size(), 30u);
        for (const SearchIndex::Hit& hit : hits)
            EXPECT_TRUE(hit.snippet.contains(QStringLiteral("rare marker"))) << hit.path;
        last = hits.size();
        if (pages == 300u && last < 30)
            ADD_FAILURE() << "only " << last << " hits in the whole book";
    }
    reader.join();
    EXPECT_EQ(index.Find(QStringLiteral("common")).size(), 300u);
    EXPECT_GT(index.MemoryBytes(), 0u);

    // A cancelled search stops at once.
    std::atomic_bool cancelled {true};
    EXPECT_TRUE(index.Find(SearchQuery::Parse(QStringLiteral("common")), &cancelled).empty());
}

TEST(SearchIndex, ReadsThePagesHoldingAQuerysWordsFirst)
{
    test::TempDir dir;
    test::BookSpec recipe;
    // Pages 5, 25 and 30 hold both query words in plain sight. Page 33 lacks the second word, page
    // 35 hides the first behind a character reference, and the other 35 pages have only the common
    // text.
    for (int i = 0; i < 40; ++i) {
        const std::string name = "p" + std::to_string(i) + ".htm";
        std::string body = "<p>common words</p>";
        if (i == 25)
            body = "<p>The UnicodeData table, <b>normalized</b></p>";
        if (i == 30)
            body = "<p>unicodedata in lower case, normalized too</p>";
        if (i == 33)
            body = "<p>only unicodedata here</p>";
        if (i == 35) // the word behind a character reference: found, but only in its turn
            body = "<p>unicode&#100;ata normalized</p>";
        if (i == 5) // a very large page: read ahead after the small ones
            body = "<p>" + std::string(300 * 1024, 'x') + " unicodedata normalized</p>";
        recipe.files.push_back({name, "<title>Page " + std::to_string(i) + "</title>" + body});
        recipe.searchable.insert(name);
    }
    const auto book = ReaderBook::Open(test::WriteBook(dir, recipe), std::string(kDefaultContentKey));
    // The second argument marks the last word as still being typed, so "normaliz" matches
    // "normalized".
    const SearchQuery query = SearchQuery::Parse(QStringLiteral("unicodedata normaliz"), true);

    SearchIndex index;

    IndexScheduler scheduler(index);
    // Nothing to read ahead before the book is named.
    EXPECT_EQ(scheduler.ReadPagesHolding(query, nullptr), 0u);
    // From here on the scheduler knows which pages there are to read ahead, though the index is
    // still empty.
    scheduler.BeginBook(*book);
    std::vector<Pages> seen;
    // The callback runs after each page is added, so a search inside it already finds that page.
    // This is how results can grow on the screen while the reading goes on.
    EXPECT_EQ(scheduler.ReadPagesHolding(query, nullptr, [&] { seen.push_back(Paths(index.Find(query))); }), 3u);
    ASSERT_EQ(seen.size(), 3u);
    // Small pages come in book order, 25 and then 30. Page 5 is over 300 KB and is read last,
    // although it stands first in the book.
    EXPECT_EQ(seen[0], (Pages {"p25.htm"}));
    EXPECT_EQ(seen[1], (Pages {"p25.htm", "p30.htm"}));
    // Pages 33 and 35 were not read. For 35, the word appears in the page's source only as
    // "unicode&#100;ata", which the search for pages to read ahead does not recognise.
    EXPECT_EQ(index.PageCount(), 3u);
    Pages ahead = Paths(index.Find(query));
    std::sort(ahead.begin(), ahead.end());
    EXPECT_EQ(ahead, (Pages {"p25.htm", "p30.htm", "p5.htm"}));
    // A second search reads none of them again.
    EXPECT_EQ(scheduler.ReadPagesHolding(query, nullptr), 0u);

    // The workers read the rest, each page once, and leave out none.
    std::atomic<size_t> reported = 0;
    // The count also covers the three pages already read ahead, so it still reaches 40.
    scheduler.AddBook(*book, nullptr, "windows-1252", 2, [&](size_t added, size_t) {
        for (size_t seen = reported; seen < added && !reported.compare_exchange_weak(seen, added);) {}
    });
    EXPECT_EQ(reported, 40u);
    EXPECT_EQ(index.PageCount(), 40u);
    // Five of the 40 pages, 5, 25, 30, 33 and 35, have a body without the common words.
    EXPECT_EQ(index.Find(QStringLiteral("common")).size(), 35u);
    Pages all = Paths(index.Find(query));
    std::sort(all.begin(), all.end());
    // Page 35 joins the results now: indexing decodes "&#100;" to "d", and the word becomes whole.
    EXPECT_EQ(all, (Pages {"p25.htm", "p30.htm", "p35.htm", "p5.htm"}));

    // A cancelled search reads nothing ahead.
    SearchIndex other;
    // A new index and scheduler are needed, because the first pair has nothing left to read and
    // would return 0 even without the flag.
    IndexScheduler otherScheduler(other);
    otherScheduler.BeginBook(*book);
    std::atomic_bool cancelled {true};
    EXPECT_EQ(otherScheduler.ReadPagesHolding(query, &cancelled), 0u);
    EXPECT_EQ(other.PageCount(), 0u);
}

TEST(SearchIndex, ReadsAheadWhileTheWorkersRead)
{
    test::TempDir dir;
    test::BookSpec recipe;
    for (int i = 0; i < 400; ++i) {
        const std::string name = "p" + std::to_string(i) + ".htm";
        recipe.files.push_back({name, "<p>filler " + std::string(i % 7 == 0 ? "zebra" : "horse") + "</p>"});
        recipe.searchable.insert(name);
    }
    const auto book = ReaderBook::Open(test::WriteBook(dir, recipe), std::string(kDefaultContentKey));
    SearchIndex index;
    IndexScheduler scheduler(index);
    // Called before the threads start, so the searching thread has a book to read from even if it
    // runs first.
    scheduler.BeginBook(*book);
    // Searches race the workers for the same pages: every page still ends up in the index exactly once.
    std::thread workers([&] { scheduler.AddBook(*book, nullptr, "windows-1252", 2); });
    // The last word, "filler", stands on every page, so the two threads compete for the whole book
    // and not just for a few pages.
    std::thread search([&] {
        for (const char* word : {"zebra", "horse", "filler"})
            scheduler.ReadPagesHolding(SearchQuery::Parse(QString::fromLatin1(word)), nullptr, {}, 2);
    });
    search.join();
    workers.join();
    // A page taken by both threads would push the count above 400, and one that each left to the
    // other would keep it below.
    EXPECT_EQ(index.PageCount(), 400u);
    EXPECT_EQ(index.Find(QStringLiteral("filler")).size(), 400u);
    // The multiples of 7 from 0 to 399 number 58, as 399 is 57 times 7 and 0 counts too.
    EXPECT_EQ(index.Find(QStringLiteral("zebra")).size(), 58u);
}

TEST(SearchIndex, ReadsUndeclaredLegacyEncodings)
{
    SearchIndex index;
    // No charset named: not UTF-8, so the fallback the reader chose decides.
    index.AddPage("gbk.htm", ToBytes("<p>\xC4\xE3\xBA\xC3</p>"), "gbk");
    // The third argument is the encoding to use when a page names none and its bytes are not valid
    // UTF-8.
    index.AddPage("sjis.htm", ToBytes("<p>\x93\xFA\x96\x7B</p>"), "shift_jis");
    // No fallback is given here; the default reads these bytes as windows-1252, where \xE9 is the
    // accented e of the query.
    index.AddPage("cp1252.htm", ToBytes("<p>caf\xE9 na\xEFve</p>"));
    EXPECT_EQ(Paths(index.Find(QStringLiteral("\u4F60\u597D"))), Pages {"gbk.htm"});
    EXPECT_EQ(Paths(index.Find(QStringLiteral("\u65E5\u672C"))), Pages {"sjis.htm"});
    EXPECT_EQ(Paths(index.Find(QStringLiteral("CAF\u00C9"))), Pages {"cp1252.htm"});
}

TEST(SearchIndex, LeavesOutPagesTooLargeToSearchAndSaysWhy)
{
    test::TempDir dir;
    test::BookSpec recipe;
    std::string huge = "<title>Huge</title><p>needle</p>";
    // Padded with spaces to one byte over the limit. The word stays in the text, so only the size
    // can keep this page out of the results.
    huge.resize(IndexScheduler::kMaxPageBytes + 1, ' ');
    recipe.files = {{"a.htm", "<title>A</title>needle"}, {"huge.htm", huge}, {"z.htm", "<title>Z</title>needle"}};
    recipe.searchable = {"a.htm", "huge.htm", "z.htm"};
    const auto book = ReaderBook::Open(test::WriteBook(dir, recipe), std::string(kDefaultContentKey));
    SearchIndex index;
    IndexScheduler scheduler(index);
    scheduler.AddBook(*book, nullptr, "windows-1252", 2);
    std::vector<std::string> found = Paths(index.Find(QStringLiteral("needle")));
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (Pages {"a.htm", "z.htm"}));
    // Each item pairs a page's path with the reason it was left out. The reason names the page's
    // size in bytes, so that a reader can see by how much it is too large.
    const auto skipped = scheduler.SkippedPages();
    ASSERT_EQ(skipped.size(), 1u);
    EXPECT_EQ(skipped[0].first, "huge.htm");
    EXPECT_NE(skipped[0].second.find("too large to search"), std::string::npos) << skipped[0].second;
    EXPECT_NE(skipped[0].second.find(std::to_string(huge.size())), std::string::npos) << skipped[0].second;
    // The reader still shows the page itself.
    EXPECT_EQ(book->ReadPage("huge.htm").status, ReaderBook::Status::Ok);
}

} // namespace
} // namespace folivo::reader
