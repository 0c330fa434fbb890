/*
 * Gives a component its link to the world: routines, delayed calls and changes of the enabled flag
 * are passed on to the world of the owning object, while the component keeps its own flags and its
 * table of named operations. Until it has an owner, queries answer false and requests are dropped,
 * but transform() and world() read the owner unchecked and need an attached component. Delayed
 * calls go by name, so an operation must be registered before Invoke accepts it.
 */
#include "engine/core/Component.h"

#include "engine/core/BlockPool.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

namespace {
BlockPool& ComponentPool() {
    static BlockPool pool;
    return pool;
}
}  // namespace

void* Component::operator new(std::size_t size) {
    return ComponentPool().Allocate(size);
}

// Deleting through the virtual destructor passes the size of the actual derived type, so the slot
// returns to the list it came from: 100 bytes give (100 + 15) / 16 = 7, the 112-byte class, both
// times.
void Component::operator delete(void* pointer, std::size_t size) noexcept {
    ComponentPool().Free(pointer, size);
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
    // Told after the flag has changed, so the world reads the new value. An unattached component
    // just keeps the flag.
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
    // The table is made on first use; registering a name again replaces its operation.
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
    // Without a table the iterator is only a placeholder: the null test below comes first, so it
    // is never compared.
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
