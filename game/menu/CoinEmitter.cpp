/*
 * Pays coins into the balance and sends them out as flying coins, tracking each payout as an
 * emission. EmitCoins credits, saves and holds back, while EmitCreditedCoins draws on coins
 * already held; both go through Start to the routine Run, which spawns each coin or shows it at
 * once. A flown coin reports back through CoinShown, and Finish ends an emission with nothing
 * outstanding. _heldBack is this emitter's part of CoinCounter's held-back total, without the
 * coins already handed to flying ones.
 */
#include "game/menu/CoinEmitter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "game/menu/CoinCounter.h"
#include "game/menu/SmallCoin.h"
#include "game/state/GameManager.h"

namespace game {

bool CoinEmitter::Flies(int index, int numCoins) {
    // Positive multiples of 500 are above 100 too, so both tests apply: of 500 coins only indices
    // 3, 9, 15 and so on up to 495 fly, 83 in all. Of 101 coins the 50 odd indices fly.
    const bool large = numCoins > kLargePayout && index % 2 == 0;
    const bool huge = numCoins % kHugePayoutStep == 0 && index % 3 != 0;
    return !large && !huge;
}

void CoinEmitter::OnStart() {
    const int n = randomizeCount ? engine::Random::Int(minCount, maxCount) : count;
    if (n > 0) EmitCoins(n, radius);
}

bool CoinEmitter::CanFly(int numCoins) const {
    if (!smallCoinTemplate) {
        engine::Log::Warning(engine::Log::Cat("CoinEmitter '", GetObject().name,
                                              "': no small coin template; ", numCoins,
                                              " coins show on the counters without a flight."));
        return false;
    }
    if (!IsActiveAndEnabled()) {
        engine::Log::Warning(engine::Log::Cat("CoinEmitter '", GetObject().name, "' is not active; ",
                                              numCoins, " coins show on the counters without a flight."));
        return false;
    }
    return true;
}

void CoinEmitter::EmitCoins(int numCoins, float atRadius) {
    if (numCoins <= 0) {
        if (numCoins < 0)
            engine::Log::Warning(engine::Log::Cat("CoinEmitter '", GetObject().name, "': cannot emit ",
                                                  numCoins, " coins; nothing changes."));
        return;
    }
    GameManager* gm = GameManager::Instance();
    if (!gm) {
        engine::Log::Warning(engine::Log::Cat("CoinEmitter '", GetObject().name, "': no game state; ",
                                              numCoins, " coins are not paid."));
        return;
    }
    const int64_t sum = static_cast<int64_t>(gm->Coins) + numCoins;
    gm->Coins = static_cast<int>(std::min<int64_t>(sum, std::numeric_limits<int>::max()));
    gm->Save();
    if (!CanFly(numCoins)) {
        // These coins were not held back, so the counters already roll toward them and the
        // emission counts as complete.
        onEmissionComplete.Invoke();
        return;
    }
    _heldBack += numCoins;
    CoinCounter::HoldBack(numCoins);
    Start(numCoins, atRadius);
}

void CoinEmitter::HoldBack(int numCoins) {
    if (numCoins <= 0) return;
    if (!IsActiveAndEnabled()) {
        // Only an active emitter lets its coins through again when it goes; these show at once.
        engine::Log::Warning(engine::Log::Cat("CoinEmitter '", GetObject().name, "' is not active; ",
                                              numCoins, " coins are not held back."));
        return;
    }
    _heldBack += numCoins;
    CoinCounter::HoldBack(numCoins);
}

void CoinEmitter::EmitCreditedCoins(int numCoins, float atRadius) {
    if (numCoins <= 0) return;
    // Coins still to spawn in running emissions are spoken for. After HoldBack(50) and a flight of
    // 20, free is 30 whether or not those 20 have spawned; asking for 40 then holds back 10 more.
    int reserved = 0;
    for (const Emission& e : _emissions) reserved += e.toSpawn;
    const int free = _heldBack - reserved;
    if (!CanFly(numCoins)) {
        const int release = std::min(numCoins, free);
        _heldBack -= release;
        CoinCounter::LetThrough(release);
        onEmissionComplete.Invoke();
        return;
    }
    if (const int shortfall = numCoins - free; shortfall > 0) {
        _heldBack += shortfall;
        CoinCounter::HoldBack(shortfall);
    }
    Start(numCoins, atRadius);
}

void CoinEmitter::Start(int numCoins, float atRadius) {
    const int id = ++_nextId;
    // Recorded before the routine starts, because Run finds its emission by id.
    _emissions.push_back(Emission{id, numCoins, numCoins});
    StartRoutine(Run(id, numCoins, atRadius));
}

engine::Routine CoinEmitter::Run(int id, int numCoins, float atRadius) {
    for (int i = 0; i < numCoins; ++i) {
        if (!Flies(i, numCoins)) {
            ShowAtOnce(id);
            continue;
        }
        const float a = static_cast<float>(engine::Random::Int(0, 360)) * engine::kDeg2Rad;
        const engine::Vec2 around(std::cos(a), std::sin(a));
        const engine::Vec3 at = GetTransform().Position() + engine::Vec3(around * atRadius, 0.0f);
        engine::Object* o = GetWorld().Instantiate(smallCoinTemplate, at, engine::math::Identity());
        SmallCoin* coin = o ? o->GetComponent<SmallCoin>() : nullptr;
        // Looked up afresh for each coin: other emissions may start or finish during a pause, and
        // a kept pointer into the vector would then be invalid.
        Emission* e = Find(id);
        if (coin && e) {
            // The coin takes over the held-back coin and lets it through when it lands.
            --e->toSpawn;
            // Only this emitter's part drops here; CoinCounter's total stays until SmallCoin::Land
            // lets the coin through.
            --_heldBack;
            // SmallCoin::OnStart credits a coin that has neither flag set, so without these two
            // the coin would be paid a second time.
            coin->_holding = true;
            coin->_fromEmitter = true;
            coin->_emitter = this;
            coin->_emission = id;
            // A negative radius puts the coin on the opposite side, so the direction flips with it
            // and still points away from the emitter.
            const engine::Vec2 outward = atRadius < 0.0f ? -around : around;
            coin->initialVelocity = outward * engine::Random::Real(minVelocity, maxVelocity);
        } else {
            if (!coin && !_reportedNoCoin) {
                _reportedNoCoin = true;
                engine::Log::Warning(engine::Log::Cat(
                    "CoinEmitter '", GetObject().name, "': template '", smallCoinTemplate.Name(),
                    "' makes no SmallCoin; its coins show without a flight."));
            }
            ShowAtOnce(id);
        }
        if ((i + 1) % kBurstSize == 0) co_await engine::WaitSeconds(kBurstPause);
    }
}

CoinEmitter::Emission* CoinEmitter::Find(int id) {
    for (Emission& e : _emissions)
        if (e.id == id) return &e;
    return nullptr;
}

void CoinEmitter::ShowAtOnce(int id) {
    Emission* e = Find(id);
    if (!e || e->toSpawn <= 0) return;
    --e->toSpawn;
    --e->outstanding;
    --_heldBack;
    CoinCounter::LetThrough(1);
    if (e->outstanding <= 0) Finish(id);
}

void CoinEmitter::CoinShown(int id) {
    Emission* e = Find(id);
    if (!e) return;
    // _heldBack is left alone, since Run already took this coin out of it.
    if (--e->outstanding <= 0) Finish(id);
}

void CoinEmitter::Finish(int id) {
    // Erased before the callback, so a listener finds the emission gone and can start another.
    std::erase_if(_emissions, [id](const Emission& e) { return e.id == id; });
    onEmissionComplete.Invoke();
}

void CoinEmitter::ReleaseAll() {
    // The routines stop with the emitter: what they had not reached yet shows now.
    std::vector<int> done;
    // Ids are collected first because Finish erases from the vector being walked. With 5 coins to
    // spawn and 30 flying, outstanding falls from 35 to 30, and the emission ends through
    // CoinShown once those are down.
    for (Emission& e : _emissions) {
        e.outstanding -= e.toSpawn;
        e.toSpawn = 0;
        if (e.outstanding <= 0) done.push_back(e.id);
    }
    CoinCounter::LetThrough(_heldBack);
    _heldBack = 0;
    for (int id : done) Finish(id);
}

void CoinEmitter::OnDisable() {
    ReleaseAll();
}

void CoinEmitter::OnDestroy() {
    ReleaseAll();
}

}  // namespace game
