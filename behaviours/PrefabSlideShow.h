// A development viewer: shows one template at a time and steps through them with two keys.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/input/KeyCode.h"

namespace crease {

class PrefabSlideShow : public engine::Behaviour<PrefabSlideShow> {
  public:
    std::vector<engine::Ref<engine::GameObject>> prefabs;
    int index = 0;
    engine::Ref<engine::GameObject> lastObj;
    engine::KeyCode nextKeyCode = engine::KeyCode::RightBracket;
    engine::KeyCode previousKeycode = engine::KeyCode::LeftBracket;

    void Start() override;
    void Update() override;

    void Next();
    void Previous();
    void UpdateSlide();

  private:
    const engine::GameObject* Current() const;
};

}  // namespace crease
