// Costs of the frame loop and of template copies: every-frame dispatch over many behaviours, and
// creating and destroying copies of a small template.
#include <benchmark/benchmark.h>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"

namespace engine {
namespace {

class Spinner : public Behaviour<Spinner> {
  public:
    float angle = 0.0f;
    void Update() override { angle += 1.0f; }
};

class Linked : public Behaviour<Linked> {
  public:
    Ref<GameObject> other;
    int hits = 0;
    void Update() override { ++hits; }
};

void BM_EveryFrameDispatch(benchmark::State& state) {
    World world;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) world.CreateObject("s")->AddComponent<Spinner>();
    world.time.fixedDeltaTime = 1000.0f;  // keep physics-step bookkeeping out of the figure
    world.Tick(1.0f / 60.0f);             // starts everything
    for (auto _ : state) world.Tick(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_EveryFrameDispatch)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A template of three objects (root and two children) with two behaviours each.
GameObject* MakeTemplate(World& world) {
    GameObject* root = world.CreateTemplate("root");
    GameObject* a = world.CreateTemplate("a", &root->transform);
    GameObject* b = world.CreateTemplate("b", &root->transform);
    for (GameObject* o : {root, a, b}) {
        o->AddComponent<Spinner>();
        o->AddComponent<Linked>()->other = a;
    }
    return root;
}

void BM_CreateAndDestroyTemplateCopies(benchmark::State& state) {
    World world;
    GameObject* tmpl = MakeTemplate(world);
    std::vector<GameObject*> copies;
    copies.reserve(1000);
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i)
            copies.push_back(world.Instantiate(tmpl, Vec3{float(i), 0, 0}, Quat::Identity()));
        for (GameObject* c : copies) world.Destroy(c);
        copies.clear();
        world.Tick(1.0f / 60.0f);  // destructions take effect at the end of the frame
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_CreateAndDestroyTemplateCopies)->Unit(benchmark::kMicrosecond);

// The same without the frame that starts, updates and finally deletes the copies: the cost of the
// copy itself (objects, components, remapped references, created and enabled calls).
void BM_InstantiateOnly(benchmark::State& state) {
    World world;
    GameObject* tmpl = MakeTemplate(world);
    std::vector<GameObject*> copies;
    copies.reserve(1000);
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i)
            copies.push_back(world.Instantiate(tmpl, Vec3{float(i), 0, 0}, Quat::Identity()));
        state.PauseTiming();
        for (GameObject* c : copies) world.Destroy(c);
        copies.clear();
        world.Tick(1.0f / 60.0f);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_InstantiateOnly)->Unit(benchmark::kMicrosecond);

void BM_EmptySceneToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        World world;
        world.RegisterScene("empty", [](World& w) { w.CreateObject("camera"); });
        world.LoadSceneNow(0);
        world.Tick(1.0f / 60.0f);
        benchmark::DoNotOptimize(world.ObjectCount());
    }
}
BENCHMARK(BM_EmptySceneToFirstFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace engine
