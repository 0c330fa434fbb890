// What one swipe and one merge cost on full boards of equal tiles, 4 to 64 tiles a side (64 x 64 is
// the largest board a level file may hold). The swipe is the gesture callback (the group search of
// the whole board through physics queries, the balance test, hanging half the tiles under the
// pivot); the merge is the whole frame in which the fold ends (half the tiles and their effects
// created, every tile destroyed, the undo snapshot). Each reports `per_tile` (time per tile of the
// board), which should stay flat as the board grows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

#include "board/Block.h"
#include "board/BoardWorld.h"

namespace crease::testing {
namespace {

std::vector<BoardTile> EqualTiles(int side) {
    std::vector<BoardTile> tiles;
    const float half = (static_cast<float>(side) - 1.0f) / 2.0f;
    for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c)
            tiles.push_back({static_cast<float>(c) - half, half - static_cast<float>(r), 2});
    return tiles;
}

engine::SwipeGesture RightwardsFrom(const BoardWorld& board, float x, float z) {
    engine::SwipeGesture gesture;
    gesture.startPosition = board.ScreenPointOf(x, z);
    gesture.delta = {200, 0};
    gesture.endPosition = gesture.startPosition + gesture.delta;
    return gesture;
}

// Frames of 1/60 s that see `seconds` of game time through, with frames to spare.
int FramesPast(float seconds) {
    return static_cast<int>(std::ceil(seconds * 60.0f)) + 2;
}

// The board as a player meets it: past the first moments of a level, in which the backdrop blocks
// under the tiles still listen for them (through kinematic bodies) to clear the way.
void BuildForPlay(BoardWorld& board, const std::vector<BoardTile>& tiles) {
    board.Build(tiles);
    board.runtime.RunFrames(FramesPast(Block::ArmedSeconds));
}

int Side(const benchmark::State& state) {
    return static_cast<int>(state.range(0));
}

void ReportPerTile(benchmark::State& state) {
    const double tiles = static_cast<double>(Side(state) * Side(state));
    state.counters["per_tile"] = benchmark::Counter(
        tiles, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_SwipeOnAFullBoard(benchmark::State& state) {
    BoardWorld board;
    const std::vector<BoardTile> tiles = EqualTiles(Side(state));
    BuildForPlay(board, tiles);
    const engine::SwipeGesture gesture = RightwardsFrom(board, tiles[0].x, tiles[0].z);
    for (auto _ : state) {
        board.click->Swipe(gesture);
        state.PauseTiming();
        if (board.counter->selectedTiles.size() != tiles.size() || !board.click->folding) {
            state.SkipWithError("the swipe did not select the whole board");
            break;
        }
        // Put the board back as a refusal would, for the next round.
        board.click->invalidFold = true;
        board.click->StopRotation();
        state.ResumeTiming();
    }
    ReportPerTile(state);
}
BENCHMARK(BM_SwipeOnAFullBoard)->RangeMultiplier(2)->Range(4, 64)->Unit(benchmark::kMicrosecond);

// The merge itself (StopRotation after a fold): every tile leaves, half as many tiles and effects
// are made, each with its two fades. The board is put back with an undo between rounds.
void BM_MergeOfAFullBoard(benchmark::State& state) {
    BoardWorld board;
    const std::vector<BoardTile> tiles = EqualTiles(Side(state));
    BuildForPlay(board, tiles);
    const engine::SwipeGesture gesture = RightwardsFrom(board, tiles[0].x, tiles[0].z);
    for (auto _ : state) {
        state.PauseTiming();
        board.click->Swipe(gesture);
        board.click->flipAnimationTime = board.click->currentAnimationLength;
        state.ResumeTiming();
        board.click->StopRotation();
        state.PauseTiming();
        if (board.counter->playableTiles.size() != tiles.size() / 2) {
            state.SkipWithError("the merge did not leave half the tiles");
            break;
        }
        // The merge's effects run out before the next round, as they would between a player's
        // moves: left to pile up, a large board's few rounds would mostly measure the pools growing.
        board.runtime.RunFrames(FramesPast(MergeEffectLifetime));
        board.undo->Undo();
        board.runtime.RunFrames(3);
        state.ResumeTiming();
    }
    ReportPerTile(state);
}
// Rounds that need a fresh setup each (which Google Benchmark does not time, so would not count
// towards its own choice of rounds) run a fixed number of times: enough on the largest board, and
// as many more on a smaller one as make the same number of tiles, so that a small board's figure
// is not a handful of short rounds (capped, to keep the setup time of the smallest in bounds).
void RegisterBySide(const char* name, void (*run)(benchmark::State&), int roundsOnTheLargest) {
    constexpr int largest = 64;
    for (int side = 4; side <= largest; side *= 2) {
        const int rounds = std::min(roundsOnTheLargest * (largest / side) * (largest / side), 2000);
        benchmark::RegisterBenchmark(name, run)->Arg(side)->Unit(benchmark::kMicrosecond)->Iterations(rounds);
    }
}
const bool mergeRegistered = (RegisterBySide("BM_MergeOfAFullBoard", BM_MergeOfAFullBoard, 30), true);

void BM_FrameOfAMergeOfAFullBoard(benchmark::State& state) {
    const std::vector<BoardTile> tiles = EqualTiles(Side(state));
    for (auto _ : state) {
        state.PauseTiming();
        auto board = std::make_unique<BoardWorld>();
        BuildForPlay(*board, tiles);
        board->click->Swipe(RightwardsFrom(*board, tiles[0].x, tiles[0].z));
        // Up to the frame in which the curve's time is up.
        while (board->click->flipAnimationTime + 1.0f / 60.0f < board->click->currentAnimationLength)
            board->runtime.RunFrames(1);
        state.ResumeTiming();
        board->runtime.Tick(1.0f / 60.0f);
        state.PauseTiming();
        if (board->click->folding || board->counter->playableTiles.size() != tiles.size() / 2) {
            state.SkipWithError("the merge did not happen in that frame");
            break;
        }
        board.reset();
        state.ResumeTiming();
    }
    ReportPerTile(state);
}
const bool mergeFrameRegistered =
    (RegisterBySide("BM_FrameOfAMergeOfAFullBoard", BM_FrameOfAMergeOfAFullBoard, 10), true);

void BM_FrameWhileHalfTheBoardTurns(benchmark::State& state) {
    BoardWorld board;
    const std::vector<BoardTile> tiles = EqualTiles(Side(state));
    BuildForPlay(board, tiles);
    board.click->Swipe(RightwardsFrom(board, tiles[0].x, tiles[0].z));
    for (auto _ : state) {
        // Held mid-turn: every frame turns the pivot with half the tiles under it.
        board.click->flipAnimationTime = 0.1f;
        board.runtime.Tick(1.0f / 60.0f);
    }
    ReportPerTile(state);
}
BENCHMARK(BM_FrameWhileHalfTheBoardTurns)->RangeMultiplier(2)->Range(4, 64)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace crease::testing
