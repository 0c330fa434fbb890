// What the game-flow tests share: a headless application (a platform whose vibration support and
// links are settings, recording haptics, an empty preference store in memory, the recording audio
// output), the engine runtime's world with its frame systems, a run that starts from scratch, and
// helpers to launch the game's real scenes with content made in the test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/LevelFile.h"
#include "engine/app/Application.h"
#include "engine/app/HeadlessPlatform.h"
#include "engine/app/RecordingHaptics.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/RecordingAudioOutput.h"
#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Screen.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/UISystem.h"
#include "flow/GameContent.h"
#include "flow/GameController.h"
#include "flow/GameScenes.h"
#include "flow/RunState.h"

namespace crease::test {

class FlowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        engine::Log::Clear();
        auto platformOwned = std::make_unique<engine::HeadlessPlatform>();
        platform = platformOwned.get();
        engine::Application::SetCurrent(std::make_unique<engine::Application>(std::move(platformOwned)));
        auto hapticsOwned = std::make_unique<engine::RecordingHaptics>();
        haptics = hapticsOwned.get();
        engine::Haptics::SetCurrent(std::move(hapticsOwned));
        engine::PreferenceStore::Current().OpenInMemory();
        engine::Screen::SetResolution(540, 960);
        ResetRunState();
        runtime = std::make_unique<engine::Runtime>();
    }

    void TearDown() override {
        runtime.reset();
        ResetRunState();
        engine::PreferenceStore::Current().OpenInMemory();
        engine::Haptics::ResetCurrent();
        engine::Application::ResetCurrent();
        engine::AudioSystem::ResetCurrent();
        engine::Log::SetEcho(true);
    }

    engine::World& World() { return runtime->world(); }
    static engine::PreferenceStore& Prefs() { return engine::PreferenceStore::Current(); }

    // Content with the given settings and boards (level texts), clips named as the game's.
    static std::shared_ptr<GameContent> MakeContent(const GameSettingsData& settings,
                                                    const std::vector<std::string>& boards = {"2 2\n"},
                                                    int loopStart = 0) {
        auto content = std::make_shared<GameContent>();
        content->settings = settings;
        content->indexOfFirstLevelInLoop = loopStart;
        for (std::size_t i = 0; i < boards.size(); ++i) {
            LevelParseResult parsed = ParseLevel(boards[i], "board" + std::to_string(i + 1));
            LevelSource source{"board" + std::to_string(i + 1), nullptr, parsed.error};
            if (parsed.Ok()) source.level = std::make_shared<const LevelDefinition>(*parsed.level);
            content->levels.push_back(std::move(source));
        }
        content->click = Tone("click");
        content->levelComplete = Tone("levelComplete");
        content->gameOver = Tone("gameOver");
        return content;
    }

    static engine::AudioClipPtr Tone(const std::string& name) {
        return engine::AudioClip::Create(name, 1, 8000, std::vector<float>(400, 0.1f));
    }

    // Registers the game's two scenes with this content, loads the start-up scene and runs until
    // the game scene has started.
    void Launch(const std::shared_ptr<const GameContent>& content) {
        World().RegisterScene("Startup", [content](engine::World& w) { BuildStartupScene(w, content); });
        World().RegisterScene("Game", [content](engine::World& w) { BuildGameScene(w, content); });
        World().LoadSceneNow(0);
        for (int i = 0; i < 10 && World().ActiveSceneIndex() != 1; ++i) Frames(1);
        Frames(1);
        ASSERT_EQ(World().ActiveSceneIndex(), 1);
    }
    void Launch(const GameSettingsData& settings, const std::vector<std::string>& boards = {"2 2\n"}) {
        Launch(MakeContent(settings, boards));
    }

    void Frames(int n) { runtime->RunFrames(n); }
    void Seconds(float s) { runtime->RunSeconds(s); }

    // Taps, as a player would, the centre of the first active UI element of that name.
    bool Click(const std::string& name) {
        std::optional<engine::Vec2> at = engine::UISystem::FindClickable(World(), name);
        if (!at) return false;
        runtime->PerformTap(*at);
        return true;
    }
    bool Clickable(const std::string& name) {
        return engine::UISystem::FindClickable(World(), name).has_value();
    }

    // The names of the clips played so far, in order.
    std::vector<std::string> PlayedClips() const {
        std::vector<std::string> names;
        if (auto* rec = engine::AudioSystem::Current().Recording())
            for (const auto& play : rec->Plays()) names.push_back(play.clip);
        return names;
    }
    bool Logged(const std::string& text) const {
        for (const auto& line : engine::Log::Lines())
            if (line.text == text) return true;
        return false;
    }

    engine::HeadlessPlatform* platform = nullptr;
    engine::RecordingHaptics* haptics = nullptr;
    std::unique_ptr<engine::Runtime> runtime;
};

// Names table cases after their `name` field.
struct CaseName {
    template <class P>
    std::string operator()(const ::testing::TestParamInfo<P>& i) const {
        return i.param.name;
    }
};

// Counts the raises of one of the controller's events while it lives.
class EventCounter {
  public:
    explicit EventCounter(GameController::Event& e) : event(e) {
        id = event.Add([this] { ++count; });
    }
    ~EventCounter() { event.Remove(id); }
    EventCounter(const EventCounter&) = delete;
    EventCounter& operator=(const EventCounter&) = delete;

    int count = 0;

  private:
    GameController::Event& event;
    std::uint64_t id = 0;
};

}  // namespace crease::test
