// Drag-or-hold start.
#include "ui/DragStartListener.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace crease {

void DragStartListener::Press() {
    initialTouchPosX = engine::Input::MousePosition().x;
    pressed = true;
}

void DragStartListener::Update() {
    if (engine::Input::GetMouseButtonUp(0)) {
        timePressed = 0.0f;
        pressed = false;
        return;
    }
    if (!pressed) return;
    timePressed += engine::Time::DeltaTime();
    const float x = engine::Input::MousePosition().x;
    finalTouchPosX = x;
    if (timePressed > 0.5f || std::fabs(initialTouchPosX - x) > 50.0f) StartGame();
}

void DragStartListener::StartGame() {
    if (engine::Button* button = playButton.Get()) button->Invoke();
    // The removal takes effect at the end of the frame, so this listener fires once.
    world().Destroy(this);
}

}  // namespace crease
