// Textures by asset path (relative to assets/), loaded on first use with stb_image. A texture that
// cannot be loaded is reported once and drawn as plain white, so that its tint still shows.
#pragma once

#include <string>
#include <unordered_map>

#include "app/Texture.h"

namespace crease::app {

class TextureCache {
  public:
    explicit TextureCache(std::string assetRoot);

    // The plain white texture: untextured materials and sprites draw with it.
    const Texture& White();
    // Empty path = white.
    const Texture& Get(const std::string& assetPath);
    std::size_t LoadedCount() const { return textures.size(); }

    // The folder textures are read from: $CREASE_ASSETS when set, else the source tree's assets/.
    static std::string DefaultAssetRoot();

  private:
    std::string root;
    Texture white;
    std::unordered_map<std::string, Texture> textures;
};

}  // namespace crease::app
