#pragma once
// What a press found: the object under the pointer, the camera it was seen through and the collider
// that was struck (a flat one through an orthographic camera, a 3D one through a perspective
// camera). Every field reads as none once what it names is gone.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"

namespace engine {

struct PointerHit {
    Ref<Object> object;
    Ref<Camera> camera;
    Ref<Collider2D> collider2D;
    Ref<Collider> collider;
    Vec3 point{0.0f};  // world point struck (for a flat collider: the pointer's point on its plane)

    explicit operator bool() const { return static_cast<bool>(object); }
};

}  // namespace engine
