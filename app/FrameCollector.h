// Reads the engine's world into the renderer's lists once a frame: the enabled cameras in depth
// order, everything the render queue collects (meshes with their materials, sprites, world texts,
// the first directional light), and the UI system's draw list. The only part of the renderer that
// knows the engine's components.
#pragma once

#include "app/RenderList.h"
#include "engine/core/World.h"
#include "engine/render/RenderQueue.h"

namespace crease::app {

class FrameCollector {
  public:
    void Collect(engine::World& world, SceneList& scene, UiList& ui);

  private:
    engine::RenderList queue;  // kept between frames to spare the allocations
};

}  // namespace crease::app
