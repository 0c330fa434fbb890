// Fills a text field once with a stored value (an int, a float or a text), then leaves.
#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace crease {

class PreferenceText : public engine::Behaviour<PreferenceText> {
  public:
    enum class PreferenceType : int { Int = 0, Float = 1, String = 2 };

    std::string playerPref;
    engine::Ref<engine::Text> text;
    PreferenceType type = PreferenceType::Int;

    void Start() override;
};

}  // namespace crease
