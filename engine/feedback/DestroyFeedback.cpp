/*
 * Looks the target up at play time and hands it to the world it belongs to; when the reference
 * gives null, a line is logged and nothing else happens.
 */
#include "engine/feedback/DestroyFeedback.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace engine {

void DestroyFeedback::Play(const Vec3&, float) {
    Object* object = target.Get();
    if (!object) {
        Log::Info(Log::Cat("Feedback: destroy ", Describe(), " has no target; nothing destroyed"));
        return;
    }
    object->GetWorld().Destroy(object);
}

}  // namespace engine
