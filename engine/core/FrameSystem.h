// Engine services that take part in the frame (physics, input, rendering, the preference store)
// plug in as systems; the world calls them at their fixed places in the frame.
#pragma once

namespace engine {

class World;

class FrameSystem {
  public:
    virtual ~FrameSystem() = default;
    // After the frame's physics-step calls of behaviours: simulate one step and deliver contacts.
    virtual void OnPhysicsStep(World&, float /*dt*/) {}
    // The frame's input stage, before the every-frame calls.
    virtual void OnInput(World&) {}
    // Right after the every-frame calls of behaviours (tweens advance here).
    virtual void OnAfterUpdate(World&) {}
    // Between the late-in-frame calls and the end of the frame.
    virtual void OnRender(World&) {}
    // After destructions and any scene load took effect: the last thing in a frame.
    virtual void OnEndFrame(World&) {}
    // Before a component is deleted (its OnDestroy has run), so that systems drop their handles.
    virtual void OnComponentDestroyed(World&, class Component*) {}
};

}  // namespace engine
