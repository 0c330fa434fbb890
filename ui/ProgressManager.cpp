// The in-level progress bar.
#include "ui/ProgressManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "flow/GameController.h"
#include "flow/ScoreManager.h"

namespace crease {

namespace {
// Turns a progress fraction into the width of the fill and the places of the markers. The fraction
// is pushed through UpdatePlayerProgress or, in distance mode, measured in Update; both keep it in
// percentComplete and derive targetWidth from it, and FixedUpdate brings the fill to that width.
// Measuring begins only after StartGame has looked up the player and the finish line. A repeated
// InitializeProgressBar sets levelUpPause, which holds the fill at full until UpdateBarLevel is
// called.
float Distance(const engine::GameObject* a, const engine::GameObject* b) {
    if (!a || !b) return 0.0f;
    return (a->transform.Position() - b->transform.Position()).Magnitude();
}

// How far an object has come towards the finish, 0..1. Without both objects, or from a start on the
// finish itself, there is no way to measure it: the bar shows 0 rather than a fraction that is not a
// number.
float FinishLineProgress(const engine::GameObject* object, const engine::GameObject* finish, float initial) {
    if (!object || !finish || !(initial > 0.0f) || !std::isfinite(initial)) return 0.0f;
    // From a start 10 away, an object now 5 away gives 0.5; one that has backed off to 15 gives
    // -0.5, which the clamp raises to 0.
    const float progress = 1.0f - Distance(object, finish) / initial;
    // The finite test comes first because std::clamp lets a NaN through unchanged.
    return std::isfinite(progress) ? std::clamp(progress, 0.0f, 1.0f) : 0.0f;
}
}  // namespace

// The mask's size has to be read before InitializeProgressBar, which empties the fill through
// SetFill and needs progressBarHeight for it. The subscription comes last, when the bar is ready
// to start.
void ProgressManager::Awake() {
    Instance = this;
    if (engine::RectTransform* m = mask.Get()) {
        progressBarLength = m->SizeDelta().x;
        progressBarHeight = m->SizeDelta().y;
    }
    // Read once: marker positions are fractions of this width, and a later change of the parent's
    // size is not followed.
    if (engine::GameObject* t = enemyPositionMarkerTemplate.Get())
        if (engine::Transform* parent = t->transform.Parent())
            if (auto* rect = parent->gameObject()->GetComponent<engine::RectTransform>())
                markerParentWidth = rect->Size().x;
    // The level the score service plays, so the HUD never names a level other than the board's
    // (the service reports a damaged value; the bar stays quiet about it).
    InitializeProgressBar(ScoreManager::StoredLevel(false));
    startGameSubscription = GameController::OnStartGameEvent.Add([this] { StartGame(); }, this);
    RegisterInvokable("UpdateBarLevel", [this] { UpdateBarLevel(); });
    RegisterInvokable("Show", [this] { Show(); });
    RegisterInvokable("Hide", [this] { Hide(); });
    RegisterInvokable("LevelUp", [this] { LevelUp(); });
}

// The start event's callback captures this, so it must go before the object does. Instance is
// cleared only while it still names this bar; a newer bar that has taken the place keeps it.
void ProgressManager::OnDestroy() {
    GameController::OnStartGameEvent.Remove(startGameSubscription);
    startGameSubscription = 0;
    if (Instance == this) Instance = nullptr;
}

void ProgressManager::SetFill(float width) {
    if (engine::RectTransform* fill = progressImage.Get()) fill->SetSizeDelta({width, progressBarHeight});
}

// The first call shows the level and empties the fill. A later call only stores the level and
// sends the fill to full; the text keeps the old number until UpdateBarLevel. With percentComplete
// back at 0, the bar then restarts empty unless new progress arrived meanwhile.
void ProgressManager::InitializeProgressBar(int newLevel) {
    level = newLevel;
    if (firstInitialization) {
        firstInitialization = false;
        if (engine::Text* text = levelText.Get()) text->text = "level " + std::to_string(level);
        targetWidth = 0.0f;
        SetFill(0.0f);
        return;
    }
    levelUpPause = true;
    targetWidth = progressBarLength;
    percentComplete = 0.0f;
}

// The lookup has to come before onStartGame is invoked: the listeners waiting there add markers,
// and each marker measures its start distance from finishLineTransform.
void ProgressManager::StartGame() {
    gameStarted = true;
    if (progressMode == ProgressMode::PlayerDistanceToFinish) {
        playerTransform = world().FindWithTag(playerTag);
        finishLineTransform = world().FindWithTag(finishLineTag);
        if (!playerTransform) engine::Log::Error("Player transform not found");
        if (!finishLineTransform) engine::Log::Error("Finish line transform not found");
        // Distance returns 0 when either object is missing, and FinishLineProgress takes a start
        // distance of 0 as unmeasurable, so the bar stays at 0.
        initialPlayerDistanceFromFinishLine = Distance(playerTransform.Get(), finishLineTransform.Get());
        if (playerTransform && finishLineTransform && !(initialPlayerDistanceFromFinishLine > 0.0f))
            engine::Log::Warning(
                "ProgressManager: the player starts on the finish line; the bar shows no progress");
    }
    if (onStartGame.Count() > 0) onStartGame.Invoke();
}

// During the level-up pause only the fraction is stored; UpdateBarLevel turns the latest one into
// a width.
void ProgressManager::UpdatePlayerProgress(float percentageComplete) {
    percentComplete = percentageComplete;
    if (!levelUpPause) targetWidth = progressBarLength * percentageComplete;
}

void ProgressManager::UpdateBarLevel() {
    targetWidth = percentComplete * progressBarLength;
    SetFill(targetWidth);
    if (engine::Text* text = levelText.Get()) text->text = "level " + std::to_string(level);
    levelUpPause = false;
}

void ProgressManager::Show() {
    if (engine::Animator* a = animator.Get()) a->Play("Show");
}

void ProgressManager::Hide() {
    if (engine::Animator* a = animator.Get()) a->Play("Hide");
}

void ProgressManager::LevelUp() {
    if (engine::Animator* a = animator.Get()) a->Play("Level Up");
}

// Applies showFinishLine as it stands and does not flip it, so the flag has to be set before the
// call.
void ProgressManager::ToggleFinishLine() {
    if (engine::GameObject* image = finishLineImage.Get()) image->SetActive(showFinishLine);
}

void ProgressManager::TogglePlayerPosition() {
    if (engine::RectTransform* marker = playerPositionMarker.Get())
        marker->gameObject()->SetActive(showPlayerPosition);
}

// Before the start there may be no finish line to measure from, so the request waits on
// onStartGame. The listener holds a Ref, which lets AddMarkerToProgressBar skip an object that has
// gone by then.
void ProgressManager::TrackObjectProgressToFinishLine(engine::GameObject* objectTransform,
                                                      engine::Color color) {
    if (gameStarted) {
        AddMarkerToProgressBar(objectTransform, color);
        return;
    }
    onStartGame.AddListener(
        this, std::function<void(ProgressManager&)>(
                  [object = engine::Ref<engine::GameObject>(objectTransform), color](ProgressManager& bar) {
                      bar.AddMarkerToProgressBar(object.Get(), color);
                  }));
}

void ProgressManager::AddMarkerToProgressBar(engine::GameObject* objectTransform, engine::Color color) {
    // An object gone before the game started has nothing to show.
    engine::GameObject* markerTemplate = enemyPositionMarkerTemplate.Get();
    if (!objectTransform || !markerTemplate) return;
    TrackedObject tracked;
    tracked.ObjectTransform = objectTransform;
    engine::GameObject* marker =
        world().Instantiate(markerTemplate, markerTemplate->transform.Parent(), false);
    tracked.Marker = marker->GetComponent<engine::RectTransform>();
    // Measured when the marker is added, so an object that joins halfway along the track still
    // starts at 0.
    tracked.InitialDistanceFromFinishLine = Distance(objectTransform, finishLineTransform.Get());
    marker->SetActive(true);
    // A colour of all zeros means "keep the template's colour". Opaque black is still applied,
    // since its alpha alone makes the sum 1.
    const float sumOfSquares = color.r * color.r + color.g * color.g + color.b * color.b + color.a * color.a;
    if (sumOfSquares >= 1e-10f)
        if (auto* image = marker->GetComponent<engine::Image>()) image->color = color;
    trackedObjects.push_back(std::move(tracked));
}

float ProgressManager::PlayerFinishLineProgress() const {
    return FinishLineProgress(playerTransform.Get(), finishLineTransform.Get(),
                              initialPlayerDistanceFromFinishLine);
}

float ProgressManager::TrackedObjectFinishLineProgress(const TrackedObject& tracked) const {
    return FinishLineProgress(tracked.ObjectTransform.Get(), finishLineTransform.Get(),
                              tracked.InitialDistanceFromFinishLine);
}

void ProgressManager::UpdateTrackedObjectProgress(TrackedObject& tracked) {
    tracked.Progress = TrackedObjectFinishLineProgress(tracked);
    if (engine::RectTransform* marker = tracked.Marker.Get())
        marker->SetAnchoredPosition({tracked.Progress * markerParentWidth, 0.0f});
}

// Markers are measured in both modes, while the player's fraction is measured only in distance
// mode; otherwise it stays as it was last pushed.
void ProgressManager::Update() {
    if (!gameStarted) return;
    if (progressMode == ProgressMode::PlayerDistanceToFinish) {
        percentComplete = PlayerFinishLineProgress();
        if (!levelUpPause) targetWidth = percentComplete * progressBarLength;
    }
    for (TrackedObject& tracked : trackedObjects) UpdateTrackedObjectProgress(tracked);
}

void ProgressManager::FixedUpdate() {
    engine::RectTransform* fill = progressImage.Get();
    if (!lerpProgress) {
        SetFill(targetWidth);
    } else if (fill) {
        const float w = fill->SizeDelta().x;
        // Each step closes a fixed share of the remaining gap: from 0 towards 200 at 0.04 the fill
        // goes to 8, then to 15.68. The steps shrink with the gap, so the snap below is what ends
        // the glide.
        const float next = w + (targetWidth - w) * std::clamp(lerpSpeed, 0.0f, 1.0f);
        if (std::fabs(next - targetWidth) < 0.5f) {
            SetFill(targetWidth);
            return;
        }
        SetFill(next);
    }
    if (showPlayerPosition)
        if (engine::RectTransform* marker = playerPositionMarker.Get())
            marker->SetAnchoredPosition({percentComplete * markerParentWidth, 0.0f});
}

}  // namespace crease
