// The backdrop's zones: the look of the block field around the board (the blocks' material and the
// ground's colour, which shows where a tile has folded away) changes every few levels, cycling
// through an authored list. Read from assets/data/ZoningData.json; a skin may replace the zones.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/render/Material.h"

namespace crease {

class ZoningData {
  public:
    struct Zone {
        engine::MaterialPtr backgroundMaterial;
        engine::Color emptySpotColor = engine::Color::White();
    };

    std::int32_t zoningInterval = 5;
    engine::MaterialPtr baseMaterial;
    std::vector<Zone> zones;

    // The zone of the level ScoreManager plays: zones[floor(level / zoningInterval) mod count].
    Zone GetCurrentZone() const;
    // The same for a given level number.
    Zone ZoneForLevel(int level) const;

    static std::optional<ZoningData> Parse(std::string_view text, std::string_view nameForErrors,
                                           std::string& error);
    // Reads and parses a file; a problem is logged as an error naming the file, and the result is
    // then the built-in zones.
    static std::shared_ptr<ZoningData> Load(const std::string& path);
    static std::shared_ptr<ZoningData> BuiltIn();
    // assets/data/ZoningData.json under the asset root.
    static std::string DefaultPath();
};

}  // namespace crease
