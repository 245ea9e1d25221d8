#pragma once
// A pressable of the level's screens: it shrinks a little while held and calls its OnClick list when
// the press is released over it.
#include "engine/core/Component.h"
#include "engine/core/EventChannel.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace engine {
class FeedbackPlayer;
}  // namespace engine

namespace content {

class HudButton : public engine::Component {
  public:
    static constexpr float kHeldScale = 0.92f;
    static constexpr float kPressSeconds = 0.08f;

    engine::CallbackList OnClick;
    engine::Ref<engine::FeedbackPlayer> clickFeedback;

    // Presses it as a finger would (tests, the bot).
    void Click();

    void OnCreate() override;
    void OnDisable() override;
    void OnPointerDown() override;
    void OnPointerUp() override;
    void OnPointerClick() override;

  private:
    engine::Vec3 _restScale{1.0f};
};

}  // namespace content
