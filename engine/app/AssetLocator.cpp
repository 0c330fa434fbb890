// The asset root, looked up on every call so that tests can point it elsewhere.
#include "engine/app/AssetLocator.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace engine {

namespace {
std::string NextToExecutable() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return {};
    const std::filesystem::path candidate = exe.parent_path() / "assets";
    // Only a folder that really holds the game's data counts; a stray assets/ of something else
    // next to a test binary must not win over the source tree.
    if (std::filesystem::is_directory(candidate / "data", ec)) return candidate.string();
    return {};
}
}  // namespace

std::string AssetLocator::Root() {
    if (const char* env = std::getenv("CREASE_ASSETS"); env && *env) return env;
    if (std::string beside = NextToExecutable(); !beside.empty()) return beside;
    return std::string(CREASE_SOURCE_DIR) + "/assets";
}

std::string AssetLocator::Path(std::string_view relative) {
    std::string root = Root();
    if (!root.empty() && root.back() != '/') root += '/';
    root += relative;
    return root;
}

bool AssetLocator::IsSafeRelative(std::string_view relative) {
    if (relative.empty() || relative.front() == '/' || relative.front() == '\\') return false;
    const std::filesystem::path p{std::string(relative)};
    for (const auto& part : p)
        if (part == "..") return false;
    return relative.find('\\') == std::string_view::npos && relative.find('\0') == std::string_view::npos;
}

}  // namespace engine
