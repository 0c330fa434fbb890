// The tween kinds and the facade that starts them on the current system.
#include "engine/anim/Tween.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/anim/PropertyRegistry.h"
#include "engine/anim/TweenSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/math/Quat.h"

namespace engine {

namespace {

// --- the kinds

class MaterialColorTween final : public TweenRecord {
  public:
    // Nothing is read from the material here: the start colour waits for Capture, because the
    // tween may still have a delay to run and callers set options on its handle after
    // construction.
    MaterialColorTween(MaterialPtr m, Color target, bool alphaOnly)
        : material_(std::move(m)), target_(target), alphaOnly_(alphaOnly) {}
    // The record shares ownership of the material, so the target cannot vanish midway, and the
    // address StartMaterial stores as a key stays this material's for as long as the record
    // exists.
    bool TargetAlive() const override { return material_ != nullptr; }
    // Fixes both ends from the colour at this moment. In alpha-only mode the end borrows the
    // start's red, green and blue, so interpolation changes only the alpha: from alpha 0.8, a
    // relative target of -0.3 ends at 0.5, while an absolute 0.3 ends at 0.3.
    void Capture() override {
        start_ = material_->color;
        if (alphaOnly_) {
            end_ = start_.WithAlpha(relative ? start_.a + target_.a : target_.a);
        } else {
            end_ = relative ? start_ + target_ : target_;
        }
    }
    // Unclamped, so a progress outside 0..1 from an overshooting ease goes past the end colour
    // instead of sticking there.
    void Apply(float p) override { material_->color = Color::LerpUnclamped(start_, end_, p); }

  private:
    MaterialPtr material_;
    Color target_, start_, end_;
    bool alphaOnly_;
};

// The property a TransformTween drives. Read and Apply each switch on it, so a new channel needs a
// case in both, with the getter and setter in the same space.
enum class TransformChannel { Position, LocalPosition, LocalScale };

// Moves or scales an object through its transform. It refers weakly to the object that holds the
// transform, and Capture and Apply dereference it unchecked, so TargetAlive must hold before
// either is called.
class TransformTween final : public TweenRecord {
  public:
    TransformTween(GameObject* o, TransformChannel c, Vec3 target)
        : object_(o), channel_(c), target_(target) {}
    bool TargetAlive() const override { return object_.IsAlive(); }
    void Capture() override {
        start_ = Read();
        // With a relative target, a start of (1, 0, 0) and a target of (0, 2, 0) end at (1, 2, 0);
        // otherwise the target is the end itself.
        end_ = relative ? start_ + target_ : target_;
    }
    void Apply(float p) override {
        Vec3 v = Vec3::LerpUnclamped(start_, end_, p);
        Transform& t = object_->transform;
        switch (channel_) {
            case TransformChannel::Position:
                t.SetPosition(v);
                break;
            case TransformChannel::LocalPosition:
                t.SetLocalPosition(v);
                break;
            case TransformChannel::LocalScale:
                t.SetLocalScale(v);
                break;
        }
    }

  private:
    Vec3 Read() const {
        const Transform& t = object_->transform;
        switch (channel_) {
            case TransformChannel::Position:
                return t.Position();
            case TransformChannel::LocalPosition:
                return t.LocalPosition();
            case TransformChannel::LocalScale:
                return t.LocalScale();
        }
        // Reached only by a value outside the enumeration, since each channel returns above.
        return {};
    }
    Ref<GameObject> object_;
    TransformChannel channel_;
    Vec3 target_, start_, end_;
};

// A direction drawn uniformly from the unit sphere (by rejection, so the draws stay our own
// arithmetic on engine::Random and repeat under a seed).
Vec3 RandomDirection() {
    // About half of the points in the cube fall inside the sphere, so 32 failures in a row are
    // vanishingly rare; the limit just guarantees an end. The number of draws varies from call to
    // call.
    for (int i = 0; i < 32; ++i) {
        Vec3 v{Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f)};
        float sq = v.SqrMagnitude();
        // Points beyond the sphere would favour the cube's corners: (0.9, 0.9, 0.9) has a squared
        // length of 2.43 and is drawn again. Points very near the centre are refused so that the
        // division is never by almost zero.
        if (sq > 1e-4f && sq <= 1.0f) return v / std::sqrt(sq);
    }
    return Vec3::Right();
}

// Plans a path of random offsets in Capture and then only interpolates along it in Apply, so no
// random numbers are drawn per frame and the path does not depend on the frame rate.
class ShakeTween final : public TweenRecord {
  public:
    ShakeTween(GameObject* o, Vec3 strength, int vibrato, float randomness, bool fadeOut)
        : object_(o),
          strength_(strength),
          vibrato_(std::max(vibrato, 1)),
          randomness_(std::clamp(randomness, 0.0f, 180.0f)),
          fadeOut_(fadeOut) {}
    bool TargetAlive() const override { return object_.IsAlive(); }
    // Capturing again draws new offsets around the position of that moment; the other kinds in
    // this file leave the base class's answer.
    bool RecapturesOnRestart() const override { return true; }
    // Needs the duration already set, as Start does before adding the record, because the number
    // of moves comes from it. A vibrato of 10 over 0.5 seconds gives 5 moves and 6 points, of
    // which 1 to 4 are offsets. Very short or zero durations still get 2 moves, the fewest that
    // leave a point between the two ends.
    void Capture() override {
        origin_ = object_->transform.LocalPosition();
        // Offsets at the ends of equal segments; the path starts and ends at the origin.
        int moves = std::max(2, static_cast<int>(static_cast<float>(vibrato_) * duration));
        // One point more than there are moves. The loop below skips the first and the last, which
        // stay zero and so bring the shake back to its origin.
        points_.assign(static_cast<std::size_t>(moves) + 1, Vec3::Zero());
        Vec3 dir = RandomDirection();
        for (int k = 1; k < moves; ++k) {
            if (k > 1) {
                // Roughly back the other way, turned by up to `randomness` degrees.
                Vec3 axis = Vec3::Cross(dir, RandomDirection());
                // The cross product gives an axis perpendicular to the direction, but vanishes
                // when the two are parallel. Up is tried next, and if the direction itself runs
                // along Up, Right is certain to be perpendicular. Without this a zero vector would
                // be normalised.
                if (axis.SqrMagnitude() < 1e-8f) axis = Vec3::Cross(dir, Vec3::Up());
                if (axis.SqrMagnitude() < 1e-8f) axis = Vec3::Right();
                // As the axis is perpendicular to the direction, the turn away from straight back
                // is the full angle drawn. A randomness of 0 swings to and fro on one line, 90
                // stays within a right angle of straight back, and 180 allows any turn.
                dir = Quat::AngleAxis(Random::Range(-randomness_, randomness_), axis.Normalized()) * (-dir);
            }
            // With 5 moves the factors at points 1 to 4 are 0.8, 0.6, 0.4 and 0.2, leading evenly
            // to the zero at the last point.
            float fade = fadeOut_ ? 1.0f - static_cast<float>(k) / static_cast<float>(moves) : 1.0f;
            // The strength works per axis, so a zero component keeps that axis still.
            points_[k] = Vec3::Scale(dir, strength_) * fade;
        }
    }
    void Apply(float p) override {
        Transform& t = object_->transform;
        int moves = static_cast<int>(points_.size()) - 1;
        // The ends write the origin itself, free of rounding, and so does any progress beyond
        // them. The negated comparison also catches NaN, which would otherwise reach the
        // conversion to an index, and the first test covers an empty path.
        if (moves <= 0 || !(p > 0.0f) || p >= 1.0f) {
            t.SetLocalPosition(origin_);
            return;
        }
        // With 5 moves, a progress of 0.5 gives s = 2.5: segment 2, half way between points 2 and
        // 3.
        float s = p * static_cast<float>(moves);
        // A progress just under 1 can round up to the full number of moves; the limit keeps i + 1
        // within the points.
        int i = std::min(static_cast<int>(s), moves - 1);
        t.SetLocalPosition(origin_ +
                           Vec3::LerpUnclamped(points_[i], points_[i + 1], s - static_cast<float>(i)));
    }

  private:
    Ref<GameObject> object_;
    Vec3 strength_;
    int vibrato_;
    float randomness_;
    bool fadeOut_;
    Vec3 origin_;
    std::vector<Vec3> points_;
};

// Tweens a component's colour through its registered accessor. The accessor runs on each read and
// write, so for a mesh renderer the material is looked up every time rather than held, unlike in
// MaterialColorTween.
class BindingColorTween final : public TweenRecord {
  public:
    BindingColorTween(ColorBinding b, Color target, bool alphaOnly)
        : binding_(std::move(b)), target_(target), alphaOnly_(alphaOnly) {}
    // Becomes false once the component is destroyed, as the binding holds it weakly.
    bool TargetAlive() const override { return static_cast<bool>(binding_); }
    // Same rule as for materials: an alpha-only tween keeps the captured red, green and blue at
    // both ends.
    void Capture() override {
        start_ = binding_.Get();
        if (alphaOnly_) {
            end_ = start_.WithAlpha(relative ? start_.a + target_.a : target_.a);
        } else {
            end_ = relative ? start_ + target_ : target_;
        }
    }
    void Apply(float p) override { binding_.Set(Color::LerpUnclamped(start_, end_, p)); }

  private:
    ColorBinding binding_;
    Color target_, start_, end_;
    bool alphaOnly_;
};

// Works for any type with addition, subtraction and multiplication by a float; this file uses it
// for float, Vec2 and Vec3.
template <class T>
class GetterSetterTween final : public TweenRecord {
  public:
    GetterSetterTween(std::function<T()> get, std::function<void(T)> set, T target, EntityId owner)
        : get_(std::move(get)), set_(std::move(set)), target_(target), owner_(owner) {}
    // The owner is kept as an id and looked up on each call, so no pointer to a destroyed entity
    // is followed. Without an owner the tween counts as alive throughout, and whatever the two
    // functions capture must then outlive it.
    bool TargetAlive() const override {
        return owner_.IsNone() || EntityRegistry::Resolve(owner_) != nullptr;
    }
    void Capture() override {
        start_ = get_();
        end_ = relative ? start_ + target_ : target_;
    }
    // Not clamped, so from 2 to 4 a progress of 1.1 sets 4.2.
    void Apply(float p) override { set_(start_ + (end_ - start_) * p); }

  private:
    std::function<T()> get_;
    std::function<void(T)> set_;
    T target_{}, start_{}, end_{};
    EntityId owner_;
};

// --- starting

TweenSystem* SystemFor(const char* what) {
    // The name passed in is the factory's, so the log shows which call failed. Callers must handle
    // the null result.
    TweenSystem* s = TweenSystem::Current();
    if (!s)
        Log::Error(std::string("Tween.") + what + ": no tween system is running; the tween is not started");
    return s;
}

// A bad duration does not cancel the tween: negative, infinite and NaN values are logged and
// become 0. The finite test is what stops infinity, which would pass the comparison alone.
float CleanDuration(float duration, const char* what) {
    if (std::isfinite(duration) && duration >= 0.0f) return duration;
    Log::Error(std::string("Tween.") + what +
               ": the duration must be a number of seconds of at least 0; 0 is used");
    return 0.0f;
}

// The common last step of the factories. The duration is set before the record is handed over,
// since ShakeTween sizes its path from it. Without a system the record is dropped here, along with
// any material or callbacks it owns.
TweenHandle Start(const char* what, std::shared_ptr<TweenRecord> r, float duration) {
    TweenSystem* s = SystemFor(what);
    if (!s) return {};
    r->duration = CleanDuration(duration, what);
    return s->Add(std::move(r));
}

TweenHandle StartTransform(const char* what, Transform* t, TransformChannel channel, Vec3 target,
                           float duration) {
    if (!t || !t->gameObject()) {
        Log::Error(std::string("Tween.") + what + ": no transform given");
        return {};
    }
    auto r = std::make_shared<TransformTween>(t->gameObject(), channel, target);
    // For a transform both ids name the object. Component tweens put the component in the first
    // and its object in the second, which lets a tween be found by either.
    r->targetEntity = r->targetObject = t->gameObject()->Id();
    return Start(what, std::move(r), duration);
}

TweenHandle StartMaterial(const char* what, MaterialPtr m, Color target, bool alphaOnly, float duration) {
    if (!m) {
        Log::Error(std::string("Tween.") + what + ": no material given");
        return {};
    }
    // Taken before the move below, which leaves the pointer empty. It serves as a key for
    // KillPointer.
    const void* key = m.get();
    auto r = std::make_shared<MaterialColorTween>(std::move(m), target, alphaOnly);
    r->targetPointer = key;
    return Start(what, std::move(r), duration);
}

// Expects a binding that tests true, since the component is dereferenced unchecked; its callers in
// this file test it first. The target is fetched before the binding is moved into the record.
TweenHandle StartBinding(const char* what, ColorBinding b, Color target, bool alphaOnly, float duration) {
    Component* c = b.Target();
    auto r = std::make_shared<BindingColorTween>(std::move(b), target, alphaOnly);
    r->targetEntity = c->Id();
    r->targetObject = c->gameObject() ? c->gameObject()->Id() : EntityId{};
    return Start(what, std::move(r), duration);
}

// Shared by Float, Vector2 and Vector3. The getter is not called here but at capture, so it
// reports the value of that later moment.
template <class T>
TweenHandle StartGetterSetter(const char* what, std::function<T()> get, std::function<void(T)> set, T target,
                              float duration, const Entity* owner) {
    if (!get || !set) {
        Log::Error(std::string("Tween.") + what + ": a getter and a setter are needed");
        return {};
    }
    EntityId ownerId = owner ? owner->Id() : EntityId{};
    auto r = std::make_shared<GetterSetterTween<T>>(std::move(get), std::move(set), target, ownerId);
    r->targetEntity = ownerId;
    // The cast yields null both for no owner and for an owner that is not a component, such as a
    // game object, which is already identified by its own id above.
    if (const auto* c = dynamic_cast<const Component*>(owner); c && c->gameObject())
        r->targetObject = c->gameObject()->Id();
    return Start(what, std::move(r), duration);
}

}  // namespace

TweenHandle Tween::MaterialColor(MaterialPtr material, Color target, float duration) {
    return StartMaterial("MaterialColor", std::move(material), target, false, duration);
}

// Only the alpha of this colour counts; the zeros are ignored because the tween is alpha-only.
TweenHandle Tween::MaterialFade(MaterialPtr material, float alpha, float duration) {
    return StartMaterial("MaterialFade", std::move(material), Color(0, 0, 0, alpha), true, duration);
}

TweenHandle Tween::Move(Transform* transform, Vec3 target, float duration) {
    return StartTransform("Move", transform, TransformChannel::Position, target, duration);
}

TweenHandle Tween::LocalMove(Transform* transform, Vec3 target, float duration) {
    return StartTransform("LocalMove", transform, TransformChannel::LocalPosition, target, duration);
}

TweenHandle Tween::Scale(Transform* transform, Vec3 target, float duration) {
    return StartTransform("Scale", transform, TransformChannel::LocalScale, target, duration);
}

TweenHandle Tween::Scale(Transform* transform, float target, float duration) {
    return Scale(transform, Vec3{target, target, target}, duration);
}

TweenHandle Tween::ShakePosition(Transform* transform, float duration, float strength, int vibrato,
                                 float randomness, bool fadeOut) {
    return ShakePosition(transform, duration, Vec3{strength, strength, strength}, vibrato, randomness,
                         fadeOut);
}

TweenHandle Tween::ShakePosition(Transform* transform, float duration, Vec3 strength, int vibrato,
                                 float randomness, bool fadeOut) {
    // Checked here because a shake builds its own kind of record and does not pass through
    // StartTransform.
    if (!transform || !transform->gameObject()) {
        Log::Error("Tween.ShakePosition: no transform given");
        return {};
    }
    auto r = std::make_shared<ShakeTween>(transform->gameObject(), strength, vibrato, randomness, fadeOut);
    r->targetEntity = r->targetObject = transform->gameObject()->Id();
    // Set before the handle is returned, so a caller's SetEase can still replace it.
    r->ease = Ease::Linear;
    return Start("ShakePosition", std::move(r), duration);
}

TweenHandle Tween::ComponentColor(Component* component, Color target, float duration) {
    // Comes back empty for a null component, one being destroyed, or one without a matching
    // accessor; the single message below covers all three.
    ColorBinding b = PropertyRegistry::ColorOf(component);
    if (!b) {
        Log::Error("Tween.ComponentColor: the component has no colour to tween");
        return {};
    }
    return StartBinding("ComponentColor", std::move(b), target, false, duration);
}

TweenHandle Tween::ObjectColor(GameObject* object, Color target, float duration) {
    ColorBinding b = object ? PropertyRegistry::FindColor(*object) : ColorBinding();
    if (!b) {
        Log::Error(std::string("Tween.ObjectColor: ") +
                   (object ? "'" + object->name + "' has no component with a colour" : "no object given"));
        return {};
    }
    return StartBinding("ObjectColor", std::move(b), target, false, duration);
}

TweenHandle Tween::ObjectFade(GameObject* object, float alpha, float duration) {
    // Guards the dereference, and the message below then tells a missing object from one without a
    // colour.
    ColorBinding b = object ? PropertyRegistry::FindColor(*object) : ColorBinding();
    if (!b) {
        Log::Error(std::string("Tween.ObjectFade: ") +
                   (object ? "'" + object->name + "' has no component with a colour" : "no object given"));
        return {};
    }
    return StartBinding("ObjectFade", std::move(b), Color(0, 0, 0, alpha), true, duration);
}

TweenHandle Tween::Float(std::function<float()> get, std::function<void(float)> set, float target,
                         float duration, const Entity* owner) {
    return StartGetterSetter<float>("Float", std::move(get), std::move(set), target, duration, owner);
}

TweenHandle Tween::Vector2(std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 target,
                           float duration, const Entity* owner) {
    return StartGetterSetter<Vec2>("Vector2", std::move(get), std::move(set), target, duration, owner);
}

TweenHandle Tween::Vector3(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 target,
                           float duration, const Entity* owner) {
    return StartGetterSetter<Vec3>("Vector3", std::move(get), std::move(set), target, duration, owner);
}

// Without a system there is nothing to act on, so this and the operations below quietly return 0
// or false, where the factories log an error.
int Tween::Restart(const std::string& id) {
    TweenSystem* s = TweenSystem::Current();
    return s ? s->Restart(id) : 0;
}

int Tween::Kill(const std::string& id, bool complete) {
    TweenSystem* s = TweenSystem::Current();
    return s ? s->Kill(id, complete) : 0;
}

int Tween::Kill(const Entity* target, bool complete) {
    TweenSystem* s = TweenSystem::Current();
    return s ? s->Kill(target, complete) : 0;
}

// Transform tweens are filed under the game object, so this is the same as killing by that object,
// and tweens on its components are included.
int Tween::Kill(const Transform* target, bool complete) {
    return target ? Kill(static_cast<const Entity*>(target->gameObject()), complete) : 0;
}

// Materials are matched by address, not by entity id. This finds tweens started with MaterialColor
// or MaterialFade; a renderer's colour tween is filed under its component instead.
int Tween::Kill(const Material* target, bool complete) {
    TweenSystem* s = TweenSystem::Current();
    return s ? s->KillPointer(target, complete) : 0;
}

int Tween::Pause(const std::string& id) {
    TweenSystem* s = TweenSystem::Current();
    return s ? s->Pause(id) : 0;
}

int Tween::Play(const std::string& id) {
    TweenSystem* s = TweenSystem::Current();
    return s ? s->Play(id) : 0;
}

bool Tween::IsTweening(const std::string& id) {
    TweenSystem* s = TweenSystem::Current();
    return s && s->IsTweening(id);
}

bool Tween::IsTweening(const Entity* target) {
    TweenSystem* s = TweenSystem::Current();
    return s && s->IsTweening(target);
}

}  // namespace engine
