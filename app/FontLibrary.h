// The faces texts ask for: the game's default regular and bold faces, and any font a text names by
// asset path. Each is loaded (and baked) the first time a text uses it; a named font that cannot be
// loaded is reported once, naming the file, and its texts use the default face.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "app/Font.h"

namespace crease::app {

class FontLibrary {
  public:
    FontLibrary(FontSearch search, std::string assetRoot);

    // Empty path: the default face of that weight.
    const Font& Get(const std::string& assetPath, bool bold);
    const Font& Regular() { return Get({}, false); }
    const Font& Bold() { return Get({}, true); }

  private:
    FontSearch search;
    std::string root;
    std::unique_ptr<Font> regular, bold;
    std::unordered_map<std::string, std::unique_ptr<Font>> named;  // null: could not be loaded
};

}  // namespace crease::app
