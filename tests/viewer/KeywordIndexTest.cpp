/*
 * Follows keywords from a page's HTML to the rows a reader sees. ExtractPageText yields headings
 * with their link targets and the keywords of the meta tag; KeywordIndex merges these with page
 * titles into one sorted list, and Filter picks rows from it. The last test runs the whole path:
 * IndexScheduler reads a small book and fills the search and keyword indexes in one pass, and
 * KeywordModel turns the sorted keywords into labelled rows, one for each place.
 */
#include "BookFixture.h"

#include "reading/IndexScheduler.h"
#include "reading/KeywordIndex.h"
#include "reading/KeywordModel.h"
#include "reading/PageText.h"
#include "reading/ReaderBook.h"
#include "reading/SearchIndex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The test library finds PrintTo through the namespace of its argument, so it must stand in
// QString's own, which these macros open if Qt was built with one. Failures then print readable
// text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
QT_END_NAMESPACE

namespace folivo::reader {
namespace {

// The rows are positions in `keywords`, as Filter returns them; their order is kept, so the
// ranking can be checked.
std::vector<QString> Texts(const KeywordIndex::Keywords& keywords, const std::vector<uint32_t>& rows)
{
    std::vector<QString> texts;
    for (const uint32_t k : rows)
        texts.push_back(keywords[k].text);
    return texts;
}

std::vector<QString> Texts(const KeywordIndex::Keywords& keywords)
{
    std::vector<QString> texts;
    for (const KeywordIndex::Keyword& keyword : keywords)
        texts.push_back(keyword.text);
    return texts;
}

TEST(PageTextPlaces, NamesTopHeadingsWithThePlaceALinkFindsThemBy)
{
    // Each way pages say where a heading is, as generators write them.
    const PageText page = ExtractPageText(QStringLiteral(
        "<html><head><meta name=\"Keywords\" content=\"caf&eacute;, tea ;  ,milk\"><meta name=description content=no>"
        "<title>T</title></head><body>"
        "<h1 id=\"own\">Own id</h1>"
        "<section id=\"sec\">\n<span id=\"target\"></span><h2>Opened by a section<a class=headerlink "
        "href=\"#sec\">\u00B6</a></h2>"
        "<h3>Permalink <a href=\"#inner\">\u00B6</a></h3>"
        "<div id=\"far\"><p>text between</p><h2>No place</h2></div>"
        "<a name=\"old\"></a><h3>Named anchor</h3>"
        "<h4 id=\"deep\">Too deep</h4><h2>   </h2><H1 ID=up>Upper case"));
    std::vector<std::pair<QString, QString>> places;
    std::vector<int> levels;
    // Text and id are compared apart from the level, so a failure shows which of the two went
    // wrong.
    for (const PageHeading& heading : page.places) {
        places.emplace_back(heading.text, heading.id);
        levels.push_back(heading.level);
    }
    // A heading's own id counts, as does that of an element it opens, even past whitespace and an
    // empty span. "Permalink" has neither and takes the target of its own link. Text in between
    // breaks the tie, so "No place" has an empty id. The permalink signs are not part of the
    // heading text, and the h4 and the blank h2 are left out.
    EXPECT_EQ(places,
              (std::vector<std::pair<QString, QString>> {{QStringLiteral("Own id"), QStringLiteral("own")},
                                                         {QStringLiteral("Opened by a section"), QStringLiteral("sec")},
                                                         {QStringLiteral("Permalink"), QStringLiteral("inner")},
                                                         {QStringLiteral("No place"), QString()},
                                                         {QStringLiteral("Named anchor"), QStringLiteral("old")},
                                                         {QStringLiteral("Upper case"), QStringLiteral("up")}}));
    // The last entry shows that tags and attributes match in upper case, and that a heading left
    // open at the end of the page still counts.
    EXPECT_EQ(levels, (std::vector<int> {1, 2, 3, 2, 3, 1}));
    // The entity must be decoded before the list is split, as its own semicolon would otherwise
    // cut "café" in two. Commas and semicolons both separate, blanks are trimmed and empty items
    // dropped. The description tag adds nothing.
    EXPECT_EQ(page.keywords,
              (QStringList {QStringLiteral("caf\u00E9"), QStringLiteral("tea"), QStringLiteral("milk")}));
    // The search still sees every heading as it was.
    EXPECT_EQ(page.headings.size(), 7); // the blank one is none
}

TEST(KeywordIndex, SortsAlphabeticallyWithoutRegardToCase)
{
    // The locale is fixed because the expected order depends on its rules, not on those of the
    // machine running the test.
    KeywordIndex index(QLocale(QLocale::German, QLocale::Germany));
    PageText first;
    first.title = QStringLiteral("zebra");
    first.places = {{1, QStringLiteral("\u00C4rger"), QStringLiteral("a")},
                    {2, QStringLiteral("Apfel"), {}},
                    {2, QStringLiteral("apple"), {}},
                    {3, QStringLiteral("Item 10"), {}},
                    {3, QStringLiteral("Item 9"), {}}};
    // The second argument is the page's position in the book. The title counts as a keyword too,
    // so this page gives six.
    index.AddPage("one.htm", 0, first);
    PageText second;
    second.title = QStringLiteral("Banane");
    second.keywords = {QStringLiteral("APFEL"), QStringLiteral("Ohm")};
    index.AddPage("two.htm", 1, second);
    const auto sorted = index.Sorted();
    // Letter case and umlauts sort with their letter; numbers by value.
    EXPECT_EQ(Texts(*sorted),
              (std::vector<QString> {QStringLiteral("Apfel"), QStringLiteral("apple"), QStringLiteral("\u00C4rger"),
                                     QStringLiteral("Banane"), QStringLiteral("Item 9"), QStringLiteral("Item 10"),
                                     QStringLiteral("Ohm"), QStringLiteral("zebra")}));
    // "APFEL" of the second page joined "Apfel": one keyword, two places in book order.
    ASSERT_EQ((*sorted)[0].places.size(), 2u);
    EXPECT_EQ((*sorted)[0].places[0].path, "one.htm");
    EXPECT_EQ((*sorted)[0].places[1].path, "two.htm");
    EXPECT_EQ((*sorted)[0].places[1].pageTitle, QStringLiteral("Banane"));
    // Asking again costs nothing; a new page sorts anew.
    EXPECT_EQ(index.Sorted(), sorted);
    PageText third;
    third.title = QStringLiteral("Aal");
    third.keywords = {QStringLiteral("apfel"), QStringLiteral("Item 9")};
    index.AddPage("three.htm", 2, third);
    // Six from the first page, two new from the second ("Banane", "Ohm") and one from the third
    // ("Aal"); "apfel" and "Item 9" join keywords already there.
    EXPECT_EQ(index.Count(), 9u);
    const auto again = index.Sorted();
    EXPECT_EQ(again->front().text, QStringLiteral("Aal"));
    // Keywords known before the sort still gather the pages that name them.
    ASSERT_EQ(again->size(), 9u);
    EXPECT_EQ((*again)[1].text, QStringLiteral("Apfel"));
    EXPECT_EQ((*again)[1].places.size(), 3u);
    // "Aal" moved everything down by one, so "Item 9" is now at 5. Its places come from the first
    // and third pages.
    EXPECT_EQ((*again)[5].text, QStringLiteral("Item 9"));
    EXPECT_EQ((*again)[5].places.size(), 2u);
    EXPECT_EQ(index.Sorted(), again);
    EXPECT_EQ(index.Count(), 9u);
}

TEST(KeywordIndex, FiltersAsOneTypes)
{
    KeywordIndex index;
    PageText page;
    for (const char* text : {"print", "Printing", "Blueprint", "os.path", "Pathlib", "Fine Print"})
        page.keywords.push_back(QString::fromUtf8(text));
    // Holds the search word inside "pprint" and at the start of "printer"; the better match
    // decides its group, which puts it ahead of "Blueprint".
    page.keywords.push_back(QStringLiteral("pprint \u2014 Data pretty printer"));
    index.AddPage("p.htm", 0, page);
    const auto sorted = index.Sorted();
    // Beginning with it, then a word beginning with it ("printer"), then
    // anywhere; alphabetical within each.
    EXPECT_EQ(
        Texts(*sorted, KeywordIndex::Filter(*sorted, QStringLiteral("PRINT"))),
        (std::vector<QString> {QStringLiteral("print"), QStringLiteral("Printing"), QStringLiteral("Fine Print"),
                               QStringLiteral("pprint \u2014 Data pretty printer"), QStringLiteral("Blueprint")}));
    // Blanks around the typed text are ignored, and a dot starts a new word, so "os.path" ranks as
    // a word match behind "Pathlib".
    EXPECT_EQ(Texts(*sorted, KeywordIndex::Filter(*sorted, QStringLiteral(" path "))),
              (std::vector<QString> {QStringLiteral("Pathlib"), QStringLiteral("os.path")}));
    // Accents are ignored as well as case: the typed Ï matches a plain i.
    EXPECT_EQ(Texts(*sorted, KeywordIndex::Filter(*sorted, QStringLiteral("PR\u00CFNTI"))),
              (std::vector<QString> {QStringLiteral("Printing")}));
    EXPECT_TRUE(KeywordIndex::Filter(*sorted, QStringLiteral("nothing")).empty());
    // An empty filter keeps all the keywords, whereas one that matches nothing gives an empty
    // list.
    EXPECT_EQ(KeywordIndex::Filter(*sorted, QString()).size(), sorted->size());
}

TEST(KeywordIndex, GathersTheBookFromTheSearchIndexsReading)
{
    test::TempDir dir;
    test::BookSpec recipe;
    recipe.files = {{"a.htm", "<title>Alpha page</title><h1 id=top>Alpha page</h1><h2 id=use>Using it</h2><p>text</p>"},
                    {"sub/b.htm", "<meta name=keywords content=\"using it, beta\"><title>Beta</title>"
                                  "<section id=s><h3>Zeta</h3></section>"},
                    {"notes.txt", "<title>Not a page</title>"},
                    {"c.htm", "<title>Not searchable</title>"}};
    // "c.htm" is left out and so is never read. "notes.txt" is read for the search, making three
    // pages, but gives no keyword because it is not an HTML page.
    recipe.searchable = {"a.htm", "sub/b.htm", "notes.txt"};
    const auto book = ReaderBook::Open(test::WriteBook(dir, recipe), std::string(kDefaultContentKey));
    SearchIndex search;
    KeywordIndex keywords;
    IndexScheduler scheduler(search);
    // Must come before AddBook, since keywords are gathered while the pages are read.
    scheduler.CollectKeywords(&keywords);
    // Two threads may finish the pages in either order, yet the rows expected below are fixed.
    scheduler.AddBook(*book, nullptr, "windows-1252", 2);
    EXPECT_EQ(search.PageCount(), 3u);

    KeywordModel model;
    model.SetKeywords(keywords.Sorted());
    std::vector<std::tuple<QString, QString, QString>> rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex at = model.index(row);
        rows.emplace_back(at.data().toString(), at.data(KeywordModel::PathRole).toString(),
                          at.data(KeywordModel::FragmentRole).toString());
    }
    // The title's place (the page's top) stands for the heading of the same
    // name, and its spelling for the keyword "beta"; a keyword two pages
    // carry names each page.
    EXPECT_EQ(rows, (std::vector<std::tuple<QString, QString, QString>> {
                        {QStringLiteral("Alpha page"), QStringLiteral("a.htm"), QString()},
                        {QStringLiteral("Beta"), QStringLiteral("sub\\b.htm"), QString()},
                        {QStringLiteral("Using it \u2014 Alpha page"), QStringLiteral("a.htm"), QStringLiteral("use")},
                        {QStringLiteral("Using it \u2014 Beta"), QStringLiteral("sub\\b.htm"), QString()},
                        {QStringLiteral("Zeta"), QStringLiteral("sub\\b.htm"), QStringLiteral("s")}}));
    // Pages of one title are told apart by where they lie.
    PageText copy;
    // Same title and same heading as "sub/b.htm", so the page title can no longer tell the two
    // "Zeta" rows apart.
    copy.title = QStringLiteral("Beta");
    copy.places = {{1, QStringLiteral("Zeta"), QStringLiteral("s")}};
    keywords.AddPage("copy\\sub\\b.htm", 9, copy);
    model.SetKeywords(keywords.Sorted());
    // "Alpha page" has one row; "Beta", "Using it" and "Zeta" now have two places each, which
    // makes 1 + 2 + 2 + 2 = 7.
    ASSERT_EQ(model.rowCount(), 7);
    // The label shows the path with forward slashes, while the stored path keeps its backslashes.
    EXPECT_EQ(model.index(5).data().toString(), QStringLiteral("Zeta \u2014 sub/b.htm"));
    EXPECT_EQ(model.index(6).data().toString(), QStringLiteral("Zeta \u2014 copy/sub/b.htm"));
    model.SetFilter(QStringLiteral("us"));
    ASSERT_EQ(model.rowCount(), 2);
    // PlaceAt counts rows of the filtered list: row 1 is the second place of "Using it", not the
    // second row of the whole list.
    EXPECT_EQ(model.PlaceAt(1).path, "sub\\b.htm");
}

} // namespace
} // namespace folivo::reader
