// The sound service: the run's sound setting, the master volume, and its play operations, against
// the recording audio output.
#include <gtest/gtest.h>

#include "engine/audio/AudioListener.h"
#include "engine/core/World.h"
#include "services/SoundManager.h"
#include "tests/FlowFixture.h"

namespace crease::test {
namespace {

// Exercises the sound service through its public operations and checks the SoundOn flag, the
// master volume and the clips captured by the recording output. MakeService puts the preference
// and the settings record in place first, because the service settles its flag from them when it
// wakes. Parameterised suites cover the combinations of settings and the line from value to
// volume. The single tests cover switching during a run, random choice and leaving the
// scene-loaded event.
class SoundTest : public FlowTest {
  protected:
    SoundManager* MakeService(bool allowSound, std::optional<int> storedSound) {
        // Stored before the service exists, since Initialize reads the preference during Awake;
        // nullopt leaves the key missing.
        if (storedSound) Prefs().SetInt("Sound", *storedSound);
        auto settings = std::make_shared<GameSettingsData>();
        settings->allowSound = allowSound;
        SoundManager* service = nullptr;
        {
            // The fields are assigned after AddComponent, yet Awake must already find
            // settingsData: with a null record SoundOn would stay false. The batch therefore has
            // to hold Awake back until this block ends.
            engine::World::CreationBatch batch(World());
            engine::GameObject* o = World().CreateObject("SoundManager");
            auto* source = o->AddComponent<engine::AudioSource>();
            service = o->AddComponent<SoundManager>();
            service->source = source;
            service->settingsData = settings;
            service->click = Tone("click");
        }
        return service;
    }
    std::vector<engine::AudioPlayRecord> Plays() const {
        return engine::AudioSystem::Current().Recording()->Plays();
    }
};

struct SettingCase {
    const char* name;
    bool allowSound;
    std::optional<int> stored;
    bool on;
};

class SoundSettingTest : public SoundTest, public ::testing::WithParamInterface<SettingCase> {};

TEST_P(SoundSettingTest, SoundStartsOnOnlyWhenAllowedAndStoredAsOne) {
    const SettingCase& c = GetParam();
    MakeService(c.allowSound, c.stored);
    EXPECT_EQ(SoundManager::SoundOn, c.on);
    // Waking settles only the flag; the handler subscribed in Initialize is what carries it to the
    // master volume.
    GameController::OnSceneLoadedEvent.Raise();
    EXPECT_EQ(engine::AudioListener::Volume(), c.on ? 1.0f : 0.0f);
}

// Only a stored 1 counts as on, so 2 and a missing key both start silent, and a record that
// forbids sound overrides a stored 1.
INSTANTIATE_TEST_SUITE_P(Settings, SoundSettingTest,
                         ::testing::Values(SettingCase{"AllowedAndOn", true, 1, true},
                                           SettingCase{"AllowedAndOff", true, 0, false},
                                           SettingCase{"AllowedStoredTwo", true, 2, false},
                                           SettingCase{"AllowedMissing", true, std::nullopt, false},
                                           SettingCase{"NotAllowedButStoredOn", false, 1, false}),
                         CaseName{});

TEST_F(SoundTest, NothingPlaysWhileSoundIsOffAndSwitchingReappliesTheMasterVolume) {
    SoundManager* service = MakeService(true, 0);
    SoundManager::PlaySound(service->click, 1.0f);
    EXPECT_TRUE(Plays().empty());
    service->InitializeSound();
    EXPECT_EQ(engine::AudioListener::Volume(), 1.0f);
    SoundManager::PlaySound(service->click, 0.5f);
    ASSERT_EQ(Plays().size(), 1u);
    EXPECT_EQ(Plays()[0].clip, "click");
    EXPECT_FLOAT_EQ(Plays()[0].volume, 0.5f);
    service->DisableSound();
    EXPECT_EQ(engine::AudioListener::Volume(), 0.0f);
    // Switching off also deactivates the service object, which InitializeSound activates again.
    EXPECT_FALSE(service->gameObject()->ActiveSelf());
    SoundManager::PlaySound(service->click, 1.0f);
    // Still the one play from before, so the last request was dropped.
    EXPECT_EQ(Plays().size(), 1u);
}

struct RangeCase {
    const char* name;
    float value;
    float volume;
    const char* logged;
};

class VolumeRangeTest : public SoundTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(VolumeRangeTest, TheVolumeFollowsTheLineClampedToTwo) {
    SoundManager* service = MakeService(true, 1);
    SoundManager::PlaySoundWithinVolumeRange(service->click, GetParam().value, 0.0f, 10.0f, 0.2f, 1.0f);
    ASSERT_EQ(Plays().size(), 1u);
    EXPECT_NEAR(Plays()[0].volume, GetParam().volume, 1e-5f);
    // The logged text is the volume after clamping, streamed without trailing zeros, hence "0" and
    // "2".
    EXPECT_TRUE(Logged(GetParam().logged));
}

// The line runs from (0, 0.2) to (10, 1.0), a slope of 0.08. So 5 gives 0.6 and 20 gives 1.8,
// while -10 gives -0.6, raised to 0, and 100 gives 8.2, cut to 2.
INSTANTIATE_TEST_SUITE_P(Examples, VolumeRangeTest,
                         ::testing::Values(RangeCase{"Middle", 5.0f, 0.6f, "0.6"},
                                           RangeCase{"Beyond", 20.0f, 1.8f, "1.8"},
                                           RangeCase{"Below", -10.0f, 0.0f, "0"},
                                           RangeCase{"FarBeyond", 100.0f, 2.0f, "2"}),
                         CaseName{});

TEST_F(SoundTest, ARandomSoundComesFromTheListAndAnEmptyListPlaysNothing) {
    SoundManager* service = MakeService(true, 1);
    SoundManager::PlayRandomSound({}, 1.0f);
    EXPECT_TRUE(Plays().empty());
    SoundManager::PlayRandomSound({Tone("a"), Tone("b")}, 1.0f);
    ASSERT_EQ(Plays().size(), 1u);
    // The pick is random, so either clip is accepted.
    EXPECT_TRUE(Plays()[0].clip == "a" || Plays()[0].clip == "b");
    (void)service;
}

TEST_F(SoundTest, TheServiceLeavesTheSceneLoadedEventWhenDestroyed) {
    // Counted relative to the start, so other subscribers do not matter.
    const std::size_t before = GameController::OnSceneLoadedEvent.Count();
    SoundManager* service = MakeService(true, 1);
    EXPECT_EQ(GameController::OnSceneLoadedEvent.Count(), before + 1);
    World().Destroy(service->gameObject());
    // OnDestroy, which removes the subscription and clears Instance, has to have run by the end of
    // this frame.
    Frames(1);
    EXPECT_EQ(GameController::OnSceneLoadedEvent.Count(), before);
    EXPECT_FALSE(SoundManager::Instance);
}

}  // namespace
}  // namespace crease::test
