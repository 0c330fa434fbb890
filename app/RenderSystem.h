// The renderer's place in the engine's frame: in the rendering stage (after the late-in-frame calls,
// before destructions take effect) it collects the world into the renderer's lists and draws them.
// A frame asked to be captured is read back here too, before the loop swaps it to the screen.
#pragma once

#include <cstdint>
#include <vector>

#include "app/FrameCollector.h"
#include "app/GlRenderer.h"
#include "app/Window.h"
#include "engine/core/FrameSystem.h"

namespace crease::app {

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // rows bottom first
    bool Valid() const { return width > 0 && height > 0; }
};

class RenderSystem : public engine::FrameSystem {
  public:
    RenderSystem(Window& target, GlRenderer& drawer) : window(target), renderer(drawer) {}

    void OnRender(engine::World& world) override;
    // Draws the world as it is now, outside any frame (a screenshot between frames).
    void DrawNow(engine::World& world);

    // The next drawn frame is read back into Captured().
    void RequestCapture() { captureRequested = true; }
    // The picture of the last frame drawn with a capture request; cleared by Forget().
    const Picture& Captured() const { return captured; }
    void Forget() { captured = {}; }

    // Whether the last frame drew anything (a minimised window draws nothing), and how long the
    // drawing took in seconds of this thread's CPU time and of wall time.
    bool Drew() const { return drew; }
    double LastCpuSeconds() const { return lastCpu; }
    double LastWallSeconds() const { return lastWall; }

  private:
    Window& window;
    GlRenderer& renderer;
    FrameCollector collector;
    SceneList scene;
    UiList ui;
    bool captureRequested = false;
    Picture captured;
    bool drew = false;
    double lastCpu = 0, lastWall = 0;
};

}  // namespace crease::app
