// The game's screens and effects as the editor would have authored them: the start screen, the
// HUD, the coin counter, and the templates of the settings menu, the level picker, the game-over
// and revive menus, the pre-round pop-ups, the fade and the confetti. Buttons are named after what
// they do (Play, Undo, Settings, Sound, Vibrate, Close, ...), which is how players' scripts reach
// them; their clicks call the game controller of the loaded scene.
#pragma once

#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/math/Vec2.h"
#include "engine/ui/Button.h"

namespace crease {

class StartMenu;
class GameMenu;
class CoinMenu;
class ProgressManager;
struct PrivacyData;
class UIFeedback;
class TutorialMenu;
class LevelStrip;
class Cursor;

namespace ui {

struct StartScreen {
    StartMenu* menu = nullptr;
    engine::Button* play = nullptr;
    LevelStrip* strip = nullptr;
};
// "Start Screen": title, gesture hint, caption and the Play button (also started by a hold or a
// sideways drag on it).
StartScreen CreateStartScreen(engine::World& world);
// On a landscape screen the start screen's columns stand beside the board, their middles this many
// canvas units from the screen's left and right edges.
inline constexpr float StartScreenColumn = 510.0f;
// The size of each button of the row under Play there (the runner, the levels, the skins).
inline constexpr engine::Vec2 StartScreenRowButton{230.0f, 110.0f};

struct Hud {
    GameMenu* menu = nullptr;
    ProgressManager* progress = nullptr;
    engine::Button* undo = nullptr;
    engine::Button* settings = nullptr;
};
// "HUD": "level N", the progress bar, Undo (calls `onUndo`) and Settings. Shown from the start.
Hud CreateHud(engine::World& world, std::function<void()> onUndo);

// "Coins": the coin counter, filled with the stored balance when it starts.
CoinMenu* CreateCoinCounter(engine::World& world);

// "Feedback": the praise, pop-up and coin texts and the coin pop-up (FeedbackScreens.cpp).
UIFeedback* CreateFeedback(engine::World& world);
// "Cursor": a ring under the pointer while it is pressed, on a canvas over the screens (the
// Cursor behaviour moves it and plays its "Click" and "Release" states).
Cursor* CreatePointerCursor(engine::World& world);
// "Tutorial": the tutorial's hand and its one-line card with GotIt and SkipTutorial.
TutorialMenu* CreateTutorialOverlay(engine::World& world);
// The previous, current and next levels in a row under `parent`; every bossInterval-th is a boss.
LevelStrip* AddLevelStrip(engine::World& world, engine::Transform* parent, engine::Vec2 anchor,
                          engine::Vec2 position, int bossInterval);

// Templates.
// The level picker; as the player's level select (`levelSelect`) it shows stars and locks the levels
// beyond the highest reached.
engine::GameObject* CreateLevelPickerTemplate(engine::World& world, bool levelSelect = false);
// Sound and Vibrate toggles, Rate, Privacy, Facebook, Instagram, Reset (erases all progress), Close, and
// Levels (held for a second, it opens `levelPickerTemplate`).
engine::GameObject* CreateSettingsMenuTemplate(engine::World& world, engine::GameObject* levelPickerTemplate);
engine::GameObject* CreateGameOverMenuTemplate(engine::World& world);
// Revive (in this build the reward is granted at once) and Decline, with a 5 s countdown.
engine::GameObject* CreateReviveMenuTemplate(engine::World& world);
engine::GameObject* CreateConnectingPopUpTemplate(engine::World& world);
engine::GameObject* CreateRaceCountdownTemplate(engine::World& world);
// A full-screen fade to the background colour over the 0.3 s before a reload; it also keeps
// stray taps from reaching the old scene.
engine::GameObject* CreateFadeTemplate(engine::World& world);
engine::GameObject* CreateConfettiTemplate(engine::World& world);

// "Consent Screen": the greeting, the Consent and Adult switches and ConsentPlay, with a cover that
// hides the choices while the region service is asked. `reopened` makes the template the settings
// screen's Privacy button opens, which shows the stored choice at once.
engine::GameObject* CreateConsentScreen(engine::World& world, const PrivacyData& data, bool reopened);

}  // namespace ui
}  // namespace crease
