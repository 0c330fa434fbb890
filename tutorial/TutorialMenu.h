// The tutorial's overlay: a screen with a pointing hand and a one-line card. Steps place the hand
// over objects of the board (world positions become screen points through the main camera), glide
// it from one to another, put it at a screen point or send it back to where it was authored.
//
// Beyond the authored moves the hand can act a gesture out on its own, in real time and over and
// over until told to stop: a swipe from a board point in a screen direction, or a tap. Hints use
// the same hand: TutorialMenu::Instance->ShowSwipe(tileCentre, Direction::Right), later HideHand().
#pragma once

#include <string>

#include "board/Direction.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/Menu.h"

namespace crease {

class TutorialMenu : public engine::Behaviour<TutorialMenu, Menu> {
  public:
    static inline engine::Ref<TutorialMenu> Instance;

    // The hand's parent on the overlay canvas: moving it moves the hand. Its world position is a
    // screen position in pixels.
    engine::Ref<engine::RectTransform> handParentTransform;
    engine::Vec2 originalHandParentPos;
    float moveTime = 0.5f;

    // The hand's picture under the parent, hidden while no gesture is shown.
    engine::Ref<engine::GameObject> hand;
    // The path of a swipe, a bar from its start to its end under the hand; may be left unset.
    engine::Ref<engine::RectTransform> trail;
    // The card with the step's line, and its button (named "GotIt"), shown when a step asks to be
    // acknowledged.
    engine::Ref<engine::GameObject> messageCard;
    engine::Ref<engine::Text> messageText;
    engine::Ref<engine::GameObject> gotItButton;

    // One acted gesture: the press, the glide and the lift, then a rest before the next.
    float pressSeconds = 0.25f;
    float glideSeconds = 0.75f;
    float liftSeconds = 0.25f;
    float restSeconds = 0.55f;

    // --- the authored moves ---
    void SetHandPositionToTransform(engine::Transform* target);
    void MoveHandPositionToTransform(engine::Transform* target);
    void SetHandPositionToPosition(engine::Vec3 position);
    void ResetHandPosition();
    void SetHandMoveTime(float time);

    // --- acted gestures ---
    // A swipe that starts over the world point and moves `worldDistance` tiles in the screen
    // direction, repeated until HideHand (or another gesture).
    void ShowSwipe(engine::Vec3 worldFrom, Direction direction, float worldDistance = 1.0f);
    // The same between two screen points, in pixels.
    void ShowSwipeOnScreen(engine::Vec2 from, engine::Vec2 to);
    // A press and lift over the world point, repeated.
    void ShowTap(engine::Vec3 world);
    void HideHand();
    bool HandShown() const;

    // --- the card ---
    // Shows the line (written to the log as "Tutorial: <text>"), with the GotIt button when asked.
    void ShowMessage(const std::string& text, bool withButton = false);
    void HideMessage();

    // The main camera's screen point of a world position (x, y in pixels, the depth as z); the
    // point itself when there is no camera.
    static engine::Vec3 ScreenPointOf(engine::Vec3 world);

    void Awake() override;
    void OnDestroy() override;

  private:
    engine::Routine Gesture(engine::Vec2 from, engine::Vec2 to);
    void SetHandLook(float scale, float alpha);
    void PlaceTrail(engine::Vec2 from, engine::Vec2 to, float alpha);
    engine::RoutineHandle gesture_;
};

}  // namespace crease
