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
