// Drawing in the engine's frame.
#include "app/RenderSystem.h"

#include "app/Stopwatch.h"

namespace crease::app {

// Frames and direct DrawNow calls share one path: collect the world into reused lists, render them
// at the drawable size, and read the pixels back if a capture is pending.
void RenderSystem::OnRender(engine::World& world) {
    DrawNow(world);
}

void RenderSystem::DrawNow(engine::World& world) {
    Stopwatch watch;
    drew = false;
    int w = window.DrawableWidth(), h = window.DrawableHeight();
    if (w <= 0 || h <= 0 || window.Minimized()) {
        // With no area to draw, a pending request ends here and `captured` keeps its earlier
        // picture.
        captureRequested = false;
        return;
    }
    collector.Collect(world, scene, ui);
    renderer.Render(scene, ui, w, h);
    if (captureRequested) {
        captured.width = w;
        captured.height = h;
        captured.rgba = renderer.ReadPixels(w, h);
        captureRequested = false;
    }
    drew = true;
    lastCpu = watch.ThreadCpuSeconds();
    lastWall = watch.WallSeconds();
}

}  // namespace crease::app
