// The store window's tiles.
#include "store/Item.h"

#include <string>

#include "engine/core/GameObject.h"
#include "store/Store.h"

namespace crease {

// Paints a store tile from its item and colours it by status. SetUp keeps the item and paints its
// icon and name; UpdateStatus then sets colours, icon and status line together. SetUp has to come
// first, because Lock reads the price and OnClick passes on the item it stored. Image and text
// references may be empty, and that part of the tile is then skipped.
void PaintItemIcon(const ItemIcon& icon, engine::Image* background,
                   const std::vector<engine::Ref<engine::Image>>& tiles,
                   const std::vector<engine::Ref<engine::Text>>& numbers) {
    if (background) background->color = icon.background.WithAlpha(background->color.a);
    for (std::size_t i = 0; i < tiles.size(); ++i)
        if (engine::Image* t = tiles[i].Get(); t && i < icon.tiles.size()) t->color = icon.tiles[i];
    for (std::size_t i = 0; i < numbers.size(); ++i)
        if (engine::Text* n = numbers[i].Get(); n && i < icon.inks.size()) n->color = icon.inks[i];
}

void Item::SetUp(const ItemDataPtr& item) {
    data = item;
    // A null item clears data but leaves the previous icon and title on the tile.
    if (!item) return;
    PaintItemIcon(item->Icon(), icon.Get(), iconTiles, iconNumbers);
    if (engine::Text* t = title.Get()) t->text = item->Title();
}

void Item::OnClick() {
    if (Store* store = Store::Get.Get()) store->OnItemClicked(data);
}

void Item::UpdateStatus(ItemType type) {
    switch (type) {
        case ItemType::Locked:
            Lock();
            break;
        case ItemType::Unlocked:
            Unlock();
            break;
        case ItemType::Selected:
            Select();
            break;
    }
}

void Item::Colour(engine::Color borderColour, engine::Color backgroundColour) {
    if (engine::Image* b = border.Get()) b->color = borderColour;
    if (engine::Image* b = background.Get()) b->color = backgroundColour;
}

void Item::ShowIcon(bool shown) {
    if (engine::Image* i = icon.Get()) i->gameObject()->SetActive(shown);
    // Always the opposite of the icon, so the two never show together when both are set.
    if (engine::Image* l = lockedIcon.Get()) l->gameObject()->SetActive(!shown);
}

// A price of 250 reads "250 coins"; a price of zero or a tile without an item reads "Locked".
void Item::Lock() {
    Colour(lockedBorderColor, lockedBackgroundColor);
    ShowIcon(false);
    // A locked item says what it costs, so the player knows what the coins are for.
    if (engine::Text* s = status.Get())
        s->text = data && data->Price() > 0 ? std::to_string(data->Price()) + " coins" : "Locked";
}

void Item::Unlock() {
    Colour(unlockedBorderColor, unlockedBackgroundColor);
    ShowIcon(true);
    if (engine::Text* s = status.Get()) s->text = "Tap to use";
}

void Item::Select() {
    Colour(selectedBorderColor, selectedBackgroundColor);
    ShowIcon(true);
    if (engine::Text* s = status.Get()) s->text = "In use";
}

// Changes the colours only, so the icon and status line stay as they were; the next status update
// paints over the highlight.
void Item::Roulette() {
    Colour(rouletteBorderColor, rouletteBackgroundColor);
}

}  // namespace crease
