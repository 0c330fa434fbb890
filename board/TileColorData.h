// The number-to-material table of the board: entry i is the material of the number 2^(i+1), so
// entry 0 is for 2 and entry 10 for 2048. Authored as assets/data/TileColorData.json; a file that
// cannot be used is reported by name and the built-in colours take its place, so a bad edit never
// leaves the board without colours.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Material.h"

namespace crease {

// A colour written "#RRGGBB" or "#RRGGBBAA", as the data files write them; none for anything else.
std::optional<engine::Color> ParseHexColour(const std::string& text);

class TileColorData {
  public:
    // The merge reads entries 1 to 10 (the materials of 4 to 2048), and a board shows 2 as well.
    static constexpr std::size_t MinimumEntries = 11;
    // The paper of the tiles' backs, which every tile's back takes most of its colour from.
    static constexpr engine::Color CardBack = engine::Color::FromHex(0xF7F3EA);

    std::vector<engine::MaterialPtr> tileColors;

    // Parses the asset's JSON text; on failure returns none and sets `error` to a message that
    // starts with `nameForErrors`.
    static std::optional<TileColorData> Parse(std::string_view text, std::string_view nameForErrors,
                                              std::string& error);
    // Reads and parses a file. Any problem is logged as an error naming the file, and the result
    // is then the built-in table.
    static std::shared_ptr<TileColorData> Load(const std::string& path);
    // The colours the asset ships with, for when the asset is unusable.
    static std::shared_ptr<TileColorData> BuiltIn();
    // assets/data/TileColorData.json under the asset root.
    static std::string DefaultPath();

    // The material of a tile number (2, 4, ..., 2048), or none for a number without an entry.
    engine::MaterialPtr MaterialFor(int number) const;
};

}  // namespace crease
