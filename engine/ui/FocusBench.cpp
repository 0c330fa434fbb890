// What the keyboard focus costs: one UI input stage with a widget focused (the focus is checked for
// reach every frame) against one without, and a Tab (the whole focus order worked out), on a
// screen of 60 buttons behind a dialog of 12, about the most the game shows at once.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/app/Application.h"
#include "engine/app/HeadlessPlatform.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace {

struct Scene {
    Scene() {
        engine::Application::SetCurrent(
            std::make_unique<engine::Application>(std::make_unique<engine::HeadlessPlatform>()));
        engine::Screen::SetResolution(540, 960);
        world.AddSystem(&input);
        world.AddSystem(&ui);
        Grid("Screen", 0, 6, 10);
        engine::Canvas* dialog = Grid("Dialog", 10, 3, 4);
        auto* backdrop =
            world.CreateObject("Backdrop", &dialog->transform())->AddComponent<engine::RectTransform>();
        backdrop->SetAnchors({0, 0}, {1, 1});
        backdrop->SetSizeDelta({0, 0});
        backdrop->gameObject()->AddComponent<engine::Image>();
        // The backdrop goes behind the dialog's buttons.
        backdrop->transform().SetSiblingIndex(0);
        world.RunFrames(1);
    }
    ~Scene() { engine::Application::ResetCurrent(); }

    engine::Canvas* Grid(const char* name, int order, int columns, int rows) {
        engine::Canvas* c = world.CreateObject(name)->AddComponent<engine::Canvas>();
        c->sortingOrder = order;
        for (int i = 0; i < columns * rows; ++i) {
            auto* r = world.CreateObject("B", &c->transform())->AddComponent<engine::RectTransform>();
            r->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
            r->SetSizeDelta({150, 120});
            r->SetAnchoredPosition({-450.0f + 180.0f * static_cast<float>(i % columns),
                                    800.0f - 170.0f * static_cast<float>(i / columns)});
            auto* image = r->gameObject()->AddComponent<engine::Image>();
            r->gameObject()->AddComponent<engine::Button>()->targetGraphic = image;
        }
        return c;
    }

    engine::InputSystem input;
    engine::UISystem ui;
    engine::World world;
};

void BM_UIInputStage(benchmark::State& state) {
    Scene scene;
    if (state.range(0) != 0) scene.ui.MoveFocus(scene.world, 1);
    for (auto _ : state) {
        scene.ui.OnInput(scene.world);
        benchmark::DoNotOptimize(scene.ui.Focused());
    }
    state.counters["focused"] = scene.ui.Focused() ? 1 : 0;
}
BENCHMARK(BM_UIInputStage)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_Tab(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) benchmark::DoNotOptimize(scene.ui.MoveFocus(scene.world, 1));
    state.counters["stops"] = static_cast<double>(engine::UISystem::FocusOrder(scene.world).size());
}
BENCHMARK(BM_Tab)->Unit(benchmark::kMicrosecond);

}  // namespace
