// The tutorial's hand and card.
#include "tutorial/TutorialMenu.h"

#include <algorithm>
#include <cmath>

#include "camera/CameraController.h"
#include "engine/anim/Tween.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

namespace crease {

namespace {

// Prefers the camera held by CameraController and falls back to the engine's main camera when
// there is no controller or its reference is empty. The result can still be null, so ScreenPointOf
// tests it.
engine::Camera* MainCamera() {
    CameraController* cameras = CameraController::Instance.Get();
    engine::Camera* camera = cameras ? cameras->mainCamera.Get() : nullptr;
    return camera ? camera : engine::Camera::Main();
}

// The board lies in the xz plane, so up on the screen is +z in the world and right is +x. Each
// step is one unit long, and ShowSwipe scales it by the distance in tiles.
engine::Vec3 WorldStep(Direction direction) {
    switch (direction) {
        case Direction::Up:
            return {0.0f, 0.0f, 1.0f};
        case Direction::Down:
            return {0.0f, 0.0f, -1.0f};
        case Direction::Left:
            return {-1.0f, 0.0f, 0.0f};
        case Direction::Right:
            return {1.0f, 0.0f, 0.0f};
    }
    return {};
}

float SmoothStep(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace

void TutorialMenu::Awake() {
    Menu::Awake();
    Instance = this;
    if (engine::RectTransform* parent = handParentTransform.Get()) {
        // The layout is brought up to date before the position is read, because ResetHandPosition
        // later returns the hand to exactly this point.
        parent->UpdateLayout();
        const engine::Vec3 p = parent->transform().Position();
        originalHandParentPos = {p.x, p.y};
    }
}

void TutorialMenu::OnDestroy() {
    // Cleared only while it still points here, so a later menu that has taken Instance over keeps
    // it.
    if (Instance == this) Instance = nullptr;
}

engine::Vec3 TutorialMenu::ScreenPointOf(engine::Vec3 world) {
    engine::Camera* camera = MainCamera();
    return camera ? camera->WorldToScreenPoint(world) : world;
}

void TutorialMenu::SetHandPositionToTransform(engine::Transform* target) {
    engine::RectTransform* parent = handParentTransform.Get();
    if (!parent || !target) return;
    parent->transform().SetPosition(ScreenPointOf(target->Position()));
}

// Glides to where the target is on the screen at the moment of the call; a target that moves
// afterwards is not followed. The end point has z = 0, whereas SetHandPositionToTransform keeps
// the camera depth in z.
void TutorialMenu::MoveHandPositionToTransform(engine::Transform* target) {
    engine::RectTransform* parent = handParentTransform.Get();
    if (!parent || !target) return;
    const engine::Vec3 s = ScreenPointOf(target->Position());
    engine::Tween::Move(&parent->transform(), {s.x, s.y, 0.0f}, moveTime);
}

void TutorialMenu::SetHandPositionToPosition(engine::Vec3 position) {
    if (engine::RectTransform* parent = handParentTransform.Get()) parent->transform().SetPosition(position);
}

void TutorialMenu::ResetHandPosition() {
    SetHandPositionToPosition({originalHandParentPos.x, originalHandParentPos.y, 0.0f});
}

void TutorialMenu::SetHandMoveTime(float time) {
    moveTime = time;
}

// Both ends go through the camera separately, so the swipe's length in pixels follows the current
// view of the board.
void TutorialMenu::ShowSwipe(engine::Vec3 worldFrom, Direction direction, float worldDistance) {
    const engine::Vec3 a = ScreenPointOf(worldFrom);
    const engine::Vec3 b = ScreenPointOf(worldFrom + WorldStep(direction) * worldDistance);
    ShowSwipeOnScreen({a.x, a.y}, {b.x, b.y});
}

void TutorialMenu::ShowSwipeOnScreen(engine::Vec2 from, engine::Vec2 to) {
    if (!gameObject()->ActiveSelf()) gameObject()->SetActive(true);
    // A gesture loops without end, so the previous one has to stop first or two routines would
    // move the same hand.
    StopRoutine(gesture_);
    gesture_ = StartRoutine(Gesture(from, to));
}

// A tap is a swipe with equal ends: the glide phase still takes its time but goes nowhere, and
// PlaceTrail hides a bar of no length.
void TutorialMenu::ShowTap(engine::Vec3 world) {
    const engine::Vec3 p = ScreenPointOf(world);
    ShowSwipeOnScreen({p.x, p.y}, {p.x, p.y});
}

void TutorialMenu::HideHand() {
    StopRoutine(gesture_);
    gesture_ = {};
    if (engine::GameObject* h = hand.Get()) h->SetActive(false);
    if (engine::RectTransform* t = trail.Get()) t->gameObject()->SetActive(false);
}

// Stretches the bar between two screen points. With a canvas scale of 2, a swipe from (100, 200)
// to (500, 200) gives dx = 200, a size of 244 by 44 and a centre at (300, 200). Adding the
// thickness to both sides carries the bar half a thickness past each end.
void TutorialMenu::PlaceTrail(engine::Vec2 from, engine::Vec2 to, float alpha) {
    engine::RectTransform* t = trail.Get();
    if (!t) return;
    const engine::Canvas* canvas = t->RootCanvas();
    const float pixelsPerUnit = canvas ? canvas->ScaleFactor() : 1.0f;
    const float thickness = 44.0f;
    // Screen pixels into the canvas's units; swipes run along one axis.
    const float dx = std::fabs(to.x - from.x) / pixelsPerUnit;
    const float dy = std::fabs(to.y - from.y) / pixelsPerUnit;
    t->gameObject()->SetActive(dx + dy > 1.0f);
    t->SetSizeDelta({dx + thickness, dy + thickness});
    t->transform().SetPosition({(from.x + to.x) * 0.5f, (from.y + to.y) * 0.5f, 0.0f});
    if (auto* image = t->gameObject()->GetComponent<engine::Image>()) image->color.a = alpha;
}

// Tells whether the hand object is active, not whether it can be seen: it stays true during the
// rest between gestures, when the alpha is 0. BoardCoach relies on this to leave a hand that is in
// use alone.
bool TutorialMenu::HandShown() const {
    const engine::GameObject* h = hand.Get();
    return h && h->ActiveInHierarchy();
}

void TutorialMenu::SetHandLook(float scale, float alpha) {
    engine::GameObject* h = hand.Get();
    if (!h) return;
    h->transform.SetLocalScale({scale, scale, 1.0f});
    for (engine::Image* image : h->GetComponentsInChildren<engine::Image>(true)) image->color.a = alpha;
}

// Never finishes by itself; ShowSwipeOnScreen and HideHand end it through gesture_. With the
// default times one round lasts about 0.25 + 0.75 + 0.25 + 0.55 = 1.8 seconds.
engine::Routine TutorialMenu::Gesture(engine::Vec2 from, engine::Vec2 to) {
    if (engine::GameObject* h = hand.Get()) h->SetActive(true);
    // Real time throughout: a step may have slowed or frozen the game while the hand shows.
    for (;;) {
        SetHandPositionToPosition({from.x, from.y, 0.0f});
        PlaceTrail(from, to, 0.0f);
        // The press: the fingertip comes down onto the tile.
        for (float t = 0.0f; t < pressSeconds; t += engine::Time::UnscaledDeltaTime()) {
            const float k = SmoothStep(t / pressSeconds);
            // The hand shrinks from 1.35 to 1 while it fades in; halfway through the press the
            // scale is 1.175 and the alpha 0.5.
            SetHandLook(1.35f - 0.35f * k, k);
            PlaceTrail(from, to, 0.35f * k);
            co_await engine::Wait::NextFrame();
        }
        // The loop ends before k is set to 1, so the final look is set outright. The glide's end
        // position is set the same way below.
        SetHandLook(1.0f, 1.0f);
        // The glide, eased at both ends as a finger moves.
        for (float t = 0.0f; t < glideSeconds; t += engine::Time::UnscaledDeltaTime()) {
            const float k = SmoothStep(t / glideSeconds);
            SetHandPositionToPosition({from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k, 0.0f});
            co_await engine::Wait::NextFrame();
        }
        SetHandPositionToPosition({to.x, to.y, 0.0f});
        // The lift.
        for (float t = 0.0f; t < liftSeconds; t += engine::Time::UnscaledDeltaTime()) {
            const float k = SmoothStep(t / liftSeconds);
            SetHandLook(1.0f + 0.35f * k, 1.0f - k);
            PlaceTrail(from, to, 0.35f * (1.0f - k));
            co_await engine::Wait::NextFrame();
        }
        SetHandLook(1.0f, 0.0f);
        co_await engine::Wait::RealSeconds(restSeconds);
    }
}

void TutorialMenu::ShowMessage(const std::string& text, bool withButton) {
    if (!gameObject()->ActiveSelf()) gameObject()->SetActive(true);
    engine::Log::Info("Tutorial: " + text);
    if (engine::Text* t = messageText.Get()) t->text = text;
    if (engine::GameObject* card = messageCard.Get()) card->SetActive(true);
    // Set on each call, so a button left by an earlier line does not stay on a card that did not
    // ask for one.
    if (engine::GameObject* button = gotItButton.Get()) button->SetActive(withButton);
}

void TutorialMenu::HideMessage() {
    if (engine::GameObject* card = messageCard.Get()) card->SetActive(false);
}

}  // namespace crease
