// The tutorials as authored data (assets/data/TutorialData.json): for some levels, the triggers the
// player is asked to complete and the ordered steps, each a list of calls of the tutorial's
// operations, that the sequencer fires one after another.
//
//     {"tutorials": [{
//         "id": "first-fold", "level": 1,
//         "triggers": [{"name": "Fold", "kind": "Fold", "number": 2, "allowEarlyCompletion": true}],
//         "steps": [
//             {"do": [{"call": "WaitTime", "time": 0.8}]},
//             {"unless": "Fold", "do": [{"call": "ShowSwipe", "x": -0.5, "z": 0, "direction": "Right"}]},
//             {"do": [{"call": "WaitUntilTutorialTriggerComplete", "trigger": "Fold"}]}]}]}
//
// Trigger kinds: "Fold" completes when a group of `number` folds (0: any group), "Tile" when the
// pointer acts on the tile at x, z (`click` names the pointer action), "Button" when the card's
// GotIt button is pressed. A step with "unless" does nothing once that trigger is complete, which
// is how a player who acted early is not asked again.
//
// The file is checked whole before it is used: bad JSON, an unknown call or kind, a missing or
// mistyped field, or a step that names a trigger the tutorial does not declare gives an error that
// names the file and the place, and no tutorial at all.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "board/Direction.h"

namespace crease {

struct TutorialCallData {
    std::string call;  // the operation's name, as the sequencer and the overlay spell it
    std::string text;
    std::string trigger;
    float time = 0.0f;  // seconds, or a time scale
    float x = 0.0f;
    float z = 0.0f;
    float distance = 1.0f;
    Direction direction = Direction::Right;
    int strength = 0;  // a praise strength: 0 Good, 1 Great, 2 Perfect
    bool button = false;
};

struct TutorialStepData {
    std::string unless;  // a trigger; once it is complete the step does nothing
    std::vector<TutorialCallData> calls;
};

struct TutorialTriggerData {
    std::string name;
    std::string kind;  // "Fold", "Tile" or "Button"
    int number = 0;
    float x = 0.0f;
    float z = 0.0f;
    int click = 0;  // a ClickTutorialTrigger::ClickType, for "Tile"
    bool allowEarlyCompletion = false;
};

struct TutorialScriptData {
    std::string id;
    int level = 0;
    std::vector<TutorialTriggerData> triggers;
    std::vector<TutorialStepData> steps;
};

struct TutorialData {
    static constexpr const char* File = "data/TutorialData.json";

    std::vector<TutorialScriptData> tutorials;

    // The tutorial of a level number, or none.
    const TutorialScriptData* ForLevel(int level) const;
};

struct TutorialDataLoad {
    TutorialData data;
    std::string error;  // "<file>: <place>: <problem>"

    bool Ok() const { return error.empty(); }
};

TutorialDataLoad ParseTutorialData(std::string_view text, std::string_view nameForErrors);
TutorialDataLoad LoadTutorialDataFile(const std::string& path);

}  // namespace crease
