// How the reader's reading layer scales with the number of entries: opening a
// book (index, settings, table of contents) and answering page requests, on
// books of 1,000 and 10,000 small pages built like the compiler builds them.
// A request must cost the same whatever the index size: lookups go through a
// hash of the names, never a scan.

#include "BookFixture.h"

#include "reading/ReaderBook.h"
#include "reading/SchemeReply.h"
#include "io/Paths.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <random>

namespace {

using namespace folivo;
using namespace folivo::reader;

struct BenchBook {
    std::unique_ptr<test::TempDir> dir;
    std::string path;
    std::vector<std::string> urlPaths; // every page, as the page view asks for it (mixed case)
};

const BenchBook& BookOf(int pages)
{
    static std::map<int, BenchBook> books;
    auto found = books.find(pages);
    if (found != books.end())
        return found->second;
    BenchBook book;
    book.dir = std::make_unique<test::TempDir>();
    test::BookSpec recipe;
    for (int i = 0; i < pages; ++i) {
        const std::string name = "Part" + std::to_string(i % 50) + "/Page" + std::to_string(i) + ".html";
        recipe.files.push_back({name, "<html><head><title>Page " + std::to_string(i) + "</title></head><body><p>" +
                                          std::string(2000, 'x') + "</p></body></html>"});
        recipe.searchable.insert(name);
        book.urlPaths.push_back("/" + name);
    }
    recipe.project.Source.SetStartPage("part0\\page0.html");
    book.path = test::WriteBook(*book.dir, recipe);
    return books.emplace(pages, std::move(book)).first->second;
}

void BM_OpenBook(benchmark::State& state)
{
    const BenchBook& book = BookOf(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(ReaderBook::Open(book.path, std::string(kDefaultContentKey)));
}
BENCHMARK(BM_OpenBook)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ServePage(benchmark::State& state)
{
    const BenchBook& book = BookOf(int(state.range(0)));
    const auto reader = ReaderBook::Open(book.path, std::string(kDefaultContentKey));
    std::mt19937 random(42);
    std::uniform_int_distribution<size_t> pick(0, book.urlPaths.size() - 1);
    for (auto _ : state) {
        const SchemeReply reply = ServeBookRequest(*reader, book.urlPaths[pick(random)]);
        if (reply.status != 200)
            state.SkipWithError("a page was not found");
        benchmark::DoNotOptimize(reply.body.data());
    }
}
BENCHMARK(BM_ServePage)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_FindEntry(benchmark::State& state)
{
    const BenchBook& book = BookOf(int(state.range(0)));
    const auto reader = ReaderBook::Open(book.path, std::string(kDefaultContentKey));
    std::vector<std::string> names;
    for (const TResIdxEntry& entry : reader->Entries())
        names.push_back(UpperAscii(entry.EntryName));
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(reader->Find(names[i]));
        i = (i + 7919) % names.size();
    }
}
BENCHMARK(BM_FindEntry)->Arg(1000)->Arg(10000)->Unit(benchmark::kNanosecond);

} // namespace

BENCHMARK_MAIN();
