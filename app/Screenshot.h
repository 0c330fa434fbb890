// Writes what the window shows to a PNG file. Pixels come from glReadPixels (rows bottom first, read
// before the swap); the file gets them top row first, fully opaque, as the player saw them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace crease::app {

// Returns false (with `error` set) when the file cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgbaBottomUp,
              std::string* error);

}  // namespace crease::app
