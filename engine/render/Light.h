// A directional light: the front end shades lit materials by the first enabled one it finds. The
// light shines along its object's forward direction (+z of the object's rotation).
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"

namespace engine {

class Light : public Behaviour<Light> {
  public:
    Color color = Color::White();
    float intensity = 1.0f;
};

}  // namespace engine
