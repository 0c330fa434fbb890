// Where the player's window opens: where it was last closed (kept in a small text file beside the
// preference file), or else a portrait window that fits the display's usable area.
#pragma once

#include <optional>
#include <string>

namespace crease::app {

struct WindowPlacement {
    int x = 0, y = 0, width = 540, height = 960;

    bool operator==(const WindowPlacement&) const = default;
};

// A phone's 9:16, as tall as 960 window units or 90 % of the usable height, whichever is less,
// centred in the usable area (given in display coordinates).
WindowPlacement DefaultPlacement(int usableX, int usableY, int usableWidth, int usableHeight);
// Whether a placement keeps the window's title bar reachable inside the usable area and is of a
// size the window can take.
bool PlacementFits(const WindowPlacement& p, int usableX, int usableY, int usableWidth, int usableHeight);

// "x y width height" on one line; none when the file is missing or says anything else.
std::optional<WindowPlacement> LoadPlacement(const std::string& path);
// False when the file cannot be written (the window then opens at its default next time).
bool SavePlacement(const std::string& path, const WindowPlacement& p);
// window.txt in the folder of the preference file at `prefsPath`.
std::string PlacementPathBeside(const std::string& prefsPath);

}  // namespace crease::app
