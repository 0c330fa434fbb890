// The input stage: queued events take effect in the next frame's input stage, in order, before the
// every-frame calls; one-frame flags last exactly one frame; several events in one frame all show;
// keys; touches, and the rule by which the mouse plays finger 0.
#include "engine/input/InputSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace engine {
namespace {

// What a behaviour saw of the primary pointer in one frame's Update.
struct PointerView {
    bool down;
    bool held;
    bool up;
    Vec3 position;
    bool operator==(const PointerView&) const = default;
};

// Adds one entry to each list per Update, so an index is a frame number counted from the probe's
// creation: pointer[1] is what the second Frame() showed. Update runs after the input stage, so an
// entry holds the state which that frame's events produced.
class Probe : public Behaviour<Probe> {
  public:
    std::vector<PointerView> pointer;
    std::vector<std::vector<Touch>> touches;
    std::vector<bool> spaceDown, spaceHeld, spaceUp;
    void Update() override {
        pointer.push_back({Input::GetMouseButtonDown(0), Input::GetMouseButton(0), Input::GetMouseButtonUp(0),
                           Input::MousePosition()});
        std::vector<Touch> now;
        for (int i = 0; i < Input::TouchCount(); ++i) now.push_back(Input::GetTouch(i));
        touches.push_back(now);
        spaceDown.push_back(Input::GetKeyDown(KeyCode::Space));
        spaceHeld.push_back(Input::GetKey(KeyCode::Space));
        spaceUp.push_back(Input::GetKeyUp(KeyCode::Space));
    }
};

// Adds each comparison's result, 0 or 1, to the count. It relies on LogLevel's values rising with
// severity, so asking for Warning also counts errors.
std::size_t CountAtLeast(LogLevel level) {
    std::size_t count = 0;
    for (const LogLine& line : Log::Lines()) count += line.level >= level;
    return count;
}

class InputSystemTest : public ::testing::Test {
  protected:
    // Log is shared by the whole process: clearing it makes the error counts start at zero for
    // each test, and the echo is off because several tests provoke errors on purpose. TearDown
    // turns it back on.
    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
        world.AddSystem(&input);
        probe = world.CreateObject("probe")->AddComponent<Probe>();
    }
    void TearDown() override { Log::SetEcho(true); }

    void Frame() { world.Tick(1.0f / 60.0f); }
    // Needs at least one Frame() first, because back() on an empty vector is undefined. The same
    // holds for LastTouches().
    const PointerView& LastPointer() const { return probe->pointer.back(); }
    const std::vector<Touch>& LastTouches() const { return probe->touches.back(); }

    InputSystem input;  // declared first: it outlives the world it is added to
    World world;
    Probe* probe = nullptr;
};

TEST_F(InputSystemTest, QueuedEventsTakeEffectInTheNextFramesInputStage) {
    Frame();
    input.QueuePointerDown({10, 20});
    EXPECT_FALSE(Input::GetMouseButton(0)) << "nothing changes before the frame";
    EXPECT_EQ(input.PendingEventCount(), 1u);
    Frame();
    EXPECT_EQ(input.PendingEventCount(), 0u);
    EXPECT_EQ(probe->pointer[0], (PointerView{false, false, false, {0, 0, 0}}));
    EXPECT_EQ(probe->pointer[1], (PointerView{true, true, false, {10, 20, 0}}))
        << "seen by Update of that frame";
    Frame();
    EXPECT_EQ(LastPointer(), (PointerView{false, true, false, {10, 20, 0}})) << "Down lasts one frame";
    // The move and the release name different pixels, so the position {35, 45} shows that the
    // release carries its own position and is applied after the move.
    input.QueuePointerMove({30, 40});
    input.QueuePointerUp({35, 45});
    Frame();
    EXPECT_EQ(LastPointer(), (PointerView{false, false, true, {35, 45, 0}}));
    Frame();
    EXPECT_EQ(LastPointer(), (PointerView{false, false, false, {35, 45, 0}})) << "Up lasts one frame";
}

// Reads the key before queueing it, and queues on the first call alone, where the push has just
// made the size 1. The key is not released again, so the second call should see it held.
class QueuesInUpdate : public Behaviour<QueuesInUpdate> {
  public:
    InputSystem* input = nullptr;
    std::vector<bool> heldSeen;
    void Update() override {
        heldSeen.push_back(Input::GetKey(KeyCode::Escape));
        if (heldSeen.size() == 1) input->QueueKeyDown(KeyCode::Escape);
    }
};

TEST_F(InputSystemTest, AnEventQueuedDuringAFrameWaitsForTheNextOne) {
    auto* q = world.CreateObject("q")->AddComponent<QueuesInUpdate>();
    q->input = &input;
    Frame();
    Frame();
    EXPECT_EQ(q->heldSeen, (std::vector<bool>{false, true}));
}

TEST_F(InputSystemTest, PressAndReleaseInOneFrameShowDownAndUpTogether) {
    input.QueuePointerDown({5, 5});
    input.QueuePointerUp({6, 6});
    Frame();
    EXPECT_EQ(LastPointer(), (PointerView{true, false, true, {6, 6, 0}}));
    Frame();
    EXPECT_EQ(LastPointer(), (PointerView{false, false, false, {6, 6, 0}}));

    // Traced in order: the press sets held and Down, the release clears held and sets Up, the
    // second press sets held again. The flags gather over the frame, while held and the position
    // keep their last value, true and {2, 2}.
    input.QueuePointerDown({1, 1});
    input.QueuePointerUp({1, 1});
    input.QueuePointerDown({2, 2});
    Frame();
    EXPECT_EQ(LastPointer(), (PointerView{true, true, true, {2, 2, 0}}))
        << "press, release, press: held again";
}

TEST_F(InputSystemTest, OtherButtonsAreTrackedApartFromThePrimary) {
    input.QueuePointerDown({3, 3}, 1);
    Frame();
    EXPECT_TRUE(input.MouseButtonDown(1));
    EXPECT_TRUE(Input::GetMouseButton(1));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(input.TouchCount(), 0) << "only the primary button plays a finger";
    input.QueuePointerUp({3, 3}, 1);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(1));
    EXPECT_FALSE(Input::GetMouseButton(1));
}

TEST_F(InputSystemTest, KeysGoDownOnceWhileHeldAndUpOnce) {
    input.QueueKeyDown(KeyCode::Space);
    Frame();
    // The key is already held, so this second press must not raise Down again; the second entry of
    // spaceDown stays false. The lists below have five entries, one for each Frame() so far:
    // press, repeat, idle, release, idle.
    input.QueueKeyDown(KeyCode::Space);  // auto-repeat from the keyboard
    Frame();
    Frame();
    input.QueueKeyUp(KeyCode::Space);
    Frame();
    Frame();
    EXPECT_EQ(probe->spaceDown, (std::vector<bool>{true, false, false, false, false}));
    EXPECT_EQ(probe->spaceHeld, (std::vector<bool>{true, true, true, false, false}));
    EXPECT_EQ(probe->spaceUp, (std::vector<bool>{false, false, false, true, false}));

    input.QueueKeyDown(KeyCode::RightBracket);
    input.QueueKeyUp(KeyCode::RightBracket);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::RightBracket));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::RightBracket));
    EXPECT_FALSE(Input::GetKey(KeyCode::RightBracket));
    EXPECT_TRUE(Input::AnyKeyDown());
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::LeftBracket));
}

// The sample takes in both ends of runs that KeyCode numbers implicitly, Alpha0 (48) to Alpha9
// (57) and A (97) to Z (122), where a name table shifted by one entry would show.
TEST_F(InputSystemTest, KeyNamesReadBackBothWays) {
    for (KeyCode key : {KeyCode::LeftBracket, KeyCode::RightBracket, KeyCode::A, KeyCode::Z, KeyCode::Alpha0,
                        KeyCode::Alpha9, KeyCode::UpArrow, KeyCode::LeftArrow, KeyCode::Escape,
                        KeyCode::Return, KeyCode::Backspace, KeyCode::LeftControl, KeyCode::RightControl,
                        KeyCode::LeftShift, KeyCode::F12}) {
        std::string_view name = KeyCodeName(key);
        ASSERT_FALSE(name.empty());
        EXPECT_EQ(ParseKeyCode(name), key) << name;
    }
    EXPECT_EQ(KeyCodeName(KeyCode::LeftBracket), "LeftBracket");
    EXPECT_EQ(static_cast<int>(KeyCode::A), 'a') << "printable keys carry their character";
    EXPECT_EQ(static_cast<int>(KeyCode::RightBracket), ']');
    EXPECT_FALSE(ParseKeyCode("leftbracket").has_value());
    // 200 lies below KeyCodeLimit (512) but between Delete (127) and UpArrow (273), where no key
    // is defined: a range check alone would accept it.
    EXPECT_TRUE(KeyCodeName(static_cast<KeyCode>(200)).empty());
}

// One bad value per call: a button outside 0 to 2, a NaN, an infinity, a number that is no key,
// None and a negative key. They are refused when queued, not when applied, so the errors are there
// and the queue is empty before any frame runs.
TEST_F(InputSystemTest, BadEventsAreLoggedAndDropped) {
    input.QueuePointerDown({1, 1}, 7);
    input.QueuePointerMove({std::nanf(""), 1});
    input.QueueFingerDown(1, {INFINITY, 0});
    input.QueueKeyDown(static_cast<KeyCode>(200));
    input.QueueKeyDown(KeyCode::None);
    input.QueueKeyUp(static_cast<KeyCode>(-3));
    EXPECT_EQ(input.PendingEventCount(), 0u);
    EXPECT_EQ(CountAtLeast(LogLevel::Error), 6u);
    Frame();
    EXPECT_EQ(LastPointer(), (PointerView{false, false, false, {0, 0, 0}}));
    EXPECT_FALSE(Input::GetMouseButtonDown(-1));
    EXPECT_FALSE(Input::GetKey(static_cast<KeyCode>(100000)));
}

TEST_F(InputSystemTest, FingersAppearInOrderWithTheirPhases) {
    input.QueueFingerDown(7, {100, 100});
    Frame();
    ASSERT_EQ(LastTouches().size(), 1u);
    EXPECT_EQ(LastTouches()[0].fingerId, 7);
    EXPECT_EQ(LastTouches()[0].phase, TouchPhase::Began);

    input.QueueFingerDown(3, {200, 50});
    Frame();
    ASSERT_EQ(LastTouches().size(), 2u);
    EXPECT_EQ(LastTouches()[0].phase, TouchPhase::Stationary);
    EXPECT_EQ(LastTouches()[1].fingerId, 3);
    EXPECT_EQ(LastTouches()[1].phase, TouchPhase::Began);

    // From {100, 100} to {120, 95} the delta is {20, -5}; the last move alone would give {10, -5}.
    input.QueueFingerMove(7, {110, 100});
    input.QueueFingerMove(7, {120, 95});
    Frame();
    EXPECT_EQ(LastTouches()[0].phase, TouchPhase::Moved);
    EXPECT_EQ(LastTouches()[0].position, (Vec2{120, 95}));
    EXPECT_EQ(LastTouches()[0].deltaPosition, (Vec2{20, -5})) << "all moves of the frame add up";
    EXPECT_EQ(LastTouches()[1].phase, TouchPhase::Stationary);

    input.QueueFingerUp(7, {125, 95});
    Frame();
    EXPECT_EQ(LastTouches()[0].phase, TouchPhase::Ended);
    EXPECT_EQ(LastTouches()[0].position, (Vec2{125, 95}));
    Frame();
    ASSERT_EQ(LastTouches().size(), 1u) << "an ended touch goes the frame after";
    EXPECT_EQ(LastTouches()[0].fingerId, 3);
}

// A touch has one phase per frame, so the end is held back: Began in frame one, Ended in frame
// two, gone in frame three. The pointer has separate Down and Up flags and needs no such delay.
TEST_F(InputSystemTest, AFingerDownAndUpInOneFrameBeginsThenEndsNextFrame) {
    input.QueueFingerDown(1, {10, 10});
    input.QueueFingerUp(1, {12, 10});
    Frame();
    ASSERT_EQ(LastTouches().size(), 1u);
    EXPECT_EQ(LastTouches()[0].phase, TouchPhase::Began);
    Frame();
    ASSERT_EQ(LastTouches().size(), 1u);
    EXPECT_EQ(LastTouches()[0].phase, TouchPhase::Ended);
    Frame();
    EXPECT_TRUE(LastTouches().empty());
    EXPECT_EQ(probe->pointer[0], (PointerView{true, false, true, {12, 10, 0}}))
        << "the pointer it drives shows both at once";
}

TEST_F(InputSystemTest, TheMousePlaysFingerZeroWhileNoRealFingerIsDown) {
    input.QueuePointerDown({50, 60});
    Frame();
    ASSERT_EQ(LastTouches().size(), 1u);
    EXPECT_EQ(LastTouches()[0].fingerId, InputSystem::MouseFingerId);
    EXPECT_EQ(LastTouches()[0].phase, TouchPhase::Began);
    input.QueuePointerMove({55, 60});
    Frame();
    EXPECT_EQ(LastTouches()[0].phase, TouchPhase::Moved);
    EXPECT_EQ(LastTouches()[0].deltaPosition, (Vec2{5, 0}));

    // A real finger takes over: the mouse's finger is taken away.
    input.QueueFingerDown(4, {300, 300});
    Frame();
    ASSERT_EQ(LastTouches().size(), 2u);
    EXPECT_EQ(LastTouches()[0].phase, TouchPhase::Canceled);
    EXPECT_EQ(LastTouches()[1].fingerId, 4);
    // The mouse button and finger 4 now both hold button 0. It was held before the finger came, so
    // no new Down is reported, though the position jumps to the finger.
    EXPECT_EQ(LastPointer(), (PointerView{false, true, false, {300, 300, 0}}))
        << "still held, no second Down";

    input.QueuePointerUp({55, 60});
    Frame();
    EXPECT_EQ(LastPointer(), (PointerView{false, true, false, {55, 60, 0}})) << "the primary finger holds it";
    input.QueuePointerDown({70, 70});  // while a real finger is down the mouse plays no finger
    Frame();
    ASSERT_EQ(LastTouches().size(), 1u);
    EXPECT_EQ(LastTouches()[0].fingerId, 4);
    // The two holders let go one after the other. The finger's lift leaves the button held by the
    // mouse, so Up comes from the second release, and the position is that event's {70, 70}.
    input.QueueFingerUp(4, {300, 300});
    input.QueuePointerUp({70, 70});
    Frame();
    EXPECT_EQ(LastPointer(), (PointerView{false, false, true, {70, 70, 0}}));
    // Lets the ended finger 4 leave the list, so that the next check finds the mouse's finger
    // alone.
    Frame();
    input.QueuePointerDown({80, 80});
    Frame();
    ASSERT_EQ(LastTouches().size(), 1u);
    EXPECT_EQ(LastTouches()[0].fingerId, InputSystem::MouseFingerId)
        << "no finger down: the mouse plays one again";
}

TEST_F(InputSystemTest, OnADeclaredTouchScreenTheMouseNeverPlaysAFinger) {
    input.SetTouchPresent(true);
    EXPECT_TRUE(Input::TouchPresent());
    input.QueuePointerDown({70, 70});
    Frame();
    EXPECT_TRUE(LastTouches().empty());
    EXPECT_TRUE(LastPointer().down) << "the mouse still drives the pointer";
}

TEST_F(InputSystemTest, ThePrimaryFingerDrivesThePointerOnATouchDevice) {
    input.SetTouchPresent(true);
    input.QueueFingerDown(9, {100, 200});
    Frame();
    EXPECT_EQ(LastPointer(), (PointerView{true, true, false, {100, 200, 0}}));
    EXPECT_FALSE(Input::GetMouseButton(1)) << "a finger is only ever the primary button";
    input.QueueFingerDown(2, {400, 400});  // a second finger leaves the pointer alone
    input.QueueFingerMove(9, {110, 210});
    Frame();
    EXPECT_EQ(LastPointer(), (PointerView{false, true, false, {110, 210, 0}}));
    // Lifting the second finger must not release button 0, which finger 9 still holds.
    input.QueueFingerUp(2, {400, 400});
    Frame();
    EXPECT_EQ(LastPointer(), (PointerView{false, true, false, {110, 210, 0}}));
    input.QueueFingerUp(9, {115, 215});
    Frame();
    EXPECT_EQ(LastPointer(), (PointerView{false, false, true, {115, 215, 0}}));
    // The next finger down becomes the primary one.
    input.QueueFingerDown(5, {1, 2});
    Frame();
    EXPECT_EQ(LastPointer(), (PointerView{true, true, false, {1, 2, 0}}));
}

// None of the first three fingers is down, so each event gives one warning and creates no touch.
// The repeated down of finger 1 adds the fourth warning, yet its position is still applied, which
// takes the touch from {1, 1} to {5, 1}.
TEST_F(InputSystemTest, FingerEventsThatDoNotFitAreWarnedAboutAndSurvived) {
    input.QueueFingerMove(3, {1, 1});
    input.QueueFingerUp(4, {1, 1});
    input.QueueFingerCancel(5);
    Frame();
    EXPECT_EQ(CountAtLeast(LogLevel::Warning), 3u);
    EXPECT_TRUE(LastTouches().empty());
    input.QueueFingerDown(1, {1, 1});
    input.QueueFingerDown(1, {5, 1});  // a second down of the same finger is a move
    Frame();
    ASSERT_EQ(LastTouches().size(), 1u);
    EXPECT_EQ(LastTouches()[0].position, (Vec2{5, 1}));
    EXPECT_EQ(CountAtLeast(LogLevel::Warning), 4u);
}

TEST_F(InputSystemTest, ReleaseAllLetsGoOfEverythingHeld) {
    input.QueueKeyDown(KeyCode::Space);
    input.QueueKeyDown(KeyCode::LeftShift);
    input.QueuePointerDown({8, 8});
    Frame();
    // This is a queued event like the others, so the releases show after the next Frame(). The
    // pointer stays at {8, 8}, and the mouse's finger finishes as Canceled rather than Ended.
    input.QueueReleaseAll();
    Frame();
    EXPECT_TRUE(probe->spaceUp.back());
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::LeftShift));
    EXPECT_FALSE(Input::GetKey(KeyCode::LeftShift));
    EXPECT_EQ(LastPointer(), (PointerView{false, false, true, {8, 8, 0}}));
    ASSERT_EQ(LastTouches().size(), 1u);
    EXPECT_EQ(LastTouches()[0].phase, TouchPhase::Canceled);
}

TEST_F(InputSystemTest, GetTouchOutsideTheListLogsAnError) {
    Touch t = Input::GetTouch(3);
    EXPECT_EQ(t.phase, TouchPhase::Canceled);
    EXPECT_EQ(CountAtLeast(LogLevel::Error), 1u);
}

// A plain TEST, because the fixture would bring its own InputSystem and Current() has to start as
// null here. With no system alive the facade answers false or zero.
TEST(InputFacade, AnswersNothingWithoutASystemAndFollowsTheNewestOne) {
    Log::SetEcho(false);
    EXPECT_EQ(InputSystem::Current(), nullptr);
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::MousePosition(), (Vec3{0, 0, 0}));
    EXPECT_EQ(Input::TouchCount(), 0);
    {
        InputSystem older;
        World world;
        world.AddSystem(&older);
        older.QueueKeyDown(KeyCode::A);
        world.Tick(0.01f);
        EXPECT_TRUE(Input::GetKey(KeyCode::A));
        {
            // Construction alone makes it current; it is in no world and has received no events,
            // so A reads as not held.
            InputSystem newer;
            EXPECT_EQ(InputSystem::Current(), &newer);
            EXPECT_FALSE(Input::GetKey(KeyCode::A));
        }
        EXPECT_EQ(InputSystem::Current(), &older);
        // Each system keeps its own key state, so A is still held once newer's destruction hands
        // the facade back to older.
        EXPECT_TRUE(Input::GetKey(KeyCode::A));
    }
    EXPECT_EQ(InputSystem::Current(), nullptr);
    Log::SetEcho(true);
}

}  // namespace
}  // namespace engine
