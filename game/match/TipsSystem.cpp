/*
 * Picks one random tip each time the object is enabled, and hides the object where tips are not
 * offered yet. Without a GameManager the level check is skipped and a tip still shows.
 */
#include "game/match/TipsSystem.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/render/TextRenderer.h"
#include "game/localization/LocalizationManager.h"
#include "game/match/HudText.h"
#include "game/state/GameManager.h"

namespace game {

std::string TipsSystem::TipText(int i) const {
    // The table's keys count from 1.
    const std::string text = HudText(LocalizationManager::FormatText("$tips_{0}", i + 1, false));
    // Table text wins; the list is the fallback, and an index outside it gives an empty string.
    if (!text.empty()) return text;
    return i >= 0 && i < static_cast<int>(tips.size()) ? tips[static_cast<std::size_t>(i)] : std::string();
}

void TipsSystem::OnEnable() {
    const GameManager* manager = GameManager::Instance();
    if (manager && HiddenFor(manager->WorldIndex, manager->LevelIndex)) {
        GetObject().SetActive(false);
        return;
    }
    if (tips.empty()) {
        engine::Log::Warning("No tips added to the TipsSystem!");
        return;
    }
    // The list's length sets the range even for table texts: three entries draw only $tips_1 to
    // $tips_3.
    const int i = engine::Random::Int(0, static_cast<int>(tips.size()));
    SetText(tipText.Get(), TipText(i));
}

}  // namespace game
