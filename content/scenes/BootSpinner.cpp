/*
 * Lowers the angle about z each frame, 288 degrees a second at the default 0.8 turns, and wraps it
 * past -360.
 */
#include "content/scenes/BootSpinner.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"

namespace content {

void BootSpinner::OnUpdate() {
    _angle -= engine::Time::UnscaledDelta() * turnsPerSecond * 360.0f;
    if (_angle < -360.0f) _angle += 360.0f;
    GetTransform().SetLocalEulerAngles(engine::Vec3(0.0f, 0.0f, _angle));
}

}  // namespace content
