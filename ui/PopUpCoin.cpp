// A flying coin.
#include "ui/PopUpCoin.h"

#include <algorithm>

#include "engine/anim/Tween.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "ui/CoinPopUpMenu.h"

namespace crease {

// Steers one coin from a random start velocity to the counter. Awake fixes the clock, the velocity
// and the target point; each FixedUpdate then bends the velocity towards the target and moves the
// image. On arrival the coin tells the menu, shrinks and destroys its object, and targetReached
// keeps the later steps out.
void PopUpCoin::Awake() {
    if (!rect) rect = gameObject()->GetComponent<engine::RectTransform>();
    randomTimeOffset = engine::Random::Range(randomTimeOffsetRange.x, randomTimeOffsetRange.y);
    movementTime = randomTimeOffset;
    movementVelocity = {engine::Random::Range(minStartVelocity.x, maxStartVelocity.x),
                        engine::Random::Range(minStartVelocity.y, maxStartVelocity.y)};
    // Taken once: the coin flies to where the counter was when it set out.
    if (targetIsTransform)
        if (engine::RectTransform* target = targetTransform.Get()) {
            target->UpdateLayout();
            const engine::Vec3 p = target->transform().Position();
            targetPosition = {p.x, p.y};
        }
}

void PopUpCoin::FixedUpdate() {
    if (targetReached) return;
    engine::RectTransform* image = rect.Get();
    if (!image) return;
    const float step = engine::Time::FixedDeltaTime();
    movementTime += step;
    const engine::Vec3 here3 = image->transform().Position();
    const engine::Vec2 here{here3.x, here3.y};
    const engine::Vec2 d = targetPosition - here;
    const engine::Vec2 desired = d.Magnitude() > 1e-5f ? d.Normalized() * force : engine::Vec2{0.0f, 0.0f};
    // The curve is read as a rate per second and held to 0..1, so a steep curve cannot overshoot
    // the desired velocity. With a curve value of 5 and a step of 0.02, s is 0.1: a tenth of the
    // gap closes.
    const float s = std::clamp(accelerationCurve.Evaluate(movementTime) * step, 0.0f, 1.0f);
    movementVelocity = movementVelocity + (desired - movementVelocity) * s;
    image->SetAnchoredPosition(image->AnchoredPosition() + movementVelocity * step);

    image->UpdateLayout();
    const engine::Vec3 moved3 = image->transform().Position();
    const engine::Vec2 moved{moved3.x, moved3.y};
    if ((targetPosition - moved).Magnitude() < ArrivalDistance && movementTime > MinFlightSeconds) {
        // Set before the tween starts, because physics steps go on while the coin shrinks; without
        // it CoinCollected would be called again at each of them.
        targetReached = true;
        if (CoinPopUpMenu* menu = coinPopUpMenu.Get()) menu->CoinCollected();
        engine::GameObject* self = gameObject();
        // The tween ends later, when the object may already be gone, so the callback holds a Ref
        // and looks again.
        engine::Ref<engine::GameObject> ref(self);
        engine::Tween::Scale(&self->transform, 0.0f, ShrinkSeconds).OnComplete([ref] {
            if (engine::GameObject* o = ref.Get()) o->world().Destroy(o);
        });
    }
}

}  // namespace crease
