// Every key the game's own code keeps in the preference store, in one place, so that a key is
// spelt once. The store itself (engine/prefs) is reached as engine::PreferenceStore::Current().
//
// Flags are integers and each reader keeps its own test: "Sound", "Vibrate", "Allow Vibration",
// "Adult" and "Use Data" are on only when exactly 1; "First Time" and "EEA Check" are set when not
// 0; a settings toggle flips 0 to 1 and every other value to 0.
#pragma once

#include <string>
#include <string_view>

namespace crease::PreferenceKeys {

// --- game flow, score and settings
inline constexpr std::string_view FirstTime = "First Time";        // int, 1 once the first-run defaults exist
inline constexpr std::string_view Level = "Level";                 // int, the level to play next, from 1
inline constexpr std::string_view Coins = "Coins";                 // int, the coin balance
inline constexpr std::string_view HighScore = "High Score";        // int, the best score
inline constexpr std::string_view Sound = "Sound";                 // int, 1 = sound on
inline constexpr std::string_view Vibrate = "Vibrate";             // int, 1 = vibration on
inline constexpr std::string_view ReduceMotion = "Reduce Motion";  // int, 1 = shorter motion, no shake
inline constexpr std::string_view AllowVibration = "Allow Vibration";  // int, 1 = the device can vibrate
inline constexpr std::string_view Facebook = "Facebook";    // int, 1 once the Facebook page was opened
inline constexpr std::string_view Instagram = "Instagram";  // int, 1 once the Instagram page was opened
// --- results (see LevelResults): "Best Stars N" and "Best Folds N" per catalogue board, int
inline constexpr std::string_view HighestLevel = "Highest Level";  // int, the highest level reached
// The application's version text is a key too (int 1, written on the first run); see VersionKey.

// --- consent and the advert facade
inline constexpr std::string_view EEACheck = "EEA Check";  // int, the region check was started once
inline constexpr std::string_view Adult = "Adult";         // int, 1 = the player declared being of age
inline constexpr std::string_view UseData = "Use Data";    // int, 1 = consent to data use
inline constexpr std::string_view Consent = "Consent";     // int, 1 = consent given without asking

// --- skin store and progressive unlock
inline constexpr std::string_view StoreItemStatusPrefix = "store.item.status.";          // + item name: text
inline constexpr std::string_view StoreSelected = "store.selected";                      // text
inline constexpr std::string_view StoreUnlockCurrentItem = "store.unlock.current.item";  // text
inline constexpr std::string_view StoreUnlockLastItem = "store.unlock.last.item";        // text
inline constexpr std::string_view StoreUnlockProgressValue = "store.unlock.progress.value";  // float

// --- upgrades and the runner's level generator
inline constexpr std::string_view RunnerLevel = "Runner Level";        // int, the runner's level to play
inline constexpr std::string_view Speed = "Speed";                     // int, bought level
inline constexpr std::string_view Strength = "Strength";               // int, bought level
inline constexpr std::string_view Kick = "Kick";                       // int, bought level
inline constexpr std::string_view GeneratedLevel = "Generated Level";  // int
inline constexpr std::string_view LevelObstacles = "Level_Obstacles";  // text
inline constexpr std::string_view LevelPositions = "Level_Positions";  // text
inline constexpr std::string_view LevelGroundLength = "Level_Ground Length";  // float

// The key under which the first run records the application's version ("0.1.0").
std::string VersionKey();

inline std::string StoreItemStatus(std::string_view itemName) {
    return std::string(StoreItemStatusPrefix) + std::string(itemName);
}

}  // namespace crease::PreferenceKeys
