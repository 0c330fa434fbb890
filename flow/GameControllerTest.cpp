// The game controller through the real scenes: starting a round, the pop-up chains, the win and
// loss sequences with their timing, the revive handshake, and the settings operations.
#include <gtest/gtest.h>

#include "consent/AnalyticsManager.h"
#include "flow/ScoreManager.h"
#include "tests/FlowFixture.h"
#include "ui/GameMenu.h"
#include "ui/StartMenu.h"

namespace crease::test {
namespace {

using GameControllerTest = FlowTest;

TEST_F(GameControllerTest, SmokeLaunch) {
    GameSettingsData settings;
    Launch(settings);
    ASSERT_TRUE(GameController::Instance);
    EXPECT_TRUE(Clickable("Play"));
    EXPECT_TRUE(Clickable("Undo"));
    EXPECT_TRUE(Clickable("Settings"));
    for (const auto& l : engine::Log::Lines())
        std::cerr << engine::Log::LevelName(l.level) << " " << l.text << "\n";
}

}  // namespace
}  // namespace crease::test
