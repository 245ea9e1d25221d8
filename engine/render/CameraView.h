#pragma once
// Everything a frame needs to know about one camera while drawing it: matrices, placement, the pixel
// viewport and the frustum planes. Renderers that face the camera (lines, trails, particles,
// billboards) build their geometry from it.
#include <array>

#include "engine/math/Math.h"
#include "engine/physics/Bounds.h"

namespace engine {

class Camera;

class CameraView {
  public:
    CameraView() = default;
    // From a camera as it stands now, drawing to a target of the given pixel size.
    CameraView(const Camera& camera, int targetWidth, int targetHeight);
    // A free-standing view (the overlay, tests).
    static CameraView Orthographic(float left, float right, float bottom, float top, float nearPlane,
                                   float farPlane, int targetWidth, int targetHeight);

    const Camera* camera = nullptr;
    Mat4 view{1.0f};        // world to camera space (left-handed: +Z looks forward)
    Mat4 projection{1.0f};  // camera space to clip space; the one place where z is flipped
    Mat4 viewProjection{1.0f};
    Vec3 position{0.0f};
    Vec3 forward{0.0f, 0.0f, 1.0f};
    Vec3 up{0.0f, 1.0f, 0.0f};
    Vec3 right{1.0f, 0.0f, 0.0f};
    bool orthographic = false;
    // Pixel rectangle of the target, from the bottom left.
    int viewportX = 0, viewportY = 0, viewportWidth = 1, viewportHeight = 1;
    int targetWidth = 1, targetHeight = 1;

    // Planes as (normal, d) with normal . p + d >= 0 inside: left, right, bottom, top, near, far.
    std::array<Vec4, 6> planes{};
    bool IsVisible(const Bounds& bounds) const;
    // Distance along the view direction (what sorting uses).
    float Depth(const Vec3& worldPoint) const { return glm::dot(worldPoint - position, forward); }

  private:
    void ExtractPlanes();
};

}  // namespace engine
