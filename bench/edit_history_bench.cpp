// What one undo step costs: a snapshot (the serialised file tree and
// contents, shared where a tree did not change) before a tick, and an undo
// of it, on the Python documentation and on a tree of 20,000 files.
#include "edit/EditHistory.h"
#include "project/ProjectFile.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

using namespace folivo;

namespace {

// The Python documentation when installed, else nothing (the benchmark skips).
std::string PythonDocs()
{
    const std::string docs = "/usr/share/doc/python3.11/html/";
    return std::filesystem::is_directory(docs) ? docs : std::string();
}

// 20,000 empty files in 200 folders, made once.
std::string ManyFiles()
{
    static const std::string folder = [] {
        const std::string root = (std::filesystem::temp_directory_path() / "folivo-bench-20000/").string();
        if (!std::filesystem::exists(root + "f199/p99.html"))
            for (int f = 0; f < 200; ++f) {
                std::filesystem::create_directories(root + "f" + std::to_string(f));
                for (int p = 0; p < 100; ++p)
                    std::ofstream(root + "f" + std::to_string(f) + "/p" + std::to_string(p) + ".html");
            }
        return root;
    }();
    return folder;
}

void TickAndUndo(benchmark::State& state, const std::string& folder)
{
    if (folder.empty()) {
        state.SkipWithError("no such folder");
        return;
    }
    ProjectFile project("eBook");
    project.ChooseSourceFolder(folder);
    EditHistory history(project);
    TreeNode* file = project.Files.Nodes().NodeAt(project.Files.Nodes().Count() - 1);
    for (auto _ : state) {
        history.Record("Include", [&] { return project.Files.ClickInclude(file); });
        history.Undo();
    }
    state.counters["nodes"] = double(project.Files.Nodes().Count());
    state.counters["treeBytes"] = double(project.Files.Serialize().size());
}

void Snapshot(benchmark::State& state, const std::string& folder)
{
    if (folder.empty()) {
        state.SkipWithError("no such folder");
        return;
    }
    ProjectFile project("eBook");
    project.ChooseSourceFolder(folder);
    EditHistory history(project);
    for (auto _ : state)
        benchmark::DoNotOptimize(history.Capture());
}

} // namespace

BENCHMARK_CAPTURE(Snapshot, python_docs, PythonDocs())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TickAndUndo, python_docs, PythonDocs())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Snapshot, files_20000, ManyFiles())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TickAndUndo, files_20000, ManyFiles())->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
