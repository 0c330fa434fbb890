// Reading the game settings record from its JSON file (assets/data/GameSettingsData.json): every
// plain field under its own name, the gesture hint by its name, the caption as text or null, the
// upgrade curve as a list of keys. The templates the record names are set by the scene.
//
// The file is read into a scratch record and installed only when all of it is sound: a missing
// file, bad JSON or a field of the wrong type gives the defaults of a new record and an error that
// names the file and the problem. A number outside its documented range (SettingsRange in
// GameSettingsData.h) is an error naming the file and the field, and that field keeps its default.
// A key the record does not have is only a warning (a typo must not go unnoticed, nor stop the game).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "flow/GameSettingsData.h"

namespace crease {

struct GameSettingsLoad {
    GameSettingsData data;
    std::string error;  // "<file>: <problem>", empty when the file was used
    // Numbers outside their range (see SettingsRange): "<file>: "<field>" is <value>, outside
    // <min>..<max>; the default <default> is used". The rest of the record is used.
    std::vector<std::string> rangeErrors;
    std::vector<std::string> warnings;  // "<file>: <problem>"

    bool Ok() const { return error.empty(); }
};

GameSettingsLoad ParseGameSettings(std::string_view text, std::string_view nameForErrors);
GameSettingsLoad LoadGameSettingsFile(const std::string& path);

}  // namespace crease
