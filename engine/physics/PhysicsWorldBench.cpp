// What the board and the runner cost the physics world: neighbour queries and rays among many
// static tiles, and a step with a crowd of bodies falling onto the ground.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

constexpr int kGrid = 100;  // 100 x 100 = 10,000 tiles

Pose At(Vec3 p) {
    return {p, Quat::Identity(), {1, 1, 1}};
}

void FillTiles(PhysicsWorld& w, int layer) {
    for (int z = 0; z < kGrid; ++z)
        for (int x = 0; x < kGrid; ++x)
            w.AddCollider(ColliderDesc::Box({1, 0.1f, 1}).Layer(layer), At({x + 0.5f, 0, z + 0.5f}));
}

// Argument 1: the query grid answers (the board's case); 0: every query walks Bullet's tree.
void BM_OverlapBoxAmongTenThousandTiles(benchmark::State& state) {
    PhysicsWorld w;
    w.SetQueryGrid(state.range(0) != 0);
    const int layer = Layers::NameToLayer("Tile");
    FillTiles(w, layer);
    const std::uint32_t mask = Layers::Bit(layer);
    std::vector<ColliderId> out;
    const Vec3 half{0.1f, 0.1f, 0.1f};
    int i = 0;
    std::size_t found = 0;
    for (auto _ : state) {
        // A tile's forward neighbour point, walking over the board.
        int x = (i * 37) % kGrid, z = (i * 11) % kGrid;
        w.OverlapBox({x + 0.5f, 0, z + 1.5f}, half, Quat::Identity(), mask, QueryTriggers::Collide, out);
        found += out.size();
        benchmark::DoNotOptimize(out.data());
        ++i;
    }
    state.counters["found"] =
        benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OverlapBoxAmongTenThousandTiles)->Arg(1)->Arg(0);

void BM_SelectionBoxAmongTenThousandTiles(benchmark::State& state) {
    PhysicsWorld w;
    w.SetQueryGrid(state.range(0) != 0);
    const int layer = Layers::NameToLayer("Tile");
    FillTiles(w, layer);
    std::vector<ColliderId> out;
    int i = 0;
    for (auto _ : state) {
        int x = (i * 37) % kGrid, z = (i * 11) % kGrid;
        w.OverlapBox({x + 0.3f, 0, z + 0.6f}, {1, 1, 1}, Quat::Identity(), Layers::Bit(layer),
                     QueryTriggers::Collide, out);
        benchmark::DoNotOptimize(out.data());
        ++i;
    }
}
BENCHMARK(BM_SelectionBoxAmongTenThousandTiles)->Arg(1)->Arg(0);

void BM_RaycastAmongTenThousandTiles(benchmark::State& state) {
    PhysicsWorld w;
    const int layer = Layers::NameToLayer("Tile");
    FillTiles(w, layer);
    const std::uint32_t mask = Layers::Bit(layer);
    int i = 0, hits = 0;
    for (auto _ : state) {
        // A camera ray, slightly slanted, onto a tile.
        int x = (i * 37) % kGrid, z = (i * 11) % kGrid;
        auto hit = w.Raycast({x + 0.2f, 20, z + 0.7f}, {0.01f, -1, 0.02f}, 1000, mask);
        hits += hit.has_value();
        benchmark::DoNotOptimize(hit);
        ++i;
    }
    state.counters["hit"] = benchmark::Counter(hits, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RaycastAmongTenThousandTiles);

std::vector<ColliderId> BuildCrowd(PhysicsWorld& w) {
    std::vector<ColliderId> bodies;
    w.AddCollider(ColliderDesc::Box({40, 1, 40}), At({0, -0.5f, 0}));
    for (int i = 0; i < 200; ++i) {
        float x = static_cast<float>(i % 20) * 0.7f - 7.0f;
        float z = static_cast<float>(i / 20) * 0.7f - 3.5f;
        float y = 0.3f + static_cast<float>(i % 7) * 0.35f;
        ColliderDesc d = i % 2 ? ColliderDesc::Sphere(0.25f) : ColliderDesc::Box({0.45f, 0.45f, 0.45f});
        bodies.push_back(w.AddBody(d, At({x, y, z}), BodyDesc{}));
    }
    return bodies;
}

// Each round is four seconds of a fresh crowd: falling, landing, settling (and then sleeping).
void BM_StepTwoHundredBodies(benchmark::State& state) {
    auto w = std::make_unique<PhysicsWorld>();
    BuildCrowd(*w);
    int steps = 0;
    std::size_t events = 0;
    for (auto _ : state) {
        if (steps == 240) {
            state.PauseTiming();
            w = std::make_unique<PhysicsWorld>();
            BuildCrowd(*w);
            steps = 0;
            state.ResumeTiming();
        }
        w->Step(1.0f / 60.0f);
        events += w->Events().size();
        ++steps;
    }
    state.counters["events"] =
        benchmark::Counter(static_cast<double>(events), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StepTwoHundredBodies)->Unit(benchmark::kMicrosecond);

// The same crowd kept awake: the cost while everything still moves.
void BM_StepTwoHundredBodiesAwake(benchmark::State& state) {
    PhysicsWorld w;
    const std::vector<ColliderId> bodies = BuildCrowd(w);
    for (int i = 0; i < 50; ++i) w.Step(1.0f / 60.0f);
    for (auto _ : state) {
        w.Step(1.0f / 60.0f);
        state.PauseTiming();
        for (ColliderId b : bodies) w.WakeUp(b);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StepTwoHundredBodiesAwake)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace engine
