// The catalogue's JSON form.
#include "flow/LevelCatalogueFile.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "engine/app/AssetLocator.h"
#include "flow/DataFile.h"

namespace crease {

// Turns the catalogue's text into an ordered list of levels and the place where the loop starts,
// sorting faults by how far they reach. Bad JSON or a missing "levels" list sets the error and
// returns before any level is added. Everything after that only adds to the problems and carries
// on, so one bad entry or loop start does not cost the other levels. Loading from disk hands this
// same parser to the shared data file loader.
LevelCatalogueLoad ParseLevelCatalogue(std::string_view text, std::string_view nameForErrors) {
    using Json = nlohmann::json;
    LevelCatalogueLoad result;
    const std::string name(nameForErrors);
    Json root;
    if (!ParseJsonObject(text, name, "expected an object with \"levels\" and \"indexOfFirstLevelInLoop\"",
                         root, result.error))
        return result;
    auto levels = root.find("levels");
    if (levels == root.end() || !levels->is_array()) {
        result.error = name + ": \"levels\" must be a list of level files";
        return result;
    }
    // A bad entry is still added, carrying its error, so later levels keep their places: with
    // levels[1] unusable, levels[2] stays at index 2, and the loop start still points at the level
    // it was written for.
    for (std::size_t i = 0; i < levels->size(); ++i) {
        const Json& entry = (*levels)[i];
        LevelCatalogueEntry level;
        const std::string where = name + ": levels[" + std::to_string(i) + "]";
        // A plain entry is itself the path and an object holds it under "file"; null stands for an
        // object without one, so a single test below covers both forms.
        const Json* file = &entry;
        if (entry.is_object()) {
            auto f = entry.find("file");
            file = f != entry.end() ? &*f : nullptr;
            auto par = entry.find("par");
            if (par != entry.end()) {
                // The type is tested first because get on a string would throw. A refused par,
                // such as 0, 2.5 or 1000, stays 0, which means unknown, and the level remains
                // playable.
                if (par->is_number_integer() && par->get<long long>() > 0 && par->get<long long>() < 1000)
                    level.par = static_cast<int>(par->get<long long>());
                else
                    result.problems.push_back(where + ": \"par\" must be a whole number of folds; ignored");
            }
        }
        if (!file || !file->is_string()) {
            level.error = where + ": expected the path of a level file";
        } else {
            level.file = file->get<std::string>();
            if (!engine::AssetLocator::IsSafeRelative(level.file))
                level.error = where + ": \"" + level.file + "\" must be a path inside the assets folder";
        }
        if (!level.error.empty()) result.problems.push_back(level.error);
        result.levels.push_back(std::move(level));
    }
    const int n = static_cast<int>(result.levels.size());
    auto loop = root.find("indexOfFirstLevelInLoop");
    if (loop == root.end()) {
        result.problems.push_back(name +
                                  ": \"indexOfFirstLevelInLoop\" is missing; the whole catalogue repeats");
    } else if (!loop->is_number_integer()) {
        result.problems.push_back(
            name + ": \"indexOfFirstLevelInLoop\" must be a whole number; the whole catalogue repeats");
    } else {
        // Compared as a long long before narrowing, so a huge number cannot wrap into range. With
        // 3 levels, 0 to 2 are accepted and 3 is reported; with none, the start quietly stays 0.
        const auto s = loop->get<long long>();
        if (n > 0 && (s < 0 || s >= n)) {
            result.problems.push_back(name + ": \"indexOfFirstLevelInLoop\" is " + std::to_string(s) +
                                      ", outside 0.." + std::to_string(n - 1) +
                                      "; the whole catalogue repeats");
        } else if (n > 0) {
            result.indexOfFirstLevelInLoop = static_cast<int>(s);
        }
    }
    for (auto it = root.begin(); it != root.end(); ++it)
        if (it.key() != "levels" && it.key() != "indexOfFirstLevelInLoop")
            result.problems.push_back(name + ": \"" + it.key() + "\" is not part of a catalogue; ignored");
    return result;
}

LevelCatalogueLoad LoadLevelCatalogueFile(const std::string& path) {
    return LoadDataFile<LevelCatalogueLoad>(path, ParseLevelCatalogue);
}

}  // namespace crease
