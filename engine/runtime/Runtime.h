// The engine bundle that the desktop front end, the headless driver and the tests share: one world
// with the engine's frame systems added in a fixed order, so that every way of running the game
// runs the same frame.
//
// Systems, in the order the world calls them within each stage:
//   physics (physics steps), input then UI (input stage: the UI reads the pointer the input system
//   has just updated), tweens (after the every-frame calls), audio (end of frame: the output is
//   told how much real time passed) and last the preference store, which commits the frame's
//   writes once everything else in the frame is done.
// The input system's pointer callbacks ray-cast through this runtime's physics.
//
// Engine code only: the game is put into the world by its own entry point.
#pragma once

#include <functional>

#include "engine/anim/TweenSystem.h"
#include "engine/core/FrameSystem.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Vec2.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/ui/UISystem.h"

namespace engine {

class Runtime {
  public:
    struct Options {
        // A fresh audio service with the recording output (no device); the desktop front end says
        // false and installs its device output on AudioSystem::Current().
        bool headless = true;
    };

    Runtime();
    explicit Runtime(Options options);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    World& world() { return world_; }
    PhysicsSystem& physics() { return physics_; }
    InputSystem& input() { return input_; }
    UISystem& ui() { return ui_; }
    TweenSystem& tweens() { return tweens_; }

    // One frame of the given real duration.
    void Tick(float realDeltaSeconds) { world_.Tick(realDeltaSeconds); }
    // The headless virtual clock.
    void RunFrames(int frames, float realStep = 1.0f / 60.0f) { world_.RunFrames(frames, realStep); }
    void RunSeconds(float seconds, float realStep = 1.0f / 60.0f) { world_.RunSeconds(seconds, realStep); }

    // Whoever owns the frame loop runs each frame: headless, a tick of this runtime; in a window, the
    // front end's whole frame (events, the world's frame, drawing). Gestures and scripts advance time
    // only through one, so that nothing ticks the world behind the loop's back. Returns false when no
    // further frame can run (the window was closed); the caller then stops.
    using FrameRunner = std::function<bool(float realDeltaSeconds)>;
    // A runner that ticks this runtime.
    FrameRunner TickRunner();

    // A player's gestures through the input queue, running the frames they take. A swipe is a
    // finger going down at `startPixel`, moving in two steps and lifting at startPixel + delta, one
    // frame apart (well within the swipe recogniser's time); it is reported in the last frame. A
    // tap is the pointer pressed in one frame and released in the next at the same pixel. Frames
    // are 1/60 s. Without a runner they tick this runtime. A runner that stops ends the gesture
    // there: the input still queued stays for a frame that never comes.
    static constexpr int SwipeFrames = 4;
    static constexpr int TapFrames = 2;
    static constexpr float GestureFrameSeconds = 1.0f / 60.0f;
    void PerformSwipe(Vec2 startPixel, Vec2 delta, int fingerId = 0);
    void PerformTap(Vec2 pixel);
    // Both return false when the runner stopped before the gesture was complete.
    bool PerformSwipe(const FrameRunner& runFrame, Vec2 startPixel, Vec2 delta, int fingerId = 0);
    bool PerformTap(const FrameRunner& runFrame, Vec2 pixel);

  private:
    // The process-wide audio service may be replaced while a runtime lives (the front end installs
    // its device); the frame reaches whichever is current instead of holding on to one.
    class AudioFrame : public FrameSystem {
      public:
        void OnEndFrame(World& world) override;
    };
    class PreferencesCommit : public FrameSystem {
      public:
        void OnEndFrame(World& world) override;
    };

    // Declared before the world so that they outlive it: the world's teardown still tells its
    // systems about every component it destroys.
    PhysicsSystem physics_;
    InputSystem input_;
    UISystem ui_;
    TweenSystem tweens_;
    AudioFrame audio_;
    PreferencesCommit preferences_;
    World world_;
};

}  // namespace engine
