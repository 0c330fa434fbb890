// The cursor.
#include "board/Cursor.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"

namespace crease {

void Cursor::Start() {
    animator = gameObject()->GetComponent<engine::Animator>();
}

void Cursor::Update() {
    // Under a screen-space canvas world space is screen pixels.
    const engine::Vec3 pointer = engine::Input::MousePosition();
    transform().SetPosition({pointer.x, pointer.y, 0.0f});
    engine::Animator* a = animator.Get();
    if (!a) return;
    if (engine::Input::GetMouseButtonDown(0))
        a->Play("Click");
    else if (engine::Input::GetMouseButtonUp(0))
        a->Play("Release");
}

}  // namespace crease
