// Saving and loading a full player record (30 skins, 30 cards): in memory and through the save-file service.
// Each figure is printed with the bytes per second it stands for.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/storage/Files.h"
#include "framework/FileData.h"
#include "tests/engine/NrbfTestGraph.h"

namespace {

using nrbf_test::GameData;

void Serialize(benchmark::State& state) {
    GameData game = nrbf_test::MakeFullGame(30, 30);
    size_t bytes = 0;
    for (auto _ : state) {
        auto stream = nrbf::Serialize(game);
        // The size is taken from the real output, so the throughput below follows the record's
        // encoded length.
        bytes = stream->size();
        benchmark::DoNotOptimize(stream);
    }
    state.counters["file_bytes"] = static_cast<double>(bytes);
    // The library divides this total by the measured time: 1,000 iterations over a 5,000 byte
    // stream count as 5,000,000 bytes.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(Serialize);

void Deserialize(benchmark::State& state) {
    // Encoding happens once, ahead of the loop, so only decoding is timed.
    std::string stream = *nrbf::Serialize(nrbf_test::MakeFullGame(30, 30));
    for (auto _ : state) {
        auto game = nrbf::Deserialize<GameData>(stream);
        benchmark::DoNotOptimize(game);
    }
    state.counters["file_bytes"] = static_cast<double>(stream.size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
}
BENCHMARK(Deserialize);

// Through the service: the atomic write (with its flush to disk) and the read of GameData.gd.
struct DataFolder {
    // Points the save service at a temporary folder for one benchmark and silences console
    // logging, which would otherwise add to the timings. The destructor puts the console back on.
    DataFolder() {
        // mkdtemp overwrites the X characters in place, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/bench-savefile-XXXXXX";
        dir = mkdtemp(pattern) ? pattern : "/tmp";
        Paths::SetPersistentDataPath(dir);
        Log::SetConsole(false);
    }
    ~DataFolder() {
        // With an error code, a failed removal is reported through ec and does not throw out of
        // the destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        Paths::SetPersistentDataPath("");
        Log::SetConsole(true);
    }
    std::string dir;
};

void FileDataSave(benchmark::State& state) {
    // Declared first so that the data path is set before any save and is undone last.
    DataFolder folder;
    GameData game = nrbf_test::MakeFullGame(30, 30);
    for (auto _ : state) benchmark::DoNotOptimize(FileData::Save<GameData>("GameData", game));
    // The byte count comes from one extra in-memory encoding, made after the timed loop has ended.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * nrbf::Serialize(game)->size()));
}
BENCHMARK(FileDataSave)->Unit(benchmark::kMicrosecond);

void FileDataLoad(benchmark::State& state) {
    DataFolder folder;
    // The loop needs a file to read, so one is saved before timing starts.
    FileData::Save<GameData>("GameData", nrbf_test::MakeFullGame(30, 30));
    for (auto _ : state) {
        auto game = FileData::Load<GameData>("GameData");
        if (!game) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(game);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * nrbf::Serialize(nrbf_test::MakeFullGame(30, 30))->size()));
}
BENCHMARK(FileDataLoad)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
