#pragma once
// Bursts small coins out of a point; each flies to the coin magnet of the highest priority (the coin
// icon of a counter) and shows there as one more coin.
//
// Paying coins from code (the won screen's payout, a reward): place the emitter's object where the
// coins come from, in the UI's x-y plane (world units of the UI camera), and call
//
//   emitter->EmitCoins(45, 0.2f * emitter->radius);
//
// It puts the 45 coins into GameManager::Coins and saves at once: leaving the screen while they fly
// loses none. The coins fly to the active UICoinMagnet of the highest priority (the coin icon of a
// CoinCounter); an auto-showing counter comes on screen for them and stays while they fly. Until a
// coin lands it is held back from the counters, which roll toward the balance less the coins held
// back (CoinCounter::ShownBalance): the landing coin lets its coin through, and its counter counts
// it, with a bounce, on the same frame. Emissions may overlap on one emitter. Payouts above 100
// coins fly only part of their coins (every second one; one in six for multiples of 500) and show the
// rest straight away; at most 40 coins appear per 0.05 s.
//
// A caller that has put a payout into the balance itself (to save it as one amount before it starts
// flying in steps) holds the coins back first and then flies them without crediting them again:
//
//   gm->Coins += total; gm->Save(); emitter->HoldBack(total);
//   ... emitter->EmitCreditedCoins(20, r); ... (steps adding up to total)
//
// Whatever is held back and not yet flown shows on the counters when the emitter is disabled or
// destroyed, so nothing stays hidden.
//
// The end: onEmissionComplete is raised once per emission, when every one of its coins shows on the
// counters (the flown ones have landed, or were destroyed on the way). EmissionsRunning() and
// CoinsHeldBack() tell what is still to come.
//
// An emitter emits `count` coins (or a drawn number) by itself when it first becomes active, so a
// template holding one pays out when it is made. An emitter that code drives is authored with count 0.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EventChannel.h"
#include "engine/core/Template.h"

namespace game {

class CoinEmitter : public engine::Component {
  public:
    static constexpr int kBurstSize = 40;
    static constexpr float kBurstPause = 0.05f;
    // Above this many coins only every second coin flies.
    static constexpr int kLargePayout = 100;
    // Of a payout that is a multiple of this, only the odd multiples of 3 fly.
    static constexpr int kHugePayoutStep = 500;

    // ---- fields, in declaration order ----
    engine::Template smallCoinTemplate;  // one flying coin (SmallCoin)
    int count = 35;                      // coins emitted when first activated, unless randomised
    float radius = 2.0f;                 // distance from the emitter at which coins appear
    float minVelocity = 10.0f;
    float maxVelocity = 60.0f;
    bool randomizeCount = false;  // draw the count in [minCount, maxCount) instead
    int minCount = 20;
    int maxCount = 50;
    // Raised when all coins of one emission show on the counters.
    engine::CallbackList onEmissionComplete;

    // Credits numCoins (and saves), then flies them out from atRadius around the emitter.
    void EmitCoins(int numCoins, float atRadius);
    // Holds back coins the caller has already put into the balance, for EmitCreditedCoins to fly.
    void HoldBack(int numCoins);
    // Flies coins that are already in the balance (held back by HoldBack; any beyond what is held
    // are held from now on).
    void EmitCreditedCoins(int numCoins, float atRadius);

    // Whether coin `index` of an emission of numCoins flies (otherwise it shows at once).
    static bool Flies(int index, int numCoins);

    // Coins this emitter holds back that are not yet flying.
    int CoinsHeldBack() const { return _heldBack; }
    // Emissions whose coins do not all show yet.
    int EmissionsRunning() const { return static_cast<int>(_emissions.size()); }

    void OnStart() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    friend class SmallCoin;

    struct Emission {
        int id = 0;
        int toSpawn = 0;      // coins the routine has not reached yet
        int outstanding = 0;  // coins that do not show yet (to spawn, or flying)
    };

    bool CanFly(int numCoins) const;
    void Start(int numCoins, float atRadius);
    engine::Routine Run(int id, int numCoins, float atRadius);
    Emission* Find(int id);
    // One coin of the emission shows on the counters now.
    void ShowAtOnce(int id);
    // A flown coin of the emission has landed (or is gone).
    void CoinShown(int id);
    void Finish(int id);
    void ReleaseAll();

    std::vector<Emission> _emissions;
    int _heldBack = 0;
    int _nextId = 0;
    bool _reportedNoCoin = false;
};

}  // namespace game
