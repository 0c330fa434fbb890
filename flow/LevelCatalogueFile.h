// Reading the level catalogue from its JSON file (assets/data/LevelsData.json):
//
//     {"indexOfFirstLevelInLoop": 3, "levels": ["levels/01.txt", {"file": "levels/02.txt", "par": 2}, ...]}
//
// An entry is a level file, or an object naming the file and its par (the fewest folds that win
// it, as crease-solve proves; the test command checks it).
//
// Level files are named relative to the asset root and must stay inside it. A file that cannot be
// used gives an error that names it; a bad entry or loop start is reported and the rest is kept,
// so that the game always has something to show.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace crease {

struct LevelCatalogueEntry {
    std::string file;   // relative to the asset root, as authored
    int par = 0;        // the fewest folds that win the level; 0 when the catalogue does not say
    std::string error;  // set when the entry itself is unusable ("<catalogue>: levels[3]: ...")
};

struct LevelCatalogueLoad {
    int indexOfFirstLevelInLoop = 0;
    std::vector<LevelCatalogueEntry> levels;
    std::string error;                  // the catalogue as a whole could not be used
    std::vector<std::string> problems;  // reported, but the catalogue is still used

    bool Ok() const { return error.empty(); }
};

LevelCatalogueLoad ParseLevelCatalogue(std::string_view text, std::string_view nameForErrors);
LevelCatalogueLoad LoadLevelCatalogueFile(const std::string& path);

}  // namespace crease
