#include "content/scenes/TakeOverScene.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "game/state/GameManager.h"

namespace content {

void TakeOverScene::OnCreate() {
    _manager = game::GameManager::Instance();
}

void TakeOverScene::OnStart() {
    game::GameManager* manager = _manager.Get();
    if (!manager || !manager->takeOverScreenToShow) {
        engine::Log::Warning("TakeOverScene: there is no take-over screen to show.");
        return;
    }
    _shown = GetWorld().Instantiate(manager->takeOverScreenToShow, engine::Vec3(0.0f, 0.0f, -1.0f));
}

void TakeOverScene::OnDestroy() {
    if (game::GameManager* manager = _manager.Get()) manager->Save();
}

}  // namespace content
