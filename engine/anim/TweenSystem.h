// The tween system: every running tween, advanced once a frame right after the every-frame calls
// (the world's after-update stage). The application adds it to its world:
//
//     engine::TweenSystem tweens;   // outlives the world, or is removed from it first
//     world.AddSystem(&tweens);
//
// The Tween facade acts on TweenSystem::Current(), the latest system created. Tweens advance in
// creation order, so of two tweens on the same value the one created later is applied last and
// decides it; a restart keeps a tween's place.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/TweenHandle.h"
#include "engine/anim/TweenRecord.h"
#include "engine/core/FrameSystem.h"

namespace engine {

class Entity;

class TweenSystem : public FrameSystem {
  public:
    TweenSystem();
    ~TweenSystem() override;
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    // The latest system created; none before the first.
    static TweenSystem* Current();

    void OnAfterUpdate(World& world) override;
    // One step of every tween: the scaled and the real frame time, and the frame's number (tweens
    // created or restarted in that frame wait for the next).
    void Advance(float deltaTime, float unscaledDeltaTime, int frame);

    TweenHandle Add(std::shared_ptr<TweenRecord> record);

    // Each returns how many tweens it reached.
    int Restart(const std::string& id);
    int Kill(const std::string& id, bool complete = false);
    int Kill(const Entity* target, bool complete = false);
    int KillPointer(const void* target, bool complete = false);
    int Pause(const std::string& id);
    int Play(const std::string& id);
    void KillAll();

    // A tween with this id exists and has not finished.
    bool IsTweening(const std::string& id) const;
    bool IsTweening(const Entity* target) const;
    // Tweens kept (finished ones kept for restarting included).
    std::size_t Count() const;

    // Operations on one tween, shared with the handles.
    static void RestartRecord(TweenRecord& r);
    static void KillRecord(TweenRecord& r, bool complete);
    static void CompleteRecord(TweenRecord& r);
    // The frame number tweens created now are held in.
    static int CurrentFrame();

    // Rises in every frame in which any tween was there to advance: code that mirrors tweened
    // values (a text's ink against its tile's colour) looks again only when it moved.
    std::uint64_t ActivityStamp() const { return activity_; }

  private:
    void Step(TweenRecord& r, float dt, float unscaledDt, int frame);

    std::vector<std::shared_ptr<TweenRecord>> tweens_;
    std::uint64_t activity_ = 0;
    std::uint64_t nextSerial_ = 1;
};

}  // namespace engine
