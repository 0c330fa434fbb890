// Textures loaded from the game's assets.
#include "app/TextureCache.h"

#include "engine/app/AssetLocator.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include <stb_image.h>

#include "engine/core/Log.h"

namespace crease::app {

// Decodes image files under root on first request and keeps the textures by asset path for the
// life of the cache. Get answers from the map when it can; otherwise it loads, flips, uploads and
// stores an entry, even for a failed load. White is made on first need, so a GL context must be
// current by then. References handed out survive later loads, as unordered_map does not move its
// elements.
TextureCache::TextureCache(std::string assetRoot) : root(std::move(assetRoot)) {}

std::string TextureCache::DefaultAssetRoot() {
    return engine::AssetLocator::Root();
}

const Texture& TextureCache::White() {
    if (!white.Valid()) {
        const std::uint8_t px[16] = {255, 255, 255, 255, 255, 255, 255, 255,
                                     255, 255, 255, 255, 255, 255, 255, 255};
        white = Texture::Create(Texture::Format::Rgba8, 2, 2, px, true);  // mipmapped: the samplers expect it
    }
    return white;
}

const Texture& TextureCache::Get(const std::string& assetPath) {
    if (assetPath.empty()) return White();
    auto it = textures.find(assetPath);
    // An invalid entry marks a load that failed: the file is not tried again.
    if (it != textures.end()) return it->second.Valid() ? it->second : White();

    std::string path = root + "/" + assetPath;
    int w = 0, h = 0, channels = 0;
    // Asks for four channels whatever the file holds, which is why the sizes below use 4 and not
    // channels.
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    Texture t;
    if (!data) {
        engine::Log::Warning("texture " + assetPath + " cannot be loaded from " + path + " (" +
                             stbi_failure_reason() + "); drawing it plain white");
    } else {
        // Images come top row first; textures here keep v = 0 at the bottom, as materials' offsets
        // and sprites' rectangles expect.
        std::vector<std::uint8_t> flipped(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
        std::size_t row = static_cast<std::size_t>(w) * 4;
        // With h = 3, output row 0 takes source row 2 and output row 2 takes source row 0.
        for (int y = 0; y < h; ++y)
            std::copy_n(data + static_cast<std::size_t>(h - 1 - y) * row, row, flipped.data() + y * row);
        stbi_image_free(data);
        t = Texture::Create(Texture::Format::Rgba8, w, h, flipped.data(), true);
    }
    auto [pos, inserted] = textures.emplace(assetPath, std::move(t));
    (void)inserted;
    return pos->second.Valid() ? pos->second : White();
}

}  // namespace crease::app
