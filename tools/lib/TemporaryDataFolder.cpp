// Where a run's throwaway data lives.
#include "tools/lib/TemporaryDataFolder.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>
#include <vector>

namespace crease {

namespace {

// Picks a base folder, makes a uniquely named folder in it and deletes that with all its contents
// on destruction. Candidates sets the order, this check drops bases that are missing or can't be
// written and entered, and the constructor keeps the first where creation succeeds. An empty
// folder_ marks failure.
bool UsableFolder(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_directory(path, ec) && access(path.c_str(), W_OK | X_OK) == 0;
}

std::vector<std::string> Candidates() {
    // A TMPDIR the user chose wins: they may want the files somewhere they can look at them.
    if (const char* tmp = std::getenv("TMPDIR"); tmp && *tmp) return {tmp, "/tmp"};
    std::vector<std::string> out;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) out.push_back(runtime);
    out.push_back("/dev/shm");
    out.push_back("/tmp");
    return out;
}

}  // namespace

TemporaryDataFolder::TemporaryDataFolder() {
    for (const std::string& base : Candidates()) {
        if (!UsableFolder(base)) continue;
        std::string pattern = (std::filesystem::path(base) / "crease-headless-XXXXXX").string();
        // mkdtemp replaces the X's in pattern itself, so pattern holds the real path afterwards;
        // on failure the loop tries the next base.
        if (mkdtemp(pattern.data())) {
            folder_ = pattern;
            return;
        }
    }
}

TemporaryDataFolder::~TemporaryDataFolder() {
    if (folder_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
}

// Needs Ok(): with an empty folder_ this is the relative path prefs.sqlite.
std::string TemporaryDataFolder::PrefsPath() const {
    return (std::filesystem::path(folder_) / "prefs.sqlite").string();
}

}  // namespace crease
