// The shake is kept after it finishes (no auto-kill) so that every restart replays it, and it takes
// its rest position anew at each restart, so it always comes back to where the camera is.
#include "camera/CameraShake.h"

#include "engine/anim/Tween.h"

namespace crease {

void CameraShake::Awake() {
    shake_ = engine::Tween::ShakePosition(&transform(), duration, strength, vibrato, randomness, true);
    shake_.SetId(id).SetAutoKill(false);
    shake_.Pause();
}

void CameraShake::Silence() {
    shake_.Kill();
}

void CameraShake::OnDestroy() {
    shake_.Kill();
}

}  // namespace crease
