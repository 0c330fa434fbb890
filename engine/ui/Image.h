// A UI image: a sprite (or a plain quad) tinted by its colour, optionally filled only in part, as
// progress bars (a horizontal fill) and countdowns (a radial fill) show a fraction.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Image : public Behaviour<Image, Graphic> {
  public:
    static constexpr unsigned ComponentKinds = KindGraphic | KindImage;
    using KindOwner = Image;
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // Values of fillOrigin, by fill method.
    enum class OriginHorizontal { Left = 0, Right = 1 };
    enum class OriginVertical { Bottom = 0, Top = 1 };
    enum class Origin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };

    // None draws a white quad tinted by the colour.
    SpritePtr sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    // The edge (linear fills) or the side (radial fill) the filled part starts from; see the
    // Origin enumerations. A value out of range for the method counts as 0.
    int fillOrigin = 0;
    // Radial fills only: whether the filled part grows clockwise from its origin.
    bool fillClockwise = true;
    // Keeps the sprite's proportions inside the rectangle (the front end letterboxes it).
    bool preserveAspect = false;

    // The fraction shown when the type is Filled; always within 0..1.
    float FillAmount() const { return fillAmount_; }
    // Clamps into 0..1; a value that is not a number is refused with a logged error.
    void SetFillAmount(float amount);

  private:
    float fillAmount_ = 1.0f;
};

}  // namespace engine
