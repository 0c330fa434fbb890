// Where the game's authored data lives: $CREASE_ASSETS when set (installed builds, tests that bring
// their own), otherwise the assets/ folder of the source tree the game was built from.
#pragma once

#include <string>
#include <string_view>

namespace crease {

std::string AssetRoot();
// A path below the asset root, given with forward slashes ("data/TileColorData.json").
std::string AssetPath(std::string_view relative);

}  // namespace crease
