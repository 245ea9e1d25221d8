#pragma once
// Pins a UI element to screen edges at a fixed distance from its camera, so layouts follow any aspect
// ratio. A distance of -1 leaves that edge alone; top wins over bottom and left over right.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Camera;
}

namespace game {

class ScreenAnchor : public engine::Component {
  public:
    static constexpr float kUnset = -1.0f;

    engine::Ref<engine::Camera> viewCamera;  // none: the camera tagged "UICamera"
    float cameraPlaneZ = 10.0f;
    float top = kUnset;
    float bottom = kUnset;
    float left = kUnset;
    float right = kUnset;
    float verticalCenter = kUnset;  // offset below half the screen top's height
    bool useLocalPosition = false;
    bool lookAtCamera = false;

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

    // Places the element now.
    void Apply();

  private:
    engine::Camera* ViewCamera();
};

}  // namespace game
