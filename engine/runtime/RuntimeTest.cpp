// The engine bundle: the systems are wired so that a player's gestures reach the swipe recogniser,
// the UI and the per-object pointer callbacks, and the frame's preference writes are committed
// when the frame ends.
#include "engine/runtime/Runtime.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "engine/app/Application.h"
#include "engine/app/HeadlessPlatform.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/input/FingerGestures.h"
#include "engine/physics/Collider.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/ScratchFolder.h"

namespace engine {
namespace {

// Counts pointer presses, so a test can tell a delivered callback from a missed one by comparing
// `downs` before and after a tap.
class PointerProbe : public Behaviour<PointerProbe> {
  public:
    int downs = 0;
    void OnPointerDown() override { ++downs; }
};

class WritesAPreference : public Behaviour<WritesAPreference> {
  public:
    // Stores the frame number, so the value read back also shows which frame wrote it: 1 after a
    // single frame.
    void Update() override { PreferenceStore::Current().SetInt("frames", Time::FrameCount()); }
};

class RuntimeWiring : public ::testing::Test {
  protected:
    // `runtime` is a member, so it is already built when this body runs and is still alive while
    // the destructor body resets the application.
    RuntimeWiring() {
        Log::SetEcho(false);
        Application::SetCurrent(std::make_unique<Application>(std::make_unique<HeadlessPlatform>()));
        // Half of the canvas's default 1080 x 1920 reference, so a default canvas scales by 0.5
        // and the screen centre is (270, 480).
        Screen::SetResolution(540, 960);
    }
    ~RuntimeWiring() override {
        Application::ResetCurrent();
        Log::SetEcho(true);
    }
    Runtime runtime;
};

TEST_F(RuntimeWiring, ASwipeIsDeliveredOnceThroughTheRecogniser) {
    std::vector<SwipeGesture> seen;
    // The listener captures the local `seen` by reference, so it has to be removed by its id
    // before the test returns.
    std::uint64_t id = FingerGestures::OnFingerSwipe.Add([&](const SwipeGesture& g) { seen.push_back(g); });
    runtime.PerformSwipe({100, 200}, {0, 150});
    FingerGestures::OnFingerSwipe.Remove(id);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].startPosition, Vec2(100, 200));
    EXPECT_EQ(seen[0].delta, Vec2(0, 150));
    EXPECT_EQ(seen[0].Direction(), SwipeDirection::Up);
}

TEST_F(RuntimeWiring, ATapClicksTheButtonUnderIt) {
    int clicks = 0;
    {
        World::CreationBatch batch(runtime.world());
        GameObject* canvas = runtime.world().CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        GameObject* button = runtime.world().CreateObject("Button", &canvas->transform);
        auto* rect = button->AddComponent<RectTransform>();
        // Equal anchors do not stretch, so the size is the size delta alone: 200 x 100 canvas
        // units, or 100 x 50 pixels at a scale of 0.5.
        rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rect->SetSizeDelta({200, 100});
        button->AddComponent<Image>();
        button->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    }
    runtime.RunFrames(1);
    runtime.PerformTap({270, 480});
    EXPECT_EQ(clicks, 1);
}

TEST_F(RuntimeWiring, PointerCallbacksRayCastThroughThePhysics) {
    PointerProbe* probe = nullptr;
    {
        World::CreationBatch batch(runtime.world());
        GameObject* camera = runtime.world().CreateObject("Main Camera");
        camera->tag = "MainCamera";
        camera->transform.SetPosition({0, 0, -10});
        camera->AddComponent<Camera>();
        GameObject* target = runtime.world().CreateObject("Target");
        target->AddComponent<BoxCollider>();
        probe = target->AddComponent<PointerProbe>();
    }
    runtime.RunFrames(1);
    // The screen centre, where the camera on the z axis looks at the target left at its default
    // position.
    runtime.PerformTap({270, 480});
    EXPECT_EQ(probe->downs, 1);
    // A tap near the corner misses the collider, so the count must stay at 1.
    runtime.PerformTap({10, 10});
    EXPECT_EQ(probe->downs, 1);
}

TEST_F(RuntimeWiring, AFramesPreferenceWritesAreOnDiskWhenItEnds) {
    const crease::testing_support::ScratchFolder folder;
    ASSERT_TRUE(folder.Ok());
    const std::filesystem::path path = folder.File("prefs.sqlite");
    PreferenceStore::Current().Open(path.string());
    runtime.world().CreateObject("Writer")->AddComponent<WritesAPreference>();
    runtime.RunFrames(1);
    {
        // A second store on the same path sees what reached the file, not values the current store
        // merely holds in memory.
        PreferenceStore reader(path.string());
        EXPECT_EQ(reader.GetInt("frames"), 1);
    }
    // Moves the shared store off the file before `folder` goes out of scope.
    PreferenceStore::Current().OpenInMemory();
}

// Uses no fixture, so this runtime is built without the headless application the other tests
// install.
TEST(RuntimeAudio, AHeadlessRuntimeRecordsItsSound) {
    Runtime runtime;
    EXPECT_NE(AudioSystem::Current().Recording(), nullptr);
}

}  // namespace
}  // namespace engine
