// Runner level generation and the level code.
#include "runner/LevelGenerator.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "flow/PreferenceKeys.h"
#include "flow/ScoreManager.h"

namespace crease {

namespace {

// Start either rebuilds the stored row or makes a new one. A new row steps along z, drawing a
// template and then a gap, and appends each choice to two parallel texts, which go to the
// preference store with the ground length. A rebuild parses those texts and places the same
// templates without drawing any random number. ParseLevelCode checks the whole code before
// anything is placed, so a bad code never leaves half a row.
engine::PreferenceStore& Prefs() {
    return engine::PreferenceStore::Current();
}

// The tokens of a code text: each ends in "/".
std::vector<std::string> Tokens(const std::string& text, bool* complete) {
    // "2/0/" gives "2" and "0" and is complete. "2/0" gives only "2" and is not, because text is
    // left after the last slash. Empty text gives no tokens and counts as complete.
    std::vector<std::string> tokens;
    std::size_t start = 0;
    for (std::size_t slash; (slash = text.find('/', start)) != std::string::npos; start = slash + 1)
        tokens.push_back(text.substr(start, slash - start));
    *complete = start == text.size();
    return tokens;
}

// Makes stored text fit for a log line: at most 40 bytes are kept, and control characters become
// '?'. The cast keeps bytes above 0x7f from comparing as negative and being replaced too.
std::string Quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s.substr(0, 40)) out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
    return out + (s.size() > 40 ? "...\"" : "\"");
}

}  // namespace

// Level 0 gives 0, level 15 gives -2, and from level 150 on it stays at -20. GenerateLevel adds 60
// to the draw, so obstacles are never closer than 40.
float LevelGenerator::MinimumGap(int level) {
    return std::clamp(-static_cast<float>(level) / 7.5f, -20.0f, 0.0f);
}

// 65 comes out as "65" on the first try. Nine significant digits are enough to restore any finite
// float, so the last pass matches if no shorter one did.
std::string LevelGenerator::PositionText(float z) {
    char buffer[32];
    for (int digits = 6; digits <= 9; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(z));
        if (std::strtof(buffer, nullptr) == z) break;
    }
    return buffer;
}

std::optional<LevelCode> LevelGenerator::ParseLevelCode(const std::string& obstacles,
                                                        const std::string& positions, int kinds,
                                                        std::string* problem) {
    auto fail = [&](const std::string& why) -> std::optional<LevelCode> {
        if (problem) *problem = why;
        return std::nullopt;
    };
    bool kindsComplete = false;
    bool positionsComplete = false;
    const std::vector<std::string> kindTokens = Tokens(obstacles, &kindsComplete);
    const std::vector<std::string> positionTokens = Tokens(positions, &positionsComplete);
    if (!kindsComplete) return fail("the obstacles " + Quoted(obstacles) + " do not end in \"/\"");
    if (!positionsComplete) return fail("the positions " + Quoted(positions) + " do not end in \"/\"");
    // The two texts are paired by index, so a differing count would leave a kind without a
    // position or the reverse.
    if (kindTokens.size() != positionTokens.size())
        return fail(std::to_string(kindTokens.size()) + " obstacles but " +
                    std::to_string(positionTokens.size()) + " positions");
    if (kindTokens.size() > MaxStoredObstacles)
        return fail("more than " + std::to_string(MaxStoredObstacles) + " obstacles");
    LevelCode code;
    for (std::size_t i = 0; i < kindTokens.size(); ++i) {
        const std::string& k = kindTokens[i];
        char* end = nullptr;
        errno = 0;
        const long kind = std::strtol(k.c_str(), &end, 10);
        // The first-character test turns away what strtol would accept, such as " 3" or "+3". A
        // lone "-" fails because parsing stops on it, and errno catches overflow, which is why it
        // is cleared before each call. "-3" passes here and fails the range check below.
        if (k.empty() || *end != '\0' || errno != 0 || !(k[0] == '-' || (k[0] >= '0' && k[0] <= '9')))
            return fail("obstacle " + std::to_string(i + 1) + " is " + Quoted(k) + ", not a whole number");
        // Compared while still a long, so a value too large for int is refused before the cast.
        // This check is also what lets Place index the templates with a stored kind.
        if (kind < 0 || kind >= kinds)
            return fail("obstacle " + std::to_string(i + 1) + " is kind " + k + ", and there are " +
                        std::to_string(kinds) + " kinds");
        const std::string& p = positionTokens[i];
        errno = 0;
        const float z = std::strtof(p.c_str(), &end);
        // The finite test refuses "inf" and "nan" as well as numbers too large for a float, which
        // strtof returns as infinity.
        if (p.empty() || *end != '\0' || !std::isfinite(z) || std::isspace(static_cast<unsigned char>(p[0])))
            return fail("position " + std::to_string(i + 1) + " is " + Quoted(p) + ", not a number");
        if (std::fabs(z) > 100000.0f) return fail("position " + std::to_string(i + 1) + " is out of range");
        code.obstacles.push_back(static_cast<int>(kind));
        code.positions.push_back(z);
    }
    return code;
}

// The stored row is used only if it was made for the current level, both texts hold at least one
// token with its slash (two characters) and the whole code parses. Anything else falls through to
// a new row.
void LevelGenerator::Start() {
    engine::PreferenceStore& prefs = Prefs();
    if (forceGenerate) {
        engine::Log::Error(ForceGenerateLog);
    } else if (prefs.GetInt(PreferenceKeys::GeneratedLevel) == ScoreManager::Level &&
               prefs.GetString(PreferenceKeys::LevelObstacles).size() > 1 &&
               prefs.GetString(PreferenceKeys::LevelPositions).size() > 1 &&
               prefs.GetFloat(PreferenceKeys::LevelGroundLength) > 1.0f) {
        std::string problem;
        // Parsed here as well as in LoadLevel, which on a bad code only warns and returns;
        // checking first lets Start generate a row instead.
        if (ParseLevelCode(prefs.GetString(PreferenceKeys::LevelObstacles),
                           prefs.GetString(PreferenceKeys::LevelPositions),
                           static_cast<int>(obstaclePrefabs.size()), &problem)) {
            LoadLevel();
            return;
        }
        engine::Log::Warning("The stored runner level cannot be rebuilt (" + problem +
                             "); a new one is made");
    }
    GenerateLevel();
    // Written last, once the row it vouches for is stored. GenerateLevel does not write it, so a
    // direct call leaves the old number in place.
    prefs.SetInt(PreferenceKeys::GeneratedLevel, ScoreManager::Level);
}

void LevelGenerator::SetGroundLength(float fieldLength) {
    engine::GameObject* g = ground.Get();
    if (!g) return;
    // A stored length that is not a sane number would stretch the ground without bound.
    if (!std::isfinite(fieldLength) || fieldLength <= 0.0f || fieldLength > 100000.0f)
        fieldLength = GroundLength;
    engine::Vec3 scale = g->transform.LocalScale();
    // A z scale of 1 stands for 10 units of length. The offset below keeps the near edge at -25
    // for any length: 100 gives scale 10 and centre 25, so the ground runs from -25 to 75 in local
    // space.
    scale.z = fieldLength / 10.0f;
    g->transform.SetLocalScale(scale);
    engine::Vec3 position = g->transform.LocalPosition();
    position.z = fieldLength * 0.5f - 25.0f;
    g->transform.SetLocalPosition(position);
}

void LevelGenerator::GenerateLevel() {
    generatedLevelCode.clear();
    generatedObstaclePositions.clear();
    SetGroundLength(GroundLength);
    // Without a ground the bound stays 0, below the first position of 65, and the row is empty.
    // With one it is taken from world values, so a parent's offset and scale count.
    float bound = 0.0f;
    if (engine::GameObject* g = ground.Get())
        bound = g->transform.Position().z + (g->transform.LossyScale().z * 5.0f - 0.96f) - 20.0f;
    const float minimumGap = MinimumGap(ScoreManager::Level);
    if (!obstaclePrefabs.empty()) {
        for (float z = 65.0f; z < bound;) {
            GenerateNextObstacle(z);
            z = z + engine::Random::Range(minimumGap, 7.0f) + 60.0f;
        }
    }
    engine::PreferenceStore& prefs = Prefs();
    // Stored even when the row is empty, so that an older row does not stay behind.
    prefs.SetString(PreferenceKeys::LevelObstacles, generatedLevelCode);
    prefs.SetString(PreferenceKeys::LevelPositions, generatedObstaclePositions);
    prefs.SetFloat(PreferenceKeys::LevelGroundLength, GroundLength);
}

// Both texts grow together, one token each, even if the drawn template slot turns out empty. The
// stored number is an index into `obstaclePrefabs`, so reordering that list changes what stored
// rows rebuild to.
void LevelGenerator::GenerateNextObstacle(float positionZ) {
    if (obstaclePrefabs.empty()) return;
    const int index = engine::Random::Range(0, static_cast<int>(obstaclePrefabs.size()));
    Place(index, positionZ);
    generatedLevelCode += std::to_string(index) + "/";
    generatedObstaclePositions += PositionText(positionZ) + "/";
}

void LevelGenerator::LoadLevel() {
    engine::PreferenceStore& prefs = Prefs();
    // Done before the parse, so the ground takes the stored length even if the code is then
    // refused.
    SetGroundLength(prefs.GetFloat(PreferenceKeys::LevelGroundLength));
    std::string problem;
    const std::optional<LevelCode> code = ParseLevelCode(prefs.GetString(PreferenceKeys::LevelObstacles),
                                                         prefs.GetString(PreferenceKeys::LevelPositions),
                                                         static_cast<int>(obstaclePrefabs.size()), &problem);
    if (!code) {
        engine::Log::Warning("The stored runner level cannot be rebuilt (" + problem + ")");
        return;
    }
    generatedLevelCode = prefs.GetString(PreferenceKeys::LevelObstacles);
    generatedObstaclePositions = prefs.GetString(PreferenceKeys::LevelPositions);
    for (std::size_t i = 0; i < code->obstacles.size(); ++i) Place(code->obstacles[i], code->positions[i]);
}

// `index` must be a valid index into the templates: it is not checked here, but by ParseLevelCode
// for stored rows. Only z comes from the row; x, y and rotation stay as authored in the template.
void LevelGenerator::Place(int index, float z) {
    const engine::GameObject* prefab = obstaclePrefabs[static_cast<std::size_t>(index)].Get();
    if (!prefab) return;
    const engine::Vec3 authored = prefab->transform.Position();
    world().Instantiate(prefab, {authored.x, authored.y, z}, prefab->transform.Rotation());
}

}  // namespace crease
