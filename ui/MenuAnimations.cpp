// The screens' clips.
#include "ui/MenuAnimations.h"

#include <functional>
#include <map>
#include <memory>

namespace crease::MenuAnimations {

namespace {

using engine::AnimatedProperty;
using engine::AnimationClip;
using engine::AnimationClipPtr;
using engine::AnimationCurve;
using engine::Keyframe;

// Builds keyframe clips in code and hands them to animators as named states. The functions that
// need a clip put what shapes it into a text key and give Cached a maker, which runs only when
// that key is new. The names are a contract: Menu plays "Show" and "Hide" and registers "Destroy",
// which a clip's event calls. Animators share the clips, so changing one after it is made changes
// it for all its users.
AnimationCurve Keys(std::initializer_list<std::pair<float, float>> points) {
    AnimationCurve curve;
    for (const auto& [t, v] : points) curve.AddKey(Keyframe{t, v, 0.0f, 0.0f});
    return curve;
}

// Clips depend only on their arguments; one copy of each is shared by every screen.
AnimationClipPtr Cached(const std::string& key, const std::function<AnimationClipPtr()>& make) {
    // Lives until the program ends. The first clip made under a key is the one handed out from
    // then on, so an argument left out of the key would give one caller another caller's clip.
    static std::map<std::string, AnimationClipPtr> cache;
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    return cache.emplace(key, make()).first->second;
}

AnimationClipPtr MakeGesture(TutorialGesture gesture, const std::string& name, const std::string& path);

}  // namespace

void AddMenuStates(engine::Animator* animator, const std::string& panelPath, HideEnd hideEnd,
                   bool showOnCreate) {
    const bool destroys = hideEnd == HideEnd::Destroy;
    AnimationClipPtr idle = Cached("Idle|" + panelPath, [&] {
        auto clip = AnimationClip::Create("Idle", 0.0f);
        clip->AddTrack(panelPath, AnimatedProperty::LocalScale, Keys({{0.0f, 1.0f}}));
        return clip;
    });
    AnimationClipPtr show = Cached("Show|" + panelPath, [&] {
        auto clip = AnimationClip::Create("Show", ShowSeconds);
        // Grows from 0.6 past full size to 1.06 at 0.14 s, then settles at 1 at 0.2 s. Idle holds
        // that same value, so the change of state shows no jump.
        clip->AddTrack(panelPath, AnimatedProperty::LocalScale,
                       Keys({{0.0f, ShowStartScale}, {ShowSeconds * 0.7f, 1.06f}, {ShowSeconds, 1.0f}}));
        return clip;
    });
    // Both endings are states called "Hide", yet their clips differ by the event, so the ending
    // goes into the key. Otherwise a staying and a self-destroying screen with the same panel path
    // would end alike.
    AnimationClipPtr hide = Cached(std::string(destroys ? "HideDestroy|" : "Hide|") + panelPath, [&] {
        auto clip = AnimationClip::Create("Hide", HideSeconds);
        // Scaled to nothing, the screen is neither seen nor reached by the pointer.
        clip->AddTrack(panelPath, AnimatedProperty::LocalScale,
                       Keys({{0.0f, 1.0f}, {HideSeconds * 0.3f, 1.06f}, {HideSeconds, 0.0f}}));
        if (destroys) clip->AddEvent(HideSeconds, "Destroy");
        return clip;
    });
    animator->updateMode = engine::AnimationUpdateMode::UnscaledTime;
    // The branches differ in order alone: the state added first is the one the animator begins in.
    // With Show first the screen animates in and passes to Idle; with Idle first it stands at full
    // size until Show is played.
    if (showOnCreate) {
        animator->AddState("Show", show, 1.0f, "Idle");
        animator->AddState("Idle", idle);
    } else {
        animator->AddState("Idle", idle);
        animator->AddState("Show", show, 1.0f, "Idle");
    }
    // Unlike Show, this names no next state: passing on to Idle would bring the panel back to
    // scale 1.
    animator->AddState("Hide", hide);
}

void AddSlideAwayStates(engine::Animator* animator, const SlideAwayParts& parts) {
    // Farther than the reference screen is tall, so that both groups leave it on any shape.
    constexpr float away = 2200.0f;
    const std::string key = parts.panelPath + "|" + parts.topPath + "|" + parts.bottomPath + "|" +
                            parts.veilPath + "|" + std::to_string(parts.veilAlpha) + "|" + parts.hintPath;
    // Each part from `from` to `to` (0 at rest, 1 away) over `seconds`; the hint is gone by half-way.
    auto build = [&](const char* name, float seconds, float from, float to) {
        auto clip = AnimationClip::Create(name, seconds);
        auto track = [&](const std::string& path, AnimatedProperty property, float rest, float gone,
                         float gap) {
            if (path.empty()) return;
            // Blends between the rest and gone poses. For the top group, Hide (0 to 1) gives a = 0
            // and b = 2200, and Show (1 to 0) the reverse; a veil of 0.55 goes to 0 on Hide.
            const float a = rest + (gone - rest) * from, b = rest + (gone - rest) * to;
            // Idle has no length, so one key with the end pose is enough. Otherwise b is reached
            // at seconds * gap and held to the end.
            if (seconds <= 0.0f)
                clip->AddTrack(path, property, Keys({{0.0f, b}}));
            else
                clip->AddTrack(path, property, Keys({{0.0f, a}, {seconds * gap, b}, {seconds, b}}));
        };
        track(parts.topPath, AnimatedProperty::LocalPositionY, 0.0f, away, 1.0f);
        track(parts.bottomPath, AnimatedProperty::LocalPositionY, 0.0f, -away, 1.0f);
        track(parts.veilPath, AnimatedProperty::ColorA, parts.veilAlpha, 0.0f, 1.0f);
        // On Hide, where to is above from, the hint reaches 0 at 0.1 s of the 0.2 s; on Show it
        // grows over the full time.
        track(parts.hintPath, AnimatedProperty::LocalScale, 1.0f, 0.0f, to > from ? 0.5f : 1.0f);
        if (parts.panelPath.empty()) return clip;
        // Hide leaves the panel at scale 0, so Show and Idle set it to 1 at once and let the
        // groups do the moving. Hide keeps it at 1 until 0.1998 s, then drops it to 0 by 0.2 s.
        if (seconds <= 0.0f || to < from)
            clip->AddTrack(parts.panelPath, AnimatedProperty::LocalScale, Keys({{0.0f, 1.0f}}));
        else
            clip->AddTrack(parts.panelPath, AnimatedProperty::LocalScale,
                           Keys({{0.0f, 1.0f}, {seconds * 0.999f, 1.0f}, {seconds, 0.0f}}));
        return clip;
    };
    AnimationClipPtr idle = Cached("SlideIdle|" + key, [&] { return build("Idle", 0.0f, 0.0f, 0.0f); });
    AnimationClipPtr show =
        Cached("SlideShow|" + key, [&] { return build("Show", ShowSeconds, 1.0f, 0.0f); });
    AnimationClipPtr hide =
        Cached("SlideHide|" + key, [&] { return build("Hide", HideSeconds, 0.0f, 1.0f); });
    animator->updateMode = engine::AnimationUpdateMode::UnscaledTime;
    animator->AddState("Idle", idle);
    animator->AddState("Show", show, 1.0f, "Idle");
    animator->AddState("Hide", hide);
}

engine::AnimationClipPtr AddCoinClip(const std::string& path) {
    return Cached("AddCoin|" + path, [&] {
        auto clip = AnimationClip::Create("Add Coin", 0.25f);
        clip->AddTrack(path, AnimatedProperty::LocalScale,
                       Keys({{0.0f, 1.0f}, {0.08f, 1.25f}, {0.25f, 1.0f}}));
        return clip;
    });
}

engine::AnimationClipPtr LevelUpClip(const std::string& path) {
    return Cached("LevelUp|" + path, [&] {
        auto clip = AnimationClip::Create("Level Up", 0.6f);
        clip->AddTrack(path, AnimatedProperty::LocalScale, Keys({{0.0f, 1.0f}, {0.3f, 1.12f}, {0.6f, 1.0f}}));
        // Fires when the scale is back at 1; a change of the clip's length must move the last key
        // and this event with it.
        clip->AddEvent(0.6f, "UpdateBarLevel");
        return clip;
    });
}

engine::AnimationClipPtr FadeInClip(const std::string& path, float seconds) {
    return Cached("Fade|" + path + "|" + std::to_string(seconds), [&] {
        auto clip = AnimationClip::Create("Show", seconds);
        clip->AddTrack(path, AnimatedProperty::ColorA, Keys({{0.0f, 0.0f}, {seconds, 1.0f}}));
        return clip;
    });
}

engine::AnimationClipPtr GestureClip(TutorialGesture gesture, const std::string& path) {
    const std::string name(TutorialGestureName(gesture));
    return Cached("Gesture|" + name + "|" + path, [&] {
        AnimationClipPtr clip = MakeGesture(gesture, name, path);
        // A hand hidden by "None" comes back with any other hint.
        if (gesture != TutorialGesture::None)
            clip->AddTrack(path, AnimatedProperty::Active, Keys({{0.0f, 1.0f}}));
        return clip;
    });
}

namespace {
// The looped clips start and end on equal values, or are transparent when they jump back, so the
// restart is not seen. Release is the exception: it ends at 1.0 and begins again at 0.8, pressed
// down.
AnimationClipPtr MakeGesture(TutorialGesture gesture, const std::string& name, const std::string& path) {
    {
        switch (gesture) {
            case TutorialGesture::Tap: {
                auto clip = AnimationClip::Create(name, 1.0f, true);
                clip->AddTrack(path, AnimatedProperty::LocalScale,
                               Keys({{0.0f, 1.0f}, {0.2f, 0.8f}, {0.4f, 1.0f}, {1.0f, 1.0f}}));
                return clip;
            }
            case TutorialGesture::Slide: {
                // A fingertip: it comes down (shrinking to its size as it appears), slides across
                // and lifts off (growing as it fades), then waits a moment before the next swipe.
                auto clip = AnimationClip::Create(name, 1.6f, true);
                // Crosses 340 units in 0.8 s. The jump from 170 back to -170 comes at the loop,
                // when the alpha below has been 0 since 1.3 s.
                clip->AddTrack(path, AnimatedProperty::LocalPositionX,
                               Keys({{0.0f, -170.0f}, {0.25f, -170.0f}, {1.05f, 170.0f}, {1.6f, 170.0f}}));
                clip->AddTrack(
                    path, AnimatedProperty::LocalScale,
                    Keys({{0.0f, 1.35f}, {0.25f, 1.0f}, {1.05f, 1.0f}, {1.3f, 1.35f}, {1.6f, 1.35f}}));
                clip->AddTrack(path, AnimatedProperty::ColorA,
                               Keys({{0.0f, 0.0f}, {0.2f, 0.9f}, {1.05f, 0.9f}, {1.3f, 0.0f}, {1.6f, 0.0f}}));
                return clip;
            }
            case TutorialGesture::Joystick: {
                auto clip = AnimationClip::Create(name, 2.0f, true);
                clip->AddTrack(
                    path, AnimatedProperty::LocalPositionX,
                    Keys({{0.0f, 0.0f}, {0.5f, 120.0f}, {1.0f, 0.0f}, {1.5f, -120.0f}, {2.0f, 0.0f}}));
                return clip;
            }
            case TutorialGesture::SwipeUp: {
                auto clip = AnimationClip::Create(name, 1.2f, true);
                clip->AddTrack(path, AnimatedProperty::LocalPositionY,
                               Keys({{0.0f, -120.0f}, {0.7f, 120.0f}, {1.2f, 120.0f}}));
                clip->AddTrack(path, AnimatedProperty::ColorA,
                               Keys({{0.0f, 0.0f}, {0.1f, 1.0f}, {0.7f, 1.0f}, {1.0f, 0.0f}, {1.2f, 0.0f}}));
                return clip;
            }
            case TutorialGesture::Hold: {
                auto clip = AnimationClip::Create(name, 1.5f, true);
                clip->AddTrack(path, AnimatedProperty::LocalScale,
                               Keys({{0.0f, 1.0f}, {0.3f, 0.8f}, {1.2f, 0.8f}, {1.5f, 1.0f}}));
                return clip;
            }
            case TutorialGesture::Release: {
                auto clip = AnimationClip::Create(name, 1.0f, true);
                clip->AddTrack(path, AnimatedProperty::LocalScale,
                               Keys({{0.0f, 0.8f}, {0.3f, 1.1f}, {1.0f, 1.0f}}));
                return clip;
            }
            case TutorialGesture::None:
            // Also takes a value without a case of its own. The single key of 0 switches the
            // object off.
            default: {
                auto clip = AnimationClip::Create(name, 0.0f);
                clip->AddTrack(path, AnimatedProperty::Active, Keys({{0.0f, 0.0f}}));
                return clip;
            }
        }
    }
}
}  // namespace

void AddGestureStates(engine::Animator* animator, const std::string& path) {
    animator->updateMode = engine::AnimationUpdateMode::UnscaledTime;
    // Relies on the gestures being numbered 0 to 6 without gaps, one for each of the seven cases
    // in MakeGesture. A gesture with a higher number needs a higher bound, or its state is
    // missing.
    for (int g = 0; g <= 6; ++g) {
        const auto gesture = static_cast<TutorialGesture>(g);
        animator->AddState(std::string(TutorialGestureName(gesture)), GestureClip(gesture, path));
    }
}

}  // namespace crease::MenuAnimations
