// The cost of a frame of tweens: 10,000 running at once, half material colours and half moves of
// transforms, looping so that none ends while it is measured. The budget is under a millisecond.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/anim/Tween.h"
#include "engine/anim/TweenSystem.h"
#include "engine/core/World.h"

namespace {

void BM_TenThousandTweensPerFrame(benchmark::State& state) {
    engine::TweenSystem tweens;
    engine::World world;
    world.AddSystem(&tweens);
    const int count = static_cast<int>(state.range(0));
    std::vector<engine::MaterialPtr> materials;
    for (int i = 0; i < count; ++i) {
        if (i % 2 == 0) {
            auto m = engine::Material::Create("m");
            materials.push_back(m);
            engine::Tween::MaterialColor(m, engine::Color(1, 0, 0, 0), 1.0f + 0.001f * i)
                .SetLoops(-1, engine::LoopType::Yoyo);
        } else {
            engine::GameObject* o = world.CreateObject("o");
            engine::Tween::Move(&o->transform, {1, 2, 3}, 1.0f + 0.001f * i)
                .SetLoops(-1, engine::LoopType::Yoyo)
                .SetEase(engine::Ease::InOutSine);
        }
    }
    world.Tick(1.0f / 60.0f);  // past the creation frame, so every tween runs from here on
    int frame = world.time.frameCount;
    for (auto _ : state) {
        tweens.Advance(1.0f / 60.0f, 1.0f / 60.0f, ++frame);
        benchmark::ClobberMemory();
    }
    state.counters["tweens"] = static_cast<double>(tweens.Count());
}
BENCHMARK(BM_TenThousandTweensPerFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same through whole frames of the world, which the front end runs.
void BM_TenThousandTweensWholeFrame(benchmark::State& state) {
    engine::TweenSystem tweens;
    engine::World world;
    world.AddSystem(&tweens);
    std::vector<engine::MaterialPtr> materials;
    for (int i = 0; i < 10000; ++i) {
        if (i % 2 == 0) {
            auto m = engine::Material::Create("m");
            materials.push_back(m);
            engine::Tween::MaterialColor(m, engine::Color(1, 0, 0, 0), 1.0f)
                .SetLoops(-1, engine::LoopType::Yoyo);
        } else {
            engine::GameObject* o = world.CreateObject("o");
            engine::Tween::Move(&o->transform, {1, 2, 3}, 1.0f).SetLoops(-1, engine::LoopType::Yoyo);
        }
    }
    for (auto _ : state) world.Tick(1.0f / 60.0f);
}
BENCHMARK(BM_TenThousandTweensWholeFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
