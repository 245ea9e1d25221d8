#include "game/planet/Core.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/planet/ShotBall.h"
#include "game/state/Index.h"

namespace game {

void Core::OnCreate() {
    _startScale = GetTransform().LocalScale();
    GetObject().SetActive(false);
}

void Core::OnTriggerEnter(engine::Collider& other) {
    if (_isHit) return;
    auto* ball = other.GetObject().GetComponent<ShotBall>();
    if (!ball) return;
    Hit();
    GetWorld().Destroy(&ball->GetObject());
}

void Core::Hit() {
    if (_isHit) return;
    // Marked before the listeners run, so that one of them reaching the core again changes nothing.
    _isHit = true;
    if (const auto& channel = Index::instance().coreHitEvent) channel->Raise();
}

}  // namespace game
