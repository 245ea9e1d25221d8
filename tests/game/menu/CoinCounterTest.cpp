// The counter: the number rolling toward the balance, hiding and going away after its last change,
// being shown again, and moving out of an in-level tutorial's way.
#include "CoinsTestSupport.h"

#include "engine/core/Time.h"
#include "game/menu/ScreenAnchor.h"

namespace coinstest {
namespace {

using engine::Vec3;

TEST_F(CoinsTest, NumberClosesEightyPercentOfTheGapEveryFrame) {
    struct Case {
        int from, to;
        std::vector<int> frames;  // the number shown after each frame
    };
    // Each frame adds 80% of the gap, rounded: from 0 to 3 that is 2.4, so 2, then 0.8 of the last
    // 1, so 3. From 0 to 1000 the gaps are 1000, 200, 40, 8 and 2. A balance of 0 is shown at
    // once, without the stop at 10 that the rule would give for 50.
    const Case cases[] = {
        {100, 110, {108, 110, 110}},
        {110, 100, {102, 100, 100}},
        {50, 0, {0, 0}},
        {0, 3, {2, 3}},
        {0, 1000, {800, 960, 992, 998, 1000}},
        {7, 8, {8, 8}},
    };
    Counter c = MakeCounter(Vec3(0.0f));
    for (const Case& k : cases) {
        manager->Coins = k.from;
        // Eight frames let the number settle on the new start value, as even a gap of 1000 closes
        // in five.
        Frames(8);
        ASSERT_EQ(c.counter->_coinCount, k.from);
        // The bounce count runs on through all cases, so each case compares the difference.
        const int bouncesBefore = *c.bounces;
        manager->Coins = k.to;
        std::vector<int> seen;
        int changes = 0, last = k.from;
        for (std::size_t i = 0; i < k.frames.size(); ++i) {
            Frames(1);
            seen.push_back(c.counter->_coinCount);
            if (seen.back() != last) ++changes;
            last = seen.back();
        }
        EXPECT_EQ(seen, k.frames) << k.from << " -> " << k.to;
        EXPECT_EQ(c.text->GetText(), std::to_string(k.frames.back()));
        EXPECT_EQ(*c.bounces - bouncesBefore, changes) << "one bounce for every frame the number moved";
    }
}

TEST_F(CoinsTest, AutoHidingCounterGoesOneAndAHalfSecondsAfterItsLastChangeOrPing) {
    enum class Then { Hide, Remove };
    for (Then then : {Then::Hide, Then::Remove}) {
        Counter c = MakeCounter(Vec3(0.0f));
        engine::Ref<game::CoinCounter> ref(c.counter);
        c.counter->autoHide = then == Then::Hide;
        c.counter->autoRemove = then == Then::Remove;
        manager->Coins += 5;
        Frames(3);  // the number has settled: the last change counts from 0.1 s after it
        const float settled = c.counter->_lastChangeTime;
        Seconds(1.4f);
        // Without the ping the counter would be gone soon after. With it, the counter is still
        // there 1.55 s later, almost three seconds after the change, and gone by 1.7 s.
        c.counter->Ping();  // a coin sets off toward it
        EXPECT_GT(c.counter->_lastChangeTime, settled);
        Seconds(1.55f);
        EXPECT_TRUE(c.counter->GetObject().ActiveSelf());
        Seconds(0.15f);
        if (then == Then::Hide) {
            EXPECT_FALSE(c.counter->GetObject().ActiveSelf());
            EXPECT_TRUE(ref);
            // A hidden counter still exists and has to be destroyed here, whereas the removing one
            // does that itself by the next frame.
            world->Destroy(&c.counter->GetObject());
        }
        Frames(1);
        if (then == Then::Remove) {
            EXPECT_FALSE(ref);
        }
        Frames(1);
    }
}

TEST_F(CoinsTest, ACounterShownAgainStartsFromTheBalance) {
    manager->Coins = 10;
    Counter c = MakeCounter(Vec3(0.0f));
    EXPECT_EQ(c.text->GetText(), "10");
    c.counter->GetObject().SetActive(false);
    // The balance changes while the counter is off. Switching it on again must show 250
    // immediately, before any frame runs.
    manager->Coins = 250;
    const int bouncesBefore = *c.bounces;
    c.counter->GetObject().SetActive(true);
    EXPECT_EQ(c.counter->_coinCount, 250);
    EXPECT_EQ(c.text->GetText(), "250");
    Frames(2);
    EXPECT_EQ(*c.bounces, bouncesBefore) << "no roll from the old number";
}

TEST_F(CoinsTest, CounterMovesOutOfAnInLevelTutorialsWay) {
    struct Case {
        float position;
        bool tutorial;
        bool hook;
        float top;
    };
    // The counter moves to its tutorial position only if that is not negative and the hook reports
    // a tutorial. Otherwise the anchor keeps its authored 0.8.
    const Case cases[] = {
        {2.5f, true, true, 2.5f},
        {2.5f, false, true, 0.8f},
        {-1.0f, true, true, 0.8f},
        {2.5f, true, false, 0.8f},  // nobody tells about tutorials: there is none
    };
    for (const Case& k : cases) {
        // The hook is static and is consulted when the counter is switched on, so it is set before
        // the object is built. The last case leaves it null, so nothing carries over into later
        // tests.
        if (k.hook)
            game::CoinCounter::sceneHasInGameTutorial = [t = k.tutorial](engine::World&) { return t; };
        else
            game::CoinCounter::sceneHasInGameTutorial = nullptr;
        engine::Object* o = world->CreateObject("Counter");
        o->SetActive(false);
        auto* anchor = o->AddComponent<game::ScreenAnchor>();
        anchor->top = 0.8f;
        auto* counter = o->AddComponent<game::CoinCounter>();
        counter->inGameTutorialTopPosition = k.position;
        o->SetActive(true);
        EXPECT_FLOAT_EQ(anchor->top, k.top) << k.position << " " << k.tutorial << " " << k.hook;
        world->Destroy(o);
        Frames(1);
    }
}

}  // namespace
}  // namespace coinstest
