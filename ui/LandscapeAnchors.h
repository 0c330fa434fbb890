// An element of a screen that moves aside on a landscape screen: in portrait it sits where its
// rectangle was authored; on a screen at least `minAspect` times as wide as it is tall it takes
// `landscapeAnchor` and `landscapePosition` instead, where the board leaves room at its sides, and
// `landscapeSize` when one is given (zero keeps the authored size).
// It follows the window as it is resized.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Vec2.h"

namespace crease {

class LandscapeAnchors : public engine::Behaviour<LandscapeAnchors> {
  public:
    engine::Vec2 landscapeAnchor{0.5f, 0.5f};
    engine::Vec2 landscapePosition{0.0f, 0.0f};
    engine::Vec2 landscapeSize{0.0f, 0.0f};
    static constexpr float DefaultMinAspect = 1.4f;
    float minAspect = DefaultMinAspect;

    void Awake() override;
    void Update() override;

    // Whether a screen of these pixels counts as landscape here.
    bool IsLandscape(float width, float height) const;

  private:
    void Apply();

    bool recorded_ = false;
    bool landscapeShown_ = false;
    engine::Vec2 portraitAnchor_;
    engine::Vec2 portraitPosition_;
    engine::Vec2 portraitSize_;
};

}  // namespace crease
