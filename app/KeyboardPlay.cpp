// Keyboard play.
#include "app/KeyboardPlay.h"

#include <optional>

#include "board/BoardCursor.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/ui/UISystem.h"

namespace crease::app {

// Turns key presses into a queue of actions and plays them out as made-up pointer and finger
// input. The key handler and the methods named after actions only append to the queue; the world
// is first touched when BeforeFrame works on the front action. Its first call for an action finds
// the target and presses down, the second lifts, and the third returns the pointer to the mouse
// and drops the action. Actions that need no press end on the first call. One action finishes
// before the next begins, so presses do not overlap.
bool KeyboardPlay::HandleKey(const SDL_KeyboardEvent& key) {
    // Releases and auto-repeats are turned down, so holding an arrow queues a single action.
    if (key.type != SDL_KEYDOWN || key.repeat) return false;
    const bool ctrl = (key.keysym.mod & KMOD_CTRL) != 0;
    const bool shift = (key.keysym.mod & KMOD_SHIFT) != 0;
    switch (key.keysym.sym) {
        case SDLK_UP:
        case SDLK_DOWN:
        case SDLK_LEFT:
        case SDLK_RIGHT: {
            const engine::Vec2 d = key.keysym.sym == SDLK_UP     ? engine::Vec2{0, 1}
                                   : key.keysym.sym == SDLK_DOWN ? engine::Vec2{0, -1}
                                   : key.keysym.sym == SDLK_LEFT ? engine::Vec2{-1, 0}
                                                                 : engine::Vec2{1, 0};
            Arrow(d, shift);
            return true;
        }
        // Queued undecided: whether Space presses a widget or arms a fold depends on the focus
        // when its turn comes.
        case SDLK_SPACE: {
            Action a;
            a.kind = Action::Kind::Space;
            actions.push_back(a);
            return true;
        }
        case SDLK_TAB:
            MoveFocus(shift ? -1 : 1);
            return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            PressFocused();
            return true;
        case SDLK_u:
            Tap(UndoButton);
            return true;
        case SDLK_z:
            // Z without Ctrl is reported as not handled, while U above needs no modifier.
            if (!ctrl) return false;
            Tap(UndoButton);
            return true;
        case SDLK_ESCAPE:
            Escape();
            return true;
        default:
            return false;
    }
}

// The kind stays at its default, Swipe. It is fromCursor that makes BeginSwipe drop the focus, use
// up an armed fold and try the board's cursor.
void KeyboardPlay::Arrow(engine::Vec2 direction, bool fold) {
    Action a;
    a.direction = direction;
    a.shift = fold;
    a.fromCursor = true;
    actions.push_back(a);
}

// With fromCursor left false, BeginSwipe starts at the mouse and leaves the focus and foldArmed
// alone.
void KeyboardPlay::Swipe(engine::Vec2 direction) {
    Action a;
    a.direction = direction;
    a.shift = true;
    actions.push_back(a);
}

void KeyboardPlay::Tap(std::string objectName) {
    Action a;
    a.kind = Action::Kind::Tap;
    a.target = std::move(objectName);
    actions.push_back(a);
}

void KeyboardPlay::MoveFocus(int step) {
    Action a;
    a.kind = Action::Kind::Focus;
    a.step = step;
    actions.push_back(a);
}

void KeyboardPlay::PressFocused() {
    Action a;
    a.kind = Action::Kind::PressFocused;
    actions.push_back(a);
}

void KeyboardPlay::Escape() {
    Action a;
    a.kind = Action::Kind::Escape;
    actions.push_back(a);
}

// Returns true when nothing was pressed and the action is over, false when the pointer is down and
// BeforeFrame still has to lift it.
bool KeyboardPlay::BeginTap(engine::World& world, Action& a) {
    engine::InputSystem* input = engine::InputSystem::Current();
    engine::UISystem* ui = engine::UISystem::Of(world);
    // Where the widget is now: it may have moved since the key went down.
    std::optional<engine::Vec2> at;
    switch (a.kind) {
        case Action::Kind::Focus:
            if (ui) ui->MoveFocus(world, a.step);
            return true;
        case Action::Kind::Space:
        case Action::Kind::PressFocused:
            if (const engine::Selectable* focused = ui ? ui->Focused() : nullptr)
                at = engine::UISystem::TapPoint(world, *focused);
            if (!at) {
                // Space with nothing focused belongs to the board: the next arrow folds.
                if (a.kind == Action::Kind::Space) foldArmed = true;
                return true;
            }
            break;
        case Action::Kind::Escape:
            if (const engine::Selectable* way = engine::UISystem::EscapeTarget(world))
                at = engine::UISystem::TapPoint(world, *way);
            if (!at) {
                // No way out in reach: the settings, if a tap could open them (a dialog without
                // one, such as the first run's consent card, keeps Escape to nothing).
                a.target = SettingsButton;
                at = engine::UISystem::FindClickable(world, a.target);
                if (at) {
                    const engine::Selectable* hit = engine::UISystem::Raycast(world, *at).handler;
                    // The handler that would receive the tap must be the settings button itself.
                    // If something else covers it, the tap would land there, so Escape ends
                    // without a press.
                    if (!hit || hit->gameObject()->name != a.target) return true;
                }
            }
            break;
        default:
            at = engine::UISystem::FindClickable(world, a.target);
            break;
    }
    if (!at) {
        engine::Log::Info("No " + a.target + " button on this screen");
        return true;
    }
    // Whatever kind it began as, it is a plain tap from here on; BeforeFrame reads the kind to
    // choose between lifting the pointer and lifting the finger.
    a.kind = Action::Kind::Tap;
    a.start = a.end = *at;
    input->QueuePointerDown(a.start);
    return false;
}

bool KeyboardPlay::BeginSwipe(engine::World& world, Action& a, engine::Vec2 mouse) {
    engine::InputSystem* input = engine::InputSystem::Current();
    a.start = mouse;
    if (a.fromCursor) {
        // The arrows belong to the board: Space goes back to folding.
        if (engine::UISystem* ui = engine::UISystem::Of(world)) ui->ClearFocus();
        // Read before the flag is cleared. The flag goes even if no target is found below, so one
        // Space arms at most one arrow.
        const bool fold = a.shift || foldArmed;
        foldArmed = false;
        BoardCursor* cursor = world.FindObjectOfType<BoardCursor>();
        engine::Vec3 cell;
        const engine::Camera* camera = engine::Camera::Main();
        // Without a cursor or a camera even an unshifted arrow falls through to a swipe from the
        // mouse.
        if (cursor && camera) {
            // The first arrow only shows where the cursor is.
            const bool wasHidden = cursor->Show();
            if (!fold) {
                if (!wasHidden)
                    cursor->Move(static_cast<int>(a.direction.x), static_cast<int>(a.direction.y));
                return true;
            }
            if (!cursor->Target(cell)) return true;
            const engine::Vec3 s = camera->WorldToScreenPoint(cell);
            a.start = {s.x, s.y};
        }
    }
    // A swipe to the right from (300, 400) ends at (500, 400).
    a.end = a.start + a.direction * SwipePixels;
    input->QueueFingerDown(SwipeFinger, a.start);
    return false;
}

void KeyboardPlay::BeforeFrame(engine::World& world, engine::Vec2 mouse) {
    engine::InputSystem* input = engine::InputSystem::Current();
    // With no input system the frame count does not advance, so the action waits instead of losing
    // a step.
    if (actions.empty() || !input) return;
    Action& a = actions.front();
    switch (a.frame++) {
        case 0: {
            const bool done =
                a.kind == Action::Kind::Swipe ? BeginSwipe(world, a, mouse) : BeginTap(world, a);
            // The pop destroys the action that a refers to, so it must not be used afterwards.
            if (done) actions.pop_front();
            return;
        }
        case 1:
            if (a.kind == Action::Kind::Tap) {
                input->QueuePointerUp(a.end);
            } else {
                input->QueueFingerMove(SwipeFinger, a.end);
                input->QueueFingerUp(SwipeFinger, a.end);
            }
            return;
        default:
            // A frame later, so that the release above is seen where it happened.
            input->QueuePointerMove(mouse);
            actions.pop_front();
            return;
    }
}

}  // namespace crease::app
