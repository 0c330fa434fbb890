// Reading the store's catalogue and its skins.
#include "store/StoreCatalogue.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

#include "board/BoardContent.h"
#include "engine/app/AssetLocator.h"
#include "engine/core/Log.h"
#include "flow/DataFile.h"

namespace crease {

namespace {

using Json = nlohmann::json;

// The game's first palette, for when the catalogue cannot be read.
constexpr std::uint32_t ClassicColours[SkinLook::TileCount] = {0x3C94BC, 0x0C4E8E, 0xC47151, 0xF85208,
                                                               0x970E06, 0x693B5C, 0x9970EC, 0x6312B6,
                                                               0x590CFF, 0xA67E82, 0x7A3033};

// Takes exactly a '#' and six hex digits in either case; short forms and names of colours give
// nothing. Six digits fill 24 bits, so the 32-bit value cannot overflow.
std::optional<engine::Color> ParseColour(const std::string& text) {
    if (text.size() != 7 || text[0] != '#') return std::nullopt;
    std::uint32_t value = 0;
    for (std::size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        if (digit < 0) return std::nullopt;
        // Moves the earlier digits up one hex place: \"1A\" gives 1, then 1 * 16 + 10 = 26.
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    return engine::Color::FromHex(value);
}

// A required colour field; false with the problem in `error`.
bool ReadColour(const Json& root, const char* field, engine::Color& out, const std::string& name,
                std::string& error) {
    auto it = root.find(field);
    if (it == root.end()) {
        error = name + ": the colour \"" + field + "\" is missing";
        return false;
    }
    // A value that is not a string and a string that is not a colour both end as no colour, and so
    // share one message below.
    std::optional<engine::Color> colour =
        it->is_string() ? ParseColour(it->get<std::string>()) : std::nullopt;
    if (!colour) {
        error = name + ": \"" + field + "\" must be a colour of the form \"#RRGGBB\"";
        return false;
    }
    out = *colour;
    return true;
}

// Needs a look whose colours, inks and background are already filled in, since the icon copies
// them and does not follow later changes.
ItemIcon IconOf(const SkinLook& look) {
    ItemIcon icon;
    icon.background = look.background;
    for (std::size_t i = 0; i < 4 && i < look.tileColors.size(); ++i) {
        // Steps through the palette by threes so the four tiles differ more: with 11 colours it
        // takes entries 0, 3, 6 and 9, the colours of 2, 16, 128 and 1024. In a shorter palette,
        // an index past the end falls back to i itself.
        icon.tiles.push_back(look.tileColors[i * 3 < look.tileColors.size() ? i * 3 : i]);
        icon.inks.push_back(look.InkFor(icon.tiles.back()));
    }
    return icon;
}

bool ReadNumber(const Json& root, const char* field, float& out, float low, float high,
                const std::string& name, std::string& error) {
    auto it = root.find(field);
    // A missing field is no error: out keeps the default the caller put there. A field that is
    // present but wrong is an error, and out is then left untouched too.
    if (it == root.end()) return true;
    // The type is tested first because get<double> throws on a value that is not a number.
    if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < low ||
        it->get<double>() > high) {
        error = name + ": \"" + field + "\" must be a number from " + std::to_string(low) + " to " +
                std::to_string(high);
        return false;
    }
    out = static_cast<float>(it->get<double>());
    return true;
}

// Sets just the tile colours and the order; the inks, the background and the rest stay at
// SkinLook's own defaults.
std::shared_ptr<SkinLook> ClassicLook() {
    auto look = std::make_shared<SkinLook>();
    for (std::uint32_t rgb : ClassicColours) look->tileColors.push_back(engine::Color::FromHex(rgb));
    look->order = SkinOrder::Hue;
    return look;
}

}  // namespace

// Passes this skin's two inks to the board's number style, so the store's icons choose between
// them by that same rule.
engine::Color SkinLook::InkFor(engine::Color colour) const {
    return TileNumberStyle::InkFor(colour, lightInk, darkInk);
}

// Matches the shared record itself, so an item from another catalogue finds nothing here even if
// its name is the same.
std::shared_ptr<const SkinLook> StoreCatalogue::LookOf(const ItemDataPtr& item) const {
    for (const StoreEntry& entry : entries)
        if (entry.item == item) return entry.look;
    return nullptr;
}

// Fills the entry's item and look, and only once everything has been accepted; on failure the
// entry is unchanged and the error tells the first problem. The entry's type and file come from
// the catalogue, so Load sets those.
bool ParseSkin(std::string_view text, const std::string& name, StoreEntry& entry, std::string& error) {
    // With exceptions turned off, malformed text comes back as a discarded value, which the next
    // test catches.
    const Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        error = name + ": not a JSON object";
        return false;
    }
    auto item = std::make_shared<ItemData>();
    auto look = std::make_shared<SkinLook>();
    auto id = root.find("name");
    if (id == root.end() || !id->is_string() || id->get<std::string>().empty()) {
        error = name + ": \"name\" (the skin's id) is missing or empty";
        return false;
    }
    item->name = id->get<std::string>();
    // A title of the wrong type is ignored, and ItemData::Title then shows the name.
    if (auto t = root.find("title"); t != root.end() && t->is_string()) item->title = t->get<std::string>();
    if (auto p = root.find("price"); p != root.end()) {
        // Prices are whole coins in 32 bits; anything else is not a price the game can charge, and
        // the skin is then not for sale (the roulette and the unlock can still give it).
        if (!p->is_number_integer() || p->get<long double>() < 0 ||
            p->get<long double>() > std::numeric_limits<std::int32_t>::max()) {
            engine::Log::Error(name + ": \"price\" must be a whole number of coins from 0 to " +
                               std::to_string(std::numeric_limits<std::int32_t>::max()) +
                               "; the skin is not for sale");
        } else {
            // The range was checked above, so the cast keeps the value. A price of 3000000000 or
            // 12.5 goes to the other branch and leaves the price at 0, which BuyItem refuses.
            item->price = static_cast<std::int32_t>(p->get<long long>());
        }
    }
    auto colours = root.find("tileColors");
    // The count must match exactly, since a colour belongs to a number by its position: entry 0 is
    // for 2, entry 1 for 4 and entry 10 for 2048.
    if (colours == root.end() || !colours->is_array() || colours->size() != SkinLook::TileCount) {
        error = name + ": \"tileColors\" must list " + std::to_string(SkinLook::TileCount) +
                " colours, for 2 to 2048";
        return false;
    }
    for (std::size_t i = 0; i < colours->size(); ++i) {
        const Json& c = (*colours)[i];
        std::optional<engine::Color> colour =
            c.is_string() ? ParseColour(c.get<std::string>()) : std::nullopt;
        if (!colour) {
            error = name + ": tileColors[" + std::to_string(i) + "] must be a colour of the form \"#RRGGBB\"";
            return false;
        }
        look->tileColors.push_back(*colour);
    }
    // Reading stops at the first colour that fails, so the error names that field.
    if (!ReadColour(root, "lightInk", look->lightInk, name, error) ||
        !ReadColour(root, "darkInk", look->darkInk, name, error) ||
        !ReadColour(root, "background", look->background, name, error) ||
        !ReadColour(root, "backgroundInk", look->backgroundInk, name, error))
        return false;
    // The backdrop's two colours come together or not at all.
    if (root.contains("blocks") || root.contains("ground")) {
        // Either field alone makes both required: a skin with \"blocks\" but no \"ground\" is
        // rejected for the missing colour.
        if (!ReadColour(root, "blocks", look->blocks, name, error) ||
            !ReadColour(root, "ground", look->ground, name, error))
            return false;
        look->ownBackdrop = true;
    }
    // Without this field the look keeps its default order. A value that is not a string is turned
    // down by the last branch, like an unknown word.
    if (auto o = root.find("order"); o != root.end()) {
        const std::string order = o->is_string() ? o->get<std::string>() : "";
        if (order == "darker")
            look->order = SkinOrder::Darker;
        else if (order == "warmer")
            look->order = SkinOrder::Warmer;
        else if (order == "saturated")
            look->order = SkinOrder::Saturated;
        else if (order == "hue")
            look->order = SkinOrder::Hue;
        else {
            error = name + ": \"order\" must be \"darker\", \"warmer\", \"saturated\" or \"hue\"";
            return false;
        }
    }
    // A contrast outside 1 to 21 rejects the whole skin, while a colourBlindSafe value that is not
    // a boolean is merely passed over.
    if (!ReadNumber(root, "minimumContrast", look->minimumContrast, 1.0f, 21.0f, name, error)) return false;
    if (auto cb = root.find("colourBlindSafe"); cb != root.end() && cb->is_boolean())
        look->colourBlindSafe = cb->get<bool>();
    item->icon = IconOf(*look);
    entry.item = std::move(item);
    entry.look = std::move(look);
    return true;
}

// Makes new records on each call, so items from two calls are different items to the look-ups that
// compare pointers. The roulette settings stay at the catalogue's defaults.
std::shared_ptr<StoreCatalogue> StoreCatalogue::BuiltIn() {
    auto catalogue = std::make_shared<StoreCatalogue>();
    StoreEntry classic;
    auto item = std::make_shared<ItemData>();
    item->name = "classic";
    item->title = "Classic";
    auto look = ClassicLook();
    item->icon = IconOf(*look);
    classic.item = std::move(item);
    classic.look = std::move(look);
    classic.type = ItemType::Selected;
    catalogue->entries.push_back(std::move(classic));
    return catalogue;
}

// The result is never null. A fault in the file itself or in its settings gives up the whole file
// for the built-in catalogue, while a fault in one skin costs that skin alone.
std::shared_ptr<StoreCatalogue> StoreCatalogue::Load(const std::string& path) {
    std::string text, error;
    if (!ReadSmallTextFile(path, text, error)) {
        engine::Log::Error("Store: " + error + "; only the Classic skin is offered");
        return BuiltIn();
    }
    const Json root = Json::parse(text, nullptr, false);
    // find is called on an object only; for any other root the iterator is the end, and the test
    // below stops before looking through it.
    auto items = root.is_object() ? root.find("items") : root.end();
    if (root.is_discarded() || !root.is_object() || items == root.end() || !items->is_array()) {
        engine::Log::Error("Store: " + path +
                           ": expected an object with an \"items\" array; only the Classic skin is offered");
        return BuiltIn();
    }
    auto catalogue = std::make_shared<StoreCatalogue>();
    // Returns a fresh built-in catalogue, so settings already read from a file that fails later
    // are dropped with it.
    auto fail = [&](const std::string& problem) {
        engine::Log::Error("Store: " + problem + "; only the Classic skin is offered");
        return BuiltIn();
    };
    if (!ReadNumber(root, "rouletteInterval", catalogue->rouletteInterval, 0.01f, 10.0f, path, error) ||
        !ReadNumber(root, "rouletteTimeStep", catalogue->rouletteTimeStep, 0.001f, 10.0f, path, error) ||
        !ReadNumber(root, "rouletteStopInterval", catalogue->rouletteStopInterval, 0.01f, 20.0f, path,
                    error) ||
        !ReadNumber(root, "unlockStep", catalogue->unlockStep, 0.5f, 100.0f, path, error))
        return fail(error);
    // With equal values, such as 1.0 and 1.0, the roulette's loop would not run even once, and the
    // spin would end with no skin picked.
    if (catalogue->rouletteInterval >= catalogue->rouletteStopInterval)
        return fail(path + ": \"rouletteInterval\" must be below \"rouletteStopInterval\"");
    // Goes through a float because ReadNumber fills one. Whole prices up to the limit of a million
    // are exact in a float, and a fraction is cut off: 99.9 becomes 99.
    float price = static_cast<float>(catalogue->roulettePrice);
    if (!ReadNumber(root, "roulettePrice", price, 0.0f, 1.0e6f, path, error)) return fail(error);
    catalogue->roulettePrice = static_cast<std::int32_t>(price);

    for (std::size_t i = 0; i < items->size(); ++i) {
        const Json& e = (*items)[i];
        const std::string where = path + ": items[" + std::to_string(i) + "]";
        auto file = e.is_object() ? e.find("skin") : e.end();
        if (!e.is_object() || file == e.end() || !file->is_string()) {
            engine::Log::Error("Store: " + where + ": expected {\"skin\": FILE, \"type\": STATUS}; left out");
            continue;
        }
        StoreEntry entry;
        entry.file = file->get<std::string>();
        // The words are matched with their capital letter. A missing type, or one such as
        // \"unlocked\" in small letters, leaves the skin Locked.
        const std::string type =
            e.contains("type") && e["type"].is_string() ? e["type"].get<std::string>() : "Locked";
        if (type == "Selected")
            entry.type = ItemType::Selected;
        else if (type == "Unlocked")
            entry.type = ItemType::Unlocked;
        else
            entry.type = ItemType::Locked;
        // A leading slash marks a full path, used as it is; other names are looked up through the
        // asset locator.
        const std::string skinPath = !entry.file.empty() && entry.file.front() == '/'
                                         ? entry.file
                                         : engine::AssetLocator::Path(entry.file);
        std::string skinText;
        // Parsing runs only if the file could be read, and both steps report through the same
        // error text.
        if (!ReadSmallTextFile(skinPath, skinText, error) || !ParseSkin(skinText, skinPath, entry, error)) {
            engine::Log::Error("Store: " + error + "; the skin is left out of the store");
            continue;
        }
        bool duplicate = false;
        // The name keys the saved status and the selection record, so two skins sharing one would
        // also share those. The one listed first stays.
        for (const StoreEntry& other : catalogue->entries)
            duplicate = duplicate || other.item->name == entry.item->name;
        if (duplicate) {
            engine::Log::Error("Store: " + skinPath + ": the name \"" + entry.item->name +
                               "\" is taken by another skin; left out");
            continue;
        }
        catalogue->entries.push_back(std::move(entry));
    }
    if (catalogue->entries.empty()) return fail(path + ": no usable skin");
    // The first-run look must always be there: without its file, the built-in Classic stands in.
    bool hasClassic = false;
    for (const StoreEntry& entry : catalogue->entries)
        hasClassic = hasClassic || entry.item->name == "classic";
    if (!hasClassic) {
        // Copies the entry out of a temporary catalogue; its item and look are shared pointers, so
        // they live on in the copy.
        StoreEntry classic = BuiltIn()->entries.front();
        bool selected = false;
        for (const StoreEntry& entry : catalogue->entries)
            selected = selected || entry.type == ItemType::Selected;
        // The built-in entry comes marked Selected and steps down to Unlocked when the file
        // already marks another skin, so that skin stays the first-run selection and Classic is
        // still owned.
        if (selected) classic.type = ItemType::Unlocked;
        engine::Log::Warning("Store: " + path + ": no usable \"classic\" skin; the built-in one is used");
        // Goes in at the front, which leaves the skins from the file in their own order behind it.
        catalogue->entries.insert(catalogue->entries.begin(), std::move(classic));
    }
    return catalogue;
}

}  // namespace crease
