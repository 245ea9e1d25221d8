/*
 * Converts the screen's corners to world points through the UI camera and places the element at
 * set distances from them. Apply does the work and runs at creation, at start and on every update,
 * so a changed screen size is picked up. Without a camera it moves nothing and tries again on the
 * next update.
 */
#include "game/menu/ScreenAnchor.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"

namespace game {

engine::Camera* ScreenAnchor::ViewCamera() {
    // The tag search runs only while the reference is empty; a camera it finds is kept.
    if (!viewCamera) {
        if (engine::Object* ui = GetWorld().FindByTag("UICamera"))
            viewCamera = ui->GetComponent<engine::Camera>();
    }
    return viewCamera.Get();
}

void ScreenAnchor::OnCreate() {
    Apply();
}

void ScreenAnchor::OnStart() {
    if (lookAtCamera) {
        if (engine::Camera* camera = ViewCamera()) GetTransform().LookAt(camera->GetTransform().Position());
    }
    Apply();
}

void ScreenAnchor::OnUpdate() {
    Apply();
}

void ScreenAnchor::Apply() {
    engine::Camera* camera = ViewCamera();
    if (!camera) return;
    const auto w = static_cast<float>(engine::Screen::Width());
    const auto h = static_cast<float>(engine::Screen::Height());
    const engine::Vec3 topRight = camera->ScreenToWorldPoint(w, h, cameraPlaneZ);
    const engine::Vec3 bottomLeft = camera->ScreenToWorldPoint(0, 0, cameraPlaneZ);

    engine::Transform& t = GetTransform();
    // Starting from the current position keeps z, and any axis with no distance set, unchanged.
    engine::Vec3 p = t.Position();
    // Set first, so a top or bottom distance overrides it.
    if (verticalCenter != kUnset) p.y = topRight.y * 0.5f - verticalCenter;
    if (top != kUnset)
        p.y = topRight.y - top;
    else if (bottom != kUnset)
        p.y = bottomLeft.y + bottom;
    if (left != kUnset)
        p.x = bottomLeft.x + left;
    else if (right != kUnset)
        p.x = topRight.x - right;

    if (useLocalPosition) {
        // The same world corners, written as the local position under the element's parent.
        const engine::Transform* parent = t.Parent();
        t.SetLocalPosition(parent ? parent->InverseTransformPoint(p) : p);
    } else {
        t.SetPosition(p);
    }
    // Done last, because the facing depends on the position just set.
    if (lookAtCamera) t.LookAt(camera->GetTransform().Position());
}

}  // namespace game
