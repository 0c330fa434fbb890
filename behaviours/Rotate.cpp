// Spins an object about one of its own axes.
#include "behaviours/Rotate.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace crease {

// Scales RotationSpeed by the frame's duration, so the turn rate does not depend on the frame
// rate; a Way outside the three axes leaves the object as it is.
void Rotate::Update() {
    engine::Vec3 axis;
    switch (Way) {
        case WhichWayToRotate::AroundX:
            axis = {1, 0, 0};
            break;
        case WhichWayToRotate::AroundY:
            axis = {0, 1, 0};
            break;
        case WhichWayToRotate::AroundZ:
            axis = {0, 0, 1};
            break;
        default:
            return;
    }
    engine::Transform& t = gameObject()->transform;
    // The step multiplies on the right, which makes the axis the object's own.
    t.SetLocalRotation(t.LocalRotation() *
                       engine::Quat::AngleAxis(RotationSpeed * engine::Time::DeltaTime(), axis));
}

}  // namespace crease
