// Measures the reader's book search on a compiled book.
//
//   viewer_search_bench index BOOK     reads the book into a search index on
//       one and on two threads and says where the time goes (reading and
//       decoding, visible text, words, merging, keeping text for snippets),
//       then times searches over the whole index and reports its memory.
//   viewer_search_bench results BOOK
//       prints every hit of the searches below with what ranks it and its
//       snippet, to tell that a change to the index ranks as before.
//   viewer_search_bench page FILE
//       reads one page file from the disk into an index, as a very large
//       page of a book would be read, and searches it.
//   viewer_search_bench window BOOK QUERY
//       opens the reader's window as the reader program does and, the moment
//       the window shows, searches for QUERY: milliseconds to the first
//       results and to the results over the whole book, to the complete
//       index, then how long the keyword index takes to show once asked
//       for, ~30 later searches (median, 95th percentile, largest: the
//       whole way to the list shown, and the index's own share), and the
//       process's memory (resident and proportional set size).
// Output: one "name<TAB>value" line per figure.

#include "reading/ReaderBook.h"
#include "reading/IndexScheduler.h"
#include "reading/SearchIndex.h"
#include "reading/KeywordModel.h"
#include "ui/IdleMemoryTrim.h"
#include "ui/KeywordPanel.h"
#include "ui/ReaderSetup.h"
#include "ui/ReaderWindow.h"
#include "ui/SearchPanel.h"

#include "ReaderBench.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <malloc.h>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

using namespace folivo;
using namespace folivo::reader;
using namespace folivo::reader::bench;

namespace {

// Searches a reader makes once the book is read: single words, rare and
// very common ones, two words, phrases (of common words too), a dotted
// name, prefixes, Chinese characters and Japanese names, and words the
// book does not hold.
const std::vector<QString> kQueries = {
    QStringLiteral("python"),
    QStringLiteral("the"),
    QStringLiteral("a"),
    QStringLiteral("function"),
    QStringLiteral("asyncio"),
    QStringLiteral("zipfile"),
    QStringLiteral("unicodedata"),
    QStringLiteral("decorator"),
    QStringLiteral("subprocess"),
    QStringLiteral("mmap"),
    QStringLiteral("xdrlib"),
    QStringLiteral("walrus"),
    QStringLiteral("context manager"),
    QStringLiteral("regular expression"),
    QStringLiteral("keyword argument"),
    QStringLiteral("asyncio event loop"),
    QStringLiteral("unicodedata normalize"),
    QStringLiteral("the python"),
    QStringLiteral("\"context manager\""),
    QStringLiteral("\"the following\""),
    QStringLiteral("\"in the\""),
    QStringLiteral("\"list comprehension\""),
    QStringLiteral("\"if __name__ == '__main__'\""),
    QStringLiteral("os.path"),
    QStringLiteral("os.path.join"),
    QStringLiteral("str.format"),
    QStringLiteral("\u666F\u592A\u90CE"), // a Japanese name, three Han characters
    QStringLiteral("\u592A\u90CE"),
    QStringLiteral("\u4E2D\u6587"), // Chinese characters the book does not hold
    QStringLiteral("frobnicate"),
};

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The value that `percent` of the values do not exceed (nearest rank).
double Percentile(std::vector<double> values, double percent)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t rank = size_t(std::ceil(percent / 100.0 * double(values.size())));
    return values[std::clamp<size_t>(rank, 1, values.size()) - 1];
}

// Median, 95th percentile and largest of a set of times.
void Spread(const std::string& name, const std::vector<double>& values)
{
    Figure((name + "-median-ms").c_str(), Median(values));
    Figure((name + "-p95-ms").c_str(), Percentile(values, 95));
    Figure((name + "-max-ms").c_str(), values.empty() ? 0 : *std::max_element(values.begin(), values.end()));
}

int IndexMode(const std::string& path)
{
    const auto book = ReaderBook::Open(path, FOLIVO_READER_CONTENT_KEY);
    Figure("pages-to-index", double(IndexScheduler::PagesToIndex(*book).size()));
    for (const int threads : {1, 2}) {
        const long before = RssKb();
        SearchIndex index;
        const auto start = std::chrono::steady_clock::now();
        IndexScheduler(index).AddBook(*book, nullptr, "windows-1252", threads);
        const double wall = Ms(std::chrono::steady_clock::now() - start);
        const std::string prefix = "threads-" + std::to_string(threads) + "-";
        Figure((prefix + "index-ms").c_str(), wall);
        const SearchIndex::Stats& stats = index.Timing();
        Figure((prefix + "read-decode-ms").c_str(), stats.readNs / 1e6);
        Figure((prefix + "visible-text-ms").c_str(), stats.textNs / 1e6);
        Figure((prefix + "words-ms").c_str(), stats.wordsNs / 1e6);
        Figure((prefix + "merge-ms").c_str(), stats.mergeNs / 1e6);
        Figure((prefix + "keep-text-ms").c_str(), stats.storeNs / 1e6);
        Figure((prefix + "decoded-mb").c_str(), stats.bytes / 1048576.0);
        Figure((prefix + "index-mb").c_str(), index.MemoryBytes() / 1048576.0);
        Figure((prefix + "rss-growth-mb").c_str(), (RssKb() - before) / 1024.0);
        if (threads != 2)
            continue;
        std::vector<double> searches;
        for (const QString& query : kQueries) {
            std::vector<double> times;
            size_t found = 0;
            for (int run = 0; run < 5; ++run) {
                const auto t = std::chrono::steady_clock::now();
                found = index.Find(SearchQuery::Parse(query), nullptr, 40).size();
                times.push_back(Ms(std::chrono::steady_clock::now() - t));
            }
            searches.push_back(Median(times));
            std::printf("search-ms\t%.1f\t%zu pages\t%s\n", searches.back(), found, qPrintable(query));
        }
        Spread("search", searches);
        // What a reader sees first, for queries whose best page is known.
        for (const QString& query :
             {QStringLiteral("asyncio"), QStringLiteral("context manager"), QStringLiteral("os.path")}) {
            const std::vector<SearchIndex::Hit> hits = index.Find(SearchQuery::Parse(query), nullptr, 0);
            std::string top;
            for (size_t k = 0; k < hits.size() && k < 3; ++k)
                top += (k ? ", " : "") + hits[k].path;
            std::printf("top-pages\t%s\t%s\n", qPrintable(query), top.c_str());
        }
        // Typing, letter by letter: every prefix of a word.
        const QString typed = QStringLiteral("contextmanager");
        std::vector<double> times;
        for (qsizetype n = 1; n <= typed.size(); ++n) {
            const auto t = std::chrono::steady_clock::now();
            index.Find(SearchQuery::Parse(typed.left(n), true), nullptr, 40);
            times.push_back(Ms(std::chrono::steady_clock::now() - t));
        }
        Figure("typing-median-ms", Median(times));
        Figure("typing-max-ms", *std::max_element(times.begin(), times.end()));
    }
    return 0;
}

// Every hit of every query with what ranks it and its snippet, one line
// each: two builds that rank alike print the same.
int ResultsMode(const std::string& path)
{
    const auto book = ReaderBook::Open(path, FOLIVO_READER_CONTENT_KEY);
    SearchIndex index;
    IndexScheduler(index).AddBook(*book, nullptr, "windows-1252", 2);
    std::vector<QString> queries = kQueries;
    for (const QString& typed :
         {QStringLiteral("c"), QStringLiteral("conte"), QStringLiteral("os.pa"), QStringLiteral("\"the pyth")})
        queries.push_back(typed + u'*');
    for (const QString& text : queries) {
        const bool typing = text.endsWith(u'*');
        const SearchQuery query = SearchQuery::Parse(typing ? text.chopped(1) : text, typing);
        for (const SearchIndex::Hit& hit : index.Find(query, nullptr, 40))
            std::printf("%s\t%s\t%d %d %d %u %.17g %u %u\t%s\n", qPrintable(text), hit.path.c_str(), hit.count,
                        hit.titleParts, hit.namedParts, hit.titleStart, hit.score, hit.firstPosition, hit.firstWords,
                        qPrintable(hit.snippet));
    }
    return 0;
}

int PageMode(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray bytes = file.readAll();
    const long before = RssKb();
    SearchIndex index;
    const auto start = std::chrono::steady_clock::now();
    index.AddPage(QFileInfo(file).fileName().toStdString(),
                  ByteView(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())));
    Figure("page-mb", bytes.size() / 1048576.0);
    Figure("page-index-ms", Ms(std::chrono::steady_clock::now() - start));
    Figure("index-mb", index.MemoryBytes() / 1048576.0);
    Figure("rss-growth-mb", (RssKb() - before) / 1024.0);
    const auto t = std::chrono::steady_clock::now();
    const size_t found = index.Find(QStringLiteral("python")).size();
    Figure("search-ms", Ms(std::chrono::steady_clock::now() - t));
    Figure("search-pages", double(found));
    return 0;
}

int WindowMode(int argc, char** argv, const std::string& path, const QString& query)
{
    const auto processStart = std::chrono::steady_clock::now();
    PrepareWebEngineEnvironment();
    RegisterBookScheme();
    QApplication app(argc, argv);
    QTemporaryDir settingsDir;
    auto settings =
        std::make_unique<QSettings>(settingsDir.filePath(QStringLiteral("reader.conf")), QSettings::IniFormat);
    ReaderWindow window(ReaderBook::Open(path, FOLIVO_READER_CONTENT_KEY), std::move(settings));
    SearchPanel* search = window.Search();
    window.ShowAsBookWants();
    window.OpenStartPage();
    if (!WaitFor([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }))
        return 1;
    const auto shown = std::chrono::steady_clock::now();
    Figure("window-shown-ms", Ms(shown - processStart));

    int firstCount = -1;
    int finalCount = -1;
    std::chrono::steady_clock::time_point first, final;
    QObject::connect(search, &SearchPanel::resultsShown, search, [&](int pages) {
        if (firstCount < 0 && pages > 0) {
            firstCount = pages;
            first = std::chrono::steady_clock::now();
        }
    });
    QObject::connect(search, &SearchPanel::searchFinished, search, [&](int pages) {
        finalCount = pages;
        final = std::chrono::steady_clock::now();
    });
    window.findChild<QAction*>(QStringLiteral("actionSearch"))->trigger();
    search->Search(query);
    if (!WaitFor([&] { return finalCount >= 0; }))
        return 1;
    Figure("first-results-ms", firstCount < 0 ? -1 : Ms(first - shown));
    Figure("first-results-pages", firstCount);
    Figure("all-results-ms", Ms(final - shown));
    Figure("all-results-pages", finalCount);
    // A picture of the window with the results, for people to look at.
    if (const QString shot = qEnvironmentVariable("FOLIVO_SEARCH_SHOT"); !shot.isEmpty()) {
        search->Results()->setCurrentRow(0);
        QCoreApplication::processEvents();
        window.grab().save(shot);
    }
    if (!WaitFor([&] { return search->IndexComplete(); }))
        return 1;
    Figure("index-complete-ms", Ms(std::chrono::steady_clock::now() - shown));

    // The keyword index, asked for once the book is read: until its list
    // is painted.
    {
        KeywordPanel* keywords = window.Keywords();
        bool whole = false;
        QObject::connect(keywords, &KeywordPanel::completeShown, keywords, [&] { whole = true; });
        const auto asked = std::chrono::steady_clock::now();
        window.SidePanel()->show();
        window.SideTabs()->setCurrentWidget(keywords);
        if (!WaitFor([&] { return whole; }))
            return 1;
        keywords->List()->viewport()->repaint();
        Figure("keyword-index-shown-ms", Ms(std::chrono::steady_clock::now() - asked));
        Figure("keyword-rows", keywords->Model()->rowCount());
        Figure("keywords", double(keywords->Model()->KeywordCount()));
        if (const QString shot = qEnvironmentVariable("FOLIVO_KEYWORD_SHOT"); !shot.isEmpty()) {
            keywords->Edit()->setText(QStringLiteral("context"));
            QCoreApplication::processEvents();
            window.grab().save(shot);
            keywords->Edit()->clear();
        }
        const auto typed = std::chrono::steady_clock::now();
        keywords->Edit()->setText(QStringLiteral("asyncio"));
        keywords->List()->viewport()->repaint();
        Figure("keyword-filter-ms", Ms(std::chrono::steady_clock::now() - typed));
        window.SideTabs()->setCurrentWidget(search);
    }

    // Each query twice, as a reader goes back to one: from asking until the
    // list shows, and the index's own share of it.
    std::vector<double> later, finds;
    for (int round = 0; round < 2; ++round)
        for (const QString& next : kQueries) {
            finalCount = -1;
            const auto t = std::chrono::steady_clock::now();
            search->Search(next);
            if (!WaitFor([&] { return finalCount >= 0; }))
                return 1;
            later.push_back(Ms(final - t));
            const auto f = std::chrono::steady_clock::now();
            search->Index().Find(SearchQuery::Parse(next), nullptr, 40);
            finds.push_back(Ms(std::chrono::steady_clock::now() - f));
            if (round == 0)
                std::printf("later-search-ms\t%.1f\t%d pages\t%s\n", later.back(), finalCount, qPrintable(next));
        }
    Spread("later-search", later);
    Spread("later-find", finds);
    // Memory once the snippets of the last list are cut too, and the reader
    // has given back what the searches left free.
    QElapsedTimer settle;
    settle.start();
    WaitFor([&] { return settle.elapsed() > IdleMemoryTrim::kQuietMs + 1000; });
    Figure("index-mb", search->Index().MemoryBytes() / 1048576.0);
    Figure("process-rss-mb", RssKb() / 1024.0);
    Figure("process-pss-mb", PssKb(getpid()) / 1024.0);
    // What the allocator holds: in use, and free but kept (scattered).
    const struct mallinfo2 heap = mallinfo2();
    Figure("heap-used-mb", double(heap.uordblks + heap.hblkhd) / 1048576.0);
    Figure("heap-free-mb", double(heap.fordblks) / 1048576.0);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::string(argv[1]) == "index")
        return IndexMode(argv[2]);
    if (argc >= 3 && std::string(argv[1]) == "results")
        return ResultsMode(argv[2]);
    if (argc >= 3 && std::string(argv[1]) == "page")
        return PageMode(argv[2]);
    if (argc >= 4 && std::string(argv[1]) == "window")
        return WindowMode(argc, argv, argv[2], QString::fromLocal8Bit(argv[3]));
    std::fprintf(stderr, "usage: viewer_search_bench index BOOK | results BOOK | page FILE | window BOOK QUERY\n");
    return 2;
}
