// Advancing tweens: delays, start values, eases, loops, completion, and the id and target
// operations of the package.
#include "engine/anim/TweenSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Entity.h"
#include "engine/core/World.h"

namespace engine {

namespace {

// Every live system, oldest first; the newest is current. A list rather than a chain of previous
// pointers, so that systems may die in any order.
std::vector<TweenSystem*>& LiveSystems() {
    static std::vector<TweenSystem*> systems;
    return systems;
}

bool LinkAlive(const TweenRecord& r) {
    return r.link.IsNone() || EntityRegistry::Resolve(r.link) != nullptr;
}

// The value at the end of the last loop: a yoyo of an even number of passes ends where it began.
float FinalProgress(const TweenRecord& r) {
    int passes = std::max(r.loops, 1);
    bool backwards = r.loopType == LoopType::Yoyo && passes % 2 == 0;
    return r.Progress(backwards ? 0.0f : 1.0f);
}

void Finish(TweenRecord& r) {
    r.Apply(FinalProgress(r));
    r.complete = true;
    r.playing = false;
    // A copy: the callback may replace or kill this very tween.
    if (auto callback = r.onComplete) callback();
    if (r.autoKill && r.complete) r.killed = true;
}

}  // namespace

TweenSystem::TweenSystem() {
    LiveSystems().push_back(this);
}

TweenSystem::~TweenSystem() {
    std::erase(LiveSystems(), this);
    // A system that dies before its world must not be called by it any more; the current world is
    // the only one known to be alive.
    if (World* w = World::Current()) {
        const auto& systems = w->Systems();
        if (std::find(systems.begin(), systems.end(), this) != systems.end()) w->RemoveSystem(this);
    }
}

TweenSystem* TweenSystem::Current() {
    auto& systems = LiveSystems();
    return systems.empty() ? nullptr : systems.back();
}

int TweenSystem::CurrentFrame() {
    World* w = World::Current();
    return w ? w->time.frameCount : 0;
}

TweenHandle TweenSystem::Add(std::shared_ptr<TweenRecord> record) {
    if (!record) return {};
    record->serial = nextSerial_++;
    record->holdFrame = CurrentFrame();
    tweens_.push_back(record);
    return TweenHandle(record);
}

void TweenSystem::OnAfterUpdate(World& world) {
    Advance(world.time.deltaTime, world.time.unscaledDeltaTime, world.time.frameCount);
}

void TweenSystem::Advance(float deltaTime, float unscaledDeltaTime, int frame) {
    if (!tweens_.empty()) ++activity_;
    // Index loop: completion callbacks may create tweens (which wait for the next frame anyway).
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        TweenRecord* r = tweens_[i].get();
        Step(*r, deltaTime, unscaledDeltaTime, frame);
    }
    std::erase_if(tweens_, [](const auto& r) { return r->killed; });
}

namespace {
// Frame times are floats: sixty frames of 1/60 s may add up to a hair under a second. A
// microsecond of slack lets a tween end on the frame a designer expects.
constexpr double Slack = 1e-6;
}  // namespace

void TweenSystem::Step(TweenRecord& r, float dt, float unscaledDt, int frame) {
    if (r.killed) return;
    if (!r.TargetAlive() || !LinkAlive(r)) {
        r.killed = true;
        return;
    }
    if (!r.playing || r.complete || r.holdFrame == frame) return;
    float step = r.unscaled ? unscaledDt : dt;
    if (step > 0.0f) r.elapsed += step;
    if (r.elapsed + Slack < r.delay) return;
    if (!r.captured) {
        r.Capture();
        r.captured = true;
    }

    double active = std::max(0.0, r.elapsed - r.delay);
    if (!(r.duration > 0.0f)) {
        Finish(r);
        return;
    }
    const double duration = r.duration;
    int pass;
    double t;
    if (r.loops < 0) {
        // Forever: keep the clock small so that hours of looping lose no precision.
        double period = r.loopType == LoopType::Yoyo ? 2.0 * duration : duration;
        if (active >= period) {
            double whole = std::floor(active / period) * period;
            r.elapsed -= whole;
            active -= whole;
        }
        pass = static_cast<int>(active / duration);
        t = active / duration - pass;
    } else {
        int passes = std::max(r.loops, 1);
        if (active + Slack >= duration * passes) {
            Finish(r);
            return;
        }
        pass = std::min(static_cast<int>(active / duration), passes - 1);
        t = active / duration - pass;
    }
    t = std::clamp(t, 0.0, 1.0);
    if (r.loopType == LoopType::Yoyo && pass % 2 == 1) t = 1.0f - t;
    r.Apply(r.Progress(static_cast<float>(t)));
}

void TweenSystem::RestartRecord(TweenRecord& r) {
    if (r.killed) return;
    if (r.captured) {
        r.Apply(r.Progress(0.0f));
        if (r.RecapturesOnRestart()) r.captured = false;
    }
    r.elapsed = 0.0;
    r.complete = false;
    r.playing = true;
    r.holdFrame = CurrentFrame();
}

void TweenSystem::KillRecord(TweenRecord& r, bool complete) {
    if (r.killed) return;
    if (complete && !r.complete && r.TargetAlive()) {
        if (!r.captured) {
            r.Capture();
            r.captured = true;
        }
        r.autoKill = true;
        Finish(r);
    }
    r.killed = true;
}

void TweenSystem::CompleteRecord(TweenRecord& r) {
    if (r.killed || r.complete || !r.TargetAlive()) return;
    if (!r.captured) {
        r.Capture();
        r.captured = true;
    }
    Finish(r);
}

int TweenSystem::Restart(const std::string& id) {
    int n = 0;
    for (auto& r : tweens_)
        if (!r->killed && r->id == id) {
            RestartRecord(*r);
            ++n;
        }
    return n;
}

int TweenSystem::Kill(const std::string& id, bool complete) {
    int n = 0;
    // A snapshot of the count: completion callbacks may add tweens, which this kill leaves alone.
    for (std::size_t i = 0, end = tweens_.size(); i < end; ++i) {
        TweenRecord& r = *tweens_[i];
        if (!r.killed && r.id == id) {
            KillRecord(r, complete);
            ++n;
        }
    }
    return n;
}

int TweenSystem::Kill(const Entity* target, bool complete) {
    if (!target) return 0;
    EntityId id = target->Id();
    int n = 0;
    for (std::size_t i = 0, end = tweens_.size(); i < end; ++i) {
        TweenRecord& r = *tweens_[i];
        if (!r.killed && !id.IsNone() && (r.targetEntity == id || r.targetObject == id)) {
            KillRecord(r, complete);
            ++n;
        }
    }
    return n;
}

int TweenSystem::KillPointer(const void* target, bool complete) {
    if (!target) return 0;
    int n = 0;
    for (std::size_t i = 0, end = tweens_.size(); i < end; ++i) {
        TweenRecord& r = *tweens_[i];
        if (!r.killed && r.targetPointer == target) {
            KillRecord(r, complete);
            ++n;
        }
    }
    return n;
}

int TweenSystem::Pause(const std::string& id) {
    int n = 0;
    for (auto& r : tweens_)
        if (!r->killed && r->id == id) {
            r->playing = false;
            ++n;
        }
    return n;
}

int TweenSystem::Play(const std::string& id) {
    int n = 0;
    for (auto& r : tweens_)
        if (!r->killed && r->id == id && !r->complete) {
            r->playing = true;
            ++n;
        }
    return n;
}

void TweenSystem::KillAll() {
    for (auto& r : tweens_) r->killed = true;
}

bool TweenSystem::IsTweening(const std::string& id) const {
    return std::any_of(tweens_.begin(), tweens_.end(), [&](const auto& r) {
        return !r->killed && !r->complete && r->id == id && r->TargetAlive();
    });
}

bool TweenSystem::IsTweening(const Entity* target) const {
    if (!target) return false;
    EntityId id = target->Id();
    return std::any_of(tweens_.begin(), tweens_.end(), [&](const auto& r) {
        return !r->killed && !r->complete && (r->targetEntity == id || r->targetObject == id) &&
               r->TargetAlive();
    });
}

std::size_t TweenSystem::Count() const {
    return static_cast<std::size_t>(
        std::count_if(tweens_.begin(), tweens_.end(), [](const auto& r) { return !r->killed; }));
}

}  // namespace engine
