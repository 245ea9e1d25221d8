// The level's displays and the controller's numbers on a small scene: a game state with one world,
// a level object that only carries its configuration, and the displays under test.
#include <gtest/gtest.h>

#include "support/FreshIndex.h"
#include "support/FreshServices.h"

#include <climits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/feedback/InvokeFeedback.h"
#include "engine/render/ShapeDisc.h"
#include "engine/render/TextRenderer.h"
#include "engine/store/KeyValueStore.h"
#include "game/config/GameConfig.h"
#include "game/match/BallsCountdown.h"
#include "game/match/CoreUI.h"
#include "game/match/HitCountUpUI.h"
#include "game/match/LevelInfoUI.h"
#include "game/match/LevelNumberPanel.h"
#include "game/match/LevelWinTextUI.h"
#include "game/match/MainScene.h"
#include "game/match/Plus1Effect.h"
#include "game/match/StreakItem.h"
#include "game/match/TipsSystem.h"
#include "game/planet/ColorZone.h"
#include "game/planet/Level.h"
#include "game/shooting/BonusLevelCoin.h"
#include "game/state/GameManager.h"
#include "game/state/PlayerStore.h"

namespace {

// Length of one simulated step in seconds, handed to every world->Frame call. Timing tolerances
// below are multiples of it, because things can only happen on a frame boundary.
constexpr float kFrame = 1.0f / 60.0f;

// Fixture that builds the whole scene anew for each test. SetUp makes the store, the world, an
// active manager and a level object, and the tests then add the component they check. TearDown
// takes these down again and clears the process-wide pointers, so no test sees another's coins or
// instance.
class Hud : public ::testing::Test, protected testsupport::FreshServices, protected testsupport::FreshIndex {
  protected:
    void SetUp() override {
        engine::Log::SetStderr(false);
        ASSERT_TRUE(store.Open(":memory:"));
        // Only the address is handed over and the fixture keeps owning the store, so TearDown has
        // to set this pointer back to null before the member goes away.
        game::SetPlayerStore(&store);
        world = std::make_unique<engine::World>();
        auto config = std::make_shared<game::GameConfig>();
        game::WorldConfig w;
        w.worldId = "w0";
        w.gemValues = {100};
        w.continuePrice = 100;
        config->worlds.push_back(w);
        engine::Object* gm = world->CreateObject("GameManager");
        // The object is inactive while its component is filled in, so gameConfig is already set
        // when SetActive(true) brings the manager to life. The tests below build their displays in
        // the same order.
        gm->SetActive(false);
        manager = gm->AddComponent<game::GameManager>();
        manager->gameConfig = config;
        gm->SetActive(true);
        world->FlushStarts();
        levelConfig = std::make_shared<game::LevelConfig>();
        engine::Object* l = world->CreateObject("Level");
        // This object stays inactive for the whole test. The tests only write coreActivateHits and
        // the shared levelConfig, and the displays read those numbers from it.
        l->SetActive(false);
        level = l->AddComponent<game::Level>();
        level->LevelConfig = levelConfig;
        // The bonus coin counters are static and survive from test to test, so they are reset here
        // and again in TearDown.
        game::BonusLevelCoin::ResetCounters();
    }
    void TearDown() override {
        // The world goes first, while the manager instance and the store are still in place for
        // components that need them on their way out. Clearing either one earlier would leave
        // those components with null.
        world.reset();
        game::GameManager::ClearInstance();
        game::SetPlayerStore(nullptr);
        game::BonusLevelCoin::ResetCounters();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Frame(kFrame);
    }
    engine::TextRenderer* TextOn(engine::Object& o) { return o.AddComponent<engine::TextRenderer>(); }
    // A feedback whose plays are counted (and timed).
    engine::FeedbackPlayer* Counted(std::vector<float>& times) {
        engine::Object* o = world->CreateObject("Feedback");
        auto* player = o->AddComponent<engine::FeedbackPlayer>();
        player->AddStep<engine::InvokeFeedback>()->callbacks.AddListener(
            [&times] { times.push_back(engine::Time::Now()); });
        return player;
    }

    engine::KeyValueStore store;
    std::unique_ptr<engine::World> world;
    game::GameManager* manager = nullptr;
    std::shared_ptr<game::LevelConfig> levelConfig;
    game::Level* level = nullptr;
    engine::LogCapture log;
};

// The price is base times two to the power of used, held at INT_MAX. With base 100, 24 continues
// give 100 * 16777216 = 1677721600, which still fits an int, while 25 would give 3355443200 and is
// capped. A base of 0 stays 0, and 100 continues must not overflow on the way either.
TEST(ContinuePrice, DoublesWithEveryContinueAndNeverTurnsNegative) {
    struct Case {
        int base, used, price;
    };
    const Case cases[] = {{100, 0, 100},      {100, 1, 200},      {100, 2, 400},     {100, 3, 800},
                          {50, 0, 50},        {50, 1, 100},       {50, 2, 200},      {100, 24, 1677721600},
                          {100, 25, INT_MAX}, {100, 40, INT_MAX}, {1, 100, INT_MAX}, {0, 3, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(game::MainScene::ContinuePrice(c.base, c.used), c.price) << c.base << " after " << c.used;
}

// The base price of 100 comes from the world's continuePrice in SetUp. The comparison includes the
// price itself: 99 coins fail and 100 pass, until one used continue doubles the price to 200.
TEST_F(Hud, TheContinueIsAffordableFromExactlyItsPrice) {
    engine::Object* o = world->CreateObject("MainScene");
    auto* match = o->AddComponent<game::MainScene>();
    manager->Coins = 99;
    EXPECT_FALSE(match->CanAffordContinue());
    manager->Coins = 100;
    EXPECT_TRUE(match->CanAffordContinue());
    match->continuesUsed = 1;
    EXPECT_EQ(match->GetContinuePrice(), 200);
    EXPECT_FALSE(match->CanAffordContinue());
}

TEST_F(Hud, APoppedZonePlaysTheHitFeedbackOfItsSizeAndJoinsTheResult) {
    std::vector<float> shortHits, mediumHits, longHits, wrong;
    engine::Object* o = world->CreateObject("MainScene");
    // The four feedbacks are assigned before the object is switched on, and the frame after that
    // lets the component start before it is sent any hits.
    o->SetActive(false);
    auto* match = o->AddComponent<game::MainScene>();
    match->onHitShortFeedback = Counted(shortHits);
    match->onHitMediumFeedback = Counted(mediumHits);
    match->onHitLongFeedback = Counted(longHits);
    match->onWrongHitFeedback = Counted(wrong);
    o->SetActive(true);
    Frames(1);
    // A streak of five would normally be enough to reveal the core. The test reaches exactly five
    // further down, so the missing event is not explained by too short a streak.
    level->coreActivateHits = 5;
    int reveals = 0;
    match->coreActivateEvent->AddListener([&] { ++reveals; }, o);
    // Zones as the planet keeps them: their colour and their bubbles' places at build time.
    const auto zone = [&](int size, const engine::Color& color) {
        // The zone object is never activated. Its size is carried by the length of bubblePositions
        // alone, so the positions can all be zero.
        engine::Object* z = world->CreateObject("Zone");
        z->SetActive(false);
        auto* c = z->AddComponent<game::ColorZone>();
        c->color = color;
        c->bubblePositions.assign(static_cast<std::size_t>(size), engine::Vec3(0.0f));
        return z;
    };
    const engine::Color red(1, 0, 0, 1), blue(0, 0, 1, 1);
    // 31 and 30 lie on either side of the border between the medium and the short feedback, and 81
    // is large enough for the long one. Each of the three must play exactly once.
    match->OnZoneHit(zone(81, red));
    match->OnZoneHit(zone(31, blue));
    match->OnZoneHit(zone(30, red));
    EXPECT_EQ(longHits.size(), 1u);
    EXPECT_EQ(mediumHits.size(), 1u);
    EXPECT_EQ(shortHits.size(), 1u);
    // An indirect hit adds its zone to the result but does not lengthen the streak, and a null
    // zone does neither. That is why four pairs go with a streak of only 3 below.
    match->OnZoneHitIndirect(zone(12, blue));
    match->OnZoneHit(nullptr);
    EXPECT_TRUE(log.Contains("HIT ZONE: "));
    ASSERT_EQ(match->Result().ColorPearlPairs.size(), 4u);
    EXPECT_EQ(match->Result().ColorPearlPairs[0].second, 81);
    EXPECT_TRUE(match->Result().ColorPearlPairs[3].first == blue);
    // The total is the sum of the four zone sizes: 81 + 31 + 30 + 12 = 154.
    EXPECT_EQ(match->Result().ToString(), "Color Zones: 4, Total Pearls: 154");
    // This level has no layers left to finish: the streak counts on, but there is no core to reveal.
    EXPECT_EQ(match->consecutiveHits->Value, 3);
    match->OnZoneHit(zone(5, red));
    match->OnZoneHit(zone(5, red));
    EXPECT_EQ(match->consecutiveHits->Value, 5);
    EXPECT_EQ(reveals, 0);
    // One miss sets the streak from 5 straight back to 0 and plays the wrong-hit feedback.
    match->OnZoneMiss(zone(5, blue));
    EXPECT_EQ(match->consecutiveHits->Value, 0);
    EXPECT_EQ(wrong.size(), 1u);
}

TEST_F(Hud, ACountUpStartsFasterForBiggerZonesAndStopsExactlyAtItsTarget) {
    // The start interval has three bands: 0.024 s up to 24 bubbles, 0.02 s from 25 to 49, and
    // 0.008 s from 50. The values 24, 25, 49 and 50 pin both borders.
    EXPECT_FLOAT_EQ(game::HitCountUpUI::StartIntervalFor(10), 0.024f);
    EXPECT_FLOAT_EQ(game::HitCountUpUI::StartIntervalFor(24), 0.024f);
    EXPECT_FLOAT_EQ(game::HitCountUpUI::StartIntervalFor(25), 0.02f);
    EXPECT_FLOAT_EQ(game::HitCountUpUI::StartIntervalFor(49), 0.02f);
    EXPECT_FLOAT_EQ(game::HitCountUpUI::StartIntervalFor(50), 0.008f);

    // One target for each interval band. 7 is also below the first step's limit of ten, so Go
    // alone reaches it and the frame loop below does not run for that case.
    for (int target : {7, 37, 130}) {
        Frames(300);  // the game clock is well past 0, where the count's clock starts
        engine::Object* o = world->CreateObject("CountUp");
        engine::TextRenderer* text = TextOn(*o);
        auto* countUp = o->AddComponent<game::HitCountUpUI>();
        // The display destroys itself in the end, which would leave the raw pointer dangling. The
        // reference turns false at that moment, so the loop tests it before touching countUp.
        engine::Ref<game::HitCountUpUI> ref(countUp);
        // Go takes the first step itself, before any frame has run. For a target of 37 the text
        // therefore reads "+10" at once, and for 7 it reads "+7".
        countUp->Go(target);
        // The first step adds at most ten at once and brings the interval to its floor.
        EXPECT_EQ(countUp->_count, std::min(target, 10));
        EXPECT_EQ(text->text, "+" + std::to_string(std::min(target, 10)));
        // The floor is a third of the start interval, for example 0.024 / 3 = 0.008 s.
        EXPECT_FLOAT_EQ(countUp->_countInterval, countUp->_startInterval / 3.0f);
        int last = countUp->_count;
        int frames = 0;
        // The limit of 600 frames, ten seconds, ends the loop if the count gets stuck. Within it,
        // no frame may add more than kMaxStepPerFrame or carry the count past the target.
        while (ref && countUp->_count < target && frames < 600) {
            world->Frame(kFrame);
            ++frames;
            ASSERT_LE(countUp->_count - last, game::HitCountUpUI::kMaxStepPerFrame);
            ASSERT_LE(countUp->_count, target);
            last = countUp->_count;
        }
        ASSERT_TRUE(ref);
        EXPECT_EQ(countUp->_count, target);
        // Reaching the target and starting to hide are separate frames, so the final number is on
        // screen for at least one frame before the tweens begin.
        EXPECT_FALSE(countUp->IsHiding());
        Frames(1);
        EXPECT_TRUE(countUp->IsHiding()) << "it hides once it has reached its target";
        Frames(60);
        EXPECT_FALSE(ref) << "and is gone after its hide tweens";
    }
}

TEST_F(Hud, TheBallsCountdownCountsEveryBallLeftWithinFiveSeconds) {
    struct Case {
        int ballsLeft, counted;
        float interval;
    };
    // Each ball takes 0.25 s while that fits in five seconds, otherwise the interval shrinks: 4
    // balls take 4 * 0.25 = 1 s, and 40 balls take 40 * 0.125 = 5 s. Zero balls and the
    // out-of-range 1001 are both treated as nothing to count.
    for (const Case c : {Case{4, 4, 0.25f}, Case{40, 40, 0.125f}, Case{0, 0, 0.0f}, Case{1001, 0, 0.0f}}) {
        std::vector<float> ticks, done, none;
        engine::Object* o = world->CreateObject("Countdown");
        o->SetActive(false);
        auto* countdown = o->AddComponent<game::BallsCountdown>();
        countdown->ballsLeft = std::make_shared<Kettlewick::IntVariable>();
        countdown->ballsLeft->Value = c.ballsLeft;
        engine::Object* t = world->CreateObject("Count");
        countdown->countText = TextOn(*t);
        countdown->CountFeedback = Counted(ticks);
        countdown->CountCompleteFeedback = Counted(done);
        countdown->NoCountFeedback = Counted(none);
        o->SetActive(true);
        world->FlushStarts();
        const float start = engine::Time::Now();
        // The list starts with the text shown right after the start, so the full number counts as
        // the first reading. After that a text is added only when it differs from the one before.
        std::vector<std::string> shown{countdown->countText->text};
        // Seven seconds leave room beyond the five-second limit, so a late or extra tick would
        // show up in the counts.
        for (int f = 0; f < 60 * 7; ++f) {
            world->Frame(kFrame);
            if (shown.back() != countdown->countText->text) shown.push_back(countdown->countText->text);
        }
        EXPECT_EQ(static_cast<int>(ticks.size()), c.counted) << c.ballsLeft;
        if (c.counted == 0) {
            EXPECT_EQ(none.size(), 1u) << "nothing to count plays the no-count feedback";
            EXPECT_TRUE(done.empty());
            EXPECT_EQ(countdown->countText->text, "0");
            continue;
        }
        EXPECT_TRUE(none.empty());
        ASSERT_EQ(done.size(), 1u);
        // The completion time is interval times balls, and the slack of a few frames covers ticks
        // that wait for the next frame boundary.
        EXPECT_NEAR(done[0] - start, c.interval * static_cast<float>(c.counted), 2.5f * kFrame);
        EXPECT_NEAR(ticks[1] - ticks[0], c.interval, 1.5f * kFrame);
        EXPECT_EQ(shown.front(), std::to_string(c.ballsLeft));
        EXPECT_EQ(shown.back(), "0");
        // Four balls show 4, 3, 2, 1 and 0, which makes five texts for four ticks.
        EXPECT_EQ(static_cast<int>(shown.size()), c.counted + 1) << "every number down to 0 shows";
        world->Destroy(o);
        Frames(1);
    }
}

TEST_F(Hud, ABonusLevelPaysItsCoinsTwentyAtATimeAndCreditsThemAtOnce) {
    // The level type and the collected coins are set before the countdown is switched on, as they
    // decide whether it counts balls or pays out coins.
    levelConfig->levelType = game::LevelConfig::LevelType::Bonus;
    game::BonusLevelCoin::TotalBonusCoinsCollected = 45;
    manager->Coins = 10;
    std::vector<float> finished;
    engine::Object* o = world->CreateObject("Countdown");
    o->SetActive(false);
    auto* countdown = o->AddComponent<game::BallsCountdown>();
    engine::Object* balls = world->CreateObject("Balls");
    engine::Object* coins = world->CreateObject("Coins");
    countdown->ballsCounterContainer = balls;
    countdown->bonusCoinsCounterContainer = coins;
    engine::Object* t = world->CreateObject("CoinsText");
    countdown->bonusCoinsCountText = TextOn(*t);
    countdown->bonusCoinsCompletedFeedback = Counted(finished);
    o->SetActive(true);
    const float start = engine::Time::Now();
    Frames(1);
    // On a bonus level the countdown swaps the two containers by itself: the ball counter goes
    // dark and the coin counter is shown with the full 45.
    EXPECT_FALSE(balls->ActiveSelf());
    EXPECT_TRUE(coins->ActiveSelf());
    EXPECT_EQ(countdown->bonusCoinsCountText->text, "45");
    std::vector<std::pair<float, std::string>> readings;
    for (int f = 0; f < 120; ++f) {
        world->Frame(kFrame);
        const std::string& now = countdown->bonusCoinsCountText->text;
        // Only changes are recorded, each with its time since the start. The first one is compared
        // with the opening "45", as the list is still empty then.
        if (readings.empty() ? now != "45" : now != readings.back().second)
            readings.emplace_back(engine::Time::Now() - start, now);
    }
    // 45 coins leave in steps of twenty: 45 - 20 = 25, 25 - 20 = 5, and the last step takes just
    // the remaining 5, so the number stops at 0 and does not go negative.
    ASSERT_EQ(readings.size(), 3u);
    EXPECT_EQ(readings[0].second, "25");
    EXPECT_EQ(readings[1].second, "5");
    EXPECT_EQ(readings[2].second, "0");
    // The full amount stands for one second before the first step. The two steps that follow are
    // about 0.03 s apart, hence 0.06 s from the first to the last.
    EXPECT_NEAR(readings[0].first, 1.0f, 1.5f * kFrame);
    EXPECT_NEAR(readings[2].first - readings[0].first, 0.06f, 2.5f * kFrame);
    ASSERT_EQ(finished.size(), 1u);
    // The 10 coins held before plus the 45 collected. The steps on screen must not pay a second
    // time.
    EXPECT_EQ(manager->Coins, 55) << "the whole payout is credited when it starts";
}

TEST_F(Hud, TheLevelPanelTipsAndWonTextFollowTheirRules) {
    for (int l = 0; l <= 6; ++l) {
        // With 0 as the first argument the number panel is hidden for levels 0 to 2 and the tips
        // for levels 0 to 4. With the other values tried here neither is hidden, whatever the
        // level.
        EXPECT_EQ(game::LevelNumberPanel::HiddenFor(0, l), l <= 2) << l;
        EXPECT_FALSE(game::LevelNumberPanel::HiddenFor(1, l));
        EXPECT_EQ(game::TipsSystem::HiddenFor(0, l), l < 5) << l;
        EXPECT_FALSE(game::TipsSystem::HiddenFor(2, l));
    }
    // A key the table lacks gives the authored tip at the same place.
    engine::Object* o = world->CreateObject("Tips");
    o->SetActive(false);
    auto* tips = o->AddComponent<game::TipsSystem>();
    tips->tips = {"first", "second"};
    // The index counts from zero and the table's keys from one, so TipText(1) looks up "$tips_2".
    // The expected text is worked out from the table in use, so the test holds with or without a
    // translation.
    const std::string table =
        manager->LocalizationManager ? manager->LocalizationManager->GetText("$tips_2") : std::string();
    EXPECT_EQ(tips->TipText(1), table.empty() ? std::string("second") : table);
    // Index 5 lies beyond the two authored tips, so there is nothing to fall back on and the
    // table's answer comes back as it is, even when it is empty.
    EXPECT_EQ(tips->TipText(5), manager->LocalizationManager
                                    ? manager->LocalizationManager->GetText("$tips_6")
                                    : std::string());
    // An empty list says so and shows nothing.
    manager->LevelIndex = 7;
    tips->tips.clear();
    o->SetActive(true);
    EXPECT_TRUE(log.Contains("No tips added to the TipsSystem!"));
    // The won text falls back to English without a translation; a paying bonus level shows none.
    const std::string won = game::LevelWinTextUI::TextFor(12);
    // Only the number is looked for, because the words around it depend on the language.
    EXPECT_NE(won.find("12"), std::string::npos);
    engine::Object* w = world->CreateObject("Won");
    w->SetActive(false);
    TextOn(*w);
    w->AddComponent<game::LevelWinTextUI>();
    // Coins must have been collected before the text is switched on. It then turns its own object
    // off within the first frame.
    game::BonusLevelCoin::TotalBonusCoinsCollected = 3;
    w->SetActive(true);
    Frames(1);
    EXPECT_FALSE(w->ActiveSelf());
}

TEST_F(Hud, TheSizeBadgeFollowsTheBubbleCount) {
    using S = game::LevelInfoUI::Size;
    // Each size begins exactly at its bound: 1000 is already Medium, 3000 Large and 9000 Extreme,
    // while one bubble fewer still belongs to the size below.
    EXPECT_EQ(game::LevelInfoUI::SizeFor(999), S::Small);
    EXPECT_EQ(game::LevelInfoUI::SizeFor(1000), S::Medium);
    EXPECT_EQ(game::LevelInfoUI::SizeFor(2999), S::Medium);
    EXPECT_EQ(game::LevelInfoUI::SizeFor(3000), S::Large);
    EXPECT_EQ(game::LevelInfoUI::SizeFor(8999), S::Large);
    EXPECT_EQ(game::LevelInfoUI::SizeFor(9000), S::Extreme);
}

TEST_F(Hud, PearlsCollectedWithinTheCoolDownGiveOnePop) {
    engine::Object* o = world->CreateObject("Plus1");
    o->SetActive(false);
    auto* plus = o->AddComponent<game::Plus1Effect>();
    plus->score = std::make_shared<Kettlewick::IntVariable>();
    // The template is a function that builds one pop object. The effect fills its cache from it
    // while starting, up to kPoolSize, which the two frames below allow for.
    plus->effectTemplate = engine::Template("pop", [](engine::World& w) { return w.CreateObject("Pop"); });
    o->SetActive(true);
    Frames(2);
    EXPECT_EQ(static_cast<int>(plus->_effectCache.size()), game::Plus1Effect::kPoolSize);
    plus->score->Value = 1;
    Frames(1);
    // This pearl arrives one frame after the first pop, inside the cool-down. It gets no pop of
    // its own, and since the score is taken anyway, none is made up for later.
    plus->score->Value = 2;
    Frames(3);  // 0.05 s later
    EXPECT_EQ(plus->PopsShown(), 1);
    EXPECT_EQ(plus->_internalScore, 2) << "the score is taken anyway";
    // By the next pearl about 0.23 s have passed since the first pop, so the cool-down is over and
    // a second pop appears.
    Frames(10);
    plus->score->Value = 3;
    Frames(1);
    EXPECT_EQ(plus->PopsShown(), 2);
}

TEST_F(Hud, TheCoreMeterCutsItsRingAndPlacesItsStreakItem) {
    // Random items sit from the middle of the ring to its last sector but one.
    engine::RandomGenerator random(7);
    std::set<int> positions;
    // For six sectors the range runs from 6 / 2 = 3 to 6 - 2 = 4. The fixed seed keeps the 200
    // draws the same on every run, and both places must turn up.
    for (int i = 0; i < 200; ++i) positions.insert(game::CoreUI::RandomItemPosition(6, random));
    EXPECT_EQ(positions, (std::set<int>{3, 4}));
    // Place 0 is at the top, 90 degrees, and places go round clockwise by 360 / 6 = 60 degrees
    // each, so place 3 is at 90 - 180 = -90, the bottom.
    EXPECT_FLOAT_EQ(game::CoreUI::ItemAngleDegrees(0, 6.0f), 90.0f);
    EXPECT_FLOAT_EQ(game::CoreUI::ItemAngleDegrees(3, 6.0f), -90.0f);

    struct Case {
        int hits;
        bool named;
        int streakHit;
        bool placed;
    };
    int fired = 0;
    // Each item built from this template adds to the same counter when its streak is reached, so
    // the counter is set back to 0 before every climb below.
    const engine::Template item("item", [&fired](engine::World& w) {
        engine::Object* o = w.CreateObject("Item");
        o->AddComponent<game::StreakItem>()->onStreak.AddListener([&fired] { ++fired; });
        return o;
    });
    const engine::Template divider("divider", [](engine::World& w) { return w.CreateObject("Divider"); });
    // The cases are an item fixed at hit 2, no named item on a ring of only four hits, and a named
    // item without a fixed hit (-1), which gets a random place.
    for (const Case c : {Case{6, true, 2, true}, Case{4, false, -1, false}, Case{6, true, -1, true}}) {
        level->coreActivateHits = c.hits;
        levelConfig->streakItem = c.named ? item : engine::Template();
        levelConfig->streakHit = c.streakHit;
        engine::Object* o = world->CreateObject("CoreMeter");
        o->SetActive(false);
        engine::Object* first = world->CreateObject("FirstLine", &o->GetTransform());
        first->GetTransform().SetLocalPosition(engine::Vec3(0.0f, 1.64f, 0.0f));
        auto* meter = o->AddComponent<game::CoreUI>();
        meter->firstLineObject = first;
        meter->dividerTemplate = divider;
        meter->hits = std::make_shared<Kettlewick::IntVariable>();
        // A leftover streak of 3, so that the reset to 0 on showing the meter can be seen.
        meter->hits->Value = 3;
        meter->streakItems = {{item, 0, 0}};
        engine::Object* ring = world->CreateObject("Ring", &o->GetTransform());
        meter->meterDisc = ring->AddComponent<engine::ShapeDisc>();
        o->SetActive(true);
        Frames(1);
        EXPECT_EQ(meter->hits->Value, 0) << "showing the meter starts the streak again";
        EXPECT_FALSE(o->ActiveSelf()) << "hidden until the level's numbers are ready";
        Frames(15);
        ASSERT_TRUE(o->ActiveSelf());
        // The first line already stands in the scene, so the template supplies one divider fewer
        // than there are hits: 5 for six hits, 3 for four.
        EXPECT_EQ(meter->DividerCount(), c.hits - 1);
        game::StreakItem* placed = meter->streakItem.Get();
        if (!c.placed) {
            EXPECT_EQ(placed, nullptr) << "no random item with " << c.hits << " hits to reveal";
            world->Destroy(o);
            Frames(1);
            continue;
        }
        ASSERT_NE(placed, nullptr);
        if (c.streakHit >= 0)
            EXPECT_EQ(placed->hits, c.streakHit);
        else
            EXPECT_TRUE(placed->hits == 3 || placed->hits == 4) << placed->hits;
        const int at = placed->hits;
        fired = 0;
        // The streak climbs one hit at a time. With the item at 2, nothing fires at 1, it fires at
        // 2, and the count must stay at 1 from 3 to 6.
        for (int h = 1; h <= c.hits; ++h) {
            meter->hits->Value = h;
            Frames(2);
            EXPECT_EQ(fired, h >= at ? 1 : 0) << "at streak " << h;
        }
        Frames(60);
        // A full streak sweeps the ring once round clockwise, so the end angle is negative, -2 pi.
        // The disc eases toward it, which is why a second of frames runs before each reading.
        EXPECT_NEAR(meter->meterDisc->angleRadEnd, -2.0f * engine::kPi, 0.01f);
        meter->hits->Value = 0;
        Frames(60);
        EXPECT_NEAR(meter->meterDisc->angleRadEnd, 0.0f, 0.01f) << "a bounce empties the ring";
        world->Destroy(o);
        Frames(1);
    }
}

}  // namespace
