/*
 * Moves the object toward its target each update and leaves it in place without one.
 */
#include "game/menu/LerpToTarget.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/Time.h"

namespace game {

void LerpToTarget::OnUpdate() {
    engine::Object* followed = target.Get();
    if (!followed) return;
    engine::Transform& t = GetTransform();
    // Capped at 1 so a long frame lands on the target instead of overshooting; speed 1 at 0.02 s
    // closes 2 %.
    const float k = std::min(1.0f, lerpSpeed * engine::Time::Delta());
    t.SetPosition(t.Position() + (followed->GetTransform().Position() - t.Position()) * k);
}

}  // namespace game
