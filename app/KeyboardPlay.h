// Playing without a touch screen: an arrow key moves the board's cursor (the first one shows it),
// Shift+arrow or Space then an arrow folds the group under the cursor (a finger swipe of 200
// pixels from it in that direction, through the same input and gesture path a finger takes; on a
// screen without a board cursor, from the pointer), U or Ctrl+Z taps the undo button, Escape taps
// the settings button. Each action is played
// out over the next frames, one step a frame, as a player's finger would: down in one frame, moved
// and lifted in the next, and the pointer handed back to the mouse after that.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/math/Vec2.h"

namespace engine {
class World;
}

namespace crease::app {

class KeyboardPlay {
  public:
    static constexpr float SwipePixels = 200.0f;
    // The finger the made-up swipes use; far above the ids SdlInput gives real fingers.
    static constexpr int SwipeFinger = 90;
    static constexpr const char* UndoButton = "Undo";
    static constexpr const char* SettingsButton = "Settings";

    // Starts the action a key stands for; returns whether the key was one.
    bool HandleKey(const SDL_KeyboardEvent& key);
    // An arrow on its own: moves the board's cursor that way (on a screen without a board cursor,
    // swipes from the pointer instead). With Shift held, or after Space: folds the group under the
    // cursor that way.
    void Arrow(engine::Vec2 direction, bool fold);
    // The swipe and tap actions by name, for scripts and tests.
    void Swipe(engine::Vec2 direction);
    void Tap(std::string objectName);

    // Before each frame: queues this frame's step of the current action into the engine's input.
    // `mouse` is where the real mouse is, in drawable pixels (swipes start there, and the pointer
    // goes back there afterwards).
    void BeforeFrame(engine::World& world, engine::Vec2 mouse);
    bool Busy() const { return !actions.empty(); }

  private:
    struct Action {
        bool tap = false;
        bool moveCursor = false;
        bool fromCursor = false;
        engine::Vec2 direction;
        std::string target;
        int step = 0;
        engine::Vec2 start, end;
    };
    std::deque<Action> actions;
    bool foldArmed = false;  // Space was pressed: the next arrow folds
};

}  // namespace crease::app
