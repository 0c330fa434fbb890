// The level picker: every level of the catalogue as a button that jumps to it. The buttons are
// copies of a template button and are the only children of their parent, so a button's place among
// its siblings plus 1 is its level number.
//
// As the player's level select it shows each board's best stars and locks the levels beyond the
// highest one reached; as the developers' screen (behind a hold in the settings) it opens them all.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"

namespace crease {

class LevelPickerMenu : public engine::Behaviour<LevelPickerMenu> {
  public:
    // Laid out in rows of this many buttons, each cell this many canvas units apart.
    static constexpr int Columns = 5;
    static constexpr float CellSize = 180.0f;

    // Carries a button, an image and, on itself or a descendant, a text field. Its children
    // "Stars/Earned" and "Stars/All", when present, show the board's best stars.
    engine::Ref<engine::GameObject> templateButton;
    engine::Ref<engine::GameObject> templateButtonsParent;

    // Levels beyond the highest reached cannot be picked.
    bool lockBeyondHighest = false;
    engine::Color currentColor = engine::Color(1, 0, 0, 1);
    engine::Color lockedColor = engine::Color(0.87f, 0.84f, 0.78f, 1);
    engine::Color lockedLabelColor = engine::Color(0.35f, 0.37f, 0.44f, 1);

    // Wired to every level button's click, with the button's own object.
    void SelectLevel(engine::GameObject* buttonClicked);

    void Start() override;
};

}  // namespace crease
