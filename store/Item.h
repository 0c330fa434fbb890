// One tile of the store window: the item's icon, its name and price, a border and a background
// coloured by its status, the lock symbol over a locked item, and the roulette's highlight.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "store/ItemData.h"

namespace crease {

class Item : public engine::Behaviour<Item> {
  public:
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Image> border;
    engine::Ref<engine::Image> background;
    ItemDataPtr data;
    engine::Ref<engine::Image> lockedIcon;
    engine::Color lockedBorderColor, lockedBackgroundColor;
    engine::Color unlockedBorderColor, unlockedBackgroundColor;
    engine::Color selectedBorderColor, selectedBackgroundColor;
    engine::Color rouletteBorderColor, rouletteBackgroundColor;
    // The icon's four small tiles and their numbers, the item's name and its price line.
    std::vector<engine::Ref<engine::Image>> iconTiles;
    std::vector<engine::Ref<engine::Text>> iconNumbers;
    engine::Ref<engine::Text> title;
    engine::Ref<engine::Text> status;

    void SetUp(const ItemDataPtr& item);
    void OnClick();
    void UpdateStatus(ItemType type);
    void Lock();
    void Unlock();
    void Select();
    void Roulette();

  private:
    void Colour(engine::Color borderColour, engine::Color backgroundColour);
    void ShowIcon(bool shown);
};

// Paints an item's icon into a background image and its small tiles and numbers.
void PaintItemIcon(const ItemIcon& icon, engine::Image* background,
                   const std::vector<engine::Ref<engine::Image>>& tiles,
                   const std::vector<engine::Ref<engine::Text>>& numbers);

}  // namespace crease
