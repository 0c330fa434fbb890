// What every drawable component shares: how it is ordered among the transparent things the front
// end blends back to front. Mesh renderers, sprite renderers and world-space texts derive from it,
// so that game code can ask an object for "its renderer" without knowing which kind it carries.
#pragma once

#include "engine/core/Component.h"

namespace engine {

class Renderer : public Component {
  public:
    // Among transparent drawables, a higher order is drawn later (on top); depth decides within
    // one order. Opaque meshes ignore it, the depth buffer orders them.
    int sortingOrder = 0;
    // Whether the front end darkens what lies under this drawable when it is lifted off the
    // surface it rests on (a tile turning over in a fold).
    bool castShadows = false;
};

}  // namespace engine
