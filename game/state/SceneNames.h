/*
 * Holds the scene names as inline constants, so the files that include this header share one
 * definition of each; the boot loader, for one, chooses between Menu and Main from here.
 */
#pragma once
// The names under which the game's scenes are loaded.
namespace game::SceneNames {

inline constexpr const char* Menu = "Menu";
inline constexpr const char* Main = "Main";
inline constexpr const char* GemCreator = "GemCreator";
inline constexpr const char* AdBreak = "AdBreak";
inline constexpr const char* FullscreenTakeOver = "FullscreenTakeOver";
inline constexpr const char* PlanetCutscene = "PlanetCutscene";
inline constexpr const char* WarsonCutscene = "WarsonCutscene";
inline constexpr const char* EndOfWorlds = "EndOfWorlds";
inline constexpr const char* DebugMenu = "DebugMenu";

}  // namespace game::SceneNames
