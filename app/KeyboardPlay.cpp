// Keyboard play.
#include "app/KeyboardPlay.h"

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
            Swipe({0, 1});
            return true;
        case SDLK_DOWN:
            Swipe({0, -1});
            return true;
        case SDLK_LEFT:
            Swipe({-1, 0});
            return true;
        case SDLK_RIGHT:
            Swipe({1, 0});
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
                a.end = mouse + a.direction * SwipePixels;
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
