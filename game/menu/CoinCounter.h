#pragma once
// The coin balance on screen. Its number rolls toward the balance, closing 80 % of the gap every
// frame, and bounces (coinCounterFeedback) on every frame it changes. An auto-hiding counter hides
// 1.5 s after its last change or ping; an auto-removing one goes away then.
//
// Coins are put into the balance (and saved) when a payout starts, so leaving a screen while coins
// are still in the air loses none of them. Until a coin has landed it is "held back": the counters
// roll toward the balance less the coins held back, so the number still rises one coin at a time as
// the coins arrive. Emitters and coins hold back and let through; nobody else needs to.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace engine {
class FeedbackPlayer;
class Object;
class TextRenderer;
class World;
}  // namespace engine

namespace game {

class CoinCounter : public engine::Component {
  public:
    static constexpr float kUnsetTop = -1.0f;
    // The share of the gap to the balance the number closes each frame.
    static constexpr double kCloseShare = 0.8;
    // An auto-hiding counter goes this long after its last change or ping.
    static constexpr float kHideAfter = 1.5f;
    // A change or a ping counts this much later than it happens.
    static constexpr float kChangeHold = 0.1f;

    // Whether the scene shows an in-level tutorial (the level's HUD answers; without an answer there
    // is none). While one shows, a counter with inGameTutorialTopPosition moves out of its way.
    static inline std::function<bool(engine::World&)> sceneHasInGameTutorial;

    // ---- fields, in declaration order ----
    engine::Ref<engine::TextRenderer> text;
    int _coinCount = 0;  // the number shown
    float _lastChangeTime = 0.0f;
    float _lastFlipTime = 0.0f;  // not read
    bool autoRemove = false;
    bool autoHide = false;
    bool autoShow = false;
    float inGameTutorialTopPosition = kUnsetTop;
    engine::Ref<engine::Object> uiCoinImage;  // not moved by code
    engine::Vec3 _initialScale{1.0f};
    engine::Quat _initialRotation = engine::math::Identity();
    engine::Ref<engine::FeedbackPlayer> coinCounterFeedback;  // the bounce on change
    bool rotatePositive = true;                               // not read

    // Keeps an auto-hiding counter on screen a while longer.
    void Ping();

    // What the counters roll toward: the balance less the coins held back, never below 0.
    static int ShownBalance();
    // The next number shown on the way from `shown` to `target`.
    static int NextCount(int shown, int target);

    // Coins already in the balance that the counters do not show yet.
    static int CoinsHeldBack() { return _heldBack; }
    static void HoldBack(int coins);
    static void LetThrough(int coins);

    // After the coins of the frame have landed.
    int ExecutionOrder() const override { return 10; }
    void OnEnable() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDisable() override;

  private:
    void Show();

    static inline int _heldBack = 0;
};

}  // namespace game
