#pragma once
// The moving part of an in-level tutorial: a fingertip that shows the gesture (a drag to aim, or a
// tap on the colour switcher) over and over, until the player's first shot sends the lesson away.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace engine {
class Object;
}  // namespace engine

namespace content {

class HudTutorialOverlay : public engine::Component {
  public:
    enum class Gesture { None, Drag, Tap };
    // One showing of the gesture takes this long.
    static constexpr float kLoopSeconds = 1.6f;

    Gesture gesture = Gesture::None;
    engine::Ref<engine::Object> hand;
    engine::Vec3 handFrom{0.0f};
    engine::Vec3 handTo{0.0f};

    bool Dismissed() const { return _dismissed; }
    void Dismiss();

    // Moves the lesson in front of the UI camera, wherever it was made.
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

  private:
    bool _dismissed = false;
    float _clock = 0.0f;
};

}  // namespace content
