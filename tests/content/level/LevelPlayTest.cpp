// The level scene as a player meets it: press, drag and release the pointer, and the planet answers.
// The shots are aimed by the bot's planner; the input goes through the same path a finger's does.
#include "content/level/LevelPlayFixture.h"

namespace {

using namespace leveltest;

TEST_F(LevelPlay, APopOnAZoneOfTheBallsColourPoursEveryBubbleIntoTheFunnelOnce) {
    Play(0, 3);
    const game::AutoplayBot::Plan plan = PlanOrFail();
    ASSERT_NE(plan.zone, nullptr);
    const auto* zone = plan.zone;
    EXPECT_TRUE(zone->color == shooter->CurrentBall()->color);
    const int bubbles = static_cast<int>(zone->Bubbles().size());
    // A zone of 300 bubbles or more lets one in m vanish instead of falling.
    const int m = bubbles > 1499 ? 2 : bubbles > 999 ? 3 : bubbles > 499 ? 4 : bubbles >= 300 ? 5 : 0;
    const int falling = m ? bubbles - (bubbles + m - 1) / m : bubbles;
    int hits = 0;
    game::Index::instance().onColorZoneHit->AddListener(
        [&](engine::Object* o) { hits += o == &zone->GetObject() ? 1 : 100; }, loop);

    Drag(plan.press, plan.release);
    EXPECT_EQ(bot->tally().shots, 1);
    ASSERT_TRUE(RunUntil([&] { return zone->Exploded; }, 120)) << "the ball never popped the zone";
    EXPECT_EQ(hits, 1);
    ASSERT_TRUE(RunUntil([&] { return !Pouring(); }, 60 * 15)) << "bubbles still in the air";
    EXPECT_EQ(loop->pearls(), falling) << "each falling bubble of the zone is one pearl, counted once";
}

TEST_F(LevelPlay, ABallOfAnotherColourBouncesWithItsSpeedAndLeavesTheZoneAlone) {
    Play(0, 3);
    const game::AutoplayBot::Plan plan = PlanOrFail();
    ASSERT_NE(plan.zone, nullptr);
    const auto* zone = plan.zone;
    const std::size_t bubbles = zone->Bubbles().size();
    // The ball takes a colour no zone of this planet has.
    game::Ball* ball = shooter->CurrentBall();
    ball->SetColor(engine::Color(0.5f, 0.5f, 0.5f, 1.0f));
    engine::Ref<game::Ball> ref = ball;
    int bounces = 0;
    float before = 0.0f, after = 0.0f;
    game::Index::instance().onColorZoneMiss->AddListener([&](engine::Object*) { ++bounces; }, loop);

    Drag(plan.press, plan.release);
    float last = 0.0f;
    for (int f = 0; f < 120 && bounces == 0 && ref; ++f) {
        last = glm::length(ref->rb->Velocity());
        world->Frame(kFrame);
    }
    ASSERT_EQ(bounces, 1);
    ASSERT_TRUE(ref);
    before = last;
    after = glm::length(ref->rb->Velocity());
    EXPECT_NEAR(after, before, 0.05f * before) << "the mirror bounce keeps the speed";
    EXPECT_FALSE(zone->Exploded);
    EXPECT_EQ(zone->Bubbles().size(), bubbles);
    EXPECT_EQ(ref->GetObject().Layer(), engine::Physics::kDefaultLayer) << "it no longer meets the layers";
    Frames(60);
    EXPECT_EQ(bounces, 1);
}

TEST_F(LevelPlay, AReleaseInTheBottomStripCancelsAndCountsNoBall) {
    Play(0, 3, /*unlimited=*/false);
    const int balls = shooter->ballsLeft->Value;
    const game::AutoplayBot::Plan plan = PlanOrFail();
    const float h = static_cast<float>(engine::Screen::Height());
    Drag(plan.press, Vec2(plan.release.x, 0.01f * h));
    Frames(30);
    EXPECT_EQ(bot->tally().shots, 0);
    EXPECT_EQ(shooter->ballsLeft->Value, balls);
    EXPECT_NE(shooter->CurrentBall(), nullptr) << "the ball stays on the launcher";
    EXPECT_FALSE(shooter->isAiming);
}

TEST_F(LevelPlay, APressOnTheColourSwitcherDoesNotAim) {
    Play(0, 3);
    ASSERT_TRUE(shooter->colorSwitcher);
    engine::Object* tap = shooter->colorSwitcher->tapArea.Get();
    ASSERT_NE(tap, nullptr);
    engine::Object* uiObject = world->FindByTag(engine::PointerDispatcher::kUICameraTag);
    ASSERT_NE(uiObject, nullptr);
    const Vec2 at(
        uiObject->GetComponent<engine::Camera>()->WorldToScreenPoint(tap->GetTransform().Position()));
    Pointer(engine::PointerPhase::Down, at);
    Frames(2);
    EXPECT_FALSE(shooter->isAiming);
    Pointer(engine::PointerPhase::Up, at);
    Frames(30);
    EXPECT_EQ(bot->tally().shots, 0);
}

TEST_F(LevelPlay, ACoreHitThroughAHoleBurstsTheRestAndTheLevelCompletes) {
    Play(0, 5);
    game::Core* core = level->Core();
    ASSERT_NE(core, nullptr);
    core->GetObject().SetActive(true);  // the match controller would show it after a streak
    bool hit = false;
    game::Index::instance().coreHitEvent->AddListener([&] { hit = true; }, loop);
    const float w = static_cast<float>(engine::Screen::Width());
    const float h = static_cast<float>(engine::Screen::Height());
    const Vec2 press(0.5f * w, 0.3f * h);
    // Pop zones until the way to the planet's centre is open, then shoot the core through the hole.
    Vec2 release = press;
    for (int shot = 0;; ++shot) {
        ASSERT_LT(shot, 14) << "the way to the core never opened";
        ASSERT_FALSE(level->IsCompleted()) << "the planet was cleared before the way opened";
        ASSERT_TRUE(RunUntil([&] { return bot->ReadyToShoot(); }, 600));
        const game::ShotScene scene = bot->Snapshot();
        const game::ShotFlight flight = bot->Flight();
        const auto aim = game::ShotPlanner::AimThrough(scene, flight, level->GetTransform().Position());
        ASSERT_TRUE(aim);
        const auto found = bot->PointerFor(aim->target, press);
        ASSERT_TRUE(found);
        release = *found;
        const Vec3 direction = shooter->AimDirectionFor(release, press);
        auto strike = game::ShotPlanner::FirstStrike(scene, flight, direction, shooter->CurrentBall()->color);
        if (!strike) break;
        // A zone is in the way: this ball takes its colour and pops it.
        shooter->CurrentBall()->SetColor(strike->zone->color);
        strike = game::ShotPlanner::FirstStrike(scene, flight, direction, shooter->CurrentBall()->color);
        ASSERT_TRUE(strike);
        const game::ColorZone* blocking = strike->zone;
        Drag(press, release);
        ASSERT_TRUE(RunUntil([&] { return blocking->Exploded; }, 120));
    }
    Drag(press, release);
    ASSERT_TRUE(RunUntil([&] { return hit; }, 120)) << "the ball never reached the core";
    ASSERT_TRUE(RunUntil([&] { return level->IsCompleted(); }, 60 * 10));
    for (const game::SphereLayer* layer : level->GetSphereLayers()) EXPECT_TRUE(layer->Completed());
    EXPECT_EQ(loop->outcome(), Outcome::Won);
}

TEST_F(LevelPlay, TheBotClearsAPlanetAndZonesWithoutSupportFall) {
    Play(0, 8);
    bot->plays = true;
    ASSERT_TRUE(RunUntil([&] { return loop->outcome() != Outcome::Playing; }, 60 * 240));
    EXPECT_EQ(loop->outcome(), Outcome::Won);
    const auto& tally = bot->tally();
    EXPECT_GT(tally.zonesFallen, 0) << "a zone left without support falls";
    // Now that a streak reveals the core, a shot into it is as good as a pop.
    EXPECT_GE((tally.zonesHit + tally.coreHits) * 10, tally.shots * 9);
    EXPECT_GT(loop->pearls(), 0);
}

}  // namespace
