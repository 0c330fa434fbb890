// The start screen's level strip: the previous, the current and the next level, each in its look
// (done, to play, to come), with every bossInterval-th level shown by the boss icon instead of its
// number. It reads the level to play when it starts.
#pragma once

#include <array>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "ui/LevelProgressTemplate.h"

namespace crease {

class LevelStrip : public engine::Behaviour<LevelStrip> {
  public:
    // Previous, current, next.
    std::array<engine::Ref<LevelProgressTemplate>, 3> cells;
    // Every such level is a boss level; 0 or less: none is.
    int bossInterval = 10;

    struct Look {
        engine::Color border, background, content;
    };
    Look completed{};
    Look current{};
    Look coming{};

    static bool IsBoss(int level, int interval) { return interval > 0 && level > 0 && level % interval == 0; }

    // Fills the cells around `level`; the previous cell is hidden at level 1.
    void Fill(int level);

    void Start() override;
};

}  // namespace crease
