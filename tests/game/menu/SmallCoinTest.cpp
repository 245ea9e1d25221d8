// One flying coin: which magnet it picks, what it does without one, the pull, the shrink and the
// landing, the speed-up, and magnets or coins destroyed in mid-flight.
#include "CoinsTestSupport.h"

#include <cmath>

#include "engine/core/Time.h"

namespace coinstest {
namespace {

using engine::Vec3;

// Distance in x and y alone, so a difference in depth between coin and magnet does not count.
float Planar(const Vec3& a, const Vec3& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Each case lists magnet priorities in the order of creation and the index that must win. In {-1,
// 5, 5, 4} the two fives tie and index 1, the earlier, is chosen. The magnets exist before the
// coin, because the choice is read straight after MakeCoin, with no frame in between.
TEST_F(CoinsTest, CoinPicksTheMagnetOfTheHighestPriorityTheFirstOnATie) {
    struct Case {
        std::vector<int> priorities;
        int chosen;
    };
    const Case cases[] = {{{1, 3, 2}, 1}, {{2, 2}, 0}, {{0}, 0}, {{-1, 5, 5, 4}, 1}};
    for (const Case& c : cases) {
        std::vector<game::UICoinMagnet*> magnets;
        for (std::size_t i = 0; i < c.priorities.size(); ++i)
            magnets.push_back(MakeMagnet(Vec3(3.0f * static_cast<float>(i), 5.0f, 0.0f), c.priorities[i]));
        game::SmallCoin* coin = MakeCoin(Vec3(0.0f));
        EXPECT_EQ(coin->nearestMagnet.Get(), magnets[static_cast<std::size_t>(c.chosen)]);
        // Each case must start with no magnets: the priority 3 left from the first case would beat
        // both twos of the second.
        world->Destroy(&coin->GetObject());
        for (auto* m : magnets) world->Destroy(&m->GetObject());
        Frames(1);
    }
}

TEST_F(CoinsTest, WithoutAMagnetTheFirstAutoShowCounterComesOnScreen) {
    // Both counters start inactive, so their magnets are out of the coin's reach. The one without
    // autoShow is made first, which shows that order alone does not bring a counter on screen.
    Counter plain = MakeCounter(Vec3(-4.0f, 6.0f, 0.0f), 1, false);
    Counter shown = MakeCounter(Vec3(4.0f, 6.0f, 0.0f), 1, false);
    shown.counter->autoShow = true;
    // The capture has to be in place before the coin is made, since the coin logs during its
    // start.
    engine::LogCapture log;
    game::SmallCoin* coin = MakeCoin(Vec3(0.0f));
    EXPECT_TRUE(log.Contains("nearestmagnet not found, let's check for coincounters"));
    EXPECT_TRUE(shown.counter->GetObject().ActiveSelf());
    EXPECT_FALSE(plain.counter->GetObject().ActiveSelf());
    EXPECT_EQ(coin->nearestMagnet.Get(), shown.magnet);
}

TEST_F(CoinsTest, WithoutAMagnetOrCounterTheCoinStaysWhereItIs) {
    engine::LogCapture log;
    // Placed off the origin, so that staying put cannot be confused with being moved to zero.
    game::SmallCoin* coin = MakeCoin(Vec3(1.0f, 2.0f, 0.0f));
    Seconds(2.0f);
    EXPECT_TRUE(log.Contains("nearestmagnet not found"));
    EXPECT_EQ(coin->GetTransform().Position(), Vec3(1.0f, 2.0f, 0.0f));
    // The flag is set even with no magnet to fly to, so it does not tell whether the coin is
    // moving.
    EXPECT_TRUE(coin->isAttracted);
}

TEST_F(CoinsTest, MagnetPullsTheCoinInShrinkingItOverTheLastThreeUnits) {
    manager->Coins = 0;
    Counter c = MakeCounter(Vec3(0.0f, 9.0f, 0.0f));
    game::SmallCoin* coin = MakeCoin(Vec3(0.0f));
    coin->currentVelocity = engine::Vec2(0.0f, -30.0f);  // thrown away from the magnet first
    // The landing destroys the coin, so the loop watches it through a Ref, which turns false then,
    // where the raw pointer would dangle.
    engine::Ref<game::SmallCoin> ref(coin);
    const Vec3 target = c.magnet->GetTransform().Position();
    float lowest = 0.0f;
    bool checkedShrink = false;
    for (int frame = 0; frame < 600 && ref; ++frame) {
        Frames(1);
        if (!ref) break;
        const Vec3 p = ref->GetTransform().Position();
        lowest = std::min(lowest, p.y);
        const float d = Planar(p, target);
        const float scale = ref->GetTransform().LocalScale().x;
        // Scale is distance over three: 1.5 units away gives 0.5, and at 3 units it meets the full
        // size of 1. Nothing is checked closer than 1 unit.
        if (d < 3.0f && d >= 1.0f) {
            EXPECT_NEAR(scale, d / 3.0f, 1e-4f);
            checkedShrink = true;
        } else if (d >= 3.0f) {
            EXPECT_FLOAT_EQ(scale, 1.0f);
        }
    }
    EXPECT_LT(lowest, -1.0f) << "the launch carries it away first";
    // Without this, a coin that never got sampled between 1 and 3 units would pass with no shrink
    // compared at all.
    EXPECT_TRUE(checkedShrink);
    EXPECT_FALSE(ref) << "the coin lands and goes";
    Frames(1);
    EXPECT_EQ(c.counter->_coinCount, 1);
    EXPECT_EQ(manager->Coins, 1);
}

TEST_F(CoinsTest, CoinsLandingOneByOneCountOnceEach) {
    manager->Coins = 20;
    Counter c = MakeCounter(Vec3(0.0f, 0.0f, 0.0f));
    // Three coins credited on their own, at distances that bring them in on different frames.
    for (float x : {4.0f, 6.5f, 9.0f}) MakeCoin(Vec3(x, 0.0f, 0.0f));
    // Each coin pays itself in when it is made, 20 + 3 = 23, and the store is already saved while
    // all three are still in the air.
    EXPECT_EQ(manager->Coins, 23);
    EXPECT_FALSE(store->HasUnsavedChanges());
    Frames(1);
    EXPECT_EQ(c.counter->_coinCount, 20);
    // Taken after the first frame, so that only plays caused by landings are counted.
    const int bouncesBefore = *c.bounces;
    int flying = CoinsFlying(), changes = 0, shown = c.counter->_coinCount;
    // Runs until the coins are gone and the number has caught up, for at most 900 frames, which is
    // 15 seconds.
    for (int frame = 0; frame < 900 && (flying > 0 || c.counter->_coinCount != 23); ++frame) {
        Frames(1);
        const int landed = flying - CoinsFlying();
        flying = CoinsFlying();
        EXPECT_LE(landed, 1) << "the coins were meant to land apart";
        // The number moves in the very frame a coin disappears, going 20, 21, 22, 23. Two coins
        // landing together would make fewer than three changes, hence the spread of distances.
        EXPECT_EQ(c.counter->_coinCount - shown, landed);
        if (c.counter->_coinCount != shown) ++changes;
        shown = c.counter->_coinCount;
    }
    EXPECT_EQ(shown, 23);
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(*c.bounces - bouncesBefore, 3);
}

TEST_F(CoinsTest, TheTurnTowardTheMagnetSpeedsUpToSixty) {
    // So far away that the coin is still flying when the ramp ends.
    MakeMagnet(Vec3(0.0f, 1000.0f, 0.0f), 1);
    game::SmallCoin* coin = MakeCoin(Vec3(0.0f));
    Seconds(0.2f);
    EXPECT_FLOAT_EQ(coin->lerpSpeed, 2.0f) << "the ramp waits at least 0.25 s";
    float previous = coin->lerpSpeed;
    // With the 12 frames before, this makes 252 frames or 4.2 s, longer than the 3.92 s the wait
    // and ramp can take.
    for (int frame = 0; frame < 60 * 4; ++frame) {
        Frames(1);
        // Equal values are allowed, as the speed stays level during the wait and after the top is
        // reached.
        EXPECT_GE(coin->lerpSpeed, previous);
        previous = coin->lerpSpeed;
    }
    // 0.42 s of waiting and 3.5 s of ramp at most.
    EXPECT_FLOAT_EQ(coin->lerpSpeed, 60.0f);
    EXPECT_GE(coin->_rotSpeed, 1.5f);
    EXPECT_LE(coin->_rotSpeed, 5.0f);
}

TEST_F(CoinsTest, ACoinWhoseMagnetIsDestroyedGoesOnSafely) {
    for (bool another : {true, false}) {
        manager->Coins = 0;
        // Priority 2 against 1 makes the coin choose this counter first, so destroying it forces a
        // new choice in mid-flight.
        Counter first = MakeCounter(Vec3(0.0f, 8.0f, 0.0f), 2);
        Counter second;
        if (another) second = MakeCounter(Vec3(-6.0f, -6.0f, 0.0f), 1);
        game::SmallCoin* coin = MakeCoin(Vec3(0.0f));
        engine::Ref<game::SmallCoin> ref(coin);
        ASSERT_EQ(coin->nearestMagnet.Get(), first.magnet);
        Seconds(0.5f);
        world->Destroy(&first.counter->GetObject());
        Frames(2);
        if (another) {
            ASSERT_TRUE(ref);
            EXPECT_EQ(ref->nearestMagnet.Get(), second.magnet);
            UntilLanded();
            Frames(3);
            EXPECT_EQ(second.counter->_coinCount, 1);
            // Removed so that the next round, which expects no other magnet, does not find it.
            world->Destroy(&second.counter->GetObject());
        } else {
            // Nowhere to go: its coin shows, and the coin goes.
            EXPECT_FALSE(ref);
            EXPECT_EQ(game::CoinCounter::ShownBalance(), 1);
        }
        EXPECT_EQ(manager->Coins, 1);
        Frames(1);
    }
}

TEST_F(CoinsTest, ACoinTakenOffTheScreenLetsItsCoinThrough) {
    manager->Coins = 0;
    MakeCounter(Vec3(0.0f, 9.0f, 0.0f));
    game::CoinEmitter* emitter = MakeEmitter();
    emitter->EmitCoins(4, 1.0f);
    std::vector<game::SmallCoin*> coins = world->FindAll<game::SmallCoin>();
    ASSERT_EQ(coins.size(), 4u);
    EXPECT_EQ(game::CoinCounter::ShownBalance(), 0);
    world->Destroy(&coins[0]->GetObject());
    coins[1]->GetObject().SetActive(false);
    Frames(1);
    // One coin destroyed and one deactivated both show at once; the two still flying stay held
    // back, 4 - 2 = 2.
    EXPECT_EQ(game::CoinCounter::ShownBalance(), 2);
    // The emission is not over until its remaining two coins have landed.
    EXPECT_EQ(emitter->EmissionsRunning(), 1);
    UntilLanded();
    EXPECT_EQ(game::CoinCounter::ShownBalance(), 4);
    // EmitCoins paid all four at the start, so losing coins on the way changes when they show and
    // not what is paid.
    EXPECT_EQ(manager->Coins, 4);
}

}  // namespace
}  // namespace coinstest
