// The front end's frame list: what is visible, where it is, and the drawing order.
#include "engine/render/RenderQueue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Light.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"

namespace engine {
namespace {

// Builds a fresh world for each test, with two materials and a sprite that the tests hang on named
// objects. The tests call Collect directly and compare object names, so a wrong order or a missing
// item shows up as a list of words. No test ticks the world, so what Collect returns depends just
// on the objects as they were set up and on the view passed in.
class RenderQueueTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The log is process-wide, so lines left by an earlier test must go before a test counts
        // its warnings. Echo is off because some scenes provoke warnings on purpose.
        Log::SetEcho(false);
        Log::Clear();
    }
    void TearDown() override { Log::SetEcho(true); }

    GameObject* At(const std::string& name, Vec3 p) {
        GameObject* o = world.CreateObject(name);
        o->transform.SetPosition(p);
        return o;
    }
    // A null material is allowed and gives a mesh that Collect skips with a warning.
    MeshRenderer* MeshAt(const std::string& name, Vec3 p, MaterialPtr m) {
        return At(name, p)->AddComponent<MeshRenderer>(std::move(m));
    }
    // Reads the names through the items' raw object pointers, so it has to run while the world
    // still holds those objects.
    static std::vector<std::string> Names(const RenderList& list) {
        std::vector<std::string> out;
        for (const auto& i : list.items) out.push_back(i.object->name);
        return out;
    }

    World world;
    MaterialPtr opaque = Material::Create("Opaque");
    MaterialPtr glass = [] {
        auto m = Material::Create("Glass");
        m->transparent = true;
        return m;
    }();
    SpritePtr sprite = Sprite::Create("dot");
};

// Creation order is mixed on purpose, so that neither group comes out right by accident. From z
// -10 looking along +z, the depths are glassFar 15, sprite 13, text 12 and glassNear 11, which is
// the expected blending order. Opaque items ignore depth: opaqueFar stays ahead of opaqueNear
// because it was created first.
TEST_F(RenderQueueTest, OpaqueInCreationOrderThenTransparentFromBackToFront) {
    MeshAt("glassNear", {0, 0, 1}, glass);
    MeshAt("opaqueFar", {0, 0, 9}, opaque);
    At("sprite", {0, 0, 3})->AddComponent<SpriteRenderer>(sprite);
    MeshAt("glassFar", {0, 0, 5}, glass);
    At("text", {0, 0, 2})->AddComponent<TextMesh>("16");
    MeshAt("opaqueNear", {0, 0, 0.5f}, opaque);

    RenderList list = RenderQueue::Collect(world, RenderView{{0, 0, -10}, {0, 0, 1}});
    EXPECT_EQ(Names(list), (std::vector<std::string>{"opaqueFar", "opaqueNear", "glassFar", "sprite", "text",
                                                     "glassNear"}));
    EXPECT_EQ(list.opaqueCount, 2u);
    EXPECT_EQ(list.items[3].kind, RenderKind::Sprite);
    EXPECT_EQ(list.items[4].kind, RenderKind::Text);
    EXPECT_FLOAT_EQ(list.items[2].depth, 15.0f);

    // Seen from the other side the transparent order turns round.
    RenderList back = RenderQueue::Collect(world, RenderView{{0, 0, 20}, {0, 0, -1}});
    // From z 20 looking along -z, depth is 20 minus z: glassNear 19, text 18, sprite 17, glassFar
    // 15. The opaque pair does not move.
    EXPECT_EQ(Names(back), (std::vector<std::string>{"opaqueFar", "opaqueNear", "glassNear", "text", "sprite",
                                                     "glassFar"}));
}

// By depth alone farOnTop, at 8, would be drawn first; its sorting order of 1 against 0 puts it
// last. The twins share depth 4, so just their creation order separates them, which keeps the list
// stable from frame to frame.
TEST_F(RenderQueueTest, SortingOrderComesBeforeDepthAndTiesKeepCreationOrder) {
    MeshAt("farOnTop", {0, 0, 8}, glass)->sortingOrder = 1;
    MeshAt("near", {0, 0, 1}, glass);
    MeshAt("twinA", {0, 0, 4}, glass);
    MeshAt("twinB", {0, 0, 4}, glass);
    RenderList list = RenderQueue::Collect(world);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"twinA", "twinB", "near", "farOnTop"}));
}

TEST_F(RenderQueueTest, AMeshFadingBelowFullAlphaIsDrawnWithTheTransparentOnes) {
    MeshRenderer* fading = MeshAt("fading", {0, 0, 1}, opaque);
    MeshAt("solid", {0, 0, 2}, opaque);
    // material() gives this renderer its own copy, so the fade leaves the shared opaque material,
    // and with it "solid", untouched. The copy's transparent flag stays unset; alpha 0.5 alone
    // moves the mesh to the transparent group.
    fading->material()->color.a = 0.5f;
    RenderList list = RenderQueue::Collect(world);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"solid", "fading"}));
    EXPECT_TRUE(list.items[1].transparent);
    EXPECT_EQ(list.items[1].material, fading->sharedMaterial) << "the renderer's own copy is drawn";
    EXPECT_FLOAT_EQ(list.items[1].color.a, 0.5f);
}

// Each object except "visible" fails one condition, so a name that turns up in the list points at
// the check that broke. "otherLayer" is hidden by the mask alone and returns under the default
// view.
TEST_F(RenderQueueTest, OnlyVisibleRenderersAreCollected) {
    MeshAt("visible", {}, opaque);
    MeshAt("inactive", {}, opaque)->gameObject()->SetActive(false);
    GameObject* parent = At("hiddenParent", {});
    parent->SetActive(false);
    world.CreateObject("child", &parent->transform)->AddComponent<MeshRenderer>(opaque);
    MeshAt("disabled", {}, opaque)->SetEnabled(false);
    world.CreateTemplate("template")->AddComponent<MeshRenderer>(opaque);
    GameObject* doomed = MeshAt("doomed", {}, opaque)->gameObject();
    // The destruction is still pending when Collect runs, so the object exists and has to be
    // filtered out.
    world.Destroy(doomed);
    MeshAt("noMaterial", {}, nullptr);
    At("noSprite", {})->AddComponent<SpriteRenderer>();
    At("noText", {})->AddComponent<TextMesh>();
    GameObject* other = MeshAt("otherLayer", {}, opaque)->gameObject();
    other->SetLayer(5);

    RenderView view;
    view.cullingMask = ~(1u << 5);
    EXPECT_EQ(Names(RenderQueue::Collect(world, view)), (std::vector<std::string>{"visible"}));
    EXPECT_EQ(Names(RenderQueue::Collect(world)), (std::vector<std::string>{"visible", "otherLayer"}));

    int warnings = 0;
    // Both Collect calls above met the mesh without a material, so a count of 1 shows that the
    // second one stayed silent.
    for (const auto& l : Log::Lines())
        if (l.level == LogLevel::Warning && l.text.find("'noMaterial'") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1) << "reported once, not every frame";
}

TEST_F(RenderQueueTest, ChildrenOfAnObjectBeingDestroyedAreNotDrawn) {
    // A merged tile: destroyed this frame, its number (a child) and the number's own child go with
    // it; a tile beside it and a text hung under an ancestor that stays are still drawn.
    GameObject* board = At("board", {});
    GameObject* merged = world.CreateObject("merged", &board->transform);
    merged->AddComponent<MeshRenderer>(opaque);
    GameObject* number = world.CreateObject("mergedNumber", &merged->transform);
    number->AddComponent<TextMesh>("2");
    world.CreateObject("mergedShadow", &number->transform)->AddComponent<SpriteRenderer>(sprite);
    GameObject* kept = world.CreateObject("kept", &board->transform);
    kept->AddComponent<MeshRenderer>(opaque);
    world.CreateObject("keptNumber", &kept->transform)->AddComponent<TextMesh>("4");
    board->AddComponent<TextMesh>("board");

    // The two meshes are opaque and lead. The rest tie on sorting order and depth, so object
    // creation order decides: "board" comes before "mergedNumber" although its text was attached
    // last.
    EXPECT_EQ(
        Names(RenderQueue::Collect(world)),
        (std::vector<std::string>{"merged", "kept", "board", "mergedNumber", "mergedShadow", "keptNumber"}));
    world.Destroy(merged);
    EXPECT_EQ(Names(RenderQueue::Collect(world)), (std::vector<std::string>{"kept", "board", "keptNumber"}));
    // "kept" is not destroyed itself; it disappears because its parent is going.
    world.Destroy(board);
    EXPECT_TRUE(RenderQueue::Collect(world).items.empty());
}

// The box corner at 0.5 is scaled by size, then by local scale, then moved: x is 0.5 * 2 + 1 = 2,
// y is 0.5 * 0.1 = 0.05 and z is 0.5 * 1 * 3 = 1.5. The sprite is 200 by 50 pixels at 100 per
// unit, a 2 by 0.5 quad, so its corner lies at x 1 and y 2 + 0.25 = 2.25.
TEST_F(RenderQueueTest, ModelMatricesPlaceTheUnitGeometry) {
    MeshRenderer* box = MeshAt("box", {1, 0, 0}, opaque);
    box->size = {2, 0.1f, 1};
    box->transform().SetLocalScale({1, 1, 3});
    SpritePtr wide = Sprite::Create("wide");
    wide->pixelSize = {200, 50};
    wide->pixelsPerUnit = 100;
    At("sprite", {0, 2, 0})->AddComponent<SpriteRenderer>(wide);

    RenderList list = RenderQueue::Collect(world);
    ASSERT_EQ(list.items.size(), 2u);
    Vec3 corner = list.items[0].model.MultiplyPoint3x4({0.5f, 0.5f, 0.5f});
    EXPECT_NEAR(corner.x, 2.0f, 1e-6f);
    EXPECT_NEAR(corner.y, 0.05f, 1e-6f);
    EXPECT_NEAR(corner.z, 1.5f, 1e-6f);
    EXPECT_EQ(list.items[0].worldPosition, (Vec3{1, 0, 0}));
    Vec3 spriteCorner = list.items[1].model.MultiplyPoint3x4({0.5f, 0.5f, 0});
    EXPECT_NEAR(spriteCorner.x, 1.0f, 1e-6f);
    EXPECT_NEAR(spriteCorner.y, 2.25f, 1e-6f);
}

TEST_F(RenderQueueTest, LightsShineAlongTheirObjectsForwardDirection) {
    GameObject* sun = At("sun", {});
    sun->transform.SetEulerAngles({90, 0, 0});
    Light* light = sun->AddComponent<Light>();
    light->intensity = 0.8f;
    // A disabled light must be left out, so the single entry checked below can be the sun alone.
    At("off", {})->AddComponent<Light>()->SetEnabled(false);

    RenderList list = RenderQueue::Collect(world);
    ASSERT_EQ(list.lights.size(), 1u);
    EXPECT_NEAR(list.lights[0].direction.y, -1.0f, 1e-5f) << "a light turned 90 degrees about x points down";
    EXPECT_FLOAT_EQ(list.lights[0].intensity, 0.8f);
}

}  // namespace
}  // namespace engine
