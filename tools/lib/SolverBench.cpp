// Solver speed on boards of 16 and 25 tiles: uniform boards, mixed boards from a fixed seed, and
// the mixed boards with the largest searches found so far (hill-climbed on the number of boards
// stored), which are all unsolvable: the search has to exhaust them.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "board/LevelFile.h"
#include "tools/lib/Solver.h"

namespace crease {
namespace {

void SolveLevel(benchmark::State& state, const std::string& text) {
    LevelParseResult parsed = ParseLevel(text, "bench");
    if (!parsed.Ok()) {
        state.SkipWithError(parsed.error.c_str());
        return;
    }
    const Solver solver;
    SolveResult result;
    for (auto _ : state) {
        result = solver.Solve(parsed.level->tiles);
        benchmark::DoNotOptimize(result);
    }
    state.counters["tiles"] = static_cast<double>(parsed.level->tiles.size());
    state.counters["boards"] = static_cast<double>(result.states);
    state.counters["folds"] =
        result.status == SolveStatus::Solved ? static_cast<double>(result.steps.size()) : -1;
    state.counters["boards/s"] = benchmark::Counter(static_cast<double>(result.states) * state.iterations(),
                                                    benchmark::Counter::kIsRate);
}

// A W x H board of 2s and 4s (one in `fourIn` cells a 4) from a fixed seed; the raw generator
// output is mapped by hand so that the board is the same on every standard library.
std::string RandomBoard(int width, int height, unsigned seed, unsigned fourIn) {
    std::mt19937 random(seed);
    std::string text;
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) text += random() % fourIn == 0 ? "4 " : "2 ";
        text += "\n";
    }
    return text;
}

std::string Uniform(int width, int height) {
    std::string text;
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) text += "2 ";
        text += "\n";
    }
    return text;
}

BENCHMARK_CAPTURE(SolveLevel, Uniform4x4, Uniform(4, 4))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SolveLevel, Mixed4x4Hardest, std::string("2 2 8 4\n8 8 16 4\n2 2 4 8\n8 8 2 2\n"))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SolveLevel, Mixed4x4Random, RandomBoard(4, 4, 7, 2))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SolveLevel, Uniform5x5, Uniform(5, 5))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SolveLevel, Mixed5x5Hardest,
                  std::string("8 8 8 16 4\n4 2 2 2 4\n16 8 4 16 4\n16 8 4 16 4\n16 8 4 16 4\n"))
    ->Unit(benchmark::kMicrosecond);
// On half-whole coordinates pairs fold, and independent pairs multiply the boards to search.
BENCHMARK_CAPTURE(SolveLevel, Mixed5x5HalfCoordsHardest,
                  std::string("origin -2.5 2.5\n8 8 4 8 2\n4 16 4 8 2\n4 8 8 16 4\n2 2 4 8 2\n8 8 16 8 2\n"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SolveLevel, Mixed5x5Random1, RandomBoard(5, 5, 1, 2))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SolveLevel, Mixed5x5Random2, RandomBoard(5, 5, 2, 4))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SolveLevel, Uniform8x8, Uniform(8, 8))->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace crease
