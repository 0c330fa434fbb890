#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

namespace {

// Free lists by size in steps of 16 bytes, each filled from blocks of 64 KiB that are never given
// back (a scene's components come and go in the same sizes). The sanitizer builds skip the pools,
// so that a use after free is still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool Pooled = false;
#else
constexpr bool Pooled = true;
#endif
constexpr std::size_t Step = 16;
constexpr std::size_t LargestPooled = 512;
constexpr std::size_t BlockBytes = 64 * 1024;

struct FreeSlot {
    FreeSlot* next;
};

struct SizePool {
    FreeSlot* free = nullptr;
    char* unused = nullptr;  // the rest of the newest block
    std::size_t unusedBytes = 0;
};

SizePool& PoolFor(std::size_t size) {
    static SizePool pools[LargestPooled / Step + 1];
    return pools[(size + Step - 1) / Step];
}

}  // namespace

void* Component::operator new(std::size_t size) {
    if (!Pooled || size > LargestPooled) return ::operator new(size);
    SizePool& pool = PoolFor(size);
    if (FreeSlot* slot = pool.free) {
        pool.free = slot->next;
        return slot;
    }
    const std::size_t slotBytes = (size + Step - 1) / Step * Step;
    if (pool.unusedBytes < slotBytes) {
        pool.unused = static_cast<char*>(::operator new(BlockBytes));
        pool.unusedBytes = BlockBytes;
    }
    void* slot = pool.unused;
    pool.unused += slotBytes;
    pool.unusedBytes -= slotBytes;
    return slot;
}

void Component::operator delete(void* pointer, std::size_t size) noexcept {
    if (!pointer) return;
    if (!Pooled || size > LargestPooled) {
        ::operator delete(pointer);
        return;
    }
    SizePool& pool = PoolFor(size);
    auto* slot = static_cast<FreeSlot*>(pointer);
    slot->next = pool.free;
    pool.free = slot;
}

Transform& Component::transform() const {
    return owner_->transform;
}
World& Component::world() const {
    return owner_->world();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (owner_) owner_->world().OnComponentEnabledChanged(this);
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && owner_ && owner_->ActiveInHierarchy() && !owner_->IsTemplate();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!owner_ || destroying_) {
        Log::Error("StartRoutine: the component is destroyed");
        return {};
    }
    return owner_->world().StartRoutine(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
    if (owner_ && !handle.IsNone()) owner_->world().StopRoutine(handle.id);
}

void Component::StopAllRoutines() {
    if (owner_) owner_->world().StopRoutinesOf(Id());
}

bool Component::IsRoutineRunning(RoutineHandle handle) const {
    return owner_ && !handle.IsNone() && owner_->world().routines_.count(handle.id) > 0;
}

void Component::RegisterInvokable(const std::string& name, std::function<void()> operation) {
    if (!invokables_) invokables_ = std::make_unique<Invokables>();
    (*invokables_)[name] = std::move(operation);
}

void Component::Invoke(const std::string& name, float delaySeconds) {
    if (!owner_ || destroying_) return;
    if (!invokables_ || !invokables_->count(name)) {
        Log::Error("Invoke: \"" + name + "\" is not an operation of " + owner_->name);
        return;
    }
    owner_->world().ScheduleInvoke(this, name, delaySeconds);
}

void Component::CancelInvoke(const std::string& name) {
    if (owner_) owner_->world().CancelInvokes(Id(), &name);
}

void Component::CancelInvoke() {
    if (owner_) owner_->world().CancelInvokes(Id(), nullptr);
}

bool Component::IsInvoking(const std::string& name) const {
    return owner_ && owner_->world().HasInvoke(Id(), name);
}

bool Component::CallInvokable(const std::string& name) {
    auto it = invokables_ ? invokables_->find(name) : Invokables::iterator{};
    if (!invokables_ || it == invokables_->end()) {
        Log::Error("Invoke: \"" + name + "\" is not an operation of " +
                   (owner_ ? owner_->name : std::string("?")));
        return false;
    }
    auto op = it->second;  // the operation may register names and invalidate the iterator
    op();
    return true;
}

}  // namespace engine
