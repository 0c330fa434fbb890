// What one swipe and one merge cost on the largest board we allow ourselves to think about: 32 x 32
// equal tiles. The swipe is the gesture callback (the group search of 1,024 tiles through physics
// queries, the balance test, hanging 512 tiles under the pivot); the merge is the whole frame in
// which the fold ends (512 tiles and effects created, 1,024 destroyed, the undo snapshot).
#include <benchmark/benchmark.h>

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

void BM_SwipeOnAFull32x32Board(benchmark::State& state) {
    BoardWorld board;
    const std::vector<BoardTile> tiles = EqualTiles(32);
    board.Build(tiles);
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
}
BENCHMARK(BM_SwipeOnAFull32x32Board)->Unit(benchmark::kMicrosecond);

// The merge itself (StopRotation after a fold): 1,024 tiles leave, 512 tiles and effects are made,
// each with its two fades. The board is put back with an undo between rounds.
void BM_MergeOf512Tiles(benchmark::State& state) {
    BoardWorld board;
    const std::vector<BoardTile> tiles = EqualTiles(32);
    board.Build(tiles);
    const engine::SwipeGesture gesture = RightwardsFrom(board, tiles[0].x, tiles[0].z);
    for (auto _ : state) {
        state.PauseTiming();
        board.click->Swipe(gesture);
        board.click->flipAnimationTime = board.click->currentAnimationLength;
        state.ResumeTiming();
        board.click->StopRotation();
        state.PauseTiming();
        if (board.counter->playableTiles.size() != 512) {
            state.SkipWithError("the merge did not leave 512 tiles");
            break;
        }
        board.runtime.RunFrames(2);
        board.undo->Undo();
        board.runtime.RunFrames(3);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MergeOf512Tiles)->Unit(benchmark::kMicrosecond)->Iterations(50);

void BM_FrameOfAMergeOf512Tiles(benchmark::State& state) {
    const std::vector<BoardTile> tiles = EqualTiles(32);
    for (auto _ : state) {
        state.PauseTiming();
        auto board = std::make_unique<BoardWorld>();
        board->Build(tiles);
        board->click->Swipe(RightwardsFrom(*board, tiles[0].x, tiles[0].z));
        // Up to the frame in which the curve's time is up.
        while (board->click->flipAnimationTime + 1.0f / 60.0f < board->click->currentAnimationLength)
            board->runtime.RunFrames(1);
        state.ResumeTiming();
        board->runtime.Tick(1.0f / 60.0f);
        state.PauseTiming();
        if (board->click->folding || board->counter->playableTiles.size() != 512) {
            state.SkipWithError("the merge did not happen in that frame");
            break;
        }
        board.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FrameOfAMergeOf512Tiles)->Unit(benchmark::kMicrosecond)->Iterations(20);

void BM_FrameWhile512TilesTurn(benchmark::State& state) {
    BoardWorld board;
    const std::vector<BoardTile> tiles = EqualTiles(32);
    board.Build(tiles);
    board.click->Swipe(RightwardsFrom(board, tiles[0].x, tiles[0].z));
    for (auto _ : state) {
        // Held mid-turn: every frame turns the pivot with 512 tiles under it.
        board.click->flipAnimationTime = 0.1f;
        board.runtime.Tick(1.0f / 60.0f);
    }
}
BENCHMARK(BM_FrameWhile512TilesTurn)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace crease::testing
