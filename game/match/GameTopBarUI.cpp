/*
 * Hides the balls-left group at start when the level's configuration has 0 balls; without a level
 * or configuration the group stays as it is.
 */
#include "game/match/GameTopBarUI.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "game/planet/Level.h"

namespace game {

void GameTopBarUI::OnStart() {
    const Level* level = GetWorld().FindFirst<Level>(true);
    if (level && level->LevelConfig && level->LevelConfig->balls == 0)
        if (engine::Object* balls = ballsLeftUI.Get()) balls->SetActive(false);
}

}  // namespace game
