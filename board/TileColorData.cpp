// Reading the tile colour asset. The colours were picked so that every pair stays apart for
// players with any of the three common colour-vision deficiencies, and every one carries the
// white numbers at a contrast of at least 3:1 (the large-text level): the numbers, not the colours,
// are what a player must be able to read.
#include "board/TileColorData.h"

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "engine/app/AssetLocator.h"
#include "engine/core/Log.h"
#include "flow/DataFile.h"

namespace crease {

namespace {

struct BuiltInColour {
    const char* name;
    std::uint32_t rgb;
};

// The same table as the shipped asset.
constexpr std::array<BuiltInColour, TileColorData::MinimumEntries> BuiltInColours{{
    {"Sky", 0x3C94BC},
    {"Navy", 0x0C4E8E},
    {"Terracotta", 0xC47151},
    {"Orange", 0xF85208},
    {"Brick", 0x970E06},
    {"Plum", 0x693B5C},
    {"Lavender", 0x9970EC},
    {"Violet", 0x6312B6},
    {"Ultramarine", 0x590CFF},
    {"Mauve", 0xA67E82},
    {"Maroon", 0x7A3033},
}};

engine::MaterialPtr MakeTileMaterial(const std::string& name, engine::Color colour, bool unlit) {
    engine::MaterialPtr material = engine::Material::Create("Tile " + name, colour);
    // The scene's light is tuned so that a tile lying flat shows its colour as chosen (the numbers'
    // contrast was chosen against it); only a turning tile changes shade. The back of a tile is the
    // card's: paper with a hint of its colour, so that a fold reads as a card turning over.
    material->unlit = unlit;
    material->backColor = engine::Color::Lerp(colour, TileColorData::CardBack, 0.8f).WithAlpha(1.0f);
    return material;
}

}  // namespace

std::optional<engine::Color> ParseHexColour(const std::string& text) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
    std::uint32_t value = 0;
    for (std::size_t i = 1; i < text.size(); ++i) {
        char c = text[i];
        int digit = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
        if (digit < 0) return std::nullopt;
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    if (text.size() == 7) return engine::Color::FromHex(value);
    return engine::Color::FromHex(value >> 8, static_cast<float>(value & 0xff) / 255.0f);
}

std::optional<TileColorData> TileColorData::Parse(std::string_view text, std::string_view nameForErrors,
                                                  std::string& error) {
    const std::string name(nameForErrors);
    nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_discarded()) {
        error = name + ": not valid JSON";
        return std::nullopt;
    }
    if (!root.is_object()) {
        error = name + ": expected a JSON object with a \"tileColors\" array";
        return std::nullopt;
    }
    bool unlit = false;
    if (auto it = root.find("unlit"); it != root.end()) {
        if (!it->is_boolean()) {
            error = name + ": \"unlit\" must be true or false";
            return std::nullopt;
        }
        unlit = it->get<bool>();
    }
    auto colours = root.find("tileColors");
    if (colours == root.end() || !colours->is_array()) {
        error = name + ": expected a \"tileColors\" array";
        return std::nullopt;
    }
    if (colours->size() < MinimumEntries) {
        error = name + ": \"tileColors\" has " + std::to_string(colours->size()) + " entries, at least " +
                std::to_string(MinimumEntries) + " are needed (2 to 2048)";
        return std::nullopt;
    }
    TileColorData data;
    long long expectedNumber = 2;
    for (std::size_t i = 0; i < colours->size(); ++i, expectedNumber *= 2) {
        const nlohmann::json& entry = (*colours)[i];
        const std::string where = name + ": tileColors[" + std::to_string(i) + "]";
        if (!entry.is_object()) {
            error = where + ": expected an object with a \"color\"";
            return std::nullopt;
        }
        // The number is optional and only there for the people who edit the file; when it is given
        // it must match the entry's place, or the file says something the game does not do.
        if (auto number = entry.find("number"); number != entry.end()) {
            if (!number->is_number_integer() || number->get<long long>() != expectedNumber) {
                error = where + ": \"number\" must be " + std::to_string(expectedNumber) +
                        " (entry i is the colour of 2^(i+1))";
                return std::nullopt;
            }
        }
        auto colourText = entry.find("color");
        if (colourText == entry.end() || !colourText->is_string()) {
            error = where + ": expected \"color\" as \"#RRGGBB\"";
            return std::nullopt;
        }
        std::optional<engine::Color> colour = ParseHexColour(colourText->get<std::string>());
        if (!colour) {
            error =
                where + ": \"" + colourText->get<std::string>() + "\" is not a colour of the form #RRGGBB";
            return std::nullopt;
        }
        std::string label = std::to_string(expectedNumber);
        if (auto n = entry.find("name"); n != entry.end() && n->is_string()) label = n->get<std::string>();
        data.tileColors.push_back(MakeTileMaterial(label, *colour, unlit));
    }
    return data;
}

std::shared_ptr<TileColorData> TileColorData::Load(const std::string& path) {
    std::string text;
    std::string error;
    if (ReadSmallTextFile(path, text, error))
        if (std::optional<TileColorData> data = Parse(text, path, error))
            return std::make_shared<TileColorData>(std::move(*data));
    engine::Log::Error("TileColorData: " + error + "; using the built-in tile colours");
    return BuiltIn();
}

std::shared_ptr<TileColorData> TileColorData::BuiltIn() {
    auto data = std::make_shared<TileColorData>();
    for (const BuiltInColour& c : BuiltInColours)
        data->tileColors.push_back(MakeTileMaterial(c.name, engine::Color::FromHex(c.rgb), false));
    return data;
}

std::string TileColorData::DefaultPath() {
    return engine::AssetLocator::Path("data/TileColorData.json");
}

engine::MaterialPtr TileColorData::MaterialFor(int number) const {
    std::size_t index = 0;
    for (int n = 2; n > 0 && n <= (1 << 30); n *= 2, ++index) {
        if (n == number) return index < tileColors.size() ? tileColors[index] : nullptr;
        if (n > number) break;
    }
    return nullptr;
}

}  // namespace crease
