// Objects and components come from pools that hand a destroyed one's memory to the next of its
// size. A reference to the destroyed one must never see the newcomer in its place.
#include "engine/core/BlockPool.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"

namespace engine {
namespace {

class Marker : public Behaviour<Marker> {
  public:
    int value = 0;
    Ref<GameObject> other;
};

TEST(BlockPool, SlotsAreReusedBySizeAndDistinctWhileInUse) {
    BlockPool pool;
    std::set<void*> live;
    std::vector<void*> slots;
    for (int i = 0; i < 5000; ++i) {  // more than one block of each size
        void* p = pool.Allocate(40 + (i % 3) * 100);
        EXPECT_TRUE(live.insert(p).second) << "handed out twice at " << i;
        slots.push_back(p);
    }
    void* freed = slots[1234];
    pool.Free(freed, 40 + (1234 % 3) * 100);
    void* again = pool.Allocate(40 + (1234 % 3) * 100);
    if (BlockPool::Pooling()) {
        EXPECT_EQ(again, freed);
    }
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (slots[i] != freed) pool.Free(slots[i], 40 + (i % 3) * 100);
    pool.Free(again, 40 + (1234 % 3) * 100);
    // Beyond the largest size the pool leaves the memory to the usual allocator.
    void* large = pool.Allocate(BlockPool::LargestPooled + 1);
    ASSERT_NE(large, nullptr);
    pool.Free(large, BlockPool::LargestPooled + 1);
}

TEST(BlockPool, ReferencesToADestroyedObjectNeverSeeItsSuccessor) {
    World world;
    GameObject* keeper = world.CreateObject("Keeper");
    auto* keeperMarker = keeper->AddComponent<Marker>();
    std::vector<Ref<GameObject>> oldObjects;
    std::vector<Ref<Marker>> oldMarkers;
    std::set<const void*> oldAddresses;
    for (int i = 0; i < 50; ++i) {
        GameObject* o = world.CreateObject("Old");
        auto* m = o->AddComponent<Marker>();
        m->value = i;
        oldObjects.emplace_back(o);
        oldMarkers.emplace_back(m);
        oldAddresses.insert(o);
        oldAddresses.insert(m);
        world.Destroy(o);
    }
    keeperMarker->other = oldObjects.front().Get();
    world.RunFrames(1);

    int reused = 0;
    for (int i = 0; i < 50; ++i) {
        GameObject* o = world.CreateObject("New");
        auto* m = o->AddComponent<Marker>();
        m->value = 1000 + i;
        reused += oldAddresses.count(o) + oldAddresses.count(m);
    }
    // The pools hand the old memory out again (this is what the references must survive).
    if (BlockPool::Pooling()) {
        EXPECT_GT(reused, 0);
    }
    for (std::size_t i = 0; i < oldObjects.size(); ++i) {
        EXPECT_EQ(oldObjects[i].Get(), nullptr) << i;
        EXPECT_FALSE(oldObjects[i]) << i;
        EXPECT_EQ(oldMarkers[i].Get(), nullptr) << i;
    }
    EXPECT_FALSE(keeperMarker->other);
    EXPECT_EQ(world.FindObjectsOfType<Marker>().size(), 51u);
    EXPECT_EQ(world.Find("Old"), nullptr);
}

}  // namespace
}  // namespace engine
