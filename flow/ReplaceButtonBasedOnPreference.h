// A button that gives way to a replacement once a stored flag says so (a "Rate" button replaced
// after the player has rated, for example).
#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace crease {

class ReplaceButtonBasedOnPreference : public engine::Behaviour<ReplaceButtonBasedOnPreference> {
  public:
    std::string playerPref;
    bool ifTrue = true;
    engine::Ref<engine::GameObject> replacement;

    void Hide();
    void ShowReplacement();

    // When the integer stored under playerPref matches ifTrue (1 for true, 0 for false), the button
    // hides and its replacement shows.
    void Start() override;
};

}  // namespace crease
