// One entry of the store's catalogue: its status, its item and its tile in the store window.
#pragma once

#include "engine/core/Ref.h"
#include "store/Item.h"
#include "store/ItemData.h"

namespace crease {

class ItemObject {
  public:
    ItemType type = ItemType::Locked;
    ItemDataPtr data;
    engine::Ref<Item> item;

    ItemType Type() const { return type; }
    void SetType(ItemType t) { type = t; }
    const ItemDataPtr& Data() const { return data; }
    Item* GetItem() const { return item.Get(); }
    void SetItem(Item* tile) { item = tile; }
};

}  // namespace crease
