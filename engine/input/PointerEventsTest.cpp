// Per-object pointer callbacks through the raycaster seam: a fake raycaster stands in for the
// colliders, taking the main camera's ray down to the board's plane and finding which of a few
// rectangles it lands in.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"

namespace engine {
namespace {

// The receivers, the update marker and the destroyer all append here, so the order of entries is
// the order of the calls across objects and components. It is global and outlives a test, which is
// why SetUp clears it.
std::vector<std::string> journal;

class Receiver : public Behaviour<Receiver> {
  public:
    std::string label;
    explicit Receiver(std::string l = "?") : label(std::move(l)) {}
    void OnPointerDown() override { journal.push_back(label + ".Down"); }
    void OnPointerUp() override { journal.push_back(label + ".Up"); }
    void OnPointerEnter() override { journal.push_back(label + ".Enter"); }
    void OnPointerExit() override { journal.push_back(label + ".Exit"); }
};

class UpdateMarker : public Behaviour<UpdateMarker> {
  public:
    void Update() override { journal.push_back("Update"); }
};

// An object that a ray hits when it crosses y = 0 within half a unit of the object's x and z.
struct FakeCollider {
    // A Ref and not a pointer, so that a destroyed object reads back as null and Cast() can skip
    // it.
    Ref<GameObject> object;
};

class PointerEventsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        journal.clear();
        Log::SetEcho(false);
        Log::Clear();
        Application::ResetCurrent();
        world.AddSystem(&input);
        GameObject* cam = world.CreateObject("Main Camera");
        cam->tag = "MainCamera";
        cam->transform.SetPosition({0, 10, 0});
        // Pitched 90 degrees the camera looks straight down at y = 0, and orthographic projection
        // keeps its rays parallel, so a pixel maps to one spot on the board.
        cam->transform.SetEulerAngles({90, 0, 0});
        camera = cam->AddComponent<Camera>();
        camera->orthographic = true;
        a = MakeTarget("A", {-2, 0, 0});
        // MakeTarget() has already added a receiver labelled A, so A2 is the second one and its
        // entries follow A's.
        a->AddComponent<Receiver>("A2");
        b = MakeTarget("B", {2, 0, 0});
        input.SetPointerRaycaster([this](const Ray& ray) { return Cast(ray); });
    }
    void TearDown() override { Log::SetEcho(true); }

    GameObject* MakeTarget(const std::string& name, const Vec3& at) {
        GameObject* o = world.CreateObject(name);
        o->transform.SetPosition(at);
        o->AddComponent<Receiver>(name);
        colliders.push_back({o});
        return o;
    }
    // Meets the ray with y = 0 at distance -origin.y / direction.y: from a height of 10 with
    // direction.y at -1 that is 10. A level or rising ray returns first, which also avoids
    // dividing by zero. Inactive objects are not filtered out, so the input system has to ignore
    // them itself.
    GameObject* Cast(const Ray& ray) {
        ++casts;
        if (ray.direction.y >= 0) return nullptr;
        Vec3 p = ray.GetPoint(-ray.origin.y / ray.direction.y);
        for (const FakeCollider& c : colliders) {
            GameObject* o = c.object.Get();
            if (!o) continue;
            Vec3 q = o->transform.Position();
            if (std::fabs(p.x - q.x) <= 0.5f && std::fabs(p.z - q.z) <= 0.5f) return o;
        }
        return nullptr;
    }
    Vec2 ScreenOf(const Vec3& worldPoint) const {
        Vec3 s = camera->WorldToScreenPoint(worldPoint);
        return {s.x, s.y};
    }
    Vec2 OverA() const { return ScreenOf({-2, 0, 0}); }
    Vec2 OverB() const { return ScreenOf({2, 0, 0}); }
    Vec2 OverNothing() const { return ScreenOf({0, 0, 3}); }
    void Frame() { world.Tick(1.0f / 60.0f); }
    // Empties the journal as it reads it, so each check sees just the callbacks since the previous
    // Take().
    std::vector<std::string> Take() {
        auto j = journal;
        journal.clear();
        return j;
    }

    InputSystem input;
    World world;
    Camera* camera = nullptr;
    GameObject* a = nullptr;
    GameObject* b = nullptr;
    std::vector<FakeCollider> colliders;
    int casts = 0;
};

using Lines = std::vector<std::string>;

TEST_F(PointerEventsTest, PressAndReleaseOnAnObjectReachEveryOneOfItsComponents) {
    input.QueuePointerMove(OverA());
    Frame();
    EXPECT_EQ(Take(), (Lines{"A.Enter", "A2.Enter"}));
    input.QueuePointerDown(OverA());
    Frame();
    EXPECT_EQ(Take(), (Lines{"A.Down", "A2.Down"}));
    Frame();
    EXPECT_TRUE(Take().empty()) << "holding still sends nothing";
    input.QueuePointerUp(OverA());
    Frame();
    EXPECT_EQ(Take(), (Lines{"A.Up", "A2.Up"}));
    EXPECT_EQ(input.PressedObject(), nullptr);
}

// Hover and press are remembered apart: moving to B changes the hovered object while A stays the
// pressed one and gets the release.
TEST_F(PointerEventsTest, ReleaseGoesToThePressedObjectWhereverThePointerIs) {
    input.QueuePointerDown(OverA());
    Frame();
    EXPECT_EQ(Take(), (Lines{"A.Enter", "A2.Enter", "A.Down", "A2.Down"}));
    input.QueuePointerMove(OverB());
    Frame();
    EXPECT_EQ(Take(), (Lines{"A.Exit", "A2.Exit", "B.Enter"}));
    input.QueuePointerUp(OverB());
    Frame();
    EXPECT_EQ(Take(), (Lines{"A.Up", "A2.Up"})) << "B was never pressed";
    input.QueuePointerMove(OverNothing());
    Frame();
    EXPECT_EQ(Take(), (Lines{"B.Exit"}));
}

TEST_F(PointerEventsTest, APressOnNothingReleasedOverAnObjectSendsNoRelease) {
    input.QueuePointerDown(OverNothing());
    Frame();
    input.QueuePointerMove(OverA());
    input.QueuePointerUp(OverA());
    Frame();
    EXPECT_EQ(Take(), (Lines{"A.Enter", "A2.Enter"}));
}

// The press and the release are each judged at their own position, giving Enter, Down and Up on B;
// the hover then follows the final position and gives Exit. A single cast from the frame's last
// position would find nothing.
TEST_F(PointerEventsTest, ATapWithinOneFrameIsJudgedWhereItHappenedAndBeforeUpdate) {
    world.CreateObject("marker")->AddComponent<UpdateMarker>();
    input.QueuePointerDown(OverB());
    input.QueuePointerUp(OverB());
    input.QueuePointerMove(OverNothing());
    Frame();
    EXPECT_EQ(Take(), (Lines{"B.Enter", "B.Down", "B.Up", "B.Exit", "Update"}));
}

// Finger 11 lifts over B and finger 12 does not take over the pointer, so there is neither an Exit
// from B nor an Enter on A.
TEST_F(PointerEventsTest, ATouchOnATouchDeviceActsAsThePointer) {
    input.SetTouchPresent(true);
    input.QueueFingerDown(11, OverB());
    Frame();
    input.QueueFingerDown(12, OverA());  // a second finger is not the pointer
    input.QueueFingerUp(11, OverB());
    Frame();
    EXPECT_EQ(Take(), (Lines{"B.Enter", "B.Down", "B.Up"}));
}

// A is both hovered and pressed when it is destroyed. It gets no Exit or Up, and the later release
// over B finds no pressed object to report to.
TEST_F(PointerEventsTest, DestroyedObjectsAreForgottenWithoutCallbacks) {
    input.QueuePointerDown(OverA());
    Frame();
    Take();
    world.Destroy(a);
    Frame();
    EXPECT_EQ(input.PressedObject(), nullptr);
    EXPECT_EQ(input.HoveredObject(), nullptr);
    input.QueuePointerMove(OverB());
    input.QueuePointerUp(OverB());
    Frame();
    EXPECT_EQ(Take(), (Lines{"B.Enter"}));
}

TEST_F(PointerEventsTest, DisabledComponentsAndInactiveObjectsHearNothing) {
    a->GetComponents<Receiver>()[1]->SetEnabled(false);
    input.QueuePointerDown(OverA());
    Frame();
    EXPECT_EQ(Take(), (Lines{"A.Enter", "A.Down"}));
    input.QueuePointerUp(OverA());
    Frame();
    Take();
    // Cast() still returns the inactive B; the input system treats that as a miss, so A hears Exit
    // and nothing becomes pressed.
    b->SetActive(false);
    input.QueuePointerDown(OverB());
    Frame();
    EXPECT_EQ(Take(), (Lines{"A.Exit"}));
    EXPECT_EQ(input.PressedObject(), nullptr);
}

TEST_F(PointerEventsTest, WithoutARaycasterOrAMainCameraNoCallbacksAreSent) {
    input.SetPointerRaycaster(nullptr);
    input.QueuePointerDown(OverA());
    Frame();
    EXPECT_TRUE(Take().empty());
    // Releases the button so that the next QueuePointerDown is a fresh press.
    input.QueuePointerUp(OverA());
    Frame();

    input.SetPointerRaycaster([this](const Ray& ray) { return Cast(ray); });
    camera->gameObject()->tag = "Untagged";
    casts = 0;
    input.QueuePointerDown(OverA());
    Frame();
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(casts, 0) << "no camera, no ray";
}

// The exception must not leave the input stage: it becomes an error line that carries its message,
// and the ray counts as hitting nothing.
TEST_F(PointerEventsTest, ARaycasterThatThrowsIsReportedAndTreatedAsAMiss) {
    input.SetPointerRaycaster([](const Ray&) -> GameObject* { throw std::runtime_error("broken glue"); });
    input.QueuePointerDown(OverA());
    Frame();
    EXPECT_TRUE(Take().empty());
    ASSERT_FALSE(Log::Lines().empty());
    EXPECT_EQ(Log::Lines().back().level, LogLevel::Error);
    EXPECT_NE(Log::Lines().back().text.find("broken glue"), std::string::npos);
}

class DestroysOnDown : public Behaviour<DestroysOnDown> {
  public:
    void OnPointerDown() override {
        journal.push_back("destroyer.Down");
        world().Destroy(gameObject());
    }
};

// The receiver was added before the destroyer, so C.Down is written first. The release is in the
// same frame but comes after the destruction, so neither Up nor Exit follows.
TEST_F(PointerEventsTest, AnObjectThatDestroysItselfWhenPressedIsSafe) {
    GameObject* c = MakeTarget("C", {0, 0, -3});
    c->AddComponent<DestroysOnDown>();
    input.QueuePointerDown(ScreenOf({0, 0, -3}));
    input.QueuePointerUp(ScreenOf({0, 0, -3}));
    Frame();
    EXPECT_EQ(Take(), (Lines{"C.Enter", "C.Down", "destroyer.Down"}))
        << "a destroyed object hears no more, not even its release";
    Frame();
    EXPECT_EQ(input.HoveredObject(), nullptr);
}

}  // namespace
}  // namespace engine
