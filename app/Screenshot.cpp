// PNG screenshots.
#include "app/Screenshot.h"

#include <stb_image_write.h>

namespace crease::app {

bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgbaBottomUp,
              std::string* error) {
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    if (width <= 0 || height <= 0 || rgbaBottomUp.size() < row * static_cast<std::size_t>(height)) {
        if (error) *error = "no pixels to write to " + path;
        return false;
    }
    // Flip here instead of through stb's global flip flag, which other code could also be using.
    std::vector<std::uint8_t> topDown(row * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* src = rgbaBottomUp.data() + static_cast<std::size_t>(height - 1 - y) * row;
        std::uint8_t* dst = topDown.data() + static_cast<std::size_t>(y) * row;
        for (std::size_t x = 0; x < row; x += 4) {
            dst[x] = src[x];
            dst[x + 1] = src[x + 1];
            dst[x + 2] = src[x + 2];
            dst[x + 3] = 255;  // what was on screen, not the framebuffer's leftover alpha
        }
    }
    if (!stbi_write_png(path.c_str(), width, height, 4, topDown.data(), static_cast<int>(row))) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace crease::app
