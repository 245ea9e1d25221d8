#pragma once
// The won screen's counter. In a normal level it counts the balls that were left down to zero, a
// recoloured ball ticking at every count, never taking more than five seconds. In a bonus level it
// pays out the bonus coins instead: they fly to the coin counter twenty at a time.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/config/ColorPalette.h"
#include "game/kettlewick/IntVariable.h"

namespace engine {
class FeedbackPlayer;
class MeshRenderer;
class Object;
class TextRenderer;
}  // namespace engine

namespace game {

class CoinEmitter;

class BallsCountdown : public engine::Component {
  public:
    // A balls-left value above this is a level without a ball limit: nothing is counted.
    static constexpr int kUnlimitedAbove = 1000;
    // The whole count takes at most this long; one step at most kMaxInterval.
    static constexpr float kWholeCountSeconds = 5.0f;
    static constexpr float kMaxInterval = 0.25f;
    // The payout: coins per emission, seconds between emissions, delay before the first.
    static constexpr int kPayoutCoinsPerStep = 20;
    static constexpr float kPayoutInterval = 0.03f;
    static constexpr float kPayoutDelay = 1.0f;
    // The payout's coins start within this share of the emitter's radius.
    static constexpr float kPayoutRadiusShare = 0.2f;

    // ---- fields, in declaration order ----
    engine::Ref<engine::Object> ballsCounterContainer;
    engine::Ref<engine::Object> bonusCoinsCounterContainer;
    engine::Ref<engine::FeedbackPlayer> CountFeedback;
    engine::Ref<engine::FeedbackPlayer> CountCompleteFeedback;
    engine::Ref<engine::FeedbackPlayer> NoCountFeedback;
    engine::Ref<engine::FeedbackPlayer> bonusCoinsCompletedFeedback;
    engine::Ref<engine::TextRenderer> countText;
    int startCount = 12;
    std::shared_ptr<Kettlewick::IntVariable> ballsLeft;
    engine::Ref<engine::MeshRenderer> ball;
    bool autoStart = true;
    engine::Ref<engine::TextRenderer> bonusCoinsCountText;
    engine::Ref<CoinEmitter> coinEmitter;
    int _count = 0;
    std::shared_ptr<const ColorPalette> _cp;

    // The seconds between two counted balls for a count starting at startCount.
    static float IntervalFor(int startCount);

    void StartCountDown();
    bool IsCounting() const { return static_cast<bool>(_routine); }

    void OnStart() override;

  private:
    engine::Routine Countdown(float interval);
    engine::Routine Payout();
    void CreditPayout(int coins) const;
    engine::RoutineHandle _routine;
};

}  // namespace game
