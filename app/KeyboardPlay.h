// Playing without a touch screen. An arrow key moves the board's cursor (the first one shows it);
// Shift+arrow, or Space then an arrow, folds the group under the cursor (a finger swipe of 200
// pixels from it in that direction, through the same input and gesture path a finger takes; on a
// screen without a board cursor, from the pointer). Tab and Shift+Tab move the focus through the
// buttons and toggles of the screen on top (the UI system's focus); Enter presses the focused one,
// and so does Space while something is focused: Space folds only when nothing is. An arrow drops
// the focus, handing Space back to the board. U or Ctrl+Z taps the undo button. Escape taps the
// top dialog's way out (its Close, Cancel, Back or No thanks), and with no dialog open taps the
// settings button.
//
// Every press is a tap played out over the next frames, one step a frame, as a player's finger
// would: down in one frame, moved and lifted in the next, and the pointer handed back to the mouse
// after that. So a key reaches the same click handlers, sounds and vibrations a tap does.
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
    // Tab (step 1) and Shift+Tab (step -1).
    void MoveFocus(int step);
    // Enter: taps the focused widget, if any.
    void PressFocused();
    // Escape: taps the top dialog's way out, or the settings button.
    void Escape();

    // Before each frame: queues this frame's step of the current action into the engine's input.
    // `mouse` is where the real mouse is, in drawable pixels (swipes start there, and the pointer
    // goes back there afterwards).
    void BeforeFrame(engine::World& world, engine::Vec2 mouse);
    bool Busy() const { return !actions.empty(); }

  private:
    struct Action {
        enum class Kind { Swipe, Tap, Focus, PressFocused, Space, Escape };
        Kind kind = Kind::Swipe;
        bool moveCursor = false;
        bool fromCursor = false;
        bool shift = false;
        int step = 0;  // Focus: how far to move
        engine::Vec2 direction;
        std::string target;
        int frame = 0;
        engine::Vec2 start, end;
    };
    std::deque<Action> actions;
    // The first frame of each kind; true when the action is done with already.
    bool BeginTap(engine::World& world, Action& a);
    bool BeginSwipe(engine::World& world, Action& a, engine::Vec2 mouse);
    bool foldArmed = false;  // Space was pressed with nothing focused: the next arrow folds
};

}  // namespace crease::app
