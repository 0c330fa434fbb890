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
// The scale "Show" starts from; a panel made to show as it is created is authored at it, so that
// its first frame, drawn before the animation runs, does not flash at full size.
inline constexpr float ShowStartScale = 0.6f;

// How a menu's "Hide" ends: the screen stays (scaled away), or its object destroys itself.
enum class HideEnd { Stay, Destroy };

// Gives `animator` the states "Show", "Hide" (and "Idle") animating the scale of the child at
// `panelPath`. The default state is "Show" when the screen should animate in as it is created,
// otherwise "Idle".
void AddMenuStates(engine::Animator* animator, const std::string& panelPath, HideEnd hideEnd,
                   bool showOnCreate);

// A full-screen menu in parts: its panel, a group that leaves upwards, one that leaves downwards
// and, when their paths are given, a veil over the board and a gesture hint.
struct SlideAwayParts {
    std::string panelPath;
    std::string topPath;
    std::string bottomPath;
    std::string veilPath;
    float veilAlpha = 0.55f;
    std::string hintPath;
};
// "Idle" (the default state), "Show" and "Hide" of such a menu: on "Hide" the two groups slide out
// of the screen, up and down, the veil fades and the hint shrinks away, and once they are gone the
// panel is scaled to nothing, so that nothing of it is reached by the pointer; "Show" brings them
// back.
// Shrinking a whole screen to its middle would draw a small copy of it over the board instead.
void AddSlideAwayStates(engine::Animator* animator, const SlideAwayParts& parts);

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
