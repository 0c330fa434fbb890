// The settings record's JSON form.
#include "flow/GameSettingsFile.h"

#include "flow/DataFile.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

namespace crease {

namespace {

using Json = nlohmann::json;

// One reader per key: each checks the value's type and writes the scratch record, or says what was
// expected. A number of the right type outside its range is not fatal: the reader leaves the field
// at its default and adds the problem to `outOfRange`.
using FieldReader = std::function<std::string(const Json&, GameSettingsData&, std::string& outOfRange)>;

// Nine significant digits are enough to tell any two floats apart, so a message shows the value as
// a float really holds it: the default 0.6f, widened to double, prints as 0.600000024, while 60
// prints as 60. The longest such text, with sign, point and exponent, fits well inside the buffer.
std::string Shortest(double x) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.9g", x);
    return buffer;
}

// The field is captured as a pointer to member, so one function makes the reader for each boolean
// key. There is no conversion: 0, 1 and "true" in quotes are type errors, which end the whole
// parse.
FieldReader Bool(bool GameSettingsData::*field) {
    return [field](const Json& v, GameSettingsData& d, std::string&) -> std::string {
        if (!v.is_boolean()) return "expected true or false";
        d.*field = v.get<bool>();
        return {};
    };
}

// Whole numbers are accepted too, so 3 and 3.0 read alike. Both limits are inclusive: with 0..60,
// a delay of 60 is stored and 60.5 is reported.
FieldReader Float(float GameSettingsData::*field, float min, float max) {
    return [field, min, max](const Json& v, GameSettingsData& d, std::string& outOfRange) -> std::string {
        if (!v.is_number()) return "expected a number";
        const double x = v.get<double>();
        // The test is made on the double, before the narrowing below, because converting a double
        // too large for a float is undefined behaviour.
        if (!std::isfinite(x) || x < min || x > max) {
            // The default is taken from a newly built record, so the message follows the
            // initialisers in the struct and needs no second copy of them.
            outOfRange = "is " + Shortest(x) + ", outside " + Shortest(min) + ".." + Shortest(max) +
                         "; the default " + Shortest(GameSettingsData{}.*field) + " is used";
            return {};
        }
        d.*field = static_cast<float>(x);
        return {};
    };
}

// Only numbers written without a fraction or exponent pass: 2 is read, 2.0 is a type error.
FieldReader Int(int GameSettingsData::*field, int min, int max) {
    return [field, min, max](const Json& v, GameSettingsData& d, std::string& outOfRange) -> std::string {
        if (!v.is_number_integer()) return "expected a whole number";
        // The library keeps non-negative integers as unsigned, and one above the signed range
        // would turn negative if read as long long. Comparing as unsigned first avoids that: with
        // a maximum of 1000, 1001 is already huge, while -1 skips this test and fails against min
        // below. The cast of max relies on max not being negative.
        const bool huge =
            v.is_number_unsigned() && v.get<unsigned long long>() > static_cast<unsigned long long>(max);
        const long long x = huge ? 0 : v.get<long long>();
        if (huge || x < min || x > max) {
            const std::string shown = huge ? std::to_string(v.get<unsigned long long>()) : std::to_string(x);
            outOfRange = "is " + shown + ", outside " + std::to_string(min) + ".." + std::to_string(max) +
                         "; the default " + std::to_string(GameSettingsData{}.*field) + " is used";
            return {};
        }
        d.*field = static_cast<int>(x);
        return {};
    };
}

// Takes a gesture by name or by number. An unknown name, a number outside the range and a value of
// another type all fall through to the one message at the end, so a bad number here is fatal,
// unlike in the Int reader.
std::string ReadGesture(const Json& v, GameSettingsData& d, std::string&) {
    if (v.is_string()) {
        if (auto g = TutorialGestureFromName(v.get<std::string>())) {
            d.tutorialGesture = *g;
            return {};
        }
    } else if (v.is_number_integer()) {
        const auto x = v.get<long long>();
        // These bounds keep the cast within the seven gestures the message lists; a gesture
        // numbered 7 would need both extended.
        if (x >= 0 && x <= 6) {
            d.tutorialGesture = static_cast<TutorialGesture>(x);
            return {};
        }
    }
    return "expected one of None, Tap, Slide, Joystick, SwipeUp, Hold, Release";
}

// Null clears the caption, whereas an empty text is stored as a caption that is present.
std::string ReadCaption(const Json& v, GameSettingsData& d, std::string&) {
    if (v.is_null()) {
        d.startGameString.reset();
        return {};
    }
    if (!v.is_string()) return "expected a text or null";
    d.startGameString = v.get<std::string>();
    return {};
}

// The curve is built aside and assigned only after the last key has passed, so the record gets the
// whole list or none of it. An empty list gives a curve without keys.
std::string ReadCurve(const Json& v, GameSettingsData& d, std::string& outOfRange) {
    if (!v.is_array()) return "expected a list of keys {\"time\", \"value\", \"inTangent\", \"outTangent\"}";
    engine::AnimationCurve curve;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const Json& key = v[i];
        if (!key.is_object()) return "key " + std::to_string(i) + ": expected an object";
        engine::Keyframe k;
        // The pointers lead into the local key, so the loop below fills it directly and checks its
        // numbers in this order.
        const std::pair<const char*, float*> parts[] = {{"time", &k.time},
                                                        {"value", &k.value},
                                                        {"inTangent", &k.inTangent},
                                                        {"outTangent", &k.outTangent}};
        for (const auto& [name, out] : parts) {
            auto it = key.find(name);
            if (it == key.end()) {
                // Only time and value are required; an absent tangent keeps what a new Keyframe
                // holds.
                if (std::strcmp(name, "time") == 0 || std::strcmp(name, "value") == 0)
                    return "key " + std::to_string(i) + ": \"" + name + "\" is missing";
                continue;
            }
            if (!it->is_number()) return "key " + std::to_string(i) + ": \"" + name + "\" expected a number";
            const double x = it->get<double>();
            // One number out of range, such as a value of 2000, drops the whole curve but lets the
            // parse go on. Keys after it are not looked at, so a type error further along goes
            // unreported.
            if (!std::isfinite(x) || std::fabs(x) > SettingsRange::MaxCurveMagnitude) {
                outOfRange = "key " + std::to_string(i) + ": \"" + name + "\" is " + Shortest(x) +
                             ", outside " + Shortest(-SettingsRange::MaxCurveMagnitude) + ".." +
                             Shortest(SettingsRange::MaxCurveMagnitude) +
                             "; the record's default (no curve) is used";
                return {};
            }
            *out = static_cast<float>(x);
        }
        curve.AddKey(k);
    }
    d.progressCurve = curve;
    return {};
}

// Built on the first call and shared by later ones. A field without an entry here cannot be set
// from JSON: its key only draws a warning, as happens with the prefab fields.
const std::map<std::string, FieldReader>& Readers() {
    static const std::map<std::string, FieldReader> readers{
        {"allowSound", Bool(&GameSettingsData::allowSound)},
        {"autoStart", Bool(&GameSettingsData::autoStart)},
        {"tutorialGesture", ReadGesture},
        {"startGameString", ReadCaption},
        {"showConnectingToOpponent", Bool(&GameSettingsData::showConnectingToOpponent)},
        {"showRaceCountdown", Bool(&GameSettingsData::showRaceCountdown)},
        {"showGameMenuOnStartGame", Bool(&GameSettingsData::showGameMenuOnStartGame)},
        {"hideGameMenuOnRoundEnded", Bool(&GameSettingsData::hideGameMenuOnRoundEnded)},
        {"enableLevelEnd", Bool(&GameSettingsData::enableLevelEnd)},
        {"levelCompleteCoroutineDelay", Float(&GameSettingsData::levelCompleteCoroutineDelay,
                                              SettingsRange::MinDelay, SettingsRange::MaxDelay)},
        {"levelCompleteRestartDelay", Float(&GameSettingsData::levelCompleteRestartDelay,
                                            SettingsRange::MinDelay, SettingsRange::MaxDelay)},
        {"autoRestartOnGameOver", Bool(&GameSettingsData::autoRestartOnGameOver)},
        {"showGameOverMenu", Bool(&GameSettingsData::showGameOverMenu)},
        {"gameOverCoroutineDelay",
         Float(&GameSettingsData::gameOverCoroutineDelay, SettingsRange::MinDelay, SettingsRange::MaxDelay)},
        {"gameOverRestartDelay",
         Float(&GameSettingsData::gameOverRestartDelay, SettingsRange::MinDelay, SettingsRange::MaxDelay)},
        {"enableReviveMenu", Bool(&GameSettingsData::enableReviveMenu)},
        {"reviveMenuCoolDownRounds", Int(&GameSettingsData::reviveMenuCoolDownRounds,
                                         SettingsRange::MinCoolDownRounds, SettingsRange::MaxCoolDownRounds)},
        {"minPercentOfHighScoreToShowReviveMenu",
         Float(&GameSettingsData::minPercentOfHighScoreToShowReviveMenu, SettingsRange::MinFraction,
               SettingsRange::MaxFraction)},
        {"reviveMenuRandomShowPercent", Float(&GameSettingsData::reviveMenuRandomShowPercent,
                                              SettingsRange::MinFraction, SettingsRange::MaxFraction)},
        {"progressCurve", ReadCurve},
    };
    return readers;
}

}  // namespace

// Fields whose keys are absent keep their defaults. Unknown keys and range problems are collected
// while the loop continues, but a type error stops it.
GameSettingsLoad ParseGameSettings(std::string_view text, std::string_view nameForErrors) {
    GameSettingsLoad result;
    const std::string name(nameForErrors);
    Json root;
    if (!ParseJsonObject(text, name, "expected a JSON object of settings", root, result.error)) return result;
    GameSettingsData scratch;
    for (auto it = root.begin(); it != root.end(); ++it) {
        auto reader = Readers().find(it.key());
        if (reader == Readers().end()) {
            result.warnings.push_back(name + ": \"" + it.key() +
                                      "\" is not a setting of the record; ignored");
            continue;
        }
        std::string outOfRange;
        if (std::string problem = reader->second(it.value(), scratch, outOfRange); !problem.empty()) {
            // Data stays unset on this path, though warnings and range errors gathered so far
            // remain in the result.
            result.error = name + ": \"" + it.key() + "\": " + problem;
            return result;
        }
        if (!outOfRange.empty()) result.rangeErrors.push_back(name + ": \"" + it.key() + "\" " + outOfRange);
    }
    // Reached only when no reader reported a type error, so a partly read record is never handed
    // out.
    result.data = std::move(scratch);
    return result;
}

// Passing the parser in gives a file the same checks as text handed over directly.
GameSettingsLoad LoadGameSettingsFile(const std::string& path) {
    return LoadDataFile<GameSettingsLoad>(path, ParseGameSettings);
}

}  // namespace crease
