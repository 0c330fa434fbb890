// The first slide appears where its template was authored; later slides appear at the viewer, so a
// designer can park the viewer wherever the camera looks.
#include "behaviours/PrefabSlideShow.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace crease {

// Steps an index through a list of templates, wrapping at both ends, and tracks the spawned copy
// in lastObj. A key press reaches Next or Previous, which move the index and leave UpdateSlide to
// swap the copy. Current gives null for an index out of range or an empty reference, and then
// nothing is spawned.
const engine::GameObject* PrefabSlideShow::Current() const {
    if (index < 0 || index >= static_cast<int>(prefabs.size())) return nullptr;
    return prefabs[static_cast<std::size_t>(index)].Get();
}

void PrefabSlideShow::Start() {
    const engine::GameObject* prefab = Current();
    if (!prefab) {
        engine::Log::Warning("PrefabSlideShow on \"" + gameObject()->name + "\" has no template at index " +
                             std::to_string(index));
        return;
    }
    lastObj = world().Instantiate(prefab);
}

void PrefabSlideShow::Update() {
    if (engine::Input::GetKeyDown(nextKeyCode)) {
        Next();
    } else if (engine::Input::GetKeyDown(previousKeycode)) {
        Previous();
    }
}

void PrefabSlideShow::Next() {
    if (prefabs.empty()) return;
    index = index + 1 >= static_cast<int>(prefabs.size()) ? 0 : index + 1;
    UpdateSlide();
}

void PrefabSlideShow::Previous() {
    if (prefabs.empty()) return;
    // Stepping back from the first slot wraps to the last: with three templates, 0 - 1 is below
    // zero, so index becomes 2.
    index = index - 1 < 0 ? static_cast<int>(prefabs.size()) - 1 : index - 1;
    UpdateSlide();
}

void PrefabSlideShow::UpdateSlide() {
    if (engine::GameObject* last = lastObj.Get()) world().Destroy(last);
    // Cleared before the lookup, so that an empty slot leaves no reference to the slide just
    // destroyed.
    lastObj.Reset();
    const engine::GameObject* prefab = Current();
    if (!prefab) return;
    engine::GameObject* slide = world().Instantiate(prefab, transform().Position(), transform().Rotation());
    lastObj = slide;
    engine::Log::Info(slide->name);
}

}  // namespace crease
