// The numbers the game remembers about the player: the level to play, the coin balance, the
// round's score and the best score, plus the round's coin account for a level-end multiplier and
// the in-level score requirement behind the progress bar. One per game scene; the values are
// static so that they outlive a reload, and each new scene reloads them from the store.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "flow/PreferenceKeys.h"

namespace crease {

class ScoreManager : public engine::Behaviour<ScoreManager> {
  public:
    // The game controller reads Level in its own creation step, so the score service comes first.
    static constexpr int ExecutionOrder = -200;

    static inline engine::Ref<ScoreManager> Instance;
    static inline int Level = 1;
    // The key the level number is kept under: the puzzle's "Level", or the runner mode's own, so
    // that the two modes count their levels apart. Each scene sets it before its score service.
    static inline std::string_view LevelKey = PreferenceKeys::Level;
    static inline int Score = 0;
    static inline int HighScore = 0;
    static inline int CoinsEarnedThisRound = 0;
    static inline int CoinsEarnedAtLevelEnd = 0;
    static inline int CoinsEarnedBeforeLevelEnd = 0;
    static inline int CoinsAtStartOfRound = 0;
    static inline float LevelEndMultiplier = 1.0f;

    // The level to play as stored under "Level": 1 when missing, and 1 (with a warning when `warn`)
    // for a stored 0 or less, which only a damaged or hand-edited store holds.
    static int StoredLevel(bool warn);
    // The balance of the current scene's service (0 when there is none).
    static int Coins();
    // Sets the balance and brings the coin counter and the round's account up to date.
    static void SetCoins(int value);

    int _coins = 0;
    int levelScore = 0;
    int levelScoreRequired = 0;
    float levelPercentComplete = 0.0f;
    engine::Ref<engine::Text> scoreText;
    engine::Ref<engine::Text> highScoreText;

    void StartRound();
    void AddScore(int scoreAmount);
    void ResetLevelProgress();
    void LevelComplete();
    void GameOver();
    void NewHighScore();
    void AddLevelEndCoinsMultiplier(float multiplier);
    void ResetLevelValues();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    std::uint64_t startGameSubscription = 0;
};

}  // namespace crease
