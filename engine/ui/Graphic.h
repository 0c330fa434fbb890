// What UI images and texts share: a colour and whether the element catches the pointer. The
// element's rectangle comes from the RectTransform on its object; without one it is not drawn.
#pragma once

#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace engine {

class Graphic : public Component {
  public:
    static constexpr unsigned ComponentKinds = KindGraphic;
    using KindOwner = Graphic;
    Graphic();
    Graphic(const Graphic&) = default;

    Color color = Color::White();
    // A graphic that catches the pointer stops presses from reaching anything behind it, whether
    // or not it belongs to a button; the press goes to the nearest button at or above it.
    bool raycastTarget = true;
};

}  // namespace engine
