/*
 * Rewrites two texts every frame from the game state and the level found at start, so the bubble
 * count follows the level as it changes.
 */
#include "game/match/LevelInfoStartUI.h"

#include <string>

#include "engine/core/World.h"
#include "engine/render/TextRenderer.h"
#include "game/planet/Level.h"
#include "game/state/GameManager.h"

namespace game {

void LevelInfoStartUI::OnStart() {
    level = GetWorld().FindFirst<Level>(true);
}

void LevelInfoStartUI::OnUpdate() {
    const Level* l = level.Get();
    const GameManager* manager = GameManager::Instance();
    // Without a level or a game state both texts keep what they last showed.
    if (!l || !manager) return;
    if (engine::TextRenderer* t = levelText.Get()) t->SetText("LEVEL " + std::to_string(manager->LevelIndex));
    // The layers read 0 while the level has no configuration.
    if (engine::TextRenderer* t = layerAndBubbleText.Get())
        t->SetText(std::to_string(l->LevelConfig ? l->LevelConfig->layers : 0) + " LAYERS " +
                   std::to_string(l->NumberOfBubbles()) + " PEARLS");
}

}  // namespace game
