/*
 * Keeps a set of objects and their components and runs them through frames. Creating, attaching or
 * copying a component leads to ActivateComponents, which wakes and enables it and queues its
 * start; RunStarts later puts it in the phase lists that RunPhase walks. Tick drives the whole
 * sequence, and most other state is changed by calls made from inside it. Destruction has two
 * steps: a request sets a flag and stores an id, and ProcessDestructions makes the final calls,
 * clears raw pointers out of the lists and only then frees memory. Routines, delayed calls and
 * delayed destructions share one schedule, which RunScheduled works through once a frame.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Ref.h"

namespace engine {

namespace {
// Set by the constructor, by the destructor and by each Tick, so with several worlds it names the
// one created or ticked last.
World* currentWorld = nullptr;
}  // namespace

World* World::Current() {
    return currentWorld;
}

// The world that was current is remembered, so that the destructor can make it current again when
// this one goes.
World::World() : previousCurrent_(currentWorld) {
    currentWorld = this;
}

World::~World() {
    // Everything goes, with its disabled and destroyed calls, as when the application quits.
    std::vector<GameObject*> roots;
    // Only roots are gathered, because DestroyNow takes in everything below them. They are copied
    // to a list first, since the calls made during destruction may change objects_.
    for (auto& o : objects_)
        if (!o->transform.Parent()) roots.push_back(o.get());
    for (GameObject* r : roots) DestroyNow(r);
    // DestroyNow has already stopped the routines of the components it destroyed; coroutine frames
    // still in the map are owned by the world and have to be released by hand.
    for (auto& [id, r] : routines_) r.handle.destroy();
    routines_.clear();
    // Objects are freed after all the calls above, so a destroyed call can still reach objects
    // whose own turn has already passed.
    objects_.clear();
    if (currentWorld == this) currentWorld = previousCurrent_;
}

// ---------------------------------------------------------------- objects

GameObject* World::NewObject(std::string name, Transform* parent, bool asTemplate) {
    auto owned = std::make_unique<GameObject>(this, std::move(name));
    GameObject* o = owned.get();
    // Objects and components draw from the same counter, so sequence numbers are unique across
    // both and grow with creation.
    o->seq_ = nextSeq_++;
    // Being a template is inherited: anything created under a template is one too, whatever
    // asTemplate says.
    o->template_ = asTemplate || (parent && parent->gameObject()->template_);
    objects_.push_back(std::move(owned));
    if (parent) {
        o->transform.parent_ = parent;
        parent->AddChild(&o->transform);
    }
    // Runs after the parent link is made, because activity in the hierarchy depends on the parents
    // as well as on the object itself.
    o->RefreshActiveInHierarchy();
    return o;
}

GameObject* World::CreateObject(std::string name, Transform* parent) {
    return NewObject(std::move(name), parent, false);
}

GameObject* World::CreateTemplate(std::string name, Transform* parent) {
    return NewObject(std::move(name), parent, true);
}

void World::AttachComponent(GameObject* owner, std::unique_ptr<Component> component) {
    Component* c = component.get();
    // The results of Order, PhaseMask and Kinds are read once and stored, so sorting and list
    // insertion work on plain fields. A later change in what those methods return has no effect on
    // this component.
    c->owner_ = owner;
    c->seq_ = nextSeq_++;
    c->order_ = c->Order();
    c->phaseMask_ = c->PhaseMask();
    c->kinds_ = c->Kinds();
    c->ownerActive_ = owner->activeInHierarchy_;
    if (c->Id().IsNone()) c->RegisterSelf();
    owner->components_.push_back(std::move(component));
    Track(c);
    // Components of a template get no created, enabled or started calls; they exist to be copied.
    if (owner->template_) return;
    if (owner->activeInHierarchy_) {
        std::vector<Component*> one{c};
        ActivateComponents(one);
    }
}

// Gives components their created and enabled calls in execution order, then queues their start.
// The sort key is order_ first and seq_ second: components with (order, seq) of (0, 7), (-5, 9)
// and (0, 3) run as 9, 3, 7. As seq_ is unique, no two components tie.
void World::ActivateComponents(std::vector<Component*>& components) {
    // Inside a batch nothing is called yet. The components wait in batched_ until the outermost
    // batch ends, and are then sorted together.
    if (batchDepth_ > 0) {
        batched_.insert(batched_.end(), components.begin(), components.end());
        return;
    }
    auto byOrder = [](const Component* a, const Component* b) {
        return a->order_ != b->order_ ? a->order_ < b->order_ : a->seq_ < b->seq_;
    };
    if (!std::is_sorted(components.begin(), components.end(), byOrder))
        std::sort(components.begin(), components.end(), byOrder);
    // Plain pointers are safe here: a component requested for destruction stays alive until the
    // end of the frame, and its flag tells us to skip it.
    for (Component* c : components) {
        // Tested for each component just before its turn, since an earlier call in this loop may
        // have destroyed it or switched its object off.
        if (c->destroying_ || !c->owner_->activeInHierarchy_) continue;
        if (!c->awoken_) {
            // The flag is set before the call, so a second pass reached from inside Awake does not
            // wake the component again. Awake runs for a disabled component too, as long as its
            // object is active.
            c->awoken_ = true;
            c->Awake();
        }
        // Awake may have switched things off again.
        if (c->enabled_ && c->owner_->activeInHierarchy_ && !c->onEnableCalled_ && !c->destroying_) {
            c->onEnableCalled_ = true;
            c->OnEnable();
        }
        // A disabled component is queued as well; RunStarts drops it, and
        // OnComponentEnabledChanged queues it again once it is enabled.
        QueueStart(c);
    }
}

World::CreationBatch::~CreationBatch() {
    // Only the outermost batch activates anything. The list is swapped out first because the calls
    // below may open batches of their own, which fill batched_ again.
    if (--world_.batchDepth_ == 0 && !world_.batched_.empty()) {
        std::vector<Component*> list;
        list.swap(world_.batched_);
        world_.ActivateComponents(list);
    }
}

void World::QueueStart(Component* c) {
    // A component starts at most once, and startQueued_ keeps it from standing in the queue twice.
    if (c->started_ || c->startQueued_ || !c->awoken_) return;
    c->startQueued_ = true;
    startQueue_.push_back(c);
}

void World::CollectSubtreeComponents(GameObject* root, std::vector<Component*>& out, bool onlyActive) const {
    // An inactive object ends the walk for its whole subtree when onlyActive is set, as nothing
    // below it can be active in the hierarchy.
    if (onlyActive && !root->activeInHierarchy_) return;
    for (auto& c : root->components_) out.push_back(c.get());
    for (Transform* t : root->transform.Children())
        CollectSubtreeComponents(t->gameObject(), out, onlyActive);
}

// Expects activeInHierarchy_ to be up to date for the subtree already. The collection therefore
// takes inactive objects too, and the flags pick out the components that had an enabled call and
// now sit on an inactive object.
void World::DeactivateSubtree(GameObject* root) {
    std::vector<Component*> all;
    CollectSubtreeComponents(root, all, false);
    for (Component* c : all) {
        if (c->onEnableCalled_ && !c->owner_->activeInHierarchy_) {
            // Cleared before the call, so that each enabled call is paired with one disabled call
            // even if OnDisable leads back here.
            c->onEnableCalled_ = false;
            c->OnDisable();
        }
    }
}

void World::OnComponentEnabledChanged(Component* c) {
    if (c->owner_->template_ || !c->owner_->activeInHierarchy_) return;
    if (c->enabled_) {
        // A component that has not been woken is left alone: ActivateComponents makes its enabled
        // call right after Awake, in the proper order.
        if (!c->onEnableCalled_ && c->awoken_) {
            c->onEnableCalled_ = true;
            c->OnEnable();
            QueueStart(c);
        }
    } else if (c->onEnableCalled_) {
        c->onEnableCalled_ = false;
        c->OnDisable();
    }
}

// Copies one object and, by recursion, its children, but only reserves ids for the components.
// Parents enter state.pairs before their children, and CloneTree relies on that order as well as
// on the order of the reserved ids.
void World::CopyObjectTree(const GameObject* src, Transform* dstParent, CloneState& state) {
    // Created without a parent and linked by hand below, after the copied fields are in place. The
    // template flag is left false here and settled in the last pass of CloneTree.
    GameObject* dst = NewObject(src->name, nullptr, false);
    dst->tag = src->tag;
    dst->layer_ = src->layer_;
    dst->activeSelf_ = src->activeSelf_;
    dst->transform.localPosition_ = src->transform.localPosition_;
    dst->transform.localRotation_ = src->transform.localRotation_;
    dst->transform.localScale_ = src->transform.localScale_;
    Transform::ForgetWorldPlacements();
    if (dstParent) {
        dst->transform.parent_ = dstParent;
        dstParent->AddChild(&dst->transform);
    }
    state.remap.emplace_back(src->Id().Key(), dst->Id());
    state.pairs.push_back({src, dst});
    dst->components_.reserve(src->components_.size());
    for (const auto& c : src->components_) {
        EntityId id = EntityRegistry::Reserve();
        // Maps the key of the original component to the id its copy will take, so a reference can
        // be redirected before the copy itself exists.
        state.remap.emplace_back(c->Id().Key(), id);
        state.reservedIds.push_back(id);
    }
    dst->transform.children_.reserve(src->transform.Children().size());
    for (const Transform* child : src->transform.Children())
        CopyObjectTree(child->gameObject(), &dst->transform, state);
}

GameObject* World::CloneTree(const GameObject* original, Transform* parent, bool keepWorld) {
    // Pass 1: the objects, with the ids their components will take, so that references between
    // components of the copy can be remapped whatever order they are copied in.
    // Scratch lists are reused between copies; a copy made from inside a created call (while the
    // outer copy activates) takes the next set.
    if (clonePool_.size() <= cloneDepth_) clonePool_.push_back(std::make_unique<CloneState>());
    // The pool holds pointers, so this reference stays valid when a nested copy adds another set
    // to clonePool_.
    CloneState& state = *clonePool_[cloneDepth_++];
    state.pairs.clear();
    state.remap.clear();
    state.reservedIds.clear();
    state.copied.clear();
    // The parent is withheld until the whole tree has been copied. An object copied to a place
    // beneath itself would otherwise meet its own copy during the walk.
    CopyObjectTree(original, nullptr, state);
    GameObject* root = state.pairs.front().to;
    std::sort(state.remap.begin(), state.remap.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });

    // Pass 2: the components, copied field by field while references are being remapped.
    std::vector<Component*>& copied = state.copied;
    {
        RefRemap scope(&state.remap);
        // Runs through reservedIds in step with the two loops below. They visit objects and
        // components in the order in which CopyObjectTree reserved the ids, so any change to one
        // order must be made to the other.
        std::size_t k = 0;
        for (const CloneState::Pair& p : state.pairs) {
            for (const auto& c : p.from->components_) {
                std::unique_ptr<Component> clone = c->Clone();
                clone->AssignId(state.reservedIds[k]);
                EntityRegistry::Bind(state.reservedIds[k], clone.get());
                ++k;
                clone->owner_ = p.to;
                clone->seq_ = nextSeq_++;
                // The stored values are taken from the original, which spares the calls that
                // AttachComponent makes for a new component.
                clone->order_ = c->order_;
                clone->phaseMask_ = c->phaseMask_;
                clone->kinds_ = c->kinds_;
                copied.push_back(clone.get());
                Component* raw = clone.get();
                p.to->components_.push_back(std::move(clone));
                Track(raw);
            }
        }
    }

    // Pass 3: placement and activation.
    if (parent) {
        if (keepWorld) {
            // The world placement is reapplied once the new parent is linked, so the copy stands
            // where the original does. The local scale is kept as copied and not adjusted to the
            // parent.
            Vec3 wp = original->transform.Position();
            Quat wr = original->transform.Rotation();
            root->transform.parent_ = parent;
            parent->AddChild(&root->transform);
            root->transform.SetPosition(wp);
            root->transform.SetRotation(wr);
        } else {
            root->transform.parent_ = parent;
            parent->AddChild(&root->transform);
        }
    } else {
        // Without a parent, local and world placement are the same thing, so the original's world
        // position and rotation become the local ones, whatever keepWorld says. A child of an
        // object at (5, 0, 0) with local position (1, 0, 0) and no turning or scaling above it is
        // copied to (6, 0, 0).
        root->transform.localPosition_ = original->transform.Position();
        root->transform.localRotation_ = original->transform.Rotation();
        Transform::ForgetWorldPlacements();
    }
    root->transform.markedRound_ = 0;
    root->transform.MarkChanged();
    root->template_ = parent && parent->gameObject()->template_;
    for (const CloneState::Pair& p : state.pairs) {
        // Parents come first in the list, so each object is refreshed after the one above it has
        // its final state.
        p.to->template_ = root->template_;
        p.to->RefreshActiveInHierarchy();
    }
    if (!root->template_) {
        // Components on inactive objects are not woken now. The filter runs once, before any call,
        // and ActivateComponents tests again for what changes during the calls.
        std::erase_if(copied, [](const Component* c) { return !c->owner_->activeInHierarchy_; });
        ActivateComponents(copied);
    }
    // Given back only after activation, because the calls above still walk state.copied and may
    // make copies of their own.
    --cloneDepth_;
    return root;
}

GameObject* World::Instantiate(const GameObject* original) {
    if (!original) {
        Log::Error("Instantiate: the template is none");
        return nullptr;
    }
    return CloneTree(original, nullptr, true);
}

GameObject* World::Instantiate(const GameObject* original, const Vec3& position, const Quat& rotation) {
    return Instantiate(original, position, rotation, nullptr);
}

GameObject* World::Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays) {
    if (!original) {
        Log::Error("Instantiate: the template is none");
        return nullptr;
    }
    return CloneTree(original, parent, worldPositionStays);
}

GameObject* World::Instantiate(const GameObject* original, const Vec3& position, const Quat& rotation,
                               Transform* parent) {
    if (!original) {
        Log::Error("Instantiate: the template is none");
        return nullptr;
    }
    // Place before the created calls run, so that Awake already sees the final placement.
    int savedDepth = batchDepth_;
    // Raising the depth makes CloneTree leave the new components in batched_ while the placement
    // is set below.
    ++batchDepth_;
    GameObject* copy = CloneTree(original, parent, false);
    copy->transform.SetPosition(position);
    copy->transform.SetRotation(rotation);
    batchDepth_ = savedDepth;
    // Inside an outer batch the depth is still above zero here, so the components stay queued and
    // wake when that batch ends.
    if (batchDepth_ == 0 && !batched_.empty()) {
        std::vector<Component*> list;
        list.swap(batched_);
        ActivateComponents(list);
    }
    return copy;
}

void World::Destroy(GameObject* object, float delaySeconds) {
    if (!object) {
        Log::Error("Destroy: the object is none (already destroyed?)");
        return;
    }
    if (delaySeconds > 0.0f) {
        // The id is stored, not the pointer. If the object is gone when the delay ends, the id no
        // longer resolves and the entry does nothing.
        scheduled_.push_back({nextScheduleSeq_++,
                              EntryType::DestroyObject,
                              WaitKind::GameSeconds,
                              time.time + delaySeconds,
                              time.frameCount,
                              {},
                              object->Id(),
                              0,
                              {},
                              false});
        return;
    }
    if (object->destroying_) return;  // a second request in the same frame changes nothing
    // Set at once, so the Find methods pass over the object from here on, although its calls and
    // its removal wait for ProcessDestructions.
    object->destroying_ = true;
    pendingObjectDestroys_.push_back(object->Id());
}

void World::Destroy(Component* component, float delaySeconds) {
    if (!component) {
        Log::Error("Destroy: the component is none (already destroyed?)");
        return;
    }
    if (delaySeconds > 0.0f) {
        scheduled_.push_back({nextScheduleSeq_++,
                              EntryType::DestroyComponent,
                              WaitKind::GameSeconds,
                              time.time + delaySeconds,
                              time.frameCount,
                              {},
                              component->Id(),
                              0,
                              {},
                              false});
        return;
    }
    if (component->destroying_) return;
    component->destroying_ = true;
    pendingComponentDestroys_.push_back(component->Id());
}

void World::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    // The mark goes on the root because BuildScene looks at roots only; a kept root keeps its
    // whole tree.
    object->transform.Root()->gameObject()->dontDestroyOnLoad_ = true;
}

GameObject* World::Find(const std::string& name) const {
    for (const auto& o : objects_)
        if (!o->template_ && o->activeInHierarchy_ && !o->destroying_ && o->name == name) return o.get();
    return nullptr;
}

GameObject* World::FindWithTag(const std::string& tag) const {
    for (const auto& o : objects_)
        if (!o->template_ && o->activeInHierarchy_ && !o->destroying_ && o->tag == tag) return o.get();
    return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_)
        if (!o->template_ && o->activeInHierarchy_ && !o->destroying_ && o->tag == tag)
            out.push_back(o.get());
    return out;
}

// ---------------------------------------------------------------- destruction

void World::DestroyComponentNow(Component* c) {
    if (c->onEnableCalled_) {
        c->onEnableCalled_ = false;
        c->OnDisable();
    }
    // A component that was never woken gets no destroyed call, just as it got no created call.
    if (c->awoken_) c->OnDestroy();
    // Has to come while the component's id still resolves, since both clean-ups below use its
    // counters to skip the search when it has nothing pending.
    StopRoutinesOf(c->Id());
    CancelInvokes(c->Id(), nullptr);
    for (FrameSystem* s : systems_) s->OnComponentDestroyed(*this, c);
    c->destroying_ = true;
    anyDestroyed_ = true;
    // An owner that stays must be visited later to free this component. One that is being
    // destroyed takes its components with it.
    if (!c->owner_->destroying_) componentsLeft_.push_back(c->owner_->Id());
}

void World::DestroyNow(GameObject* root) {
    // The list grows while it is walked, so the loop goes by index.
    std::vector<GameObject*> subtree{root};
    for (std::size_t i = 0; i < subtree.size(); ++i)  // breadth first: parents before children
        for (Transform* t : subtree[i]->transform.Children()) subtree.push_back(t->gameObject());
    // The whole subtree is flagged before any call is made. A Destroy request for one of these
    // objects from inside those calls is then ignored, and DestroyComponentNow does not record
    // them as owners that stay.
    for (GameObject* o : subtree) o->destroying_ = true;
    destroyedObjects_.insert(destroyedObjects_.end(), subtree.begin(), subtree.end());
    // Disabled calls first for the whole subtree, then the destroyed calls, parents first.
    for (GameObject* o : subtree)
        for (auto& c : o->components_)
            if (c->onEnableCalled_) {
                c->onEnableCalled_ = false;
                c->OnDisable();
            }
    for (GameObject* o : subtree)
        for (std::size_t i = 0; i < o->components_.size(); ++i) DestroyComponentNow(o->components_[i].get());
    // Only the root is unhooked from its parent; links inside the subtree are cleared in
    // ProcessDestructions.
    root->transform.Detach();
    anyDestroyed_ = true;
}

void World::ProcessDestructions() {
    // Destroyed calls may destroy more; keep going until nothing new was asked for.
    for (int round = 0; round < 64 && (!pendingObjectDestroys_.empty() || !pendingComponentDestroys_.empty());
         ++round) {
        // Each round works on a swapped-out list, so requests made by the calls below collect in
        // the member list for the next round. Components go before objects, and one whose owner is
        // also going is left to that owner's DestroyNow.
        std::vector<EntityId> comps;
        comps.swap(pendingComponentDestroys_);
        for (EntityId id : comps)
            if (auto* c = static_cast<Component*>(EntityRegistry::Resolve(id));
                c && !c->owner_->destroying_) {
                DestroyComponentNow(c);
            }
        std::vector<EntityId> objs;
        objs.swap(pendingObjectDestroys_);
        for (EntityId id : objs)
            if (auto* o = static_cast<GameObject*>(EntityRegistry::Resolve(id))) DestroyNow(o);
    }
    if (!anyDestroyed_) return;
    anyDestroyed_ = false;

    // From here the order matters: the raw pointers leave every list first, then the owning
    // pointers are erased, which is what frees the memory.
    for (auto& list : phaseLists_) std::erase_if(list, [](Component* c) { return c->destroying_; });
    std::erase_if(tracked_, [](Component* c) { return c->destroying_; });
    std::erase_if(startQueue_, [](Component* c) { return c->destroying_; });
    std::erase_if(batched_, [](Component* c) { return c->destroying_; });
    for (EntityId id : componentsLeft_)
        if (auto* o = static_cast<GameObject*>(EntityRegistry::Resolve(id)); o && !o->destroying_)
            std::erase_if(o->components_, [](const std::unique_ptr<Component>& c) { return c->destroying_; });
    componentsLeft_.clear();
    // Children are detached from a destroyed parent's child list before their objects go, so no
    // transform ever points at a deleted one.
    for (GameObject* o : destroyedObjects_) {
        o->transform.children_.clear();
        o->transform.holes_ = 0;
    }
    destroyedObjects_.clear();
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->destroying_; });
}

// ---------------------------------------------------------------- scenes

int World::RegisterScene(std::string name, std::function<void(World&)> build) {
    scenes_.push_back({std::move(name), std::move(build)});
    return static_cast<int>(scenes_.size()) - 1;
}

int World::SceneIndex(const std::string& name) const {
    for (std::size_t i = 0; i < scenes_.size(); ++i)
        if (scenes_[i].name == name) return static_cast<int>(i);
    return -1;
}

void World::LoadScene(const std::string& name) {
    int index = SceneIndex(name);
    if (index < 0) {
        Log::Error("LoadScene: there is no scene named \"" + name + "\"");
        return;
    }
    // Only the index is noted. A second request in the same frame replaces the first.
    pendingScene_ = index;
}

void World::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= SceneCount()) {
        Log::Error("LoadScene: there is no scene with build index " + std::to_string(buildIndex));
        return;
    }
    pendingScene_ = buildIndex;
}

void World::LoadSceneNow(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= SceneCount()) {
        Log::Error("LoadScene: there is no scene with build index " + std::to_string(buildIndex));
        return;
    }
    pendingScene_ = buildIndex;
    ProcessDestructions();
    BuildScene(buildIndex);
}

void World::BuildScene(int index) {
    // Cleared before anything else runs, so a load requested while this scene is being built is
    // kept and carried out at the end of the next frame.
    pendingScene_ = -1;
    for (auto& o : objects_)
        if (!o->transform.Parent() && !o->dontDestroyOnLoad_ && !o->destroying_) {
            o->destroying_ = true;
            pendingObjectDestroys_.push_back(o->Id());
        }
    ProcessDestructions();
    activeSceneIndex_ = index;
    activeSceneName_ = scenes_[static_cast<std::size_t>(index)].name;
    // Opened after the old scene is gone and closed when this function returns, so objects of the
    // new scene wake only when all of them exist. Their started calls come in the next Tick.
    CreationBatch batch(*this);
    scenes_[static_cast<std::size_t>(index)].build(*this);
}

// ---------------------------------------------------------------- frame

void World::AddSystem(FrameSystem* system) {
    // Adding a system twice has no effect. Systems are called in the order they were added, and
    // the world does not own them.
    if (std::find(systems_.begin(), systems_.end(), system) == systems_.end()) systems_.push_back(system);
}

void World::RemoveSystem(FrameSystem* system) {
    std::erase(systems_, system);
}

void World::InsertIntoPhaseLists(Component* c) {
    auto before = [](const Component* x, const Component* y) {
        return x->order_ != y->order_ ? x->order_ < y->order_ : x->seq_ < y->seq_;
    };
    for (unsigned p = 0; p < 3; ++p) {
        // Bit p of the mask stands for phaseLists_[p]: a mask of 5, binary 101, enters lists 0 and
        // 2. RunPhase reads list 0 for FixedUpdate, 1 for Update and 2 for LateUpdate.
        if (!(c->phaseMask_ & (1u << p))) continue;
        auto& list = phaseLists_[p];
        // Usually the newest component of the highest order so far: it goes at the end.
        if (list.empty() || before(list.back(), c)) {
            list.push_back(c);
        } else {
            // Finds the first entry that must run after c. In a list of (order, seq) pairs (0, 3)
            // and (10, 5), a component (0, 8) goes between them.
            list.insert(std::upper_bound(list.begin(), list.end(), c, before), c);
        }
    }
}

void World::Track(Component* c) {
    if (!c->HasKinds(KindCanvas)) return;
    // Object creation order first: a canvas added later to an older object sits with that object.
    auto before = [](const Component* x, const Component* y) {
        // For example, a canvas with number 9 on object 2 comes before a canvas with number 6 on
        // object 5.
        return x->owner_->seq_ != y->owner_->seq_ ? x->owner_->seq_ < y->owner_->seq_ : x->seq_ < y->seq_;
    };
    if (tracked_.empty() || before(tracked_.back(), c))
        tracked_.push_back(c);
    else
        tracked_.insert(std::upper_bound(tracked_.begin(), tracked_.end(), c, before), c);
}

const std::vector<Component*>& World::ComponentsOfKind(ComponentKind kind) const {
    // The caller gets the live list and not a copy, so creating a canvas while walking it can
    // invalidate the walk.
    return kind == KindCanvas ? tracked_ : untracked_;
}

void World::RunStarts() {
    // Components created by a Start call start in the same stage, after the ones before them.
    for (int round = 0; round < 64 && !startQueue_.empty(); ++round) {
        // Swapped out so that components queued by a Start call form the next round. If the rounds
        // run out, the rest stay queued for the next frame.
        std::vector<Component*> queue;
        queue.swap(startQueue_);
        auto byOrder = [](const Component* a, const Component* b) {
            return a->order_ != b->order_ ? a->order_ < b->order_ : a->seq_ < b->seq_;
        };
        if (!std::is_sorted(queue.begin(), queue.end(), byOrder))
            std::sort(queue.begin(), queue.end(), byOrder);
        for (Component* c : queue) {
            // Cleared before the checks below, or a component skipped for being switched off could
            // not be queued again.
            c->startQueued_ = false;
            if (c->destroying_ || c->started_) continue;
            if (!c->IsActiveAndEnabled()) continue;  // queued again when it is switched on
            c->started_ = true;
            // Joins the phase lists before Start, so its first update calls can come in this same
            // frame. It stays there while disabled, and RunPhase steps over it.
            InsertIntoPhaseLists(c);
            c->Start();
        }
    }
}

void World::RunPhase(unsigned phaseBit) {
    unsigned p = phaseBit == PhaseFixedUpdate ? 0 : (phaseBit == PhaseUpdate ? 1 : 2);
    const auto& list = phaseLists_[p];
    // The list does not change during the walk: components join it only in the start stage and
    // leave it at the end of the frame. Components a few places on are fetched ahead: a large
    // scene's lie far beyond the cache, and each call alone is short.
    constexpr std::size_t ahead = 16;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i + ahead < list.size()) __builtin_prefetch(list[i + ahead]);
        Component* c = list[i];
        // Destruction is not tested here: a component asked to go still gets its calls until the
        // end of the frame. ownerActive_ is the component's own copy of its object's state, which
        // saves a look at the object.
        if (!c->enabled_ || !c->ownerActive_) continue;
        switch (p) {
            case 0:
                c->FixedUpdate();
                break;
            case 1:
                c->Update();
                break;
            default:
                c->LateUpdate();
                break;
        }
    }
}

void World::Tick(float realDeltaSeconds) {
    currentWorld = this;
    if (!(realDeltaSeconds >= 0.0f)) realDeltaSeconds = 0.0f;  // also catches NaN
    // 1. time
    time.realtimeSinceStartup += realDeltaSeconds;
    // Only realtimeSinceStartup takes the full frame time. With maximumDeltaTime 0.1 and timeScale
    // 0.5, a frame of 0.25 s adds 0.25 to it, 0.1 to unscaledTime and 0.05 to time.
    float capped = std::min(realDeltaSeconds, time.maximumDeltaTime);
    time.unscaledDeltaTime = capped;
    time.deltaTime = capped * time.timeScale;
    time.unscaledTime += capped;
    time.time += time.deltaTime;
    // Advanced before any user code runs, so entries scheduled during this frame carry its number
    // and RunScheduled can tell them from older ones.
    ++time.frameCount;

    // 2. starts
    RunStarts();

    // 3. physics steps
    if (time.fixedDeltaTime > 0.0f && time.timeScale > 0.0f) {
        // Time left over carries to the next frame: with a step of 0.02, a delta of 0.05 runs two
        // steps and leaves 0.01. At most 1000 steps run in one frame.
        time.fixedAccumulator += time.deltaTime;
        int guard = 0;
        // A microsecond of slack keeps float frame times (1/3 s = 20 steps of 1/60) from losing a step.
        while (time.fixedAccumulator + 1e-6 >= time.fixedDeltaTime && guard++ < 1000) {
            time.fixedAccumulator -= time.fixedDeltaTime;
            time.fixedTime += time.fixedDeltaTime;
            time.inFixedStep = true;
            RunPhase(PhaseFixedUpdate);
            for (FrameSystem* s : systems_) s->OnPhysicsStep(*this, time.fixedDeltaTime);
            time.inFixedStep = false;
        }
    }

    // 4. input
    for (FrameSystem* s : systems_) s->OnInput(*this);
    // 5. every frame, then the systems that advance with it
    RunPhase(PhaseUpdate);
    for (FrameSystem* s : systems_) s->OnAfterUpdate(*this);
    // 6. routines and delayed calls
    RunScheduled();
    // 7. late
    RunPhase(PhaseLateUpdate);
    // 8. rendering
    for (FrameSystem* s : systems_) s->OnRender(*this);
    // 9. end of frame
    ProcessDestructions();
    // Comes after the destructions, so a load requested by a destroyed call in this frame is still
    // carried out here.
    if (pendingScene_ >= 0) BuildScene(pendingScene_);
    for (FrameSystem* s : systems_) s->OnEndFrame(*this);
}

void World::RunFrames(int frames, float realStep) {
    for (int i = 0; i < frames; ++i) Tick(realStep);
}

void World::RunSeconds(float seconds, float realStep) {
    // The small margin keeps rounding in the sum from adding a frame: from zero, 0.5 s in steps of
    // 0.25 is two frames. The step must be above zero, or the clock never reaches the end.
    double end = time.realtimeSinceStartup + seconds - 1e-7;
    while (time.realtimeSinceStartup < end) Tick(realStep);
}

// ---------------------------------------------------------------- routines and delayed calls

double World::ClockFor(WaitKind kind) const {
    // Real waits use unscaledTime, which goes on when timeScale is 0 but is still subject to the
    // frame cap.
    return kind == WaitKind::RealSeconds ? time.unscaledTime : time.time;
}

RoutineHandle World::StartRoutine(Component* owner, Routine routine) {
    if (!routine.Valid()) return {};
    std::uint64_t id = nextRoutineId_++;
    // The world owns the coroutine frame from here on and must destroy it. The entry and the count
    // have to be in place before the first resume, since the routine may finish or be stopped
    // during it.
    routines_[id] = {routine.Release(), owner->Id()};
    ++owner->routineCount_;
    // The routine first runs inside this call, so the returned handle may already belong to a
    // finished one.
    ResumeRoutine(id);
    return RoutineHandle{id};
}

void World::ResumeRoutine(std::uint64_t routineId) {
    auto it = routines_.find(routineId);
    if (it == routines_.end()) return;
    // Copied out because the routine may start or stop others while it runs, which can erase this
    // entry or invalidate the iterator.
    Routine::Handle h = it->second.handle;
    EntityId owner = it->second.owner;
    // Cleared so that an old request is not read again if the routine suspends without setting a
    // new one.
    h.promise().wait = {};
    runningRoutines_.push_back(routineId);
    h.resume();
    runningRoutines_.pop_back();
    // The routine may have stopped itself while it ran; its frame could not be destroyed then.
    it = routines_.find(routineId);
    // StopRoutine has already removed the entry and lowered the owner's count, so only the frame
    // is left to destroy.
    if (it == routines_.end()) {
        h.destroy();
        return;
    }
    if (h.done()) {
        h.destroy();
        routines_.erase(it);
        if (auto* c = static_cast<Component*>(EntityRegistry::Resolve(owner))) --c->routineCount_;
        return;
    }
    ScheduleRoutineWait(routineId, owner, std::move(h.promise().wait));
}

void World::ScheduleRoutineWait(std::uint64_t routineId, EntityId owner, WaitRequest wait) {
    Scheduled s{nextScheduleSeq_++,
                EntryType::ResumeRoutine,
                wait.kind,
                0.0,
                time.frameCount,
                std::move(wait.condition),
                owner,
                routineId,
                {},
                false};
    if (s.kind == WaitKind::None) s.kind = WaitKind::NextFrame;  // a bare co_await of something else
    // A timed wait is measured from now on its own clock: 0.5 s asked for at 2.0 is due at 2.5.
    // Other kinds keep 0 and do not use it.
    if (s.kind == WaitKind::GameSeconds || s.kind == WaitKind::RealSeconds)
        s.due = ClockFor(s.kind) + wait.seconds;
    scheduled_.push_back(std::move(s));
}

void World::StopRoutine(std::uint64_t id) {
    auto it = routines_.find(id);
    if (it == routines_.end()) return;
    // A routine that stops itself while running is destroyed after its resume returns.
    Routine::Handle h = it->second.handle;
    if (auto* c = static_cast<Component*>(EntityRegistry::Resolve(it->second.owner))) --c->routineCount_;
    routines_.erase(it);
    // Its pending wait stays in the schedule and is dropped unseen when it comes up: the routine is
    // no longer in the map (and its condition, which may name dead things, is never evaluated).
    // A suspended frame can go at once; a running one (a routine stopping itself, or an outer
    // routine stopped by one it resumed) is destroyed by ResumeRoutine when it suspends.
    if (std::find(runningRoutines_.begin(), runningRoutines_.end(), id) == runningRoutines_.end())
        h.destroy();
}

void World::StopRoutinesOf(EntityId owner) {
    auto* c = static_cast<Component*>(EntityRegistry::Resolve(owner));
    // The count saves a search through the map when the owner has no routines. If the owner no
    // longer resolves, the map is searched all the same.
    if (c && c->routineCount_ == 0) return;
    std::vector<std::uint64_t> ids;
    for (auto& [id, r] : routines_)
        if (r.owner == owner) ids.push_back(id);
    // The map has no fixed order; sorting by id stops routines in the order they were started.
    std::sort(ids.begin(), ids.end());
    for (std::uint64_t id : ids) StopRoutine(id);
}

void World::ScheduleInvoke(Component* owner, const std::string& name, float delay) {
    // Counts this component's uncancelled delayed calls. It goes down once for each, either in
    // CancelInvokes or when RunScheduled makes the call, and a negative delay is treated as zero.
    ++owner->invokeCount_;
    scheduled_.push_back({nextScheduleSeq_++,
                          EntryType::InvokeByName,
                          WaitKind::GameSeconds,
                          time.time + std::max(0.0f, delay),
                          time.frameCount,
                          {},
                          owner->Id(),
                          0,
                          name,
                          false});
}

// A null name cancels every delayed call of the owner.
void World::CancelInvokes(EntityId owner, const std::string* name) {
    auto* c = static_cast<Component*>(EntityRegistry::Resolve(owner));
    if (c && c->invokeCount_ == 0) return;
    for (auto& s : scheduled_)
        if (s.type == EntryType::InvokeByName && !s.cancelled && s.owner == owner &&
            (!name || s.name == *name)) {
            // Entries are only marked, never erased here, because RunScheduled may be working
            // through the schedule by index at this moment.
            s.cancelled = true;
            if (c) --c->invokeCount_;
        }
}

bool World::HasInvoke(EntityId owner, const std::string& name) const {
    for (const auto& s : scheduled_)
        if (s.type == EntryType::InvokeByName && !s.cancelled && s.owner == owner && s.name == name)
            return true;
    return false;
}

// Works in two passes: the first finds what is due without running it, the second runs it in
// order. Entries added by those calls wait for a later frame.
void World::RunScheduled() {
    struct Due {
        double overdue;
        std::uint64_t seq;
        std::size_t index;
    };
    std::vector<Due> due;
    for (std::size_t i = 0; i < scheduled_.size(); ++i) {
        Scheduled& s = scheduled_[i];
        // An entry from this frame is passed over even with a zero delay, so a routine or delayed
        // call cannot run again and again within one frame.
        if (s.cancelled || s.frameScheduled >= time.frameCount) continue;
        if (s.type == EntryType::ResumeRoutine && !routines_.count(s.routineId)) {
            s.cancelled = true;  // the wait of a routine stopped meanwhile
            continue;
        }
        bool ready = false;
        // Stays 0 for next-frame and condition waits, so they follow timed entries that are past
        // due. At time 10, entries due at 9.9 and 9.95 run in that order, then a next-frame wait.
        double overdue = 0.0;
        switch (s.kind) {
            case WaitKind::GameSeconds:
            case WaitKind::RealSeconds: {
                double now = ClockFor(s.kind);
                ready = s.due <= now + 1e-9;
                overdue = now - s.due;
                break;
            }
            case WaitKind::Condition:
                ready = !s.condition || s.condition();
                break;
            default:
                ready = true;
                break;
        }
        if (ready) due.push_back({overdue, s.seq, i});
    }
    if (due.empty()) {
        std::erase_if(scheduled_, [](const Scheduled& s) { return s.cancelled; });
        return;
    }
    // Longest overdue first: the order in which they became due; ties in order of scheduling.
    std::stable_sort(due.begin(), due.end(), [](const Due& a, const Due& b) {
        if (a.overdue != b.overdue) return a.overdue > b.overdue;
        return a.seq < b.seq;
    });
    // Entries are only appended while this runs, so the indices stay valid.
    for (const Due& d : due) {
        Scheduled* it = &scheduled_[d.index];
        // An earlier entry of this same pass may have cancelled this one.
        if (it->cancelled) continue;
        // Marked before the call, so that CancelInvokes made from inside it does not count this
        // entry a second time.
        it->cancelled = true;  // consumed
        // The fields are copied out because the call below may add to scheduled_ and move its
        // storage, leaving the pointer invalid.
        EntryType type = it->type;
        EntityId owner = it->owner;
        std::uint64_t routineId = it->routineId;
        std::string name = it->name;
        switch (type) {
            case EntryType::ResumeRoutine:
                ResumeRoutine(routineId);
                break;
            case EntryType::InvokeByName:
                if (auto* c = static_cast<Component*>(EntityRegistry::Resolve(owner))) {
                    --c->invokeCount_;
                    c->CallInvokable(name);
                }
                break;
            case EntryType::DestroyObject:
                // Without a delay this only queues the request, which takes effect when
                // ProcessDestructions runs at the end of this frame.
                if (auto* o = static_cast<GameObject*>(EntityRegistry::Resolve(owner))) Destroy(o);
                break;
            case EntryType::DestroyComponent:
                if (auto* c = static_cast<Component*>(EntityRegistry::Resolve(owner))) Destroy(c);
                break;
        }
    }
    std::erase_if(scheduled_, [](const Scheduled& s) { return s.cancelled; });
}

}  // namespace engine
