/*
 * Turns a camera's transform, lens settings and screen rectangle into matrices, and converts
 * points between world, viewport and screen pixels. Screen conversions pass through viewport
 * space, and the rays are built on the same conversions. Enabling a camera registers it with the
 * world's RenderSystem, whose list Main and AllCameras read.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/CameraView.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"

namespace engine {
namespace {

// Clamps both edges before subtracting, so the part off the screen adds nothing: start -0.25 with
// size 0.5 gives 0.25 - 0 = 0.25.
float ClampedRect(float start, float size) {
    return std::clamp(start + size, 0.0f, 1.0f) - std::clamp(start, 0.0f, 1.0f);
}

}  // namespace

Camera* Camera::Main() {
    if (!World::HasCurrent()) return nullptr;
    auto* sys = World::Current().FindSystem<RenderSystem>();
    if (!sys) return nullptr;
    for (Camera* c : sys->Cameras())
        if (c->GetObject().tag == kMainCameraTag) return c;
    return nullptr;
}

std::vector<Camera*> Camera::AllCameras() {
    if (!World::HasCurrent()) return {};
    auto* sys = World::Current().FindSystem<RenderSystem>();
    return sys ? sys->Cameras() : std::vector<Camera*>{};
}

void Camera::OnEnable() {
    GetWorld().GetSystem<RenderSystem>().Register(this);
}

void Camera::OnDisable() {
    // Unlike OnEnable this only looks for the render system, since without one there is no list to
    // leave.
    if (auto* sys = GetWorld().FindSystem<RenderSystem>()) sys->Unregister(this);
}

float Camera::PixelX() const {
    return std::clamp(rect.x, 0.0f, 1.0f) * static_cast<float>(Screen::Width());
}
float Camera::PixelY() const {
    return std::clamp(rect.y, 0.0f, 1.0f) * static_cast<float>(Screen::Height());
}

int Camera::PixelWidth() const {
    // At least one pixel, even for a rectangle wholly off the screen, so Aspect and
    // ScreenToViewportPoint have no zero to divide by.
    return std::max(1, static_cast<int>(std::lround(ClampedRect(rect.x, rect.width) *
                                                    static_cast<float>(Screen::Width()))));
}
int Camera::PixelHeight() const {
    return std::max(1, static_cast<int>(std::lround(ClampedRect(rect.y, rect.height) *
                                                    static_cast<float>(Screen::Height()))));
}
float Camera::Aspect() const {
    return static_cast<float>(PixelWidth()) / static_cast<float>(PixelHeight());
}

Mat4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    // The camera's placement without its scale: a scaled camera object must not distort the view.
    return glm::inverse(math::TRS(t.Position(), t.Rotation(), Vec3(1.0f)));
}

Mat4 Camera::ProjectionMatrix() const {
    const float nearP = std::max(1e-4f, nearClipPlane);
    // Keeps far beyond near, since equal planes would make the projection divide by zero: near 0.3
    // with far 0.1 gives 0.301.
    const float farP = std::max(nearP + 1e-3f, farClipPlane);
    const float aspect = Aspect();
    // Camera space is left-handed (+Z forward); the left-handed projections flip z into clip space.
    if (orthographic) {
        const float h = orthographicSize;
        return glm::orthoLH_NO(-h * aspect, h * aspect, -h, h, nearP, farP);
    }
    // At 0 degrees the view has no height and at 180 its half-angle tangent has no bound, hence
    // the clamp.
    return glm::perspectiveLH_NO(glm::radians(std::clamp(fieldOfView, 0.01f, 179.0f)), aspect, nearP, farP);
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
    const Transform& t = GetTransform();
    // Undoes position and rotation only, so the object's scale is left out here as it is in
    // ViewMatrix.
    const Vec3 local = glm::inverse(t.Rotation()) * (world - t.Position());
    const float z = local.z;
    Vec2 ndc;
    if (orthographic) {
        ndc = Vec2(local.x / (orthographicSize * Aspect()), local.y / orthographicSize);
    } else {
        const float halfH = std::tan(glm::radians(fieldOfView) * 0.5f);
        // A point on the camera's plane has no projection; keep it finite far off to the side.
        const float zz = std::abs(z) < 1e-6f ? (z < 0 ? -1e-6f : 1e-6f) : z;
        // With a 90 degree view and aspect 1, halfH is 1, so local (1, 0, 2) gives x = 0.5 here
        // and 0.75 in the viewport.
        ndc = Vec2(local.x / (zz * halfH * Aspect()), local.y / (zz * halfH));
    }
    return Vec3((ndc.x + 1.0f) * 0.5f, (ndc.y + 1.0f) * 0.5f, z);
}

Vec3 Camera::ViewportToWorldPoint(const Vec3& v) const {
    const Transform& t = GetTransform();
    const float nx = v.x * 2.0f - 1.0f, ny = v.y * 2.0f - 1.0f;
    Vec3 local;
    if (orthographic) {
        local = Vec3(nx * orthographicSize * Aspect(), ny * orthographicSize, v.z);
    } else {
        // Half the view height at distance v.z, 2 units for 90 degrees at distance 2. At distance
        // 0 it is 0, and the result is the camera's own position whatever x and y are.
        const float halfH = std::tan(glm::radians(fieldOfView) * 0.5f) * v.z;
        local = Vec3(nx * halfH * Aspect(), ny * halfH, v.z);
    }
    return t.Position() + t.Rotation() * local;
}

Vec3 Camera::ScreenToViewportPoint(const Vec3& s) const {
    return Vec3((s.x - PixelX()) / static_cast<float>(PixelWidth()),
                (s.y - PixelY()) / static_cast<float>(PixelHeight()), s.z);
}

Vec3 Camera::ViewportToScreenPoint(const Vec3& v) const {
    return Vec3(PixelX() + v.x * static_cast<float>(PixelWidth()),
                PixelY() + v.y * static_cast<float>(PixelHeight()), v.z);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const Vec3& viewport) const {
    const float nearP = std::max(1e-4f, nearClipPlane);
    // The distance must be above zero, or in perspective d below would be a zero vector that
    // cannot be normalized.
    const Vec3 onNear = ViewportToWorldPoint(Vec3(viewport.x, viewport.y, nearP));
    const Transform& t = GetTransform();
    // Orthographic rays are parallel, so only their origins differ from pixel to pixel.
    if (orthographic) return Ray{onNear, math::Forward(t.Rotation())};
    const Vec3 d = onNear - t.Position();
    return Ray{onNear, glm::normalize(d)};
}

bool Camera::IsVisible(const Bounds& bounds) const {
    // Builds a whole view for one test; for many boxes, make one CameraView and ask it directly.
    return CameraView(*this, Screen::Width(), Screen::Height()).IsVisible(bounds);
}

Ray Camera::ScreenPointToRay(const Vec3& screen) const {
    // The z of screen has no effect, because ViewportPointToRay puts its own near distance in its
    // place.
    return ViewportPointToRay(ScreenToViewportPoint(screen));
}

}  // namespace engine
