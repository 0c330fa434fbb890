// Reading the tutorials.
#include "tutorial/TutorialData.h"

#include <cmath>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "flow/DataFile.h"
#include "tutorial/ClickTutorialTrigger.h"

namespace crease {

namespace {

using Json = nlohmann::json;

// A problem found while reading; carries the place it was found.
struct Bad {
    // Holds the place and the problem, without the file's name; ParseTutorialData puts that in
    // front when it catches this.
    std::string message;
};

// Returns a reference into the parsed document, so the result may be used only while that document
// lives. The place is a path such as "tutorials[0].steps[2]", which the message opens with.
const Json& Field(const Json& object, const char* key, const std::string& place) {
    auto it = object.find(key);
    if (it == object.end()) throw Bad{place + ": \"" + key + "\" is missing"};
    return *it;
}

// Two different errors come out of here: a missing key is reported by Field, a key with another
// type by the check below. An empty text passes.
std::string Text(const Json& object, const char* key, const std::string& place) {
    const Json& v = Field(object, key, place);
    if (!v.is_string()) throw Bad{place + ": \"" + key + "\" must be a text"};
    return v.get<std::string>();
}

// The fallback stands in only for an absent key. A key that is present with the wrong type or an
// excessive value throws even when the field is optional, so a typing slip is not silently
// replaced by the default.
float Number(const Json& object, const char* key, const std::string& place, float fallback, bool required) {
    auto it = object.find(key);
    if (it == object.end()) {
        if (required) throw Bad{place + ": \"" + key + "\" is missing"};
        return fallback;
    }
    if (!it->is_number()) throw Bad{place + ": \"" + std::string(key) + "\" must be a number"};
    const double v = it->get<double>();
    // Checked as a double, before the narrowing to float. Both signs are allowed up to a million,
    // since board coordinates may be negative.
    if (!std::isfinite(v) || std::fabs(v) > 1e6)
        throw Bad{place + ": \"" + std::string(key) + "\" is out of range"};
    return static_cast<float>(v);
}

// Accepts zero and up to the largest int. The test is on how the number is written: 2 is an
// integer to the JSON library, while 2.0 is a floating-point value and is refused.
int Whole(const Json& object, const char* key, const std::string& place, int fallback, bool required) {
    auto it = object.find(key);
    if (it == object.end()) {
        if (required) throw Bad{place + ": \"" + key + "\" is missing"};
        return fallback;
    }
    if (!it->is_number_integer()) throw Bad{place + ": \"" + std::string(key) + "\" must be a whole number"};
    // An unsigned value too large for long long turns negative in this conversion, so the range
    // check below catches it as well.
    const long long v = it->get<long long>();
    if (v < 0 || v > std::numeric_limits<int>::max())
        throw Bad{place + ": \"" + std::string(key) + "\" is out of range"};
    return static_cast<int>(v);
}

// Absence means false. Nothing is coerced: 1, "true" and null are present values of another type
// and throw.
bool Flag(const Json& object, const char* key, const std::string& place) {
    auto it = object.find(key);
    if (it == object.end()) return false;
    if (!it->is_boolean()) throw Bad{place + ": \"" + std::string(key) + "\" must be true or false"};
    return it->get<bool>();
}

// Like Field, this gives a reference into the document rather than a copy. An empty list is
// accepted here; callers that need an entry check for it themselves.
const Json& List(const Json& object, const char* key, const std::string& place) {
    const Json& v = Field(object, key, place);
    if (!v.is_array()) throw Bad{place + ": \"" + key + "\" must be a list"};
    return v;
}

// What each call needs besides its name.
enum Needs : unsigned {
    // The needs are separate bits, so one call can combine them, and ReadCall tests each bit on
    // its own.
    NeedsNothing = 0,
    NeedsTime = 1u << 0,
    NeedsText = 1u << 1,
    NeedsTrigger = 1u << 2,
    NeedsPoint = 1u << 3,
    // Asks for "direction" and also lets the call carry an optional "distance".
    NeedsDirection = 1u << 4,
    NeedsStrength = 1u << 5,
};

// Serves both as the list of permitted calls and as the list of fields each one must have. The
// names have to match those compared in TutorialDirector::RunCall: a name added here alone would
// load without error and then do nothing when its step runs.
const std::map<std::string, unsigned>& Calls() {
    static const std::map<std::string, unsigned> calls = {
        {"WaitTime", NeedsTime},
        {"WaitUntilTutorialTriggerComplete", NeedsTrigger},
        {"SetTimeScale", NeedsTime},
        {"SetTimeScaleSmooth", NeedsTime},
        {"PlaySound", NeedsNothing},
        {"VibrateLight", NeedsNothing},
        {"VibrateMedium", NeedsNothing},
        {"VibrateHeavy", NeedsNothing},
        {"Show", NeedsNothing},
        {"Hide", NeedsNothing},
        {"ShowMessage", NeedsText},
        {"HideMessage", NeedsNothing},
        {"ShowSwipe", NeedsPoint | NeedsDirection},
        {"ShowTap", NeedsPoint},
        {"HideHand", NeedsNothing},
        {"SetHandPositionToTile", NeedsPoint},
        {"MoveHandPositionToTile", NeedsPoint},
        {"ResetHandPosition", NeedsNothing},
        {"SetHandMoveTime", NeedsTime},
        {"ShowReinforcementText", NeedsStrength},
        {"ShowPopUpText", NeedsText | NeedsPoint},
    };
    return calls;
}

Direction ReadDirection(const Json& object, const std::string& place) {
    const std::string name = Text(object, "direction", place);
    // Compares with the names DirectionName gives, so the accepted spellings follow that function,
    // capitals included. The list in the error below is written by hand and has to be kept in
    // step.
    for (Direction d : AllDirections)
        if (name == DirectionName(d)) return d;
    throw Bad{place + ": \"direction\" must be Up, Down, Left or Right, not \"" + name + "\""};
}

// Turns the word into the number that RunCall hands to UIFeedback; "Great" becomes 1, for example.
// Case matters.
int ReadStrength(const Json& object, const std::string& place) {
    const std::string name = Text(object, "strength", place);
    if (name == "Good") return 0;
    if (name == "Great") return 1;
    if (name == "Perfect") return 2;
    throw Bad{place + ": \"strength\" must be Good, Great or Perfect, not \"" + name + "\""};
}

// A tile trigger without "click" reacts to MouseDown. Otherwise the result is the position of the
// name in the list below, which TutorialDirector::Build casts back to a ClickType.
int ReadClick(const Json& object, const std::string& place) {
    auto it = object.find("click");
    if (it == object.end()) return static_cast<int>(ClickTutorialTrigger::ClickType::MouseDown);
    // The order must be that of ClickType, because the index is the value: "MouseUpAnywhere" gives
    // 2. A new name also needs the loop's bound of 6 raised.
    static const char* names[] = {"MouseDown",           "MouseDownAndUp", "MouseUpAnywhere",
                                  "MouseUpOverCollider", "MouseEnter",     "Hold"};
    if (it->is_string())
        for (int i = 0; i < 6; ++i)
            if (it->get<std::string>() == names[i]) return i;
    throw Bad{place +
              ": \"click\" must name a pointer action (MouseDown, MouseDownAndUp, MouseUpAnywhere, "
              "MouseUpOverCollider, MouseEnter, Hold)"};
}

// Reads just the fields the call's needs ask for; other keys are ignored and the members keep
// their defaults. The set holds the trigger names of this tutorial, which is why the triggers are
// read before the steps.
TutorialCallData ReadCall(const Json& j, const std::string& place, const std::set<std::string>& triggers) {
    if (!j.is_object()) throw Bad{place + ": a call must be an object"};
    TutorialCallData call;
    call.call = Text(j, "call", place);
    auto known = Calls().find(call.call);
    if (known == Calls().end()) throw Bad{place + ": \"" + call.call + "\" is not a tutorial operation"};
    const unsigned needs = known->second;
    if (needs & NeedsTime) call.time = Number(j, "time", place, 0.0f, true);
    if (needs & NeedsText) call.text = Text(j, "text", place);
    if (needs & NeedsTrigger) {
        call.trigger = Text(j, "trigger", place);
        if (!triggers.count(call.trigger))
            throw Bad{place + ": the trigger \"" + call.trigger + "\" is not declared by this tutorial"};
    }
    if (needs & NeedsPoint) {
        call.x = Number(j, "x", place, 0.0f, true);
        call.z = Number(j, "z", place, 0.0f, true);
    }
    if (needs & NeedsDirection) {
        call.direction = ReadDirection(j, place);
        // Optional, unlike the point and the direction: a swipe without it covers a distance of 1.
        call.distance = Number(j, "distance", place, 1.0f, false);
    }
    if (needs & NeedsStrength) call.strength = ReadStrength(j, place);
    // Read for every call, so a mistyped "button" is an error on any of them, though RunCall
    // passes it on only with ShowMessage.
    call.button = Flag(j, "button", place);
    return call;
}

TutorialScriptData ReadScript(const Json& j, const std::string& place) {
    if (!j.is_object()) throw Bad{place + ": a tutorial must be an object"};
    TutorialScriptData script;
    script.id = Text(j, "id", place);
    if (script.id.empty()) throw Bad{place + ": \"id\" must not be empty"};
    script.level = Whole(j, "level", place, 0, true);
    // Whole lets 0 through, so the lower bound of 1 needs its own check.
    if (script.level < 1) throw Bad{place + ": \"level\" counts from 1"};
    // Filled while the triggers are read, then used to check each name a step or a call refers to.
    std::set<std::string> names;
    // A tutorial without triggers is valid, for instance one made of messages and timed waits. If
    // the key is there, it must be a list.
    if (j.contains("triggers")) {
        const Json& triggers = List(j, "triggers", place);
        for (std::size_t i = 0; i < triggers.size(); ++i) {
            const std::string at = place + ".triggers[" + std::to_string(i) + "]";
            const Json& t = triggers[i];
            if (!t.is_object()) throw Bad{at + ": a trigger must be an object"};
            TutorialTriggerData trigger;
            trigger.name = Text(t, "name", at);
            // The insertion reports false for a name already taken. Names have to be unique
            // because the director keeps its triggers in a map by name, where a second one would
            // replace the first.
            if (!names.insert(trigger.name).second)
                throw Bad{at + ": a second trigger named \"" + trigger.name + "\""};
            trigger.kind = Text(t, "kind", at);
            if (trigger.kind == "Fold") {
                // Left out, the number is 0, which FoldWatcher takes as any fold.
                trigger.number = Whole(t, "number", at, 0, false);
            } else if (trigger.kind == "Tile") {
                trigger.x = Number(t, "x", at, 0.0f, true);
                trigger.z = Number(t, "z", at, 0.0f, true);
                trigger.click = ReadClick(t, at);
            } else if (trigger.kind != "Button") {
                throw Bad{at + ": \"kind\" must be Fold, Tile or Button, not \"" + trigger.kind + "\""};
            }
            trigger.allowEarlyCompletion = Flag(t, "allowEarlyCompletion", at);
            script.triggers.push_back(std::move(trigger));
        }
    }
    // Unlike the triggers, the steps are required, and there must be at least one; the sequencer
    // has nothing to run on an empty list.
    const Json& steps = List(j, "steps", place);
    if (steps.empty()) throw Bad{place + ": a tutorial needs at least one step"};
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const std::string at = place + ".steps[" + std::to_string(i) + "]";
        const Json& s = steps[i];
        if (!s.is_object()) throw Bad{at + ": a step must be an object"};
        TutorialStepData step;
        if (s.contains("unless")) {
            step.unless = Text(s, "unless", at);
            if (!names.count(step.unless))
                throw Bad{at + ": the trigger \"" + step.unless + "\" is not declared by this tutorial"};
        }
        const Json& calls = List(s, "do", at);
        // The place grows with each level of nesting, so an error in the second call of the third
        // step reads "tutorials[0].steps[2].do[1]".
        for (std::size_t c = 0; c < calls.size(); ++c)
            step.calls.push_back(ReadCall(calls[c], at + ".do[" + std::to_string(c) + "]", names));
        script.steps.push_back(std::move(step));
    }
    return script;
}

}  // namespace

// The pointer leads into the tutorials vector and holds until that vector changes or goes. Parsing
// refuses two tutorials for one level, so the first match is the only one in parsed data.
const TutorialScriptData* TutorialData::ForLevel(int level) const {
    for (const TutorialScriptData& t : tutorials)
        if (t.level == level) return &t;
    return nullptr;
}

// Works in two stages, syntax first and content second, and reports the first problem as text
// instead of throwing Bad or a JSON exception to the caller.
TutorialDataLoad ParseTutorialData(std::string_view text, std::string_view nameForErrors) {
    TutorialDataLoad result;
    const std::string name(nameForErrors);
    Json root;
    try {
        root = Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        result.error = name + ": not valid JSON (" + e.what() + ")";
        return result;
    }
    try {
        if (!root.is_object()) throw Bad{"expected a JSON object with \"tutorials\""};
        const Json& list = List(root, "tutorials", "the file");
        // Filled aside and moved into the result only after the last tutorial has passed, so an
        // error in the fifth leaves no trace of the first four.
        TutorialData scratch;
        std::set<std::string> ids;
        std::set<int> levels;
        for (std::size_t i = 0; i < list.size(); ++i) {
            TutorialScriptData script = ReadScript(list[i], "tutorials[" + std::to_string(i) + "]");
            if (!ids.insert(script.id).second)
                throw Bad{"tutorials[" + std::to_string(i) + "]: a second tutorial with the id \"" +
                          script.id + "\""};
            // ForLevel can return one tutorial per level, so a second for the same level could not
            // be reached.
            if (!levels.insert(script.level).second)
                throw Bad{"tutorials[" + std::to_string(i) + "]: a second tutorial for level " +
                          std::to_string(script.level)};
            scratch.tutorials.push_back(std::move(script));
        }
        result.data = std::move(scratch);
    } catch (const Bad& bad) {
        result.error = name + ": " + bad.message;
    } catch (const Json::exception& e) {
        result.error = name + ": " + e.what();
    }
    return result;
}

TutorialDataLoad LoadTutorialDataFile(const std::string& path) {
    return LoadDataFile<TutorialDataLoad>(path, ParseTutorialData);
}

}  // namespace crease
