#pragma once
// A control the player taps: it shrinks a little while held and runs onClick when released over it.
// Its press area is the BoxCollider2D on its object.
#include <functional>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace content {

class TapButton : public engine::Component {
  public:
    std::function<void()> onClick;
    float pressedScale = 0.92f;
    // Taps are ignored while false (a control that has done its work).
    bool interactable = true;

    void OnCreate() override;
    void OnPointerDown() override;
    void OnPointerUp() override;
    void OnPointerClick() override;
    // What a tap does, for tests and keyboard shortcuts.
    void Click();

  private:
    engine::Vec3 _startScale{1.0f};
};

}  // namespace content
