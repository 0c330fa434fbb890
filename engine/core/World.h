// The world: every scene object, the frame loop in its fixed order, time, timed routines, delayed
// calls, deferred destruction, scenes and template copies.
//
// One frame:
//   1. advance time;
//   2. started calls of components not yet started;
//   3. physics steps due: per step the physics-step calls, then the systems' simulation and contacts;
//   4. input (systems);
//   5. every-frame calls, then the systems' after-update (tweens);
//   6. timed routines and delayed calls that are due, in the order they became due;
//   7. late-in-frame calls;
//   8. rendering (systems; front end only);
//   9. end of frame: destructions take effect, then a requested scene load runs; then the systems'
//      end of frame (the preference store commits there).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FrameSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"

namespace engine {

class World {
  public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world that static facades (Time, the game's services) act on: the latest one created.
    static World* Current();

    TimeState time;

    // --- objects ---
    GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    // An inert object to copy from; its children (created with it as parent) are inert too.
    GameObject* CreateTemplate(std::string name, Transform* parent = nullptr);
    // Deep copies of an object tree with all components; references inside the tree are remapped
    // to the copy. The copy's created and enabled calls run during the call.
    GameObject* Instantiate(const GameObject* original);
    GameObject* Instantiate(const GameObject* original, const Vec3& position, const Quat& rotation);
    GameObject* Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays = false);
    GameObject* Instantiate(const GameObject* original, const Vec3& position, const Quat& rotation,
                            Transform* parent);
    // The same, returning the copy's counterpart of a component of the original.
    template <class T, class... Rest>
    requires std::is_base_of_v<Component, T> T* Instantiate(const T* originalComponent, Rest&&... rest) {
        if (!originalComponent) return nullptr;
        GameObject* copy = Instantiate(originalComponent->gameObject(), std::forward<Rest>(rest)...);
        return copy ? copy->template GetComponent<T>() : nullptr;
    }

    // Takes effect at the end of the frame (or of the frame in which the delay in game time ends).
    void Destroy(GameObject* object, float delaySeconds = 0.0f);
    void Destroy(Component* component, float delaySeconds = 0.0f);
    void DontDestroyOnLoad(GameObject* object);

    // First match among active, non-template objects, in creation order.
    GameObject* Find(const std::string& name) const;
    GameObject* FindWithTag(const std::string& tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (const auto& o : objects_) {
            if (o->template_ || o->destroying_ || (!includeInactive && !o->activeInHierarchy_)) continue;
            if (T* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const auto& o : objects_) {
            if (o->template_ || o->destroying_ || (!includeInactive && !o->activeInHierarchy_)) continue;
            for (T* t : o->GetComponents<T>()) out.push_back(t);
        }
        return out;
    }
    // The components of one tracked kind (KindCanvas), templates and components being destroyed
    // included, in the order of their objects' creation: how a system finds every one of its
    // components without walking every object. Other kinds are not tracked and give an empty list.
    const std::vector<Component*>& ComponentsOfKind(ComponentKind kind) const;
    std::size_t ObjectCount() const { return objects_.size(); }
    // Every object, templates included, in creation order (the renderer and tools walk this).
    const std::vector<std::unique_ptr<GameObject>>& Objects() const { return objects_; }

    // --- scenes ---
    // Build index = order of registration, from 0.
    int RegisterScene(std::string name, std::function<void(World&)> build);
    // Loads at the end of the frame: every object not marked to survive is destroyed, then the
    // scene is built. An unknown name or index logs an error and changes nothing.
    void LoadScene(const std::string& name);
    void LoadScene(int buildIndex);
    // Builds a scene at once, outside any frame (the application's first scene).
    void LoadSceneNow(int buildIndex);
    const std::string& ActiveSceneName() const { return activeSceneName_; }
    int ActiveSceneIndex() const { return activeSceneIndex_; }
    int SceneCount() const { return static_cast<int>(scenes_.size()); }
    int SceneIndex(const std::string& name) const;

    // --- frame ---
    // Runs one frame of the given real duration in seconds.
    void Tick(float realDeltaSeconds);
    // The headless virtual clock: frames of a fixed real step.
    void RunFrames(int frames, float realStep = 1.0f / 60.0f);
    void RunSeconds(float seconds, float realStep = 1.0f / 60.0f);

    void AddSystem(FrameSystem* system);
    void RemoveSystem(FrameSystem* system);
    const std::vector<FrameSystem*>& Systems() const { return systems_; }

    // Groups creations so that their created and enabled calls run together at the end of the
    // batch, in execution order; scene builds run in one.
    class CreationBatch {
      public:
        explicit CreationBatch(World& w) : world_(w) { ++world_.batchDepth_; }
        ~CreationBatch();
        CreationBatch(const CreationBatch&) = delete;
        CreationBatch& operator=(const CreationBatch&) = delete;

      private:
        World& world_;
    };

    // Diagnostics for tests: pending scheduled entries and live routines.
    std::size_t PendingScheduledCount() const { return scheduled_.size(); }
    std::size_t RunningRoutineCount() const { return routines_.size(); }

  private:
    friend class Component;
    friend class GameObject;

    enum class EntryType { ResumeRoutine, InvokeByName, DestroyObject, DestroyComponent };
    struct Scheduled {
        std::uint64_t seq;
        EntryType type;
        WaitKind kind;
        double due;  // in the clock of kind
        int frameScheduled;
        std::function<bool()> condition;
        EntityId owner;  // the component (routines, invokes) or object/component to destroy
        std::uint64_t routineId = 0;
        std::string name;
        bool cancelled = false;
    };
    struct RoutineState {
        Routine::Handle handle;
        EntityId owner;
    };

    GameObject* NewObject(std::string name, Transform* parent, bool asTemplate);
    void AttachComponent(GameObject* owner, std::unique_ptr<Component> component);
    void ActivateComponents(std::vector<Component*>& components);
    void DeactivateSubtree(GameObject* root);
    void CollectSubtreeComponents(GameObject* root, std::vector<Component*>& out, bool onlyActive) const;
    void QueueStart(Component* c);
    void OnComponentEnabledChanged(Component* c);
    struct CloneState {
        struct Pair {
            const GameObject* from;
            GameObject* to;
        };
        std::vector<Pair> pairs;
        RefRemap::Table remap;
        std::vector<EntityId> reservedIds;
        std::vector<Component*> copied;
    };
    std::vector<std::unique_ptr<CloneState>> clonePool_;
    std::size_t cloneDepth_ = 0;
    void CopyObjectTree(const GameObject* src, Transform* dstParent, CloneState& state);
    GameObject* CloneTree(const GameObject* original, Transform* parent, bool keepWorld);

    void RunStarts();
    void RunPhase(unsigned phase);
    void RunScheduled();
    void ProcessDestructions();
    void DestroyNow(GameObject* root);
    void DestroyComponentNow(Component* c);
    void InsertIntoPhaseLists(Component* c);
    void Track(Component* c);
    void BuildScene(int index);

    RoutineHandle StartRoutine(Component* owner, Routine routine);
    void StopRoutine(std::uint64_t id);
    void StopRoutinesOf(EntityId owner);
    void ScheduleRoutineWait(std::uint64_t routineId, EntityId owner, WaitRequest wait);
    void ScheduleInvoke(Component* owner, const std::string& name, float delay);
    void CancelInvokes(EntityId owner, const std::string* name);
    bool HasInvoke(EntityId owner, const std::string& name) const;
    void ResumeRoutine(std::uint64_t routineId);
    double ClockFor(WaitKind kind) const;

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> phaseLists_[3];
    std::vector<Component*> tracked_;  // KindCanvas
    std::vector<Component*> untracked_;
    std::vector<Component*> startQueue_;
    std::vector<Component*> batched_;
    int batchDepth_ = 0;
    std::uint64_t nextSeq_ = 1;

    std::vector<Scheduled> scheduled_;
    std::uint64_t nextScheduleSeq_ = 1;
    std::unordered_map<std::uint64_t, RoutineState> routines_;
    std::uint64_t nextRoutineId_ = 1;
    std::vector<std::uint64_t> runningRoutines_;

    std::vector<EntityId> pendingObjectDestroys_;
    std::vector<EntityId> pendingComponentDestroys_;
    bool anyDestroyed_ = false;
    // Since the last clean-up: the objects destroyed, and the owners that stay while a component
    // of theirs goes, so that the clean-up visits those alone, not every object of the world.
    std::vector<GameObject*> destroyedObjects_;
    std::vector<EntityId> componentsLeft_;

    struct SceneEntry {
        std::string name;
        std::function<void(World&)> build;
    };
    std::vector<SceneEntry> scenes_;
    int pendingScene_ = -1;
    std::string activeSceneName_;
    int activeSceneIndex_ = -1;

    std::vector<FrameSystem*> systems_;
    World* previousCurrent_ = nullptr;
};

}  // namespace engine
