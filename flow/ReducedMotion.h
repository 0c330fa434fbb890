// The "Reduce Motion" setting, for players whom motion troubles: folds and menus animate in half
// the time and the camera never shakes. Off, the game moves exactly as it always did.
#pragma once

namespace engine {
class World;
}

namespace crease {

class ReducedMotion {
  public:
    // How much faster folds and menus play with the setting on.
    static constexpr float SpeedUp = 2.0f;

    static bool On();
    // 1, or SpeedUp with the setting on.
    static float AnimationSpeed();
    // Brings the loaded scene's board, camera and screens in line with the setting. The camera's
    // shake, once stopped, comes back with the next scene.
    static void Apply(engine::World& world);
};

}  // namespace crease
