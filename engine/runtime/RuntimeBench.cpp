// The cost of a whole engine frame (physics step, input, UI, tweens, audio, the preference commit)
// against the bare world's, with N plain objects under one root, each adding the frame's delta time
// to a counter in its every-frame call. The engine's own systems should cost next to nothing on
// top of the dispatch, whatever the scene holds; items are objects, so the rate shows the cost per
// object as the scene grows.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/app/Application.h"
#include "engine/app/HeadlessPlatform.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Screen.h"
#include "engine/runtime/Runtime.h"

namespace engine {
namespace {

class AddsDeltaTime : public Behaviour<AddsDeltaTime> {
  public:
    float total = 0.0f;
    void Update() override { total += Time::DeltaTime(); }
};

void Populate(World& world, int count) {
    GameObject* root = world.CreateObject("root");
    World::CreationBatch batch(world);
    for (int i = 0; i < count; ++i)
        world.CreateObject("child", &root->transform)->AddComponent<AddsDeltaTime>();
}

// One physics step a frame: the frame is exactly the nominal 1/60 s step.
constexpr float Frame = 1.0f / 60.0f;

void BM_EngineFrame(benchmark::State& state) {
    Log::SetEcho(false);
    Application::SetCurrent(std::make_unique<Application>(std::make_unique<HeadlessPlatform>()));
    Screen::SetResolution(540, 960);
    PreferenceStore::Current().OpenInMemory();
    {
        Runtime runtime;
        const int count = static_cast<int>(state.range(0));
        Populate(runtime.world(), count);
        runtime.Tick(Frame);  // starts everything
        for (auto _ : state) runtime.Tick(Frame);
        state.SetItemsProcessed(state.iterations() * count);
    }
    Application::ResetCurrent();
}
BENCHMARK(BM_EngineFrame)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The same objects in a world with no systems: the floor the whole frame is measured against.
void BM_BareWorldFrame(benchmark::State& state) {
    World world;
    const int count = static_cast<int>(state.range(0));
    Populate(world, count);
    world.Tick(Frame);
    for (auto _ : state) world.Tick(Frame);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_BareWorldFrame)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace engine
