// Measures the reader's book search on a compiled book.
//
//   viewer_search_bench index BOOK     reads the book into a search index on
//       one and on two threads and says where the time goes (reading and
//       decoding, visible text, words, merging, keeping text for snippets),
//       then times searches over the whole index and reports its memory.
//   viewer_search_bench page FILE
//       reads one page file from the disk into an index, as a very large
//       page of a book would be read, and searches it.
//   viewer_search_bench window BOOK QUERY
//       opens the reader's window as the reader program does and, the moment
//       the window shows, searches for QUERY: milliseconds to the first
//       results and to the results over the whole book, to the complete
//       index, then how long the keyword index takes to show once asked
//       for, later searches, and the process's memory.
// Output: one "name<TAB>value" line per figure.

#include "reading/ReaderBook.h"
#include "reading/IndexScheduler.h"
#include "reading/SearchIndex.h"
#include "reading/KeywordModel.h"
#include "ui/KeywordPanel.h"
#include "ui/ReaderSetup.h"
#include "ui/ReaderWindow.h"
#include "ui/SearchPanel.h"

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
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

using namespace folivo;
using namespace folivo::reader;

namespace {

const std::vector<QString> kQueries = {
    QStringLiteral("python"),
    QStringLiteral("\"context manager\""),
    QStringLiteral("os.path"),
    QStringLiteral("asyncio event loop"),
    QStringLiteral("a"),
    QStringLiteral("zipfile"),
    QStringLiteral("unicodedata normalize"),
};

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

long RssKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

void Figure(const char* name, double value)
{
    std::printf("%s\t%.1f\n", name, value);
    std::fflush(stdout);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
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
        for (const QString& query : kQueries) {
            std::vector<double> times;
            size_t found = 0;
            for (int run = 0; run < 5; ++run) {
                const auto t = std::chrono::steady_clock::now();
                found = index.Find(SearchQuery::Parse(query), nullptr, 40).size();
                times.push_back(Ms(std::chrono::steady_clock::now() - t));
            }
            std::printf("search-ms\t%.1f\t%zu pages\t%s\n", Median(times), found, qPrintable(query));
        }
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

// Waits in the event loop until `done` holds or the time is up.
bool WaitFor(const std::function<bool()>& done, int ms = 900000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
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

    std::vector<double> later;
    for (const QString& next : kQueries) {
        finalCount = -1;
        const auto t = std::chrono::steady_clock::now();
        search->Search(next);
        if (!WaitFor([&] { return finalCount >= 0; }))
            return 1;
        later.push_back(Ms(final - t));
        std::printf("later-search-ms\t%.1f\t%d pages\t%s\n", later.back(), finalCount, qPrintable(next));
    }
    Figure("later-search-median-ms", Median(later));
    Figure("index-mb", search->Index().MemoryBytes() / 1048576.0);
    Figure("process-rss-mb", RssKb() / 1024.0);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::string(argv[1]) == "index")
        return IndexMode(argv[2]);
    if (argc >= 3 && std::string(argv[1]) == "page")
        return PageMode(argv[2]);
    if (argc >= 4 && std::string(argv[1]) == "window")
        return WindowMode(argc, argv, argv[2], QString::fromLocal8Bit(argv[3]));
    std::fprintf(stderr, "usage: viewer_search_bench index BOOK | page FILE | window BOOK QUERY\n");
    return 2;
}
