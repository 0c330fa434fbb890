// The store's shared types: an item's status and the authored item record.
// Items are shared by pointer, and the look-ups go by the identity of that record, not by its name.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"

namespace crease {

enum class ItemType : std::int32_t { Locked = 0, Unlocked = 1, Selected = 2 };

// The text an item's status key holds, and back; none for any other text.
const char* ItemTypeText(ItemType type);
bool ItemTypeFromText(const std::string& text, ItemType& type);

// The picture of an item: a small board of four tiles on the item's background, drawn from the
// skin's own colours, so an icon can never disagree with the skin it stands for.
struct ItemIcon {
    engine::Color background = engine::Color::White();
    std::vector<engine::Color> tiles;  // the first four numbers' colours
    std::vector<engine::Color> inks;   // the ink each of them is numbered in
};

class ItemData {
  public:
    ItemIcon icon;
    // The item's identity: its status key and what the selection record stores.
    std::string name;
    std::int32_t price = 0;
    std::vector<engine::Ref<engine::GameObject>> prefabs;
    // What the store window writes under the icon; the name when empty.
    std::string title;

    const std::string& Name() const { return name; }
    std::int32_t Price() const { return price; }
    const ItemIcon& Icon() const { return icon; }
    const std::vector<engine::Ref<engine::GameObject>>& Prefabs() const { return prefabs; }
    const std::string& Title() const { return title.empty() ? name : title; }
};

using ItemDataPtr = std::shared_ptr<const ItemData>;

}  // namespace crease
