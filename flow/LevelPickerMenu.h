// A developer screen that lists every level of the catalogue as a button and jumps to the one
// picked. The buttons are copies of a template button and are the only children of their parent,
// so a button's place among its siblings plus 1 is its level number.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace crease {

class LevelPickerMenu : public engine::Behaviour<LevelPickerMenu> {
  public:
    // Laid out in rows of this many buttons, each cell this many canvas units apart.
    static constexpr int Columns = 5;
    static constexpr float CellSize = 180.0f;

    // Carries a button, an image and, on itself or a descendant, a text field.
    engine::Ref<engine::GameObject> templateButton;
    engine::Ref<engine::GameObject> templateButtonsParent;

    // Wired to every level button's click, with the button's own object.
    void SelectLevel(engine::GameObject* buttonClicked);

    void Start() override;
};

}  // namespace crease
