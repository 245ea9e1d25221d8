#pragma once
// The next ball, shown beside the launcher. A tap on it swaps the current and the next ball. The
// switcher lives in the level's 3D space; its tap area is a flat UI collider that follows it on
// screen, so that the tap is a UI press and never starts an aim.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/EventChannel.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"

namespace engine {
class Camera;
class FeedbackPlayer;
class Object;
class Transform;
}  // namespace engine

namespace game {

class ColorSwitcher : public engine::Component {
  public:
    // ---- fields, in declaration order ----
    engine::Color color = engine::Color::White();
    engine::Ref<engine::Object> ball;    // the preview ball (has a mesh renderer)
    engine::Ref<engine::Object> arrows;  // decoration
    engine::CallbackList onSwitchColor;
    float lastColorSwitchTime = 0.0f;
    engine::Ref<engine::FeedbackPlayer> autoSwitchFeedback;
    engine::Vec3 ballStartScale{1.0f};
    // The flat collider on the UI layer that takes the tap, kept over the preview ball on screen.
    engine::Ref<engine::Object> tapArea;
    engine::Ref<engine::Camera> mainCamera;  // none: the camera tagged "MainCamera"

    void SetColor(const engine::Color& newColor);
    // A tap: the authored callbacks, then the swap on the launcher above.
    void Tap();

    void OnCreate() override;
    void OnUpdate() override;
    void OnDisable() override;

  private:
    void PlaceTapArea();
};

}  // namespace game
