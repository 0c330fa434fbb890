// Hold start.
#include "ui/HoldStartListener.h"

#include "engine/core/Time.h"
#include "engine/input/Input.h"

namespace crease {

void HoldStartListener::Update() {
    if (engine::Input::GetMouseButtonUp(0)) timePressed = 0.0f;
    if (!engine::Input::GetMouseButton(0)) return;
    const float before = timePressed;
    timePressed += engine::Time::DeltaTime();
    // Fires on the frame the hold first passes 0.3 s; the counter keeps rising, so never again
    // before a release resets it.
    if (before <= 0.3f && timePressed > 0.3f)
        if (engine::Button* button = playButton.Get()) button->Invoke();
}

}  // namespace crease
