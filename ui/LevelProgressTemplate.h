// One cell of a level progression strip: a level's number in a bordered square, or a boss icon
// instead of the number. The screen that owns the strip chooses each cell's look and its colours.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace crease {

class LevelProgressTemplate : public engine::Behaviour<LevelProgressTemplate> {
  public:
    enum class LevelType { Standard = 0, Boss = 1 };

    // How much BossDefault shrinks the icon, on every call.
    static constexpr float BossDefaultIconScale = 0.85f;

    engine::Ref<engine::Image> border;
    engine::Ref<engine::Image> background;
    engine::Ref<engine::Image> bossIcon;
    engine::Ref<engine::Text> text;

    // Writes the number; the type is not used (the look comes from the colour operations).
    void Initialize(int levelNumber, LevelType type);
    void Default(engine::Color borderColor, engine::Color backgroundColor, engine::Color textColor);
    void Completed(engine::Color borderColor, engine::Color backgroundColor, engine::Color textColor);
    void Current(engine::Color borderColor, engine::Color backgroundColor, engine::Color textColor);
    void BossCurrent(engine::Color borderColor, engine::Color backgroundColor, engine::Color imageColor);
    void BossDefault(engine::Color borderColor, engine::Color backgroundColor, engine::Color imageColor);

  private:
    void NumberLook(engine::Color borderColor, engine::Color backgroundColor, engine::Color textColor);
};

}  // namespace crease
