// World placements are kept from one read to the next while nothing moves; every kind of change
// to a transform above must show in the next read below it, however the change is made.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {
namespace {

// The world matrix derived afresh from the local values, parent by parent.
Mat4 ChainOf(const Transform& t) {
    Mat4 local = Mat4::TRS(t.LocalPosition(), t.LocalRotation(), t.LocalScale());
    // Goes through the local getters only, so no cached world value can leak into the expected
    // result.
    return t.Parent() ? ChainOf(*t.Parent()) * local : local;
}

// Multiplied separately from the matrix, in which rotation and scale are mixed.
Quat RotationChainOf(const Transform& t) {
    return t.Parent() ? RotationChainOf(*t.Parent()) * t.LocalRotation() : t.LocalRotation();
}

// The tolerance is absolute, per component. EXPECT does not stop the test, so one failure can
// report all three axes.
void ExpectNear(const Vec3& a, const Vec3& b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

// Every world value of the transform against the fresh derivation.
void ExpectPlacementFollowsChain(const Transform& t, const std::string& what) {
    const Mat4 m = ChainOf(t);
    // The local origin sent through the fresh matrix must land on the transform's position.
    ExpectNear(t.Position(), m.MultiplyPoint3x4({0, 0, 0}), what + ": position");
    ExpectNear(t.TransformPoint({1, 2, 3}), m.MultiplyPoint3x4({1, 2, 3}), what + ": a point");
    // Sends a point out with the fresh matrix and back with the transform's own inverse, so a
    // stale cached matrix would not return {1, 2, 3}.
    ExpectNear(t.InverseTransformPoint(m.MultiplyPoint3x4({1, 2, 3})), {1, 2, 3}, what + ": inverse");
    ExpectNear(t.Forward(), RotationChainOf(t) * Vec3::Forward(), what + ": forward");
    Vec3 scale = t.LocalScale();
    // Multiplies axis by axis without regard to rotation, which is how LossyScale is defined.
    for (const Transform* p = t.Parent(); p; p = p->Parent()) {
        const Vec3 s = p->LocalScale();
        scale = {scale.x * s.x, scale.y * s.y, scale.z * s.z};
    }
    ExpectNear(t.LossyScale(), scale, what + ": scale");
}

// One way of changing the hierarchy. The name labels failures and also selects the final check in
// the test, so its wording matters.
struct ChangeCase {
    std::string name;
    // Changes something above (or of) the leaf after its placement has been read.
    std::function<void(World&, Transform& top, Transform& middle, Transform& leaf, Transform& elsewhere)>
        change;
};

// Runs each change on a fresh Top > Middle > Leaf chain with a separate Elsewhere. The placements
// are read once to fill the caches, then the change is made, and the leaf and middle are compared
// with a fresh derivation.
TEST(TransformPlacement, EveryChangeAboveALeafShowsInItsNextRead) {
    Log::SetEcho(false);
    const ChangeCase cases[] = {
        {"the top moves",
         [](World&, Transform& top, Transform&, Transform&, Transform&) {
             top.SetLocalPosition({5, -1, 2});
         }},
        {"the middle turns",
         [](World&, Transform&, Transform& middle, Transform&, Transform&) {
             middle.SetLocalEulerAngles({0, 90, 30});
         }},
        {"the top grows",
         [](World&, Transform& top, Transform&, Transform&, Transform&) {
             top.SetLocalScale({2, 3, 0.5f});
         }},
        {"the middle moves in the world",
         [](World&, Transform&, Transform& middle, Transform&, Transform&) {
             // Sets a world position, so the local one is worked out through Top's inverse matrix.
             middle.SetPosition({-4, 0, 7});
         }},
        {"the top turns about a point",
         [](World&, Transform& top, Transform&, Transform&, Transform&) {
             top.RotateAround({1, 0, 1}, {0, 1, 0}, 45);
         }},
        {"the middle moves to another parent, keeping its local values",
         [](World&, Transform&, Transform& middle, Transform&, Transform& elsewhere) {
             middle.SetParent(&elsewhere, false);
         }},
        {"the middle moves to another parent, keeping its world placement",
         [](World&, Transform&, Transform& middle, Transform&, Transform& elsewhere) {
             // Elsewhere has scale 1, so Middle's local scale of 2 survives, while its local
             // position and rotation are recomputed. This is the case in which the leaf must not
             // move.
             middle.SetParent(&elsewhere, true);
         }},
        {"the middle leaves its parent, keeping its local values",
         [](World&, Transform&, Transform& middle, Transform&, Transform&) {
             middle.SetParent(nullptr, false);
         }},
        {"the leaf itself moves to another parent",
         [](World&, Transform&, Transform&, Transform& leaf, Transform& elsewhere) {
             leaf.SetParent(&elsewhere, false);
         }},
    };
    for (const ChangeCase& c : cases) {
        World world;
        Transform& top = world.CreateObject("Top")->transform;
        Transform& middle = world.CreateObject("Middle", &top)->transform;
        Transform& leaf = world.CreateObject("Leaf", &middle)->transform;
        Transform& elsewhere = world.CreateObject("Elsewhere")->transform;
        top.SetLocalPosition({1, 2, 3});
        top.SetLocalEulerAngles({10, 20, 30});
        middle.SetLocalPosition({0, 1, 0});
        middle.SetLocalScale({2, 2, 2});
        // Off Middle's origin on purpose: a leaf at zero would stay put when Middle turns.
        // Middle's scale of 2 makes the offset {1, 0, -1} in Top's space.
        leaf.SetLocalPosition({0.5f, 0, -0.5f});
        elsewhere.SetLocalPosition({-3, 1, 8});
        elsewhere.SetLocalEulerAngles({0, -60, 0});
        // Read everything first, so that the placements are kept from here on.
        ExpectPlacementFollowsChain(leaf, c.name + " (before)");
        ExpectPlacementFollowsChain(middle, c.name + " (before)");
        (void)elsewhere.Position();
        // Kept as a copy, to tell afterwards whether the leaf really moved.
        const Vec3 before = leaf.Position();
        c.change(world, top, middle, leaf, elsewhere);
        ExpectPlacementFollowsChain(leaf, c.name);
        ExpectPlacementFollowsChain(middle, c.name);
        // Agreement with the chain alone would also hold for a change that did nothing, so every
        // other case must move the leaf by more than 1e-3.
        if (c.name.find("keeping its world placement") == std::string::npos)
            EXPECT_GT((leaf.Position() - before).Magnitude(), 1e-3f)
                << c.name << ": the leaf should have moved";
        else
            ExpectNear(leaf.Position(), before, c.name + ": the leaf stays where it was");
    }
    // Reached even after failed checks, since the EXPECT macros do not leave the test.
    Log::SetEcho(true);
}

// Reads the original's child first, so that its cached placement is current when the copies are
// made. A copy that took over that cache would show the original's place instead of its own.
TEST(TransformPlacement, ACopyIsPlacedWhereItWasPutEvenAfterItsOriginalWasRead) {
    World world;
    GameObject* parent = world.CreateObject("Parent");
    parent->transform.SetLocalPosition({10, 0, 0});
    parent->transform.SetLocalEulerAngles({0, 90, 0});
    // Gets no local position here; its world place comes from Parent, which is moved and turned.
    GameObject* original = world.CreateObject("Original", &parent->transform);
    GameObject* child = world.CreateObject("Child", &original->transform);
    child->transform.SetLocalPosition({0, 0, 1});
    const Vec3 childOfOriginal = child->transform.Position();

    GameObject* free = world.Instantiate(original);
    // Ends the test here on null, before the copy is dereferenced.
    ASSERT_NE(free, nullptr);
    ExpectNear(free->transform.Position(), original->transform.Position(),
               "a free copy keeps the world place");
    ExpectNear(free->transform.GetChild(0)->Position(), childOfOriginal, "and its child with it");

    // With the copy at {0, 5, 0} and no rotation, its child's local {0, 0, 1} must give {0, 5, 1};
    // Parent's offset and turn play no part.
    GameObject* placed = world.Instantiate(original, {0, 5, 0}, Quat::Identity());
    ExpectPlacementFollowsChain(*placed->transform.GetChild(0), "a copy put at a point");
    ExpectNear(placed->transform.GetChild(0)->Position(), {0, 5, 1}, "a copy put at a point");

    // Checked against its own chain of local values rather than against the original's place.
    GameObject* under = world.Instantiate(original, &parent->transform, false);
    ExpectPlacementFollowsChain(*under->transform.GetChild(0), "a copy under a parent");
    // The original was read before every copy; it must still read where it is.
    ExpectNear(child->transform.Position(), childOfOriginal, "the original's child");
}

}  // namespace
}  // namespace engine
