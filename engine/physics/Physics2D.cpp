/*
 * Forwards point tests to the current world's Physics2DWorld. Without a world, each function logs
 * a warning and reports that nothing was found, so callers need no check of their own.
 */
#include "engine/physics/Physics2D.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Physics2DWorld.h"

namespace engine::Physics2D {

Collider2D* OverlapPoint(const Vec2& worldPoint, LayerMask mask) {
    if (!World::HasCurrent()) {
        Log::Warning("Physics2D::OverlapPoint: there is no world");
        return nullptr;
    }
    return World::Current().GetSystem<Physics2DWorld>().OverlapPoint(worldPoint, mask);
}

std::vector<Collider2D*> OverlapPointAll(const Vec2& worldPoint, LayerMask mask) {
    if (!World::HasCurrent()) {
        Log::Warning("Physics2D::OverlapPointAll: there is no world");
        // Looks the same to the caller as a point with no collider under it.
        return {};
    }
    return World::Current().GetSystem<Physics2DWorld>().OverlapPointAll(worldPoint, mask);
}

}  // namespace engine::Physics2D
