// Emissions: how many coins fly and how many show at once, the bursts of 40, the payout credited and
// saved when it starts, the end event, and emitters that go away, have no coin or are driven with
// coins already paid.
#include "CoinsTestSupport.h"

namespace coinstest {
namespace {

using engine::Vec3;

// A counter far above the emitter: no coin lands while a test counts them.
constexpr Vec3 kFarAway(0.0f, 60.0f, 0.0f);

TEST_F(CoinsTest, EmissionFliesPartOfLargePayoutsAndPaysEverythingAtOnce) {
    struct Case {
        int coins;
        int flown;
    };
    const Case cases[] = {
        {35, 35}, {100, 100}, {101, 50}, {120, 60}, {500, 83}, {1000, 167},
    };
    MakeCounter(kFarAway);
    for (const Case& c : cases) {
        manager->Coins = 7;
        game::CoinEmitter* emitter = MakeEmitter();
        emitter->EmitCoins(c.coins, 2.0f);
        EXPECT_EQ(manager->Coins, 7 + c.coins) << c.coins;
        EXPECT_FALSE(store->HasUnsavedChanges()) << c.coins;
        EXPECT_EQ(store->GetInt("coins"), 7 + c.coins) << c.coins;
        Seconds(0.5f);
        EXPECT_EQ(CoinsFlying(), c.flown) << c.coins;
        // The coins that do not fly show straight away; the flying ones only when they land.
        EXPECT_EQ(game::CoinCounter::ShownBalance(), 7 + c.coins - c.flown) << c.coins;
        for (game::SmallCoin* coin : world->FindAll<game::SmallCoin>()) world->Destroy(&coin->GetObject());
        world->Destroy(&emitter->GetObject());
        Frames(1);
        EXPECT_EQ(game::CoinCounter::CoinsHeldBack(), 0) << c.coins;
    }
}

TEST_F(CoinsTest, CoinsAppearInBurstsOfForty) {
    struct Case {
        int coins;
        std::vector<int> bursts;  // coins in the air after each burst
    };
    const Case cases[] = {
        {35, {35}},
        {100, {40, 80, 100}},
        {101, {20, 40, 50}},  // only the odd coins fly; the pause follows the 40th index
    };
    MakeCounter(kFarAway);
    for (const Case& c : cases) {
        game::CoinEmitter* emitter = MakeEmitter();
        emitter->EmitCoins(c.coins, 2.0f);
        std::vector<int> seen = {CoinsFlying()};
        int framesToSecond = 0;
        for (int frame = 1; frame <= 20; ++frame) {
            Frames(1);
            if (CoinsFlying() != seen.back()) {
                if (seen.size() == 1) framesToSecond = frame;
                seen.push_back(CoinsFlying());
            }
        }
        EXPECT_EQ(seen, c.bursts) << c.coins;
        if (c.bursts.size() > 1) {
            // 0.05 s between bursts: the third frame at 60 frames a second, or the one after.
            EXPECT_GE(framesToSecond, 3) << c.coins;
            EXPECT_LE(framesToSecond, 4) << c.coins;
        }
        for (game::SmallCoin* coin : world->FindAll<game::SmallCoin>()) world->Destroy(&coin->GetObject());
        world->Destroy(&emitter->GetObject());
        Frames(1);
    }
}

TEST_F(CoinsTest, BalanceGrowsOnTheCounterAsTheCoinsLand) {
    manager->Coins = 100;
    Counter c = MakeCounter(Vec3(5.0f, 6.0f, 0.0f));
    game::CoinEmitter* emitter = MakeEmitter();
    int ended = 0;
    emitter->onEmissionComplete.AddListener([&] { ++ended; });
    emitter->EmitCoins(35, 2.0f);
    EXPECT_EQ(manager->Coins, 135);

    int landed = 0, flying = CoinsFlying(), shownBefore = c.counter->_coinCount;
    ASSERT_EQ(flying, 35);
    for (int frame = 0; frame < 600 && CoinsFlying() > 0; ++frame) {
        Frames(1);
        landed += flying - CoinsFlying();
        flying = CoinsFlying();
        // Never ahead of the coins that have landed, and never going back.
        EXPECT_LE(c.counter->_coinCount, 100 + landed);
        EXPECT_GE(c.counter->_coinCount, shownBefore);
        shownBefore = c.counter->_coinCount;
        if (flying > 0) {
            EXPECT_EQ(ended, 0);
        }
    }
    EXPECT_EQ(landed, 35);
    Frames(5);
    EXPECT_EQ(c.counter->_coinCount, 135);
    EXPECT_EQ(c.text->GetText(), "135");
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(emitter->EmissionsRunning(), 0);
}

TEST_F(CoinsTest, EveryEmissionEndsOnceWhenItsLastCoinHasLanded) {
    MakeCounter(Vec3(0.0f, 6.0f, 0.0f));
    game::CoinEmitter* emitter = MakeEmitter();
    int ended = 0;
    emitter->onEmissionComplete.AddListener([&] { ++ended; });
    emitter->EmitCoins(101, 1.0f);  // 51 show at once, 50 fly
    emitter->EmitCoins(3, 1.0f);
    EXPECT_EQ(emitter->EmissionsRunning(), 2);
    Frames(1);
    EXPECT_EQ(ended, 0);
    UntilLanded();
    EXPECT_EQ(ended, 2);
    EXPECT_EQ(emitter->EmissionsRunning(), 0);
    Frames(10);
    EXPECT_EQ(ended, 2);
}

TEST_F(CoinsTest, AnEmitterThatGoesShowsWhatItHadNotFlownYet) {
    enum class Gone { Destroyed, Deactivated };
    for (Gone gone : {Gone::Destroyed, Gone::Deactivated}) {
        manager->Coins = 0;
        Counter c = MakeCounter(Vec3(0.0f, 7.0f, 0.0f));
        game::CoinEmitter* emitter = MakeEmitter();
        emitter->EmitCoins(100, 2.0f);
        ASSERT_EQ(CoinsFlying(), 40);
        if (gone == Gone::Destroyed)
            world->Destroy(&emitter->GetObject());
        else
            emitter->GetObject().SetActive(false);
        Frames(1);
        // The 60 coins it never released show now; the 40 in the air still land one by one.
        EXPECT_EQ(CoinsFlying(), 40);
        EXPECT_EQ(game::CoinCounter::ShownBalance(), 60);
        UntilLanded();
        Frames(10);
        EXPECT_EQ(c.counter->_coinCount, 100);
        EXPECT_EQ(manager->Coins, 100);
        EXPECT_EQ(game::CoinCounter::CoinsHeldBack(), 0);
        world->Destroy(&c.counter->GetObject());
        if (gone == Gone::Deactivated) world->Destroy(&emitter->GetObject());
        Frames(1);
    }
}

TEST_F(CoinsTest, CoinsThatCannotFlyArePaidAndShownAtOnce) {
    enum class Why { NoTemplate, InactiveEmitter, TemplateWithoutCoin };
    for (Why why : {Why::NoTemplate, Why::InactiveEmitter, Why::TemplateWithoutCoin}) {
        manager->Coins = 10;
        game::CoinEmitter* emitter = MakeEmitter();
        if (why == Why::NoTemplate) emitter->smallCoinTemplate = engine::Template();
        if (why == Why::InactiveEmitter) emitter->GetObject().SetActive(false);
        if (why == Why::TemplateWithoutCoin)
            emitter->smallCoinTemplate = engine::Template(
                "test.notACoin", [](engine::World& w) { return w.CreateObject("NotACoin"); });
        int ended = 0;
        emitter->onEmissionComplete.AddListener([&] { ++ended; });
        engine::LogCapture log;
        emitter->EmitCoins(12, 2.0f);
        EXPECT_EQ(manager->Coins, 22);
        EXPECT_EQ(game::CoinCounter::ShownBalance(), 22);
        EXPECT_EQ(CoinsFlying(), 0);
        EXPECT_EQ(ended, 1);
        EXPECT_TRUE(log.Contains("without a flight")) << static_cast<int>(why);
        world->Destroy(&emitter->GetObject());
        Frames(1);
    }
}

TEST_F(CoinsTest, NothingOrANegativeNumberChangesNothing) {
    manager->Coins = 10;
    game::CoinEmitter* emitter = MakeEmitter();
    engine::LogCapture log;
    emitter->EmitCoins(0, 2.0f);
    emitter->EmitCoins(-5, 2.0f);
    EXPECT_EQ(manager->Coins, 10);
    EXPECT_EQ(CoinsFlying(), 0);
    EXPECT_EQ(emitter->EmissionsRunning(), 0);
    EXPECT_TRUE(log.Contains("cannot emit -5"));
}

TEST_F(CoinsTest, ADrivenPayoutPaidUpFrontFliesWithoutPayingAgain) {
    manager->Coins = 3;
    Counter c = MakeCounter(Vec3(0.0f, 6.0f, 0.0f));
    game::CoinEmitter* emitter = MakeEmitter();
    // The payout puts its whole amount in and saves it, then flies it in steps.
    manager->Coins += 45;
    manager->Save();
    emitter->HoldBack(45);
    EXPECT_EQ(game::CoinCounter::ShownBalance(), 3);
    for (int step : {20, 20, 5}) {
        emitter->EmitCreditedCoins(step, 0.4f);
        Frames(2);
    }
    EXPECT_EQ(manager->Coins, 48);
    EXPECT_EQ(CoinsFlying(), 45);
    EXPECT_LE(c.counter->_coinCount, 3 + 45 - CoinsFlying());
    UntilLanded();
    Frames(10);
    EXPECT_EQ(c.counter->_coinCount, 48);
    EXPECT_EQ(manager->Coins, 48);
}

TEST_F(CoinsTest, AnEmitterPaysItsOwnCountWhenFirstActivated) {
    MakeCounter(kFarAway);
    struct Case {
        bool randomize;
        int lowest, highest;  // the coins it may emit
    };
    const Case cases[] = {{false, 35, 35}, {true, 20, 49}};
    for (const Case& c : cases) {
        for (int seed = 0; seed < 12; ++seed) {
            engine::Random::Seed(seed);
            manager->Coins = 0;
            engine::Object* o = world->CreateObject("Gift");
            o->SetActive(false);
            auto* emitter = o->AddComponent<game::CoinEmitter>();
            emitter->smallCoinTemplate = coinTemplate;
            emitter->randomizeCount = c.randomize;
            o->SetActive(true);
            Seconds(0.2f);  // past the bursts
            EXPECT_GE(manager->Coins, c.lowest);
            EXPECT_LE(manager->Coins, c.highest);
            EXPECT_EQ(CoinsFlying(), manager->Coins);
            for (game::SmallCoin* coin : world->FindAll<game::SmallCoin>())
                world->Destroy(&coin->GetObject());
            world->Destroy(o);
            Frames(1);
        }
    }
}

}  // namespace
}  // namespace coinstest
