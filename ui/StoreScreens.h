// The skin store's screens as the editor would have authored them: the store window with a tile
// per skin, the roulette button, the purchase card of a locked skin and the Close button; and the
// progressive unlock window with its filling icon, its bar and the Claim and NoThanks buttons.
// Both are scene objects of the game scene whose windows stay hidden until they are opened.
#pragma once

#include <memory>

#include "engine/core/World.h"
#include "store/StoreCatalogue.h"

namespace crease {

class Store;
class UnlockManager;

namespace ui {

// "Store Window", holding the Store with the catalogue's items, their statuses loaded. Tiles are
// named after their items; the window's buttons are `Roulette`, `Close`, and on the purchase card
// `Buy` and `Cancel`.
Store* CreateStoreWindow(engine::World& world, const StoreCatalogue& catalogue);
// "Unlock Window", holding the UnlockManager; its buttons are `Claim` and `NoThanks`.
UnlockManager* CreateUnlockWindow(engine::World& world);

}  // namespace ui
}  // namespace crease
