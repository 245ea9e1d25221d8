/*
 * Writes the line for the level just won, then hides it if bonus coins were collected.
 */
#include "game/match/LevelWinTextUI.h"

#include <string>

#include "engine/core/Object.h"
#include "engine/render/TextRenderer.h"
#include "game/localization/LocalizationManager.h"
#include "game/match/HudText.h"
#include "game/shooting/BonusLevelCoin.h"
#include "game/state/GameManager.h"

namespace game {

std::string LevelWinTextUI::TextFor(int levelCount) {
    std::string text = LocalizationManager::FormatText(HudText("$level_n_completed"), levelCount, false);
    // Used when the translation comes back empty: a count of 12 gives "Level 12 completed!".
    if (text.empty()) text = "Level " + std::to_string(levelCount) + " completed!";
    return text;
}

void LevelWinTextUI::OnStart() {
    const GameManager* manager = GameManager::Instance();
    SetText(GetObject().GetComponent<engine::TextRenderer>(), TextFor(manager ? manager->LevelCount : 0));
    // MainScene resets this total at the start of every level, so a value above 0 comes from the
    // level just played.
    if (BonusLevelCoin::TotalBonusCoinsCollected > 0) GetObject().SetActive(false);
}

}  // namespace game
