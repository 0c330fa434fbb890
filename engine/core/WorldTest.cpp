// The frame order, lifecycle, destruction, templates, routines, delayed calls and scenes, checked
// with a recorder behaviour on a virtual clock.
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"

namespace engine {
namespace {

// Drives a World by hand and compares the calls its behaviours receive with literal lists.
// Recorder, Early and Spawner append to the journal from their callbacks, and the fixture's Take
// hands that list over and empties it, so an expectation covers just what happened since the
// previous Take. Tests advance time through Tick, RunFrames and RunSeconds, which makes step
// counts and delays repeatable. Routine and delayed-call tests keep their results in the behaviour
// or a local variable instead.
std::vector<std::string> journal;

// The label starts each entry, so several recorders can share one journal. Instantiate carries it
// over: a copy of "t" writes "t.Awake".
class Recorder : public Behaviour<Recorder> {
  public:
    std::string label;
    explicit Recorder(std::string l = "r") : label(std::move(l)) {}
    void Awake() override { journal.push_back(label + ".Awake"); }
    void OnEnable() override { journal.push_back(label + ".OnEnable"); }
    void Start() override { journal.push_back(label + ".Start"); }
    void FixedUpdate() override { journal.push_back(label + ".FixedUpdate"); }
    void Update() override { journal.push_back(label + ".Update"); }
    void LateUpdate() override { journal.push_back(label + ".LateUpdate"); }
    void OnDisable() override { journal.push_back(label + ".OnDisable"); }
    void OnDestroy() override { journal.push_back(label + ".OnDestroy"); }
};

class Early : public Behaviour<Early> {
  public:
    // Lower values run first: with -100 this type is called ahead of Recorder, which declares no
    // order of its own. The scene creation test relies on that gap.
    static constexpr int ExecutionOrder = -100;
    void Awake() override { journal.push_back("early.Awake"); }
    void Start() override { journal.push_back("early.Start"); }
};

class Pointer : public Behaviour<Pointer> {
  public:
    Ref<GameObject> target;
    Ref<Recorder> recorder;
};

class Spawner : public Behaviour<Spawner> {
  public:
    bool spawned = false;
    void Update() override {
        if (spawned) return;
        spawned = true;
        journal.push_back("spawn");
        gameObject()->world().CreateObject("child")->AddComponent<Recorder>("new");
    }
};

class WorldTest : public ::testing::Test {
  protected:
    // The journal and the log outlive a fixture, so leftovers from an earlier test are dropped
    // here. Echo is off because several tests provoke errors on purpose, and starting from an
    // empty log lets them count lines exactly.
    void SetUp() override {
        journal.clear();
        Log::SetEcho(false);
        Log::Clear();
    }
    void TearDown() override { Log::SetEcho(true); }
    World world;

    std::vector<std::string> Take() {
        auto j = journal;
        journal.clear();
        return j;
    }
};

TEST_F(WorldTest, FrameOrderForAnObjectCreatedActive) {
    world.time.fixedDeltaTime = 1.0f / 60.0f;
    world.CreateObject("a")->AddComponent<Recorder>("a");
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    world.Tick(1.0f / 60.0f);
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
    world.Tick(1.0f / 60.0f);
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(WorldTest, InactiveObjectWaitsForActivationAndDisabledComponentForEnable) {
    GameObject* o = world.CreateObject("o");
    o->SetActive(false);
    Recorder* r = o->AddComponent<Recorder>("o");
    world.Tick(0.01f);
    EXPECT_TRUE(Take().empty());
    o->SetActive(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"o.Awake", "o.OnEnable"}));
    r->SetEnabled(false);
    EXPECT_EQ(Take(), (std::vector<std::string>{"o.OnDisable"}));
    world.Tick(0.01f);
    EXPECT_TRUE(Take().empty()) << "a disabled component does not start";
    r->SetEnabled(true);
    world.Tick(0.01f);
    // No FixedUpdate appears here because of the tick lengths. With a step of 1/60 s, as the step
    // count table below implies, three ticks of 0.01 s accumulate 0.01, then 0.02 (one step,
    // 0.0033 left over), then 0.0133, which is short of a step. Changing a tick length can add an
    // entry.
    EXPECT_EQ(Take(), (std::vector<std::string>{"o.OnEnable", "o.Start", "o.Update", "o.LateUpdate"}));
    o->SetActive(false);
    EXPECT_EQ(Take(), (std::vector<std::string>{"o.OnDisable"}));
}

TEST_F(WorldTest, DeactivatingAParentSwitchesItsChildren) {
    GameObject* parent = world.CreateObject("p");
    GameObject* child = world.CreateObject("c", &parent->transform);
    child->AddComponent<Recorder>("c");
    Take();
    parent->SetActive(false);
    EXPECT_FALSE(child->ActiveInHierarchy());
    EXPECT_TRUE(child->ActiveSelf());
    EXPECT_EQ(Take(), (std::vector<std::string>{"c.OnDisable"}));
    // Leaving the inactive parent makes the child active again at once, since its own flag was
    // still set. Awake is not repeated.
    child->transform.SetParent(nullptr);
    EXPECT_EQ(Take(), (std::vector<std::string>{"c.OnEnable"}));
}

TEST_F(WorldTest, SceneCreationRunsAllCreatedCallsBeforeAnyStartInExecutionOrder) {
    world.RegisterScene("game", [](World& w) {
        w.CreateObject("x")->AddComponent<Recorder>("x");
        w.CreateObject("e")->AddComponent<Early>();
        w.CreateObject("y")->AddComponent<Recorder>("y");
    });
    world.LoadSceneNow(0);
    // Outside a scene build AddComponent calls Awake at once; here the calls are held back and
    // sorted, so "e" precedes "x" although it was created second. Awake and OnEnable stay paired
    // per component: y.Awake comes after x.OnEnable.
    EXPECT_EQ(Take(),
              (std::vector<std::string>{"early.Awake", "x.Awake", "x.OnEnable", "y.Awake", "y.OnEnable"}));
    world.Tick(0.001f);
    auto j = Take();
    ASSERT_GE(j.size(), 3u);
    EXPECT_EQ(j[0], "early.Start");
    EXPECT_EQ(j[1], "x.Start");
    EXPECT_EQ(j[2], "y.Start");
    EXPECT_EQ(world.ActiveSceneName(), "game");
}

TEST_F(WorldTest, ObjectCreatedDuringUpdateStartsNextFrame) {
    world.CreateObject("s")->AddComponent<Spawner>();
    // Awake and OnEnable run inside AddComponent, in the middle of the spawner's Update. The
    // newcomer gets no LateUpdate in that frame; its Start opens the next one.
    world.Tick(0.001f);
    EXPECT_EQ(Take(), (std::vector<std::string>{"spawn", "new.Awake", "new.OnEnable"}));
    world.Tick(0.001f);
    EXPECT_EQ(Take(), (std::vector<std::string>{"new.Start", "new.Update", "new.LateUpdate"}));
}

TEST_F(WorldTest, DestructionIsVisibleUntilTheEndOfTheFrame) {
    GameObject* o = world.CreateObject("doomed");
    GameObject* child = world.CreateObject("kid", &o->transform);
    child->AddComponent<Recorder>("kid");
    Ref<GameObject> ref(o);
    Ref<GameObject> childRef(child);
    world.time.fixedDeltaTime = 10.0f;  // keep physics steps out of the journal
    world.Tick(0.01f);
    Take();
    world.Destroy(o);
    EXPECT_TRUE(ref);
    EXPECT_EQ(ref->name, "doomed");
    world.Destroy(o);  // asking twice in a frame changes nothing
    world.Tick(0.01f);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef) << "children go with their parents";
    EXPECT_EQ(Take(),
              (std::vector<std::string>{"kid.Update", "kid.LateUpdate", "kid.OnDisable", "kid.OnDestroy"}));
    world.Destroy(ref.Get());
    EXPECT_FALSE(Log::Lines().empty()) << "destroying a destroyed object is an error in the log";
}

// Object b is the control: its component must survive while a loses one of two. For c, the
// component and its owner are both queued, so the end of the frame meets the same component twice,
// once by itself and once through its object.
TEST_F(WorldTest, ComponentsDestroyedOnTheirOwnLeaveTheirObjectsAtTheEndOfTheFrame) {
    GameObject* a = world.CreateObject("a");
    GameObject* b = world.CreateObject("b");
    GameObject* c = world.CreateObject("c");
    GameObject* kid = world.CreateObject("kid", &c->transform);
    Recorder* ra = a->AddComponent<Recorder>("a1");
    a->AddComponent<Recorder>("a2");
    b->AddComponent<Recorder>("b1");
    Recorder* rc = c->AddComponent<Recorder>("c1");
    kid->AddComponent<Recorder>("kid");
    world.Tick(0.01f);
    Ref<GameObject> kidRef(kid);
    world.Destroy(ra);
    world.Destroy(rc);  // and then its object, in the same frame
    world.Destroy(c);
    EXPECT_EQ(a->Components().size(), 2u) << "still there until the frame ends";
    world.Tick(0.01f);
    ASSERT_EQ(a->Components().size(), 1u);
    EXPECT_EQ(a->GetComponent<Recorder>()->label, "a2");
    EXPECT_EQ(b->Components().size(), 1u);
    EXPECT_FALSE(kidRef);
    EXPECT_EQ(world.Find("c"), nullptr);
}

TEST_F(WorldTest, DestroyAfterADelayCountsGameTime) {
    GameObject* o = world.CreateObject("later");
    Ref<GameObject> ref(o);
    world.Destroy(o, 0.5f);
    // RunSeconds counts unscaled time: two seconds pass at scale 0 and add nothing toward the 0.5
    // s delay. Afterwards 0.45 s is still short, and 0.45 + 0.1 = 0.55 s is past it.
    world.time.timeScale = 0.0f;
    world.RunSeconds(2.0f);
    EXPECT_TRUE(ref) << "game time stood still";
    world.time.timeScale = 1.0f;
    world.RunSeconds(0.45f);
    EXPECT_TRUE(ref);
    world.RunSeconds(0.1f);
    EXPECT_FALSE(ref);
}

TEST_F(WorldTest, TemplateCopyRemapsInternalReferencesAndKeepsExternalOnes) {
    GameObject* outside = world.CreateObject("outside");
    GameObject* tmpl = world.CreateTemplate("tmpl");
    GameObject* part = world.CreateTemplate("part", &tmpl->transform);
    Recorder* rec = part->AddComponent<Recorder>("t");
    Pointer* p = tmpl->AddComponent<Pointer>();
    p->recorder = rec;
    p->target = outside;
    EXPECT_TRUE(Take().empty()) << "templates get no lifecycle calls";
    EXPECT_EQ(world.Find("tmpl"), nullptr);

    GameObject* copy = world.Instantiate(tmpl, Vec3{1, 2, 3}, Quat::Identity());
    Pointer* cp = copy->GetComponent<Pointer>();
    ASSERT_NE(cp, nullptr);
    ASSERT_TRUE(cp->recorder);
    EXPECT_NE(cp->recorder.Get(), rec);
    EXPECT_EQ(cp->recorder->gameObject()->transform.Parent(), &copy->transform);
    EXPECT_EQ(cp->target.Get(), outside);
    EXPECT_EQ(cp->recorder->label, "t");
    EXPECT_EQ(copy->transform.Position(), (Vec3{1, 2, 3}));
    EXPECT_EQ(Take(), (std::vector<std::string>{"t.Awake", "t.OnEnable"}));

    GameObject* under = world.Instantiate(tmpl, &outside->transform);
    EXPECT_EQ(under->transform.Parent(), &outside->transform);
    EXPECT_EQ(world.Instantiate(cp)->target.Get(), outside) << "a scene object can serve as a template too";
}

TEST_F(WorldTest, FindByNameTagAndTypeInCreationOrder) {
    GameObject* a = world.CreateObject("same");
    a->tag = "Tile";
    GameObject* b = world.CreateObject("same");
    b->tag = "Tile";
    b->AddComponent<Early>();
    GameObject* hidden = world.CreateObject("hidden");
    hidden->SetActive(false);
    EXPECT_EQ(world.Find("same"), a);
    EXPECT_EQ(world.FindWithTag("Tile"), a);
    EXPECT_EQ(world.FindGameObjectsWithTag("Tile").size(), 2u);
    EXPECT_EQ(world.FindObjectOfType<Early>()->gameObject(), b);
    EXPECT_EQ(world.Find("hidden"), nullptr);
}

// --- routines and delayed calls

class Waiter : public Behaviour<Waiter> {
  public:
    std::vector<std::string> log;
    bool flag = false;
    Routine Game(float s) {
        co_await Wait::Seconds(s);
        log.push_back("game");
    }
    Routine Real(float s) {
        co_await Wait::RealSeconds(s);
        log.push_back("real");
    }
    Routine Zero(int* frameSeen) {
        co_await Wait::Seconds(0.0f);
        *frameSeen = Time::FrameCount();
    }
    Routine Cond() {
        co_await Wait::Until([this] { return flag; });
        log.push_back("cond");
    }
    Routine Loop() {
        for (;;) {
            co_await Wait::NextFrame();
            log.push_back("tick");
        }
    }
};

TEST_F(WorldTest, RoutinesUnderTimeScaleZeroStallGameWaitsButNotRealOnes) {
    Waiter* w = world.CreateObject("w")->AddComponent<Waiter>();
    world.time.timeScale = 0.0f;
    w->StartRoutine(w->Game(0.5f));
    w->StartRoutine(w->Real(0.5f));
    // One real second covers the 0.5 s real wait, while the game wait gains nothing at scale 0.
    // The later 0.6 s at scale 1 completes it, which fixes the order: real, then game.
    world.RunSeconds(1.0f);
    EXPECT_EQ(w->log, (std::vector<std::string>{"real"}));
    world.time.timeScale = 1.0f;
    world.RunSeconds(0.6f);
    EXPECT_EQ(w->log, (std::vector<std::string>{"real", "game"}));
}

TEST_F(WorldTest, AZeroSecondWaitResumesInALaterFrame) {
    Waiter* w = world.CreateObject("w")->AddComponent<Waiter>();
    world.Tick(0.01f);
    int seen = -1;
    int startedAt = Time::FrameCount();
    w->StartRoutine(w->Zero(&seen));
    // StartRoutine must not run past the wait even for zero seconds; the next Tick resumes the
    // routine exactly one frame on.
    EXPECT_EQ(seen, -1);
    world.Tick(0.01f);
    EXPECT_EQ(seen, startedAt + 1);
}

TEST_F(WorldTest, RoutinesStopByHandleAndWithTheirOwner) {
    GameObject* o = world.CreateObject("w");
    Waiter* w = o->AddComponent<Waiter>();
    RoutineHandle loop = w->StartRoutine(w->Loop());
    w->StartRoutine(w->Cond());
    world.RunFrames(3);
    EXPECT_EQ(w->log.size(), 3u);
    w->StopRoutine(loop);
    EXPECT_FALSE(w->IsRoutineRunning(loop));
    world.RunFrames(3);
    EXPECT_EQ(w->log.size(), 3u);
    w->flag = true;
    world.RunFrames(1);
    EXPECT_EQ(w->log.back(), "cond");
    w->StartRoutine(w->Loop());
    // Cond has finished by now, so the second Loop is the routine left for the destruction to end.
    // Both counters at 0 show that neither a routine nor a scheduled wake-up outlives the owner.
    world.Destroy(o);
    world.RunFrames(2);
    EXPECT_EQ(world.RunningRoutineCount(), 0u);
    EXPECT_EQ(world.PendingScheduledCount(), 0u);
}

TEST_F(WorldTest, AStoppedRoutinesConditionIsNeverEvaluatedAgain) {
    GameObject* o = world.CreateObject("w");
    Waiter* w = o->AddComponent<Waiter>();
    int checks = 0;
    class Checker : public Behaviour<Checker> {
      public:
        Routine Watch(int* n) {
            co_await Wait::Until([n] {
                ++*n;
                return false;
            });
        }
    };
    Checker* c = o->AddComponent<Checker>();
    RoutineHandle h = c->StartRoutine(c->Watch(&checks));
    world.RunFrames(3);
    EXPECT_EQ(checks, 3);
    c->StopRoutine(h);
    world.RunFrames(3);
    EXPECT_EQ(checks, 3);
    EXPECT_EQ(world.PendingScheduledCount(), 0u);
    (void)w;
}

// Queues another call each frame while earlier ones are pending. Calls under one name must not
// replace each other, or each Update would push the call back and "Win" would never run.
class Ticker : public Behaviour<Ticker> {
  public:
    std::vector<int> runs;
    std::vector<float> times;
    void Awake() override {
        RegisterInvokable("Win", [this] {
            runs.push_back(Time::FrameCount());
            times.push_back(Time::GameTime());
        });
    }
    void Update() override { Invoke("Win", 1.0f); }
};

TEST_F(WorldTest, ADelayedCallScheduledEveryFrameRunsOnceAFrameOneSecondLate) {
    Ticker* t = world.CreateObject("t")->AddComponent<Ticker>();
    // With frames of 1/60 s the first Invoke falls in frame 1, at 1/60 s, and is due at 1 + 1/60
    // s, in frame 61. The first 60 frames therefore run nothing and the next 30 run about 30
    // calls; the bound of 29 leaves one frame for rounding.
    world.RunFrames(60);
    EXPECT_TRUE(t->runs.empty());
    world.RunFrames(30);
    ASSERT_GE(t->runs.size(), 29u);
    for (std::size_t i = 1; i < t->runs.size(); ++i) EXPECT_EQ(t->runs[i], t->runs[i - 1] + 1);
    EXPECT_NEAR(t->times.front(), 1.0f + 1.0f / 60.0f, 0.02f);
    t->Invoke("Nope", 0.0f);
    EXPECT_EQ(Log::Lines().back().level, LogLevel::Error);
}

struct StepCase {
    float frame;
    float scale;
    int frames;
    int expectedSteps;
};

TEST_F(WorldTest, PhysicsStepCountsFollowFrameTimeAndTimeScale) {
    // Expected steps are scaled time divided by a step of 1/60 s: 60 frames of 1/60 s at scale 0.5
    // make 0.5 s, so 30 steps. In the last row the 1 s frame counts as 1/3 s, so 20 steps instead
    // of 60.
    const StepCase cases[] = {
        {1.0f / 60, 1.0f, 60, 60}, {1.0f / 30, 1.0f, 30, 60}, {1.0f / 120, 1.0f, 120, 60},
        {1.0f / 60, 0.5f, 60, 30}, {1.0f / 60, 0.0f, 60, 0},  {1.0f, 1.0f, 1, 20},  // capped at 1/3 s
    };
    for (const StepCase& c : cases) {
        // Each case gets a fresh World, since time left over from one row could add a step to the
        // next.
        World w;
        int steps = 0;
        class Counter : public Behaviour<Counter> {
          public:
            int* n = nullptr;
            void FixedUpdate() override { ++*n; }
        };
        w.CreateObject("c")->AddComponent<Counter>()->n = &steps;
        w.time.timeScale = c.scale;
        w.RunFrames(c.frames, c.frame);
        EXPECT_EQ(steps, c.expectedSteps) << "frame " << c.frame << " scale " << c.scale;
    }
}

TEST_F(WorldTest, SceneLoadsAtTheEndOfTheFrameAndKeepsSurvivors) {
    int builds = 0;
    world.RegisterScene("start", [&](World& w) {
        GameObject* keep = w.CreateObject("service");
        w.DontDestroyOnLoad(keep);
        ++builds;
    });
    world.RegisterScene("game", [&](World& w) { w.CreateObject("board"); });
    world.LoadSceneNow(0);
    GameObject* temp = world.CreateObject("temp");
    Ref<GameObject> tempRef(temp);
    // The request waits for the end of the frame: temp is still alive after it and gone after the
    // Tick. The service object survives because the start scene marked it with DontDestroyOnLoad.
    world.LoadScene("game");
    EXPECT_TRUE(tempRef);
    world.Tick(0.01f);
    EXPECT_FALSE(tempRef);
    EXPECT_NE(world.Find("service"), nullptr);
    EXPECT_NE(world.Find("board"), nullptr);
    EXPECT_EQ(world.ActiveSceneIndex(), 1);
    // An unknown name and an index beyond the two registered scenes each log one line and leave
    // the active scene alone.
    world.LoadScene("missing");
    world.LoadScene(7);
    EXPECT_EQ(Log::Lines().size(), 2u);
    world.Tick(0.01f);
    EXPECT_EQ(world.ActiveSceneIndex(), 1);
}

TEST(EventList, RaiseWalksASnapshotSoSubscribersMayChangeTheList) {
    EventList<> ev;
    std::vector<int> calls;
    std::uint64_t second = 0;
    ev.Add([&] {
        calls.push_back(1);
        // The id is captured by reference because it exists only after the next Add returns. In
        // the first Raise callback 2 still runs although removed here, and callback 3 has to wait.
        // The second Raise adds another 3, which its snapshot leaves out, and removing the same id
        // again changes nothing, hence {1, 3}.
        ev.Remove(second);
        ev.Add([&] { calls.push_back(3); });
    });
    second = ev.Add([&] { calls.push_back(2); });
    ev.Raise();
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    calls.clear();
    ev.Raise();
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));
}

class Clicker : public Behaviour<Clicker> {
  public:
    int clicks = 0;
    void Click() { ++clicks; }
};

TEST_F(WorldTest, EventHookOnATemplateCallsTheCopysComponent) {
    struct Holder : Behaviour<Holder> {
        EventHook<> onClick;
    };
    GameObject* t = world.CreateTemplate("button");
    Clicker* target = t->AddComponent<Clicker>();
    // The listener is bound to the template's own Clicker, so copying has to redirect it as it
    // does Ref members. One click on the copy and none on the template show that it did.
    t->AddComponent<Holder>()->onClick.AddListener(target, &Clicker::Click);
    GameObject* copy = world.Instantiate(t);
    copy->GetComponent<Holder>()->onClick.Invoke();
    EXPECT_EQ(copy->GetComponent<Clicker>()->clicks, 1);
    EXPECT_EQ(target->clicks, 0);
    world.Destroy(copy->GetComponent<Clicker>());
    world.Tick(0.01f);
    copy->GetComponent<Holder>()->onClick.Invoke();  // the dead target is skipped
}

}  // namespace
}  // namespace engine
