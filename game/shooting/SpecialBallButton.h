#pragma once
// One button of the special-ball bar: it shows the player's stock of its special ball, or a padlock
// while the kind is locked, and loads its ball into the launcher (or takes it out again) when pressed.
// Only one button is on at a time; the launcher switches the button off when the ball is fired.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/EventChannel.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "game/config/BallType.h"

namespace engine {
class FeedbackPlayer;
class Object;
class TextRenderer;
}  // namespace engine

namespace game {

class SpecialBallButton : public engine::Component {
  public:
    // ---- fields, in declaration order ----
    engine::Template specialBall;
    // The kind of specialBall (a template is a builder: its ball's kind is authored beside it).
    BallType specialBallType = BallType::Rainbow;
    engine::Ref<engine::Object> lockedState;
    engine::Ref<engine::Object> unlockedState;
    engine::Ref<engine::TextRenderer> countText;
    engine::Ref<engine::FeedbackPlayer> offFeedback;
    engine::Ref<engine::FeedbackPlayer> onFeedback;
    engine::Ref<engine::FeedbackPlayer> onCountFeedback;
    bool on = false;
    bool _isLocked = true;
    engine::CallbackList OnClick;

    void UpdateState();
    bool isOn() const { return on; }
    void ToggleOffWithoutDispatchingEvents();
    bool IsLocked() const { return _isLocked; }
    // The stock the button counts from (none without a game state: locked).
    int StockCount() const;

    void OnCreate() override;
    void OnPointerDown() override;
};

}  // namespace game
