// The value-tweening package as game code calls it: factories that start a tween on the current
// tween system and return its handle, and operations on tweens by id or by target.
//
//     Tween::MaterialColor(effect->material(), newColour, 0.5f).SetDelay(0.2f);
//     Tween::Scale(&coin->transform, Vec3::Zero(), 0.3f).OnComplete([coin] { ... });
//     Tween::Restart("CameraError");
//
// A tween takes its start value when its delay ends ("from its value at that moment") and counts
// time from the frame after the one it was created in. Tweens on transforms and components hold
// their target weakly and end quietly (no OnComplete) when it is destroyed; material tweens keep
// their material alive until they end, so a fade always finishes even if its renderer lets go.
// Without a tween system every factory logs an error and returns an empty handle.
#pragma once

#include <functional>
#include <string>

#include "engine/anim/TweenHandle.h"
#include "engine/math/Color.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "engine/render/Material.h"

namespace engine {

class Component;
class Entity;
class GameObject;
class Transform;

class Tween {
  public:
    // The material's whole colour, alpha included.
    static TweenHandle MaterialColor(MaterialPtr material, Color target, float duration);
    // Only the material's alpha.
    static TweenHandle MaterialFade(MaterialPtr material, float alpha, float duration);

    // World position.
    static TweenHandle Move(Transform* transform, Vec3 target, float duration);
    static TweenHandle LocalMove(Transform* transform, Vec3 target, float duration);
    // Local scale.
    static TweenHandle Scale(Transform* transform, Vec3 target, float duration);
    static TweenHandle Scale(Transform* transform, float target, float duration);
    // Shakes the local position about where it is when the delay ends and comes back to exactly
    // there. vibrato: moves per second; randomness: 0..180 degrees of change in direction between
    // moves; fadeOut: the moves shrink towards the end. The moves are drawn from engine::Random,
    // so a seed repeats them. Linear by default: the fade-out already shapes a shake.
    static TweenHandle ShakePosition(Transform* transform, float duration, float strength = 1.0f,
                                     int vibrato = 10, float randomness = 90.0f, bool fadeOut = true);
    static TweenHandle ShakePosition(Transform* transform, float duration, Vec3 strength, int vibrato = 10,
                                     float randomness = 90.0f, bool fadeOut = true);

    // The colour of a component with a registered colour accessor (PropertyRegistry): renderers
    // (a mesh renderer through its per-object material), UI images and texts.
    static TweenHandle ComponentColor(Component* component, Color target, float duration);
    // The same on the first such component of an object.
    static TweenHandle ObjectColor(GameObject* object, Color target, float duration);
    static TweenHandle ObjectFade(GameObject* object, float alpha, float duration);

    // Any value through a getter and a setter; with an owner the tween dies with it.
    static TweenHandle Float(std::function<float()> get, std::function<void(float)> set, float target,
                             float duration, const Entity* owner = nullptr);
    static TweenHandle Vector2(std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 target,
                               float duration, const Entity* owner = nullptr);
    static TweenHandle Vector3(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 target,
                               float duration, const Entity* owner = nullptr);

    // Every tween with the id from its beginning, delay included. Returns how many.
    static int Restart(const std::string& id);
    static int Kill(const std::string& id, bool complete = false);
    // Tweens on an object (its transform and its components) or on a component.
    static int Kill(const Entity* target, bool complete = false);
    static int Kill(const Transform* target, bool complete = false);
    static int Kill(const Material* target, bool complete = false);
    static int Kill(const MaterialPtr& target, bool complete = false) { return Kill(target.get(), complete); }
    static int Pause(const std::string& id);
    static int Play(const std::string& id);
    static bool IsTweening(const std::string& id);
    static bool IsTweening(const Entity* target);
};

}  // namespace engine
