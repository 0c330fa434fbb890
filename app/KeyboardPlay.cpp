// Keyboard play.
#include "app/KeyboardPlay.h"

#include "board/BoardCursor.h"
#include "engine/render/Camera.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/UISystem.h"

namespace crease::app {

bool KeyboardPlay::HandleKey(const SDL_KeyboardEvent& key) {
    if (key.type != SDL_KEYDOWN || key.repeat) return false;
    const bool ctrl = (key.keysym.mod & KMOD_CTRL) != 0;
    switch (key.keysym.sym) {
        case SDLK_UP:
        case SDLK_DOWN:
        case SDLK_LEFT:
        case SDLK_RIGHT: {
            const engine::Vec2 d = key.keysym.sym == SDLK_UP     ? engine::Vec2{0, 1}
                                   : key.keysym.sym == SDLK_DOWN ? engine::Vec2{0, -1}
                                   : key.keysym.sym == SDLK_LEFT ? engine::Vec2{-1, 0}
                                                                 : engine::Vec2{1, 0};
            Arrow(d, (key.keysym.mod & KMOD_SHIFT) != 0 || foldArmed);
            foldArmed = false;
            return true;
        }
        case SDLK_SPACE:
            foldArmed = true;
            return true;
        case SDLK_u:
            Tap(UndoButton);
            return true;
        case SDLK_z:
            if (!ctrl) return false;
            Tap(UndoButton);
            return true;
        case SDLK_ESCAPE:
            Tap(SettingsButton);
            return true;
        default:
            return false;
    }
}

void KeyboardPlay::Arrow(engine::Vec2 direction, bool fold) {
    Action a;
    a.direction = direction;
    a.moveCursor = !fold;
    a.fromCursor = true;
    actions.push_back(a);
}

void KeyboardPlay::Swipe(engine::Vec2 direction) {
    Action a;
    a.direction = direction;
    actions.push_back(a);
}

void KeyboardPlay::Tap(std::string objectName) {
    Action a;
    a.tap = true;
    a.target = std::move(objectName);
    actions.push_back(a);
}

void KeyboardPlay::BeforeFrame(engine::World& world, engine::Vec2 mouse) {
    engine::InputSystem* input = engine::InputSystem::Current();
    if (actions.empty() || !input) return;
    Action& a = actions.front();
    switch (a.step++) {
        case 0:
            if (a.tap) {
                // Where the button is now: it may have moved since the key went down.
                auto centre = engine::UISystem::FindClickable(world, a.target);
                if (!centre) {
                    engine::Log::Info("No " + a.target + " button on this screen");
                    actions.pop_front();
                    return;
                }
                a.start = a.end = *centre;
                input->QueuePointerDown(a.start);
            } else {
                a.start = mouse;
                if (a.fromCursor) {
                    BoardCursor* cursor = world.FindObjectOfType<BoardCursor>();
                    engine::Vec3 cell;
                    const engine::Camera* camera = engine::Camera::Main();
                    if (cursor && camera) {
                        // The first arrow only shows where the cursor is.
                        const bool wasHidden = cursor->Show();
                        if (a.moveCursor) {
                            if (!wasHidden)
                                cursor->Move(static_cast<int>(a.direction.x),
                                             static_cast<int>(a.direction.y));
                            actions.pop_front();
                            return;
                        }
                        if (!cursor->Target(cell)) {
                            actions.pop_front();
                            return;
                        }
                        const engine::Vec3 s = camera->WorldToScreenPoint(cell);
                        a.start = {s.x, s.y};
                    }
                }
                a.end = a.start + a.direction * SwipePixels;
                input->QueueFingerDown(SwipeFinger, a.start);
            }
            return;
        case 1:
            if (a.tap) {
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
