/*
 * Switches the target's activity and remembers the earlier one for Restore.
 */
#include "engine/feedback/SetActiveFeedback.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace engine {

void SetActiveFeedback::Play(const Vec3&, float) {
    Object* object = target.Get();
    if (!object) {
        Log::Info(Log::Cat("Feedback: set-active ", Describe(), " has no target; nothing switched"));
        return;
    }
    // Only the first play captures. With state false and an active target, a second play would
    // otherwise keep false as the value to restore.
    if (!_captured) {
        _initial = object->ActiveSelf();
        _captured = true;
    }
    object->SetActive(state);
}

void SetActiveFeedback::Restore() {
    if (!_captured) return;
    _captured = false;
    if (Object* object = target.Get()) object->SetActive(_initial);
}

}  // namespace engine
