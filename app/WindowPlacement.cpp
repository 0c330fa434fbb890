// The window's placement.
#include "app/WindowPlacement.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace crease::app {

namespace {

// Computes, checks, reads and writes the rectangle a window opens at. DefaultPlacement needs only
// the display's usable area. LoadPlacement checks syntax and size but not position, so a loaded
// placement still has to pass PlacementFits against the current display. The size limits are
// shared by all three.
constexpr int TallestDefault = 960;
constexpr float ShareOfHeight = 0.9f;
constexpr int Smallest = 64;
constexpr int Largest = 16384;

}  // namespace

WindowPlacement DefaultPlacement(int usableX, int usableY, int usableWidth, int usableHeight) {
    WindowPlacement p;
    p.height = std::min(TallestDefault,
                        static_cast<int>(std::floor(ShareOfHeight * static_cast<float>(usableHeight))));
    // A usable height of 690 gives 621, and 621 * 9 / 16 = 349.3 rounds to 349.
    p.width = static_cast<int>(std::lround(static_cast<float>(p.height) * 9.0f / 16.0f));
    // A display narrower than a phone's proportions (turned on its side) limits the width instead.
    const int widest = static_cast<int>(std::floor(ShareOfHeight * static_cast<float>(usableWidth)));
    // An area of 400 by 1000 first gives 506 by 900; the width is cut to 360 and the height
    // follows as 640.
    if (p.width > widest) {
        p.width = widest;
        p.height = static_cast<int>(std::lround(static_cast<float>(p.width) * 16.0f / 9.0f));
    }
    // On a tiny area the limits win over the proportions: 45 by 25 becomes 64 by 64.
    p.width = std::clamp(p.width, Smallest, Largest);
    p.height = std::clamp(p.height, Smallest, Largest);
    p.x = usableX + (usableWidth - p.width) / 2;
    p.y = usableY + (usableHeight - p.height) / 2;
    return p;
}

bool PlacementFits(const WindowPlacement& p, int usableX, int usableY, int usableWidth, int usableHeight) {
    if (p.width < Smallest || p.height < Smallest || p.width > Largest || p.height > Largest) return false;
    // The top edge inside the area and at least a strip of the window's width on it.
    const int strip = std::min(100, p.width);
    // A 600-wide window on an area from 0 to 1920 may have x from -500 to 1820. The bottom edge is
    // not tested.
    return p.y >= usableY && p.y < usableY + usableHeight && p.x + p.width - strip >= usableX &&
           p.x + strip <= usableX + usableWidth;
}

std::optional<WindowPlacement> LoadPlacement(const std::string& path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    std::string line;
    if (!std::getline(in, line) || line.size() > 100) return std::nullopt;
    std::istringstream words(line);
    WindowPlacement p;
    std::string rest;
    // The second read succeeds only if a fifth word follows, and that refuses the line.
    if (!(words >> p.x >> p.y >> p.width >> p.height) || (words >> rest)) return std::nullopt;
    if (p.width < Smallest || p.height < Smallest || p.width > Largest || p.height > Largest)
        return std::nullopt;
    return p;
}

bool SavePlacement(const std::string& path, const WindowPlacement& p) {
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    // Written aside and renamed over, so that a crash mid-write leaves the old placement.
    const std::string temporary = path + ".new";
    {
        // The enclosing block closes the stream before the file is renamed.
        std::ofstream out(temporary, std::ios::trunc);
        if (!out) return false;
        out << p.x << ' ' << p.y << ' ' << p.width << ' ' << p.height << '\n';
        if (!out) return false;
    }
    // Success clears the code, so an earlier error from create_directories does not count in the
    // result.
    std::filesystem::rename(temporary, path, ignored);
    return !ignored;
}

std::string PlacementPathBeside(const std::string& prefsPath) {
    return (std::filesystem::path(prefsPath).parent_path() / "window.txt").string();
}

}  // namespace crease::app
