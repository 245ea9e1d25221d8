/*
 * Captures a camera's placement, matrices and pixel viewport for one target size, then derives the
 * frustum planes used to cull boxes. The copied values do not follow later changes to the camera.
 * ExtractPlanes reads viewProjection, so that must be set first.
 */
#include "engine/render/CameraView.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/render/Camera.h"

namespace engine {

CameraView::CameraView(const Camera& cam, int tw, int th) : camera(&cam) {
    targetWidth = std::max(1, tw);
    targetHeight = std::max(1, th);
    const ViewportRect& r = cam.rect;
    const float x0 = std::clamp(r.x, 0.0f, 1.0f), y0 = std::clamp(r.y, 0.0f, 1.0f);
    const float x1 = std::clamp(r.x + r.width, 0.0f, 1.0f), y1 = std::clamp(r.y + r.height, 0.0f, 1.0f);
    viewportX = static_cast<int>(x0 * static_cast<float>(targetWidth));
    viewportY = static_cast<int>(y0 * static_cast<float>(targetHeight));
    // Subtracts truncated edges instead of truncating a width, so neighbours meet exactly: on 101
    // pixels, 0..0.5 covers 0 to 50 and 0.5..1 covers 50 to 101.
    viewportWidth = std::max(1, static_cast<int>(x1 * static_cast<float>(targetWidth)) - viewportX);
    viewportHeight = std::max(1, static_cast<int>(y1 * static_cast<float>(targetHeight)) - viewportY);

    const Transform& t = cam.GetTransform();
    position = t.Position();
    const Quat q = t.Rotation();
    forward = math::Forward(q);
    up = math::Up(q);
    right = math::Right(q);
    orthographic = cam.orthographic;
    view = cam.ViewMatrix();
    projection = cam.ProjectionMatrix();
    viewProjection = projection * view;
    ExtractPlanes();
}

CameraView CameraView::Orthographic(float left, float rightEdge, float bottom, float top, float nearPlane,
                                    float farPlane, int tw, int th) {
    CameraView v;
    v.targetWidth = v.viewportWidth = std::max(1, tw);
    v.targetHeight = v.viewportHeight = std::max(1, th);
    v.orthographic = true;
    v.view = Mat4(1.0f);
    v.projection = glm::orthoLH_NO(left, rightEdge, bottom, top, nearPlane, farPlane);
    v.viewProjection = v.projection;
    v.ExtractPlanes();
    return v;
}

void CameraView::ExtractPlanes() {
    const Mat4& m = viewProjection;
    // glm indexes columns first, so a row is gathered across the four columns.
    auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    const Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    // A point is inside when -w <= x, y, z <= w; x >= -w, for example, becomes (r3 + r0) . p >= 0.
    planes = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (Vec4& p : planes) {
        const float len = glm::length(Vec3(p));
        if (len > 0) p /= len;
    }
}

bool CameraView::IsVisible(const Bounds& b) const {
    for (const Vec4& p : planes) {
        const Vec3 n(p);
        // The box's half-size along the normal: extents (1, 1, 1) and normal (0.6, 0, 0.8) give
        // 1.4. The box is rejected only if even its innermost corner lies outside.
        const float reach =
            std::abs(n.x) * b.extents.x + std::abs(n.y) * b.extents.y + std::abs(n.z) * b.extents.z;
        if (glm::dot(n, b.center) + p.w + reach < 0) return false;
    }
    return true;
}

}  // namespace engine
