/*
 * Asks the world to destroy its object once more than maxLifeSeconds have passed since OnStart,
 * unless destruction is already queued.
 */
#include "game/kettlewick/AutoDestroy.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace Kettlewick {

void AutoDestroy::OnStart() {
    startTime = engine::Time::Now();
}

void AutoDestroy::OnUpdate() {
    if (engine::Time::Now() > startTime + maxLifeSeconds && !GetObject().IsDestroyQueued())
        GetWorld().Destroy(&GetObject());
}

}  // namespace Kettlewick
