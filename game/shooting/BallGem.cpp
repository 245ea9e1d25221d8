#include "game/shooting/BallGem.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace game {

void BallGem::SetGem(const UnlockedGem& gem) {
    _gem = gem;
    _hasGem = true;
    // The gem model reads the gem it shows from this ball when it becomes visible.
    if (gem3D) gem3D->SetActive(true);
}

void BallGem::OnUpdate() {
    if (GetTransform().Position().y >= kMissHeight) return;
    engine::Log::Info("Gem missed");
    if (gemMissEvent) gemMissEvent->Raise();
    GetWorld().Destroy(&GetObject());
}

}  // namespace game
