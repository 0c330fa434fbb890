// The asset root, read from the environment on every call so that tests can point it elsewhere.
#include "board/AssetPath.h"

#include <cstdlib>

namespace crease {

std::string AssetRoot() {
    if (const char* env = std::getenv("CREASE_ASSETS"); env && *env) return env;
    return std::string(CREASE_SOURCE_DIR) + "/assets";
}

std::string AssetPath(std::string_view relative) {
    std::string root = AssetRoot();
    if (!root.empty() && root.back() != '/') root += '/';
    root += relative;
    return root;
}

}  // namespace crease
