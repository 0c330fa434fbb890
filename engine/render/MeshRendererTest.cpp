// The per-object material rule: a renderer's first material() read gives it its own copy, shared
// materials are compared by identity, and template copies share their template's material.
#include "engine/render/MeshRenderer.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {
namespace {

// Only the log is shared between tests; each gets its own world and its own green material.
class MeshRendererTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
    }
    void TearDown() override { Log::SetEcho(true); }

    // The material is handed on to the MeshRenderer constructor, so the mesh is a box of size 1. A
    // null pointer gives a renderer without material.
    MeshRenderer* MakeTile(const std::string& name, MaterialPtr m) {
        return world.CreateObject(name)->AddComponent<MeshRenderer>(std::move(m));
    }

    World world;
    MaterialPtr green = Material::Create("Green", Color(0, 1, 0, 1));
};

TEST_F(MeshRendererTest, FirstReadCopiesAndLaterReadsReturnThatCopy) {
    MeshRenderer* r = MakeTile("tile", green);
    EXPECT_FALSE(r->OwnsMaterial());

    // Reading is enough to make the copy; nothing needs to be changed first.
    MaterialPtr own = r->material();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, green) << "the first read makes a new object";
    EXPECT_EQ(own->color, green->color) << "a copy of the current material";
    EXPECT_EQ(own->name, green->name);
    EXPECT_EQ(r->sharedMaterial, own) << "the copy is now the renderer's material";
    EXPECT_TRUE(r->OwnsMaterial());
    EXPECT_EQ(r->material(), own) << "later reads return the same copy";

    own->color = Color(1, 0, 0, 1);
    EXPECT_EQ(green->color, Color(0, 1, 0, 1)) << "the shared material is untouched";
}

TEST_F(MeshRendererTest, SameMaterialMeansTheSameObject) {
    MeshRenderer* a = MakeTile("a", green);
    MeshRenderer* b = MakeTile("b", green);
    // Same name and colour as green but a separate object, which tells identity apart from
    // equality.
    MeshRenderer* lookalike = MakeTile("c", Material::Create("Green", Color(0, 1, 0, 1)));
    EXPECT_EQ(a->sharedMaterial, b->sharedMaterial);
    EXPECT_NE(a->sharedMaterial, lookalike->sharedMaterial) << "equal contents are not the same material";

    // Called only for its side effect: it swaps a's material for a copy, while b goes on holding
    // green.
    a->material();
    EXPECT_NE(a->sharedMaterial, b->sharedMaterial) << "once one owns a copy they no longer match";
    EXPECT_EQ(b->sharedMaterial, green);
}

TEST_F(MeshRendererTest, AssigningASharedMaterialEndsOwnershipAndTheNextReadCopiesAgain) {
    MeshRenderer* r = MakeTile("tile", green);
    // Held here so that the first copy stays alive after the renderer drops it. The second copy
    // then cannot reuse its address, and comparing the pointers means something.
    MaterialPtr firstCopy = r->material();
    MaterialPtr blue = Material::Create("Blue", Color(0, 0, 1, 1));

    r->sharedMaterial = blue;
    EXPECT_FALSE(r->OwnsMaterial());
    EXPECT_EQ(r->sharedMaterial, blue);

    MaterialPtr secondCopy = r->material();
    EXPECT_NE(secondCopy, blue);
    EXPECT_NE(secondCopy, firstCopy);
    EXPECT_EQ(secondCopy->color, blue->color);
    EXPECT_EQ(r->sharedMaterial, secondCopy);

    // Putting back the renderer's own former copy makes it a shared material like any other.
    r->sharedMaterial = firstCopy;
    // By now ownCopy_ follows the second copy, so the first no longer matches it and the next read
    // clones again.
    EXPECT_FALSE(r->OwnsMaterial());
    EXPECT_NE(r->material(), firstCopy);
}

TEST_F(MeshRendererTest, TemplateCopiesShareTheTemplatesMaterialObject) {
    GameObject* tmpl = world.CreateTemplate("Tile");
    tmpl->AddComponent<MeshRenderer>(green, Mesh::Box, Vec3{1, 0.1f, 1});

    // Instantiate() runs the copy constructor of MeshRenderer, which copies the pointer and not
    // the material behind it.
    MeshRenderer* one = world.Instantiate(tmpl)->GetComponent<MeshRenderer>();
    MeshRenderer* two = world.Instantiate(tmpl)->GetComponent<MeshRenderer>();
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->sharedMaterial, green);
    EXPECT_EQ(two->sharedMaterial, green);
    EXPECT_EQ(one->size, (Vec3{1, 0.1f, 1}));
    EXPECT_FALSE(one->OwnsMaterial());
}

TEST_F(MeshRendererTest, ACopyOfARendererWithItsOwnMaterialSharesThatCopyButDoesNotOwnIt) {
    GameObject* original = world.CreateObject("original");
    MeshRenderer* r = original->AddComponent<MeshRenderer>(green);
    // After this the original owns its material, the case in which a copy might wrongly inherit
    // ownership as well.
    MaterialPtr own = r->material();

    MeshRenderer* copy = world.Instantiate(original)->GetComponent<MeshRenderer>();
    EXPECT_EQ(copy->sharedMaterial, own) << "the copy holds the original's material object";
    EXPECT_FALSE(copy->OwnsMaterial());
    MaterialPtr copysOwn = copy->material();
    EXPECT_NE(copysOwn, own) << "its first read copies, leaving the original's colour alone";
    // Black is written through the copy's own material; the original's must still be green.
    copysOwn->color = Color::Black();
    EXPECT_EQ(own->color, green->color);
}

TEST_F(MeshRendererTest, ARendererWithoutMaterialGetsANewWhiteOneOfItsOwn) {
    // With nothing to clone, material() makes a new Material, whose default colour is white, and
    // records it as owned.
    MeshRenderer* r = MakeTile("bare", nullptr);
    MaterialPtr m = r->material();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->color, Color::White());
    EXPECT_TRUE(r->OwnsMaterial());
}

}  // namespace
}  // namespace engine
