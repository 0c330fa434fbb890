// The store's authored content: the catalogue file (assets/data/StoreData.json) listing the skins
// in display order with their first-run statuses, the roulette's timing, the spin's price and the
// progressive unlock's step; and one file per skin (assets/data/skins/*.json): its item record and
// its look, the colours of the eleven tile numbers, the two inks and the board's backdrop.
//
// A broken skin file is reported by name and that skin is left out; a broken catalogue gives the
// built-in Classic alone, so the board always has a look.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "store/ItemData.h"

namespace crease {

// How a skin's tile colours grow with the number, so that a player reads size from colour: each
// colour darker, warmer or more saturated than the one before. Classic, the game's first palette,
// tells the numbers apart by hue alone.
enum class SkinOrder { Darker, Warmer, Saturated, Hue };

struct SkinLook {
    static constexpr std::size_t TileCount = 11;  // 2 to 2048

    std::vector<engine::Color> tileColors;
    engine::Color lightInk = engine::Color::White();
    engine::Color darkInk = engine::Color::FromHex(0x1B1F2E);
    // The board's surroundings: the camera's clear colour, the blocks around the board and the
    // ground under it, and the ink of texts that sit straight on the background.
    engine::Color background = engine::Color::FromHex(0xF2EEE6);
    engine::Color blocks = engine::Color::FromHex(0xE4DDD0);
    engine::Color ground = engine::Color::FromHex(0xD8CFBF);
    engine::Color backgroundInk = engine::Color::FromHex(0x1B1F2E);
    // Whether the skin gives the block field and the ground its own colours; without them the
    // backdrop's zones stand, changing with the level as authored.
    bool ownBackdrop = false;
    SkinOrder order = SkinOrder::Darker;
    // Needed on every tile: 4.5:1, or 7:1 for a high-contrast skin.
    float minimumContrast = 4.5f;
    bool colourBlindSafe = false;

    // The ink of the two with the greater contrast on a tile of `colour`.
    engine::Color InkFor(engine::Color colour) const;
};

struct StoreEntry {
    std::shared_ptr<ItemData> item;
    std::shared_ptr<const SkinLook> look;
    ItemType type = ItemType::Locked;
    std::string file;
};

struct StoreCatalogue {
    static constexpr const char* DefaultFile = "data/StoreData.json";

    std::vector<StoreEntry> entries;
    float rouletteInterval = 0.125f;
    float rouletteTimeStep = 0.0625f;
    float rouletteStopInterval = 1.0f;
    std::int32_t roulettePrice = 300;
    float unlockStep = 25.0f;

    // The look of an item of this catalogue; none for another item.
    std::shared_ptr<const SkinLook> LookOf(const ItemDataPtr& item) const;

    // Reads the catalogue and its skins; every problem is logged as an error naming the file.
    static std::shared_ptr<StoreCatalogue> Load(const std::string& path);
    // The catalogue of the game's first palette alone.
    static std::shared_ptr<StoreCatalogue> BuiltIn();
};

// One skin file's text: the item (its icon drawn from the colours) and the look, or none with
// `error` starting with `nameForErrors`.
bool ParseSkin(std::string_view text, const std::string& nameForErrors, StoreEntry& entry,
               std::string& error);

}  // namespace crease
