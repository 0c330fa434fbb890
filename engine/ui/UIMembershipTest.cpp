// The UI knows its canvases from the moment they are made until their destruction takes effect:
// elements switched on, off and destroyed within one frame, and canvases made in the middle of a
// frame (by a behaviour, or as a template copy), take part exactly as far as they still exist.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/Text.h"
#include "engine/ui/UITestScene.h"

namespace engine {
namespace {

using uitest::UIScene;

const Vec2 Centre{270, 480};

// Runs an action in its every-frame call of one chosen frame: the middle of a frame, after the
// input stage in which the UI hit-tests.
class ActsInAFrame : public Behaviour<ActsInAFrame> {
  public:
    std::function<void()> action;
    void Update() override {
        if (!action) return;
        auto run = std::move(action);
        action = nullptr;
        run();
    }
};

std::vector<std::string> DrawnNames(World& world) {
    std::vector<std::string> names;
    for (const UIDrawItem& item : UISystem::CollectDrawList(world)) names.push_back(item.object->name);
    return names;
}

TEST_F(UIScene, ElementsSwitchedOnOffAndDestroyedInOneFrameLeaveNothingBehind) {
    Canvas* canvas = MakeCanvas();
    int clicks = 0;
    Button* stays = MakeButton("Stays", canvas, {0, 300}, {200, 100}, &clicks);
    auto* actor = world.CreateObject("Actor")->AddComponent<ActsInAFrame>();
    world.RunFrames(1);

    // An element made, switched off, on again and destroyed in one every-frame call; another
    // switched off and on again, which stays; a whole canvas made and destroyed.
    actor->action = [&] {
        Button* gone = MakeButton("Gone", canvas, {0, 0}, {200, 100}, &clicks);
        gone->SetEnabled(false);
        gone->gameObject()->SetActive(false);
        gone->gameObject()->SetActive(true);
        gone->SetEnabled(true);
        world.Destroy(gone->gameObject());
        stays->gameObject()->SetActive(false);
        stays->gameObject()->SetActive(true);
        Canvas* brief = MakeCanvas("Brief", 5);
        MakeButton("BriefButton", brief, {0, 0}, {200, 100}, &clicks);
        brief->SetEnabled(false);
        brief->SetEnabled(true);
        world.Destroy(brief->gameObject());
        // Still there for the rest of this frame, as every destroyed object is, but out of the UI.
        EXPECT_FALSE(UISystem::FindClickable(world, "Gone"));
        EXPECT_FALSE(UISystem::FindClickable(world, "BriefButton"));
        EXPECT_EQ(DrawnNames(world), std::vector<std::string>{"Stays"});
    };
    world.RunFrames(1);
    EXPECT_EQ(DrawnNames(world), std::vector<std::string>{"Stays"});
    Tap(Centre);
    EXPECT_EQ(clicks, 0);
    ASSERT_TRUE(UISystem::FindClickable(world, "Stays"));
    Tap(*UISystem::FindClickable(world, "Stays"));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(ErrorCount(), 0u);
}

TEST_F(UIScene, ACanvasMadeDuringAFrameTakesPartAtOnce) {
    auto* actor = world.CreateObject("Actor")->AddComponent<ActsInAFrame>();
    // A canvas template, copied in the middle of a frame.
    GameObject* menuTemplate = world.CreateTemplate("MenuTemplate");
    menuTemplate->AddComponent<Canvas>()->sortingOrder = 3;
    GameObject* label = world.CreateTemplate("Label", &menuTemplate->transform);
    label->AddComponent<RectTransform>()->SetSizeDelta({400, 200});
    label->AddComponent<Text>()->text = "copied";
    // An object older than every canvas, which gets its canvas late.
    GameObject* older = world.CreateObject("Older");
    world.RunFrames(1);
    EXPECT_TRUE(DrawnNames(world).empty());

    int clicks = 0;
    actor->action = [&] {
        world.Instantiate(menuTemplate);
        Canvas* late = MakeCanvas("Late");
        MakeButton("Play", late, {0, 0}, {200, 100}, &clicks);
        Canvas* onOlder = older->AddComponent<Canvas>();
        MakeImage("OlderImage", onOlder, {0, 0}, {50, 50});
        // Every one of them is in this frame's draw list: canvases of equal order in the order
        // their objects were made (the older object's first), the copy sorted on top, and the
        // template itself nowhere.
        EXPECT_EQ(DrawnNames(world), (std::vector<std::string>{"OlderImage", "Play", "Label"}));
    };
    world.RunFrames(1);
    EXPECT_EQ(DrawnNames(world), (std::vector<std::string>{"OlderImage", "Play", "Label"}));
    // The copied label lies over the button and catches nothing; the press reaches the button.
    Tap(Centre);
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace engine
