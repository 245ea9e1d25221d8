/*
 * Hides the top bar while the overlay is enabled and shows it again when it is disabled, if
 * hideTopBar asks for it.
 */
#include "game/match/InGameTutorial.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "game/match/GameTopBarUI.h"

namespace game {

void InGameTutorial::OnEnable() {
    if (!hideTopBar) return;
    if (GameTopBarUI* bar = GetWorld().FindFirst<GameTopBarUI>()) bar->GetObject().SetActive(false);
}

void InGameTutorial::OnDisable() {
    if (!hideTopBar) return;
    // The search has to include inactive objects, because OnEnable has switched the bar off.
    if (GameTopBarUI* bar = GetWorld().FindFirst<GameTopBarUI>(true)) bar->GetObject().SetActive(true);
}

}  // namespace game
