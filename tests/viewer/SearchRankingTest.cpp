#include "BookFixture.h"

#include "reading/IndexScheduler.h"
#include "reading/ReaderBook.h"
#include "reading/SearchIndex.h"

#include <gtest/gtest.h>

namespace folivo::reader {
namespace {

// Words that make a page long without touching any query below.
std::string Filler(int times)
{
    std::string text;
    for (int k = 0; k < times; ++k)
        text += " lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor";
    return text;
}

std::string Repeat(const std::string& words, int times)
{
    std::string text;
    for (int k = 0; k < times; ++k)
        text += " " + words + Filler(1);
    return text;
}

std::string Page(const std::string& title, const std::string& body)
{
    return "<html><head><title>" + title + "</title></head><body>" + body + "</body></html>";
}

// A small book laid out as documentation generators lay theirs out: module
// pages, pages that only mention a module (often), a text source beside
// each page, and page names with dots.
std::unique_ptr<ReaderBook> RankingBook(const test::TempDir& dir)
{
    test::BookSpec recipe;
    recipe.files = {
        // Mentions asyncio many times in its text only.
        {"library/tutorial.html", Page("Tutorial", "<p>" + Repeat("asyncio", 30) + "</p>")},
        // A heading holds the word.
        {"whatsnew/3.4.html",
         Page("What's New In Python 3.4", "<h1>What's New</h1><h3>asyncio</h3><p>" + Repeat("asyncio", 12) + "</p>")},
        // The title holds it, but not first.
        {"library/asyncio-dev.html",
         Page("Developing with asyncio", "<h1>Developing with asyncio</h1><p>" + Repeat("asyncio", 20) + "</p>")},
        // The module page: the title opens with the word.
        {"library/asyncio.html",
         Page("asyncio \xE2\x80\x94 Asynchronous I/O",
              "<h1>asyncio \xE2\x80\x94 Asynchronous I/O</h1><p>asyncio is a library." + Filler(10) + "</p>")},
        // The title holds one word, the text the other.
        {"library/cgitb.html", Page("cgitb \xE2\x80\x94 Traceback manager for CGI scripts",
                                    "<p>In this context the" + Filler(3) + " manager writes.</p>")},
        // A heading holds the phrase.
        {"library/contextlib.html", Page("contextlib \xE2\x80\x94 Utilities for with-statement contexts",
                                         "<h1>contextlib</h1><p>" + Filler(4) +
                                             "</p><h3>Using a context manager as "
                                             "a function decorator</h3><p>context manager" +
                                             Filler(4) + "</p>")},
        // Text only: the words side by side, and far apart.
        {"library/together.html", Page("Together", "<p>" + Filler(5) + " a context manager " + Filler(5) + "</p>")},
        {"library/apart.html", Page("Apart", "<p>context" + Filler(10) + " manager</p>")},
        // A page with a dot in its name, and its text source.
        {"library/os.path.html",
         Page("os.path \xE2\x80\x94 Common pathname manipulations", "<p>normpath folds the path.</p>")},
        {"_sources/library/os.path.rst.txt", "os.path\n=======\n\nnormpath folds the path.\n"},
        {"_sources/library/asyncio.rst.txt", "asyncio\n=======\n\nasyncio asyncio asyncio is a library.\n"},
        // A text file that is the source of no page.
        {"notes.txt", "normpath notes"},
    };
    for (const auto& [path, content] : recipe.files)
        recipe.searchable.insert(path);
    return ReaderBook::Open(test::WriteBook(dir, recipe), std::string(kDefaultContentKey));
}

TEST(SearchRanking, NamedPagesBeforeMentionsAndPagesBeforeTheirSources)
{
    test::TempDir dir;
    const auto book = RankingBook(dir);
    const std::unique_ptr<SearchIndex> index = IndexScheduler::Build(*book);
    struct Case {
        const char* query;
        bool typing;
        std::vector<std::string> pages; // in rank order
    };
    const std::vector<Case> cases = {
        // Title beats heading beats text; a title that opens with the word first.
        {"asyncio",
         false,
         {"library\\asyncio.html", "library\\asyncio-dev.html", "whatsnew\\3.4.html", "library\\tutorial.html"}},
        // Both words named (by a heading) beat one word in the title; then the text, the phrase before the words apart.
        {"context manager",
         false,
         {"library\\contextlib.html", "library\\cgitb.html", "library\\together.html", "library\\apart.html"}},
        {"manager context",
         false,
         {"library\\contextlib.html", "library\\cgitb.html", "library\\together.html", "library\\apart.html"}},
        // As typed, the last word a prefix: the same order.
        {"context manag",
         true,
         {"library\\contextlib.html", "library\\cgitb.html", "library\\together.html", "library\\apart.html"}},
        // A phrase: only where the words stand side by side.
        {"\"context manager\"", false, {"library\\contextlib.html", "library\\together.html"}},
        // The page, never its text source beside it; a text file of its own is found.
        {"normpath folds", false, {"library\\os.path.html"}},
        {"normpath notes", false, {"notes.txt"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> found;
        for (const SearchIndex::Hit& hit : index->Find(SearchQuery::Parse(QString::fromUtf8(c.query), c.typing)))
            found.push_back(hit.path);
        EXPECT_EQ(found, c.pages) << c.query;
    }
}

} // namespace
} // namespace folivo::reader
