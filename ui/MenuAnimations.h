// The screens' authored animations: "Show" and "Hide" of every menu, the coin counter's "Add Coin"
// pulse, the progress bar's "Level Up", the fade, and one hint state per gesture. Clips are shared
// assets, made once and never changed by playing. Screens animate in real time, so that menus
// still open and close while something has slowed or frozen the game's clock.
#pragma once

#include <string>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "flow/TutorialGesture.h"

namespace crease::MenuAnimations {

inline constexpr float ShowSeconds = 0.2f;
inline constexpr float HideSeconds = 0.2f;

// How a menu's "Hide" ends: the screen stays (scaled away), or its object destroys itself.
enum class HideEnd { Stay, Destroy };

// Gives `animator` the states "Show", "Hide" (and "Idle") animating the scale of the child at
// `panelPath`. The default state is "Show" when the screen should animate in as it is created,
// otherwise "Idle".
void AddMenuStates(engine::Animator* animator, const std::string& panelPath, HideEnd hideEnd,
                   bool showOnCreate);

// The start screen's parts: a veil over the board, a group that leaves upwards, one that leaves
// downwards, and the gesture hint.
struct StartScreenParts {
    std::string veilPath;
    float veilAlpha = 0.55f;
    std::string topPath;
    std::string bottomPath;
    std::string hintPath;
};
// "Idle" (the default state), "Show" and "Hide" of the start screen: on "Hide" the veil fades, the
// hint shrinks away, and the two groups slide out of the screen, up and down; "Show" brings them
// back.
void AddStartScreenStates(engine::Animator* animator, const StartScreenParts& parts);

// "Add Coin": a short pulse of the child at `path`.
engine::AnimationClipPtr AddCoinClip(const std::string& path);
// "Level Up": a pulse of the bar that ends by calling "UpdateBarLevel", which releases the bar's
// level-up pause and shows the new number.
engine::AnimationClipPtr LevelUpClip(const std::string& path);
// A fade of the image at `path` from clear to opaque.
engine::AnimationClipPtr FadeInClip(const std::string& path, float seconds);
// The start screen's hint: the hand at `path` acting out the gesture (hidden for None).
engine::AnimationClipPtr GestureClip(TutorialGesture gesture, const std::string& path);
// Every gesture state on one animator, named as the gestures are.
void AddGestureStates(engine::Animator* animator, const std::string& path);

}  // namespace crease::MenuAnimations
