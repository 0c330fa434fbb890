// What the preference store costs: a frame of many writes with its commit, and single reads, which
// game code makes freely every frame.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"

namespace engine {
namespace {

// Times the store with Google Benchmark in two settings. The write and idle-frame benchmarks
// commit to an SQLite file in a temporary folder, while the read benchmarks open no file and so
// time the lookup in memory alone. Where both are used, the folder is declared before the store,
// so the store is destroyed first and the folder is removed after it.
class BenchFolder {
  public:
    BenchFolder() {
        std::string pattern = "/tmp/crease-prefs-bench-XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr) folder = pattern;
    }
    ~BenchFolder() {
        std::error_code ec;
        if (!folder.empty()) std::filesystem::remove_all(folder, ec);
    }
    std::string File() const { return folder + "/prefs.sqlite"; }

  private:
    std::string folder;
};

std::vector<std::string> Keys(int count) {
    std::vector<std::string> keys;
    for (int i = 0; i < count; ++i) keys.push_back("store.item.status.key " + std::to_string(i));
    return keys;
}

// 10,000 integer writes in one frame spread over range(0) keys, then the frame's commit.
void BM_PreferenceStoreFrameOf10000IntWrites(benchmark::State& state) {
    BenchFolder folder;
    PreferenceStore store;
    if (!store.Open(folder.File())) state.SkipWithError("the store could not open its file");
    const std::vector<std::string> keys = Keys(static_cast<int>(state.range(0)));
    int32_t round = 0;
    for (auto _ : state) {
        // The round makes each frame's values new: the first key starts at 10000 in round 1 and at
        // 20000 in round 2. With 100 keys each is written 100 times a frame, with 10,000 keys
        // once.
        ++round;
        for (int i = 0; i < 10000; ++i)
            store.SetInt(keys[static_cast<size_t>(i) % keys.size()], round * 10000 + i);
        store.EndFrame();
    }
    // Counts single writes, so the reported rate is writes per second with the commit's cost
    // spread over them.
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_PreferenceStoreFrameOf10000IntWrites)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_PreferenceStoreGetInt(benchmark::State& state) {
    PreferenceStore store;
    const std::vector<std::string> keys = Keys(static_cast<int>(state.range(0)));
    for (size_t i = 0; i < keys.size(); ++i) store.SetInt(keys[i], static_cast<int32_t>(i));
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.GetInt(keys[next], 1));
        // Steps through the keys in turn and wraps without a division, which would add to the time
        // measured.
        next = next + 1 == keys.size() ? 0 : next + 1;
    }
}
BENCHMARK(BM_PreferenceStoreGetInt)->Arg(20)->Arg(10000);

void BM_PreferenceStoreGetString(benchmark::State& state) {
    PreferenceStore store;
    store.SetString("store.selected", "classic");
    for (auto _ : state) benchmark::DoNotOptimize(store.GetString("store.selected"));
}
BENCHMARK(BM_PreferenceStoreGetString);

void BM_PreferenceStoreEndFrameWithNothingWritten(benchmark::State& state) {
    BenchFolder folder;
    PreferenceStore store(folder.File());
    store.SetInt("Level", 1);
    // Commits the value before timing starts, so each timed frame sets what the store already
    // holds.
    store.EndFrame();
    for (auto _ : state) {
        store.SetInt("Level", 1);  // the same value again, as score code does every frame
        store.EndFrame();
    }
}
BENCHMARK(BM_PreferenceStoreEndFrameWithNothingWritten);

}  // namespace
}  // namespace engine
