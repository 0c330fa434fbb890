// A level strip's cell.
#include "ui/LevelProgressTemplate.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace crease {

// Fills one strip cell and switches it between showing its number and showing a boss icon. The
// three number looks share NumberLook, and both boss looks go through BossCurrent. Each path sets
// the active state of number and icon alike, so a cell can change from one kind to the other in
// any order; parts that are not wired are skipped.
void LevelProgressTemplate::Initialize(int levelNumber, LevelType type) {
    (void)type;
    if (engine::Text* t = text.Get()) t->text = std::to_string(levelNumber);
}

void LevelProgressTemplate::NumberLook(engine::Color borderColor, engine::Color backgroundColor,
                                       engine::Color textColor) {
    if (engine::Image* b = border.Get()) b->color = borderColor;
    if (engine::Image* b = background.Get()) b->color = backgroundColor;
    if (engine::Text* t = text.Get()) {
        t->color = textColor;
        t->gameObject()->SetActive(true);
    }
    // Hides the icon but leaves its size as it was, so an earlier shrink is still there when it
    // next appears.
    if (engine::Image* icon = bossIcon.Get()) icon->gameObject()->SetActive(false);
}

void LevelProgressTemplate::Default(engine::Color borderColor, engine::Color backgroundColor,
                                    engine::Color textColor) {
    NumberLook(borderColor, backgroundColor, textColor);
}

void LevelProgressTemplate::Completed(engine::Color borderColor, engine::Color backgroundColor,
                                      engine::Color textColor) {
    NumberLook(borderColor, backgroundColor, textColor);
}

void LevelProgressTemplate::Current(engine::Color borderColor, engine::Color backgroundColor,
                                    engine::Color textColor) {
    NumberLook(borderColor, backgroundColor, textColor);
}

void LevelProgressTemplate::BossCurrent(engine::Color borderColor, engine::Color backgroundColor,
                                        engine::Color imageColor) {
    // The number's whole object is switched off, and NumberLook switches it on again.
    if (engine::Text* t = text.Get()) t->gameObject()->SetActive(false);
    if (engine::Image* b = border.Get()) b->color = borderColor;
    if (engine::Image* b = background.Get()) b->color = backgroundColor;
    if (engine::Image* icon = bossIcon.Get()) {
        icon->gameObject()->SetActive(true);
        icon->color = imageColor;
    }
}

// The boss look with a smaller icon: BossCurrent does the showing and colouring, then the size is
// scaled.
void LevelProgressTemplate::BossDefault(engine::Color borderColor, engine::Color backgroundColor,
                                        engine::Color imageColor) {
    BossCurrent(borderColor, backgroundColor, imageColor);
    // The scale applies to the current size, not the authored one, so repeated calls keep
    // shrinking the icon.
    if (engine::Image* icon = bossIcon.Get())
        if (auto* rect = icon->gameObject()->GetComponent<engine::RectTransform>())
            rect->SetSizeDelta(rect->SizeDelta() * BossDefaultIconScale);
}

}  // namespace crease
