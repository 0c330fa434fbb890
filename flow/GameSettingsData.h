// The record that tunes the game's flow: how a round starts, the pre-round pop-ups, the delays of
// the win and loss sequences, the revive offer, the start screen's hint and whether sound may
// start on. Its plain values are authored in assets/data/GameSettingsData.json; the templates it
// names are set by the scene that uses it.
#pragma once

#include <optional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/AnimationCurve.h"
#include "flow/TutorialGesture.h"

namespace crease {

// The range of every authored number; a value outside it is refused when the record is read (the
// field keeps its default), and the controller's sequences hold their delays to it as well.
namespace SettingsRange {
// Every delay of the win and loss sequences, in seconds of game time.
inline constexpr float MinDelay = 0.0f;
inline constexpr float MaxDelay = 60.0f;
// `reviveMenuCoolDownRounds`.
inline constexpr int MinCoolDownRounds = 0;
inline constexpr int MaxCoolDownRounds = 1000;
// `minPercentOfHighScoreToShowReviveMenu` and `reviveMenuRandomShowPercent` are fractions.
inline constexpr float MinFraction = 0.0f;
inline constexpr float MaxFraction = 1.0f;
// Each time, value and tangent of a `progressCurve` key.
inline constexpr float MaxCurveMagnitude = 1000.0f;
}  // namespace SettingsRange

// A delay as the sequences wait it: one outside 0..60 s (or not a number) is the given default, so
// that no authored value can keep the next level from loading.
inline float UsableDelay(float seconds, float fallback) {
    return seconds >= SettingsRange::MinDelay && seconds <= SettingsRange::MaxDelay ? seconds : fallback;
}

struct GameSettingsData {
    bool allowSound = false;
    bool autoStart = false;
    TutorialGesture tutorialGesture = TutorialGesture::None;
    // No caption hides the start screen's text line.
    std::optional<std::string> startGameString;
    bool showConnectingToOpponent = false;
    engine::Ref<engine::GameObject> connectingToOpponentPrefab;
    bool showRaceCountdown = false;
    engine::Ref<engine::GameObject> raceCountdownPrefab;
    bool showGameMenuOnStartGame = true;
    bool hideGameMenuOnRoundEnded = true;
    bool enableLevelEnd = false;
    float levelCompleteCoroutineDelay = 0.0f;
    float levelCompleteRestartDelay = 3.0f;
    bool autoRestartOnGameOver = true;
    bool showGameOverMenu = false;
    engine::Ref<engine::GameObject> gameOverMenuPrefab;
    float gameOverCoroutineDelay = 1.0f;
    float gameOverRestartDelay = 2.0f;
    bool enableReviveMenu = false;
    engine::Ref<engine::GameObject> reviveMenuPrefab;
    int reviveMenuCoolDownRounds = 2;
    float minPercentOfHighScoreToShowReviveMenu = 0.6f;
    float reviveMenuRandomShowPercent = 0.5f;
    engine::AnimationCurve progressCurve;
};

}  // namespace crease
