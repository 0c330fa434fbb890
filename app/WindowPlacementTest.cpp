// The window's default size on real displays' usable areas, and the placement file's round trip.
#include "app/WindowPlacement.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace crease::app {
namespace {

// Runs DefaultPlacement over a table of usable areas, then takes one placement file through
// saving, loading and rejection. Each DisplayCase becomes a separate test named after its first
// field, with the area starting at y = 30 so that an ignored offset would show. The file test
// works in a folder named by process id, which keeps concurrent runs apart, and removes it at the
// end.
struct DisplayCase {
    const char* name;
    int width, height;  // the usable area
};

class DefaultWindow : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(DefaultWindow, IsAPortraitPhoneThatFitsTheUsableArea) {
    const DisplayCase& d = GetParam();
    const WindowPlacement p = DefaultPlacement(0, 30, d.width, d.height);
    EXPECT_LE(p.height, d.height * 0.9 + 1e-3);
    EXPECT_LE(p.height, 960);
    EXPECT_LE(p.width, d.width);
    EXPECT_LT(p.width, p.height) << "portrait";
    // Sides are whole units, so the ratio is only near: 349 / 621 = 0.5620 against 0.5625.
    EXPECT_NEAR(static_cast<double>(p.width) / p.height, 9.0 / 16.0, 0.01);
    EXPECT_TRUE(PlacementFits(p, 0, 30, d.width, d.height));
    EXPECT_GE(p.y, 30);
    EXPECT_LE(p.y + p.height, 30 + d.height);
}

// Narrow is the one case where the width limits the size; in the others the height does.
INSTANTIATE_TEST_SUITE_P(
    Displays, DefaultWindow,
    ::testing::Values(DisplayCase{"Laptop720", 1366, 690}, DisplayCase{"FullHd", 1920, 1050},
                      DisplayCase{"Large", 2560, 1400}, DisplayCase{"PortraitMonitor", 1080, 1890},
                      DisplayCase{"Narrow", 400, 1000}),
    [](const ::testing::TestParamInfo<DisplayCase>& p) { return std::string(p.param.name); });

TEST(WindowPlacementFile, RoundTripsAndIgnoresAnythingElse) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("crease-placement-" + std::to_string(getpid()));
    const std::string path = PlacementPathBeside((dir / "prefs.sqlite").string());
    EXPECT_EQ(path, (dir / "window.txt").string());
    EXPECT_FALSE(LoadPlacement(path).has_value()) << "no file yet";
    const WindowPlacement p{120, 80, 600, 1000};
    // The folder does not exist yet, so this also covers SavePlacement creating it.
    ASSERT_TRUE(SavePlacement(path, p));
    EXPECT_EQ(LoadPlacement(path), p);
    // Too few words, too many, no numbers, then sizes below 64 and above 16384.
    for (const char* bad : {"", "1 2 3", "1 2 600 1000 5", "a b c d", "0 0 10 10", "0 0 99999 100"}) {
        std::ofstream(path, std::ios::trunc) << bad << "\n";
        EXPECT_FALSE(LoadPlacement(path).has_value()) << bad;
    }
    // A placement left from a display that is gone would put the window out of reach.
    EXPECT_FALSE(PlacementFits({5000, 80, 600, 1000}, 0, 0, 1920, 1080));
    // Size and x are fine here; the top edge above the area is what fails.
    EXPECT_FALSE(PlacementFits({100, -500, 600, 1000}, 0, 0, 1920, 1080));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace crease::app
