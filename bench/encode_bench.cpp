// Encoding speed of book files as the book builder does it (level code 2:
// EncodeEntry per file), next to the plain libraries doing the same work
// (zlib compress2 at level 6, then Nettle DES over the compressed bytes), on
// the same real files in the same run; decoding likewise for the reader.
//
// Files: every regular file below $FOLIVO_BENCH_DIR (default /usr/share/doc)
// up to 8 MiB, read into memory before timing.

#include "codec/ContentCodec.h"

#include <benchmark/benchmark.h>
#include <nettle/des.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

using folivo::Bytes;

// An upper bound that is itself allowed: a file of exactly 8,388,608 bytes is kept, one byte more
// is skipped.
constexpr uintmax_t kMaxFileSize = 8u << 20;
constexpr int kLevelCode = 2;
constexpr int kZlibLevel = 6;

// Plain contents held in memory, so no disk access falls into a timed loop. The order of files
// matters: EncodedFiles() builds its vectors in step with it.
struct Corpus {
    std::vector<Bytes> files;
    size_t totalBytes = 0;
};

// Reads the corpus on the first call and hands out the same object afterwards. Each benchmark
// calls it ahead of its timing loop, so the reading is not measured.
const Corpus& Files()
{
    static const Corpus corpus = [] {
        namespace fs = std::filesystem;
        const char* env = std::getenv("FOLIVO_BENCH_DIR");
        // A variable that is set but empty counts as unset.
        const fs::path root = env && *env ? env : "/usr/share/doc";
        Corpus c;
        std::error_code ec;
        // The error_code overloads keep a folder or file that cannot be read from throwing out of
        // the walk.
        for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
             it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (ec)
                break;
            // is_regular_file follows links, so links are ruled out first; otherwise a linked file
            // could enter the corpus twice. The trailing ec also drops an entry whose size could
            // not be read.
            if (it->is_symlink(ec) || !it->is_regular_file(ec) || it->file_size(ec) > kMaxFileSize || ec)
                continue;
            std::ifstream in(it->path(), std::ios::binary);
            Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            c.totalBytes += bytes.size();
            c.files.push_back(std::move(bytes));
        }
        // Goes to stderr, which leaves stdout to the table and the ratio lines.
        std::fprintf(stderr, "corpus: %zu files, %.1f MB from %s\n", c.files.size(), double(c.totalBytes) / 1e6,
                     root.c_str());
        return c;
    }();
    return corpus;
}

// Folds the same content key that EncodeEntry and DecodeEntry are given, so the raw side runs DES
// with a key from the same source.
folivo::DesKey Key() { return folivo::FoldKey(folivo::kDefaultContentKey); }

void BM_EncodeEntry(benchmark::State& state)
{
    const Corpus& corpus = Files();
    for (auto _ : state) {
        for (const Bytes& file : corpus.files) {
            Bytes stored = folivo::EncodeEntry(file, kLevelCode, folivo::kDefaultContentKey);
            benchmark::DoNotOptimize(stored.data());
        }
    }
    // Counts plain bytes, not stored ones: three passes over a 50 MB corpus give 150 MB. This call
    // also creates the bytes_per_second counter that RatioReporter looks up.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(corpus.totalBytes));
}

// The same work with the bare libraries: the reference the encoder is held to.
// Buffers and the key schedule are reused across files, which favours it.
void BM_RawZlibPlusDes(benchmark::State& state)
{
    const Corpus& corpus = Files();
    des_ctx ctx;
    des_set_key(&ctx, Key().data());
    Bytes out;
    for (auto _ : state) {
        for (const Bytes& file : corpus.files) {
            uLongf n = compressBound(uLong(file.size()));
            // compressBound is the worst case for zlib; the extra 12 bytes leave room for the
            // 4-byte length field and up to 7 bytes of padding.
            out.resize(n + 8 + 4);
            if (compress2(out.data(), &n, file.data(), uLong(file.size()), kZlibLevel) != Z_OK)
                state.SkipWithError("compress2 failed");
            const size_t p = n + 4; // with the length field of the framing
            // DES works on whole 8-byte blocks, so the size is rounded up: n = 101 gives p = 105
            // and padded = 112, while n = 100 gives 104 and stays 104.
            const size_t padded = (p + 7) / 8 * 8;
            // The buffer still holds bytes of earlier files past n. The length field is only
            // zeroed here, not filled in, as the raw decoder takes its length from elsewhere.
            std::fill(out.begin() + ptrdiff_t(n), out.begin() + ptrdiff_t(padded), 0);
            des_encrypt(&ctx, padded, out.data(), out.data());
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(corpus.totalBytes));
}

// Three vectors with one entry per corpus file, in corpus order, so index i means the same file
// here and in Files().files.
struct Encoded {
    std::vector<Bytes> stored; // EncodeEntry at level code 2
    std::vector<Bytes> rawStored; // the same framing made by the bare libraries
    std::vector<size_t> rawZlibLength;
};

// Built once, before the decode benchmarks start timing, so that they measure decoding alone.
const Encoded& EncodedFiles()
{
    static const Encoded encoded = [] {
        Encoded e;
        des_ctx ctx;
        des_set_key(&ctx, Key().data());
        for (const Bytes& file : Files().files) {
            e.stored.push_back(folivo::EncodeEntry(file, kLevelCode, folivo::kDefaultContentKey));
            uLongf n = compressBound(uLong(file.size()));
            Bytes block(n + 8 + 4, 0);
            compress2(block.data(), &n, file.data(), uLong(file.size()), kZlibLevel);
            const size_t padded = (n + 4 + 7) / 8 * 8;
            std::fill(block.begin() + ptrdiff_t(n), block.end(), 0);
            block.resize(padded);
            des_encrypt(&ctx, padded, block.data(), block.data());
            e.rawStored.push_back(std::move(block));
            // The padded block no longer shows where the zlib data ends and its length field holds
            // zeros, so the exact length is kept beside it for uncompress.
            e.rawZlibLength.push_back(n);
        }
        return e;
    }();
    return encoded;
}

void BM_DecodeEntry(benchmark::State& state)
{
    const Encoded& encoded = EncodedFiles();
    for (auto _ : state) {
        for (const Bytes& stored : encoded.stored) {
            Bytes plain = folivo::DecodeEntry(stored, folivo::kDefaultContentKey);
            benchmark::DoNotOptimize(plain.data());
        }
    }
    // Speed is again per plain byte, which makes it comparable with the raw decoder whatever the
    // stored sizes are.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Files().totalBytes));
}

void BM_RawDesPlusUncompress(benchmark::State& state)
{
    const Encoded& encoded = EncodedFiles();
    const Corpus& corpus = Files();
    des_ctx ctx;
    des_set_key(&ctx, Key().data());
    Bytes work, plain;
    for (auto _ : state) {
        for (size_t i = 0; i < encoded.rawStored.size(); ++i) {
            const Bytes& stored = encoded.rawStored[i];
            work.resize(stored.size());
            des_decrypt(&ctx, stored.size(), work.data(), stored.data());
            // The plain size is known from the corpus, so the buffer fits exactly and uncompress
            // needs no retry with a larger one.
            plain.resize(corpus.files[i].size());
            uLongf n = uLongf(plain.size());
            if (uncompress(plain.data(), &n, work.data(), uLong(encoded.rawZlibLength[i])) != Z_OK)
                state.SkipWithError("uncompress failed");
            benchmark::DoNotOptimize(plain.data());
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(corpus.totalBytes));
}

// Iterations(3) and UseRealTime() become part of the reported names, as in
// "BM_EncodeEntry/iterations:3/real_time". Finalize() looks the speeds up by those names, so a
// change here must be made there too.
BENCHMARK(BM_EncodeEntry)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_RawZlibPlusDes)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_DecodeEntry)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_RawDesPlusUncompress)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Prints the usual table, then the encoder's and decoder's speed as a share
// of the raw libraries'.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Prints through the base class first, then keeps the speed of each run by name; a later run
    // of the same name replaces the earlier one.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            auto it = run.counters.find("bytes_per_second");
            if (it != run.counters.end())
                speed_[run.benchmark_name()] = it->second.value;
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        Ratio("encode", "BM_EncodeEntry/iterations:3/real_time", "BM_RawZlibPlusDes/iterations:3/real_time");
        Ratio("decode", "BM_DecodeEntry/iterations:3/real_time", "BM_RawDesPlusUncompress/iterations:3/real_time");
    }

private:
    void Ratio(const char* what, const std::string& ours, const std::string& raw) const
    {
        auto a = speed_.find(ours), b = speed_.find(raw);
        // A filter on the command line may leave out one side of a pair. Then no ratio is printed,
        // and a speed of zero is never divided by.
        if (a == speed_.end() || b == speed_.end() || b->second <= 0)
            return;
        // Above 1 means the project's codec is the faster one: 90 MB/s against 100 MB/s prints
        // 0.90.
        std::printf("%s: %.1f MB/s vs raw %.1f MB/s, ratio %.2f\n", what, a->second / 1e6, b->second / 1e6,
                    a->second / b->second);
    }
    std::map<std::string, double> speed_;
};

} // namespace

// Written out in place of BENCHMARK_MAIN because the run has to be given its own reporter.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Initialize has already taken out the flags it knows, so whatever remains is a mistyped or
    // foreign argument and ends the program.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
