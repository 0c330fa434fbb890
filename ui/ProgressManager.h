// The in-level progress bar of the HUD: a fill that grows from empty to full, the level number
// after "level ", optional markers for the player and other tracked objects, an optional
// finish-line picture, and the "Show", "Hide" and "Level Up" states. Progress is pushed by the
// score service, or measured every frame from the player's distance to the finish line.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace crease {

class ProgressManager : public engine::Behaviour<ProgressManager> {
  public:
    enum class ProgressMode : int { None = 0, PlayerDistanceToFinish = 1 };

    struct TrackedObject {
        engine::Ref<engine::GameObject> ObjectTransform;
        float Progress = 0.0f;
        float InitialDistanceFromFinishLine = 0.0f;
        engine::Ref<engine::RectTransform> Marker;
    };

    static inline engine::Ref<ProgressManager> Instance;

    engine::Ref<engine::RectTransform> progressImage;
    engine::Ref<engine::RectTransform> mask;
    float progressBarLength = 0.0f;
    float progressBarHeight = 0.0f;
    float targetWidth = 0.0f;
    float percentComplete = 0.0f;
    float markerParentWidth = 0.0f;
    int level = 0;
    engine::Ref<engine::Text> levelText;
    bool levelUpPause = false;
    bool firstInitialization = true;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::GameObject> finishLineImage;
    engine::Ref<engine::GameObject> enemyPositionMarkerTemplate;
    engine::Ref<engine::RectTransform> playerPositionMarker;
    engine::Ref<engine::GameObject> playerTransform;
    engine::Ref<engine::GameObject> finishLineTransform;
    ProgressMode progressMode = ProgressMode::None;
    std::string playerTag = "Player";
    std::string finishLineTag = "Finish";
    bool showFinishLine = false;
    bool showPlayerPosition = false;
    bool lerpProgress = false;
    float lerpSpeed = 0.04f;
    std::vector<TrackedObject> trackedObjects;
    float initialPlayerDistanceFromFinishLine = 0.0f;
    bool gameStarted = false;
    engine::EventHook<> onStartGame;

    void InitializeProgressBar(int newLevel);
    void StartGame();
    void UpdatePlayerProgress(float percentageComplete);
    void UpdateBarLevel();
    void Show();
    void Hide();
    void LevelUp();
    void ToggleFinishLine();
    void TogglePlayerPosition();
    void TrackObjectProgressToFinishLine(engine::GameObject* objectTransform, engine::Color color);
    void AddMarkerToProgressBar(engine::GameObject* objectTransform, engine::Color color);
    float PlayerFinishLineProgress() const;
    float TrackedObjectFinishLineProgress(const TrackedObject& tracked) const;
    void UpdateTrackedObjectProgress(TrackedObject& tracked);

    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void FixedUpdate() override;

  private:
    void SetFill(float width);

    std::uint64_t startGameSubscription = 0;
};

}  // namespace crease
