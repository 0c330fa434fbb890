// Where the game finds its authored content: $CREASE_ASSETS when set, else an assets/ folder next
// to the executable (an installed build), else the assets/ folder of the source tree the game was
// built from (development).
#pragma once

#include <string>
#include <string_view>

namespace engine {

class AssetLocator {
  public:
    static std::string Root();
    // A path below the root, given with forward slashes ("data/LevelsData.json").
    static std::string Path(std::string_view relative);
    // Whether an authored relative path stays inside the root: no absolute paths, no "..".
    static bool IsSafeRelative(std::string_view relative);
};

}  // namespace engine
