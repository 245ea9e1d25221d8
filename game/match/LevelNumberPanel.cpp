/*
 * Writes the level caption once at start, choosing the bonus text or the numbered one, and then
 * hides the panel on the first levels.
 */
#include "game/match/LevelNumberPanel.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "game/localization/LocalizationManager.h"
#include "game/match/HudText.h"
#include "game/planet/Level.h"
#include "game/state/GameManager.h"

namespace game {

void LevelNumberPanel::OnStart() {
    const GameManager* manager = GameManager::Instance();
    if (!manager) return;
    const Level* level = GetWorld().FindFirst<Level>(true);
    // The type of the level in the scene goes first; the game state's answer is used when there is
    // no level or configuration yet.
    const LevelConfig::LevelType type =
        level && level->LevelConfig ? level->LevelConfig->levelType : manager->GetLevelTypeForCurrentLevel();
    const bool bonus = type == LevelConfig::LevelType::Bonus;
    // LevelCount starts from 0, so a count of 4 is shown as level 5.
    SetText(FindText(GetObject()), bonus ? HudText("$bonus_button")
                                         : LocalizationManager::FormatText(HudText("$ui_level_number"),
                                                                           manager->LevelCount + 1, false));
    if (HiddenFor(manager->WorldIndex, manager->LevelIndex)) GetObject().SetActive(false);
}

}  // namespace game
