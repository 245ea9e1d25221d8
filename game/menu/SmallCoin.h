#pragma once
// One flying coin. It bursts out of its emitter, turns toward the coin magnet of the highest
// priority, speeds up over its flight, spins as it goes, shrinks over the last three units and lands
// within one unit of the magnet, where its coin shows on the counter.
//
// Its coin is already in the balance: an emitter credits the whole payout when it starts, and a coin
// made on its own (not by an emitter) credits its one coin when it first becomes active. The flight
// only holds the coin back from the counters until it lands (CoinCounter). A coin that is destroyed
// or deactivated before it lands lets its coin through at once.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace game {

class CoinCounter;
class CoinEmitter;
class UICoinMagnet;

class SmallCoin : public engine::Component {
  public:
    // The velocity turns toward the magnet faster and faster: lerpSpeed rises to this.
    static constexpr float kTopLerpSpeed = 60.0f;
    // Every frame the velocity keeps this share of itself after the move.
    static constexpr float kDamping = 0.9f;
    // Within this x-y distance the coin scales with it, reaching nothing over the last kShrinkOver units.
    static constexpr float kShrinkWithin = 8.0f;
    static constexpr float kShrinkOver = 3.0f;
    static constexpr float kVanishBelow = 0.05f;  // of its scale: drawn at 0 below this
    static constexpr float kLandingDistance = 1.0f;

    // ---- fields, in declaration order ----
    engine::Vec2 initialVelocity{0.0f};  // set by the emitter
    float maxSpeed = 5.0f;               // speed toward the magnet
    float lerpSpeed = 2.0f;              // how fast the velocity turns toward the magnet
    engine::Vec2 currentVelocity{0.0f};
    engine::Vec2 previousVelocity{0.0f};  // not read
    engine::Ref<UICoinMagnet> nearestMagnet;
    bool isAttracted = true;  // moving toward the target
    float initialScale = 1.0f;
    float _rotSpeed = 0.0f;  // degrees of extra spin

    // Whether its coin is still held back from the counters.
    bool IsHoldingCoin() const { return _holding; }

    void OnStart() override;
    void OnUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    friend class CoinEmitter;

    void FindTarget();
    // A magnet destroyed under a coin in flight: the next best one, or the coin lands where it is.
    void Retarget();
    // Finds the counter the target belongs to, and keeps it on screen.
    void PingTargetCounter();
    engine::Routine SpeedUp();
    void Land();
    void Arrive();

    bool _holding = false;      // its coin is credited and held back from the counters
    bool _fromEmitter = false;  // an emitter credited it and handed it its coin
    engine::Ref<CoinEmitter> _emitter;
    int _emission = 0;                  // which of the emitter's emissions it belongs to
    bool _hadTarget = false;            // found a magnet when it appeared
    engine::Ref<CoinCounter> _counter;  // the counter its magnet belongs to
};

}  // namespace game
