// The zones asset and the zone of a level.
#include "board/ZoningData.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "board/TileColorData.h"
#include "engine/app/AssetLocator.h"
#include "engine/core/Log.h"
#include "flow/DataFile.h"
#include "flow/ScoreManager.h"

namespace crease {

namespace {

// Where the asset cannot be read: calm neutrals, one zone.
constexpr engine::Color BuiltInBlock = engine::Color::FromHex(0xE4DDD0);
constexpr engine::Color BuiltInGround = engine::Color::FromHex(0xC9BFAE);

engine::MaterialPtr BlockMaterial(const std::string& name, engine::Color colour) {
    return engine::Material::Create("Zone " + name, colour);
}

}  // namespace

// The level is counted from 0: with an interval of 5 and three zones, levels 0 to 4 give zone 0,
// levels 5 to 9 zone 1, and level 15 is back at zone 0. An empty list gives a default Zone with a
// white ground.
ZoningData::Zone ZoningData::ZoneForLevel(int level) const {
    if (zones.empty()) return {};
    // In 32-bit floats, as the level and the interval are authored; an interval of 0 or less (an
    // authoring error the reader refuses) reads as 1.
    const float interval = static_cast<float>(zoningInterval > 0 ? zoningInterval : 1);
    // Floor, not truncation, keeps the bands even below zero: level -1 with an interval of 5 gives
    // -0.2 and so k = -1, where truncating would put it in band 0.
    const auto k = static_cast<long long>(std::floor(static_cast<float>(level) / interval));
    const auto count = static_cast<long long>(zones.size());
    // The remainder takes the sign of k in C++, so count is added before the second one: k = -1
    // with three zones goes -1, 2, 2, a valid index.
    return zones[static_cast<std::size_t>(((k % count) + count) % count)];
}

ZoningData::Zone ZoningData::GetCurrentZone() const {
    return ZoneForLevel(ScoreManager::Level);
}

// Stops at the first problem, with `error` set and no partial data returned; on success `error` is
// left untouched.
std::optional<ZoningData> ZoningData::Parse(std::string_view text, std::string_view nameForErrors,
                                            std::string& error) {
    const std::string name(nameForErrors);
    // The false turns exceptions off, so malformed text comes back as a discarded value and is
    // refused below.
    nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        error = name + ": expected a JSON object with \"zoningInterval\" and \"zones\"";
        return std::nullopt;
    }
    ZoningData data;
    auto interval = root.find("zoningInterval");
    // The type is tested before any get, and 5.0 is refused because it is stored as a float. The
    // upper bound keeps the cast to 32 bits lossless.
    if (interval == root.end() || !interval->is_number_integer() || interval->get<long long>() < 1 ||
        interval->get<long long>() > 1000) {
        error = name + ": \"zoningInterval\" must be a whole number from 1 to 1000";
        return std::nullopt;
    }
    data.zoningInterval = static_cast<std::int32_t>(interval->get<long long>());
    // Optional: without the key baseMaterial stays unset, but a key with a bad value, null
    // included, fails the whole file.
    if (auto base = root.find("baseColor"); base != root.end()) {
        std::optional<engine::Color> c =
            base->is_string() ? ParseHexColour(base->get<std::string>()) : std::nullopt;
        if (!c) {
            error = name + ": \"baseColor\" must be a colour \"#RRGGBB\"";
            return std::nullopt;
        }
        data.baseMaterial = BlockMaterial("Base", *c);
    }
    auto zones = root.find("zones");
    // Refusing an empty array means parsed data has a zone for each level.
    if (zones == root.end() || !zones->is_array() || zones->empty() || zones->size() > 64) {
        error = name + ": \"zones\" must be an array of 1 to 64 zones";
        return std::nullopt;
    }
    for (std::size_t i = 0; i < zones->size(); ++i) {
        const nlohmann::json& z = (*zones)[i];
        const std::string where = name + ": zones[" + std::to_string(i) + "]";
        if (!z.is_object()) {
            error = where + ": expected an object";
            return std::nullopt;
        }
        std::optional<engine::Color> colours[2];
        const char* fields[2] = {"blockColor", "emptySpotColor"};
        for (int f = 0; f < 2; ++f) {
            auto it = z.find(fields[f]);
            // A missing field, a non-string and an unreadable colour all leave the slot empty, so
            // one check reports all three.
            if (it != z.end() && it->is_string()) colours[f] = ParseHexColour(it->get<std::string>());
            if (!colours[f]) {
                error = where + ": \"" + fields[f] + "\" must be a colour \"#RRGGBB\"";
                return std::nullopt;
            }
        }
        // A missing or non-string name is no error. The fallback counts from 1 while the messages
        // count from 0, so zones[0] becomes "zone 1".
        std::string zoneName = "zone " + std::to_string(i + 1);
        if (auto it = z.find("name"); it != z.end() && it->is_string()) zoneName = it->get<std::string>();
        data.zones.push_back({BlockMaterial(zoneName, *colours[0]), *colours[1]});
    }
    return data;
}

// The result is not null: a failed read and a failed parse both fall through to the built-in data.
std::shared_ptr<ZoningData> ZoningData::Load(const std::string& path) {
    std::string text;
    std::string error;
    if (ReadSmallTextFile(path, text, error)) {
        if (std::optional<ZoningData> data = Parse(text, path, error))
            return std::make_shared<ZoningData>(std::move(*data));
    }
    engine::Log::Error("ZoningData: " + error + "; using the built-in zone");
    return BuiltIn();
}

// The interval keeps its default, which has no effect, since with one zone each level maps to
// index 0.
std::shared_ptr<ZoningData> ZoningData::BuiltIn() {
    auto data = std::make_shared<ZoningData>();
    data->zones.push_back({BlockMaterial("Built-in", BuiltInBlock), BuiltInGround});
    return data;
}

std::string ZoningData::DefaultPath() {
    return engine::AssetLocator::Path("data/ZoningData.json");
}

}  // namespace crease
