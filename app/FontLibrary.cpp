// Fonts by weight and by asset path.
#include "app/FontLibrary.h"

#include <utility>

#include "engine/core/Log.h"

namespace crease::app {

// Loads each face on its first request and holds it for the library's lifetime, so a returned
// reference stays good as long as the library does. A named path that fails falls through to the
// default face of the wanted weight.
FontLibrary::FontLibrary(FontSearch s, std::string assetRoot)
    : search(std::move(s)), root(std::move(assetRoot)) {}

const Font& FontLibrary::Get(const std::string& assetPath, bool wantBold) {
    if (!assetPath.empty()) {
        auto it = named.find(assetPath);
        if (it == named.end()) {
            std::string error;
            auto font = Font::FromFile(root + "/" + assetPath, &error, search.cacheDirectory);
            if (!font) engine::Log::Warning("font " + assetPath + ": " + error + "; using the default face");
            // The null of a failed load is stored too, so later requests neither retry nor warn
            // again.
            it = named.emplace(assetPath, std::move(font)).first;
        }
        if (it->second) return *it->second;
    }
    std::unique_ptr<Font>& slot = wantBold ? bold : regular;
    if (!slot) slot = LoadFontWithFallback(search, wantBold ? search.bold : search.regular);
    return *slot;
}

}  // namespace crease::app
