// The shipped skins, computed from their data: every number readable on its tile, the tiles' colours
// ordered so that size reads from colour, the colour-blind-safe skins told apart under the three
// common colour-vision deficiencies; and the catalogue's handling of broken files.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "board/BoardContent.h"
#include "engine/app/AssetLocator.h"
#include "engine/core/Log.h"
#include "store/StoreCatalogue.h"

namespace crease {
namespace {

using Vec = std::array<double, 3>;

// Turns an sRGB channel in 0 to 1 into linear light, as Lab and the deficiency matrices need. The
// two branches meet at the threshold: 0.04045 / 12.92 is about 0.00313, the very point where
// Encode switches branch, so the two functions undo each other.
double Linear(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
// The clamp matters because the matrices below have negative weights and can leave the displayable
// range. Pure blue seen through Protan gives red -0.204868, which becomes 0, and pure yellow gives
// about 1.205, which becomes 1.
double Encode(double c) {
    c = std::clamp(c, 0.0, 1.0);
    return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
}

// Goes from sRGB through XYZ, scaled to the D65 white point, to CIE Lab, where distances roughly
// follow what the eye sees. White comes out at lightness 100 with a and b near 0, and black at
// lightness 0.
Vec Lab(Vec rgb) {
    const double r = Linear(rgb[0]), g = Linear(rgb[1]), b = Linear(rgb[2]);
    const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047,
                 y = 0.2126 * r + 0.7152 * g + 0.0722 * b,
                 z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    // The straight segment replaces the cube root near zero, where that root is infinitely steep.
    // Both give about 0.2069 at 0.008856, so there is no jump between very dark colours.
    auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

Vec Rgb(engine::Color c) {
    return {c.r, c.g, c.b};
}

// Distance from the grey axis: 0 for a grey, larger for a more saturated colour, whatever its hue
// or lightness.
double Chroma(const Vec& lab) {
    return std::hypot(lab[1], lab[2]);
}
// 1 at an orange-red hue, -1 at a blue.
double Warmth(const Vec& lab) {
    // The cosine of the angle between the colour's hue and 50 degrees, so hue 140 gives 0 and hue
    // 230 gives -1. Only hue counts, not chroma, and the wrap of atan2 at 180 degrees does no harm
    // because the cosine is periodic.
    return std::cos(std::atan2(lab[2], lab[1]) - 50.0 * M_PI / 180.0);
}

// Colour-vision deficiencies at full severity (Machado, Oliveira and Fernandes 2009), on linear RGB.
using Matrix = std::array<Vec, 3>;
// Each row holds the weights of linear red, green and blue for one output channel. A row sums to
// about 1, so greys stay grey under the simulation.
constexpr Matrix Protan{
    {{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}};
constexpr Matrix Deutan{
    {{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}};
constexpr Matrix Tritan{
    {{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}};

// The matrix works on linear light, so the channels are decoded first and encoded again
// afterwards. The result is sRGB once more, which is what DeltaE expects, since Lab decodes its
// input itself.
Vec Seen(Vec rgb, const Matrix& m) {
    const Vec l{Linear(rgb[0]), Linear(rgb[1]), Linear(rgb[2])};
    Vec out{};
    for (int i = 0; i < 3; ++i) out[i] = Encode(m[i][0] * l[0] + m[i][1] * l[1] + m[i][2] * l[2]);
    return out;
}

// The plain Euclidean distance in Lab (CIE76). Black against white is about 100, which gives the
// scale for the limit of 15 used below.
double DeltaE(const Vec& a, const Vec& b) {
    const Vec la = Lab(a), lb = Lab(b);
    return std::sqrt((la[0] - lb[0]) * (la[0] - lb[0]) + (la[1] - lb[1]) * (la[1] - lb[1]) +
                     (la[2] - lb[2]) * (la[2] - lb[2]));
}

class ShippedSkins : public ::testing::Test {
  protected:
    void SetUp() override {
        // Cleared before loading, so that the lines the first test turns into failures come from
        // this load and not from an earlier test.
        engine::Log::Clear();
        catalogue = StoreCatalogue::Load(engine::AssetLocator::Path(StoreCatalogue::DefaultFile));
    }
    std::shared_ptr<StoreCatalogue> catalogue;
};

TEST_F(ShippedSkins, AreAllThereWithClassicSelectedAndTheGamesFirstPalette) {
    for (const auto& line : engine::Log::Lines()) ADD_FAILURE() << line.text;
    // Stops the test here if too few skins loaded, since front() on an empty list is undefined.
    // The count is a lower bound, so further skins can be added without touching this test.
    ASSERT_GE(catalogue->entries.size(), 8u);
    const StoreEntry& classic = catalogue->entries.front();
    EXPECT_EQ(classic.item->Name(), "classic");
    EXPECT_EQ(classic.type, ItemType::Selected);
    int selected = 0;
    for (const StoreEntry& e : catalogue->entries) selected += e.type == ItemType::Selected;
    EXPECT_EQ(selected, 1);
    // Classic is the palette the board had before there were skins.
    const std::shared_ptr<StoreCatalogue> builtIn = StoreCatalogue::BuiltIn();
    // Ties the skin's data file to the palette in BuiltIn: a colour changed in one place must be
    // changed in the other.
    EXPECT_EQ(classic.look->tileColors, builtIn->entries.front().look->tileColors);
    for (const char* name : {"pastel", "night", "high-contrast", "paper", "neon", "forest", "sunset"}) {
        bool found = false;
        for (const StoreEntry& e : catalogue->entries) found = found || e.item->Name() == name;
        EXPECT_TRUE(found) << name;
    }
}

TEST_F(ShippedSkins, EveryNumberIsReadableOnItsTile) {
    for (const StoreEntry& e : catalogue->entries) {
        SCOPED_TRACE(e.item->Name());
        ASSERT_EQ(e.look->tileColors.size(), 11u);
        // A skin states its own required contrast, so this floor keeps a file from passing by
        // lowering its own bar.
        EXPECT_GE(e.look->minimumContrast, 4.5f);
        for (std::size_t i = 0; i < e.look->tileColors.size(); ++i) {
            const engine::Color tile = e.look->tileColors[i];
            EXPECT_GE(TileNumberStyle::ContrastRatio(tile, e.look->InkFor(tile)), e.look->minimumContrast)
                << "the number " << (2 << i);
        }
    }
}

TEST_F(ShippedSkins, TileColoursGrowDarkerWarmerOrMoreSaturatedWithTheNumber) {
    for (const StoreEntry& e : catalogue->entries) {
        SCOPED_TRACE(e.item->Name());
        if (e.look->order == SkinOrder::Hue) {
            // Only a palette that tells every number apart by hue, for every player, may go without.
            EXPECT_TRUE(e.look->colourBlindSafe);
            // Such a skin has no order to measure, but the flag required above puts it under the
            // pairwise distance check of the next test.
            continue;
        }
        for (std::size_t i = 1; i < e.look->tileColors.size(); ++i) {
            const Vec before = Lab(Rgb(e.look->tileColors[i - 1])), now = Lab(Rgb(e.look->tileColors[i]));
            switch (e.look->order) {
                case SkinOrder::Darker:
                    // Index 0 of a Lab value is lightness. With ten steps, a skin needs a span of
                    // at least 20 out of 100. In the message, i = 1 reads "from 2 to 4".
                    EXPECT_GE(before[0] - now[0], 2.0) << "lightness from " << (1 << i) << " to " << (2 << i);
                    break;
                case SkinOrder::Saturated:
                    EXPECT_GE(Chroma(now) - Chroma(before), 1.0)
                        << "chroma from " << (1 << i) << " to " << (2 << i);
                    break;
                case SkinOrder::Warmer:
                    // Warmth peaks at hue 50, so a palette that runs on past that hue towards
                    // yellow starts to fall and fails here.
                    EXPECT_GE(Warmth(now) - Warmth(before), 0.03)
                        << "warmth from " << (1 << i) << " to " << (2 << i);
                    break;
                case SkinOrder::Hue:
                    break;
            }
        }
    }
}

TEST_F(ShippedSkins, ColourBlindSafeSkinsStayApartUnderEveryDeficiency) {
    // Counted so that the test cannot pass merely because no skin carries the flag.
    int safe = 0;
    for (const StoreEntry& e : catalogue->entries) {
        if (!e.look->colourBlindSafe) continue;
        SCOPED_TRACE(e.item->Name());
        ++safe;
        for (const Matrix* m : {&Protan, &Deutan, &Tritan}) {
            // Starts above any possible Lab distance, so the first pair replaces it. All 55 pairs
            // of the eleven colours are compared, not just neighbours, as any two tiles can lie
            // side by side on the board.
            double closest = 1e9;
            for (std::size_t i = 0; i < e.look->tileColors.size(); ++i)
                for (std::size_t j = i + 1; j < e.look->tileColors.size(); ++j)
                    closest = std::min(closest, DeltaE(Seen(Rgb(e.look->tileColors[i]), *m),
                                                       Seen(Rgb(e.look->tileColors[j]), *m)));
            EXPECT_GE(closest, 15.0) << (m == &Protan ? "protan" : m == &Deutan ? "deutan" : "tritan");
        }
    }
    EXPECT_GE(safe, 2) << "Classic and High contrast";
    for (const StoreEntry& e : catalogue->entries)
        if (e.item->Name() == "high-contrast") {
            EXPECT_GE(e.look->minimumContrast, 7.0f);
        }
}

// ---------------------------------------------------------------- broken files

class CatalogueFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        // These tests provoke errors on purpose, so they are kept out of the output while still
        // being recorded for Logged. TearDown turns the echo on again for the tests that follow.
        engine::Log::SetEcho(false);
        engine::Log::Clear();
        // The process id keeps test processes running at the same time out of each other's files.
        dir = std::filesystem::temp_directory_path() / ("crease-store-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        engine::Log::SetEcho(true);
    }
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = (dir / name).string();
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the path is handed to Load. Writing the same name again replaces the file, which
        // the loops below rely on.
        std::ofstream(path) << text;
        return path;
    }
    // Builds a skin valid in every field: six light tiles that suit the black ink and five dark
    // ones that suit the white. `extra` lands after the last field and so must begin with a comma;
    // `withBackground` false drops exactly one required colour.
    static std::string Skin(const std::string& name, const std::string& extra, bool withBackground = true) {
        std::string colours;
        for (int i = 0; i < 11; ++i)
            colours += std::string(i ? "," : "") + "\"#" + (i < 6 ? "EEEEEE" : "222222") + "\"";
        return "{\"name\": \"" + name + "\", \"tileColors\": [" + colours +
               "], \"lightInk\": \"#FFFFFF\", \"darkInk\": \"#000000\"," +
               (withBackground ? "\"background\": \"#FFFFFF\"," : "") +
               "\"blocks\": \"#EEEEEE\", \"ground\": \"#DDDDDD\", \"backgroundInk\": \"#000000\"" + extra +
               "}";
    }
    bool Logged(const std::string& part) {
        for (const auto& l : engine::Log::Lines())
            if (l.text.find(part) != std::string::npos) return true;
        return false;
    }
    std::filesystem::path dir;
};

// The broken skin is also the selected one, so leaving it out would leave no selection. Classic is
// put in front as selected, while the good skin and the roulette price are still read.
TEST_F(CatalogueFiles, ASkinMissingAColourIsNamedAndLeftOutAndClassicStandsIn) {
    const std::string broken = Write("broken.json", Skin("broken", "", false));
    const std::string good = Write("good.json", Skin("good", ", \"price\": 120"));
    const std::string catalogue = Write("store.json", "{\"items\": [{\"skin\": \"" + broken +
                                                          "\", \"type\": \"Selected\"}, {\"skin\": \"" +
                                                          good + "\"}], \"roulettePrice\": 90}");
    const auto loaded = StoreCatalogue::Load(catalogue);
    EXPECT_TRUE(Logged(broken + ": the colour \"background\" is missing"))
        << "the file and the field are named";
    ASSERT_EQ(loaded->entries.size(), 2u);
    EXPECT_EQ(loaded->entries[0].item->Name(), "classic");
    EXPECT_EQ(loaded->entries[0].type, ItemType::Selected);
    EXPECT_EQ(loaded->entries[1].item->Name(), "good");
    EXPECT_EQ(loaded->entries[1].item->Price(), 120);
    EXPECT_EQ(loaded->roulettePrice, 90);
}

TEST_F(CatalogueFiles, APriceBeyondThirtyTwoBitsIsReportedAndTheSkinIsNotForSale) {
    // 4294967296 is 2 to the 32nd and would turn into 0 if cut to 32 bits, the same price as a
    // refused one. The logged message is therefore what shows that the value was rejected.
    for (const char* price : {"4294967296", "-1", "12.5", "\"100\""}) {
        engine::Log::Clear();
        const std::string skin = Write("dear.json", Skin("dear", std::string(", \"price\": ") + price));
        const auto loaded =
            StoreCatalogue::Load(Write("store.json", "{\"items\": [{\"skin\": \"" + skin + "\"}]}"));
        ASSERT_EQ(loaded->entries.size(), 2u) << price;
        EXPECT_EQ(loaded->entries[1].item->Price(), 0) << price;
        EXPECT_TRUE(Logged(skin + ": \"price\" must be a whole number of coins")) << price;
    }
}

TEST_F(CatalogueFiles, AnUnreadableCatalogueOffersTheBuiltInClassicAlone) {
    // In turn: JSON cut short, a list where an object is expected, no items, and a roulette whose
    // interval exceeds its stop interval.
    for (const std::string& text :
         {std::string("{"), std::string("[]"), std::string("{\"items\": []}"),
          std::string("{\"items\": [], \"rouletteInterval\": 2, \"rouletteStopInterval\": 1}")}) {
        engine::Log::Clear();
        const auto loaded = StoreCatalogue::Load(Write("store.json", text));
        ASSERT_EQ(loaded->entries.size(), 1u) << text;
        EXPECT_EQ(loaded->entries[0].item->Name(), "classic");
        EXPECT_TRUE(Logged("only the Classic skin is offered")) << text;
    }
}

}  // namespace
}  // namespace crease
