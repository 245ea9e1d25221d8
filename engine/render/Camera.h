#pragma once
// A camera component: perspective or orthographic, drawn in order of depth. The camera looks along
// its transform's +Z with +Y up (left-handed space).
//
// Conversions use pixels counted from the bottom left of the screen, and viewport points in 0..1 of
// the camera's own rectangle; the z of a screen or viewport point is the distance in world units in
// front of the camera (along its view direction).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/physics/Bounds.h"
#include "engine/render/Material.h"
#include "engine/render/Ray.h"

namespace engine {

enum class CameraClear { Sky, SolidColor, DepthOnly, Nothing };

// A rectangle in 0..1 units of the screen (from the bottom left).
struct ViewportRect {
    float x = 0, y = 0, width = 1, height = 1;
};

class Camera : public Component {
  public:
    static constexpr const char* kMainCameraTag = "MainCamera";

    bool orthographic = false;
    float fieldOfView = 60.0f;      // vertical, degrees (perspective)
    float orthographicSize = 5.0f;  // half the view height in world units (orthographic)
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float depth = 0;  // lower depths draw first
    CameraClear clearFlags = CameraClear::SolidColor;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    // Drawn behind everything when clearFlags is Sky (falls back to the background colour without one).
    std::shared_ptr<Material> skyMaterial;
    // Object layers this camera draws (bit i = layer i).
    uint32_t cullingMask = 0xFFFFFFFFu;
    ViewportRect rect;

    // The enabled camera tagged "MainCamera" (the first one found), or null.
    static Camera* Main();
    // Enabled cameras of the current world, in the order they were enabled.
    static std::vector<Camera*> AllCameras();

    // The camera's rectangle on the screen, in pixels.
    int PixelWidth() const;
    int PixelHeight() const;
    float Aspect() const;

    Mat4 ViewMatrix() const;
    Mat4 ProjectionMatrix() const;

    Vec3 WorldToScreenPoint(const Vec3& world) const;
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;
    Vec3 ScreenToWorldPoint(float x, float y, float distance) const {
        return ScreenToWorldPoint(Vec3(x, y, distance));
    }
    Vec3 WorldToViewportPoint(const Vec3& world) const;
    Vec3 ViewportToWorldPoint(const Vec3& viewport) const;
    Vec3 ScreenToViewportPoint(const Vec3& screen) const;
    Vec3 ViewportToScreenPoint(const Vec3& viewport) const;
    // From the camera (the near plane for perspective; the pixel's spot on the near plane for
    // orthographic) through the pixel.
    Ray ScreenPointToRay(const Vec3& screen) const;
    Ray ScreenPointToRay(float x, float y) const { return ScreenPointToRay(Vec3(x, y, 0)); }
    Ray ViewportPointToRay(const Vec3& viewport) const;
    // Whether a world-space box is at least partly inside the view (the frustum test drawing uses).
    bool IsVisible(const Bounds& bounds) const;

    void OnEnable() override;
    void OnDisable() override;

  private:
    // Pixel rectangle origin.
    float PixelX() const;
    float PixelY() const;
};

}  // namespace engine
