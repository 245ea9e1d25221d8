// The level controller and the HUD in the whole level scene: the streak that reveals the core, the
// balls running out, continues and their price, the won level, and what the displays show meanwhile.
#include "content/level/LevelPlayFixture.h"

#include <algorithm>
#include <string>
#include <vector>

#include "content/templates/HudButton.h"
#include "content/templates/HudScreens.h"
#include "engine/render/ShapeDisc.h"
#include "engine/render/TextRenderer.h"
#include "game/match/ContinueButtonAmountText.h"
#include "game/match/CoreUI.h"
#include "game/match/HitCountUpUI.h"
#include "game/match/Plus1Effect.h"

namespace {

using namespace leveltest;

// Plays whole levels through the LevelPlay fixture and checks how the level controller, the
// launcher, the game manager and the HUD answer one another. The tests move the game by letting
// the bot play, by dragging one planned shot, or by raising the planet's events themselves. The
// helpers then read the result from outside: recorded analytics, screens found by object name,
// text components. Frames pass only where a test asks for them, so a check right after a raised
// event or a click sees its immediate effect, while displays get a few frames first.
struct Progression {
    std::string status, world, level;
    bool operator==(const Progression&) const = default;
};

class Match : public LevelPlay {
  protected:
    // Keeps the progression events in the order they were sent and drops the other kinds. Tests
    // compare the whole list, so an extra or repeated event fails as surely as a missing one.
    std::vector<Progression> Progressions() const {
        std::vector<Progression> out;
        for (const auto& e : analytics.Events())
            if (e.kind == "progression") out.push_back({e.status, e.label1, e.label2});
        return out;
    }
    // Leaves out zones that have already exploded, so events raised for the rest stand for zones
    // that can still pop.
    std::vector<game::ColorZone*> LiveZones() const {
        std::vector<game::ColorZone*> zones;
        for (game::ColorZone* z : world->FindAll<game::ColorZone>(true))
            if (!z->Exploded) zones.push_back(z);
        return zones;
    }
    engine::Object* Screen(const char* name) const { return world->FindByName(name, true); }
    // An object counts as shown only if its parents are active too. One that does not exist counts
    // as not shown, the same as a hidden one.
    bool Shown(const char* name) const {
        engine::Object* o = Screen(name);
        return o && o->ActiveInHierarchy();
    }
    // Null both when no object has the name and when the object carries no HudButton.
    content::HudButton* ButtonNamed(const char* name) const {
        engine::Object* o = Screen(name);
        return o ? o->GetComponent<content::HudButton>() : nullptr;
    }
    // The placeholder turns a missing text component into a readable mismatch instead of a null
    // access.
    std::string TextOf(engine::TextRenderer* t) const { return t ? t->text : std::string("(none)"); }
    // Shoots the level's last ball and waits for the controller's check to call the level lost.
    void RunOutOfBalls() {
        // The plan below is only made once the bot reports that a shot is possible, which may take
        // some frames after a level start or a continue.
        ASSERT_TRUE(RunUntil([&] { return bot->ReadyToShoot(); }, 120));
        // With the count forced to 1, a single drag takes it to 0 whatever the level started with.
        shooter->ballsLeft->Value = 1;
        const game::AutoplayBot::Plan plan = PlanOrFail();
        Drag(plan.press, plan.release);
        ASSERT_EQ(shooter->ballsLeft->Value, 0);
        ASSERT_TRUE(RunUntil([&] { return Shown("ContinueScreen"); }, 60 * 6)) << "no continue screen";
    }
    // Shows the continue screen again, as after a later running out (its buttons are chosen anew).
    void HudScreensReshow() {
        engine::Object* screen = Screen("ContinueScreen");
        ASSERT_NE(screen, nullptr);
        // The choice between the two continue buttons is made when the screen is shown, so coins
        // changed while it is up count only after this hide and show.
        content::HudScreens::HideScreen(*screen);
        content::HudScreens::ShowScreen(*screen);
    }
    // The price the continue button shows (the shown one of the two).
    std::string ShownPrice() const {
        // Two of these components can exist. The first whose _text is set gives the price, and one
        // without it is passed over.
        for (auto* t : world->FindAll<game::ContinueButtonAmountText>())
            if (t->_text) return t->_text->text;
        return "(none)";
    }
};

TEST_F(Match, APlayedLevelSendsStartAndTheWonOneCompleteWithItsLabels) {
    Play(0, 8);
    EXPECT_EQ(Progressions(), (std::vector<Progression>{{"start", "World 0", "Level8"}}));
    bot->plays = true;
    // Stops at any outcome or after 14400 frames, so the next assertion is needed to tell a win
    // from a lost level.
    ASSERT_TRUE(RunUntil([&] { return loop->outcome() != Outcome::Playing; }, 60 * 240));
    ASSERT_EQ(loop->outcome(), Outcome::Won);
    EXPECT_EQ(Progressions(),
              (std::vector<Progression>{{"start", "World 0", "Level8"}, {"complete", "World 0", "Level8"}}));
}

TEST_F(Match, AWonLevelStoresItsResultAdvancesTheProgressAndShowsTheWonScreen) {
    Play(0, 8);
    game::GameManager* manager = game::GameManager::Instance();
    // Read before the play, because the win itself raises the count.
    const int levelCount = manager->LevelCount;
    int pairsSeen = 0;
    // Starts below any real score, so a listener that never ran cannot match a total of 0.
    int scoreAtWin = -1;
    // Takes the score at the moment the level completes, which is the value the stored result has
    // to carry.
    manager->onLevelComplete->AddListener([&] { scoreAtWin = match->levelScore->Value; }, loop);
    // Zones hit directly and zones that go indirectly are announced on separate channels. The
    // result holds a pair for both kinds, so both feed the same counter.
    game::Index::instance().onColorZoneHit->AddListener([&](engine::Object*) { ++pairsSeen; }, loop);
    game::Index::instance().onColorZoneIndirectHit->AddListener([&](engine::Object*) { ++pairsSeen; }, loop);
    bot->plays = true;
    ASSERT_TRUE(RunUntil([&] { return loop->outcome() != Outcome::Playing; }, 60 * 240));
    ASSERT_EQ(loop->outcome(), Outcome::Won);

    ASSERT_TRUE(manager->LastLevelResult.has_value());
    const game::LevelResult& result = *manager->LastLevelResult;
    EXPECT_EQ(static_cast<int>(result.ColorPearlPairs.size()), pairsSeen)
        << "one pair per popped or fallen zone";
    EXPECT_GT(pairsSeen, 0);
    EXPECT_EQ(result.TotalPearls, scoreAtWin);
    EXPECT_EQ(result.LevelType, game::LevelConfig::LevelType::Normal);
    // Level 8 was played, so the index must now be 9.
    EXPECT_EQ(manager->LevelIndex, 9) << "the progress moved on to the next level";
    EXPECT_EQ(manager->LevelCount, levelCount + 1);
    EXPECT_FALSE(shooter->isPlaying);

    // The win sequence brings the won screen with the level just won.
    ASSERT_TRUE(RunUntil([&] { return Shown("WonScreen"); }, 60 * 3));
    engine::Object* wonText = Screen("WonText");
    ASSERT_NE(wonText, nullptr);
    const std::string text = TextOf(wonText->GetComponent<engine::TextRenderer>());
    // The won text carries the count after the win, not the level index. A substring search leaves
    // the wording around the number free.
    EXPECT_NE(text.find(std::to_string(manager->LevelCount)), std::string::npos) << text;
}

TEST_F(Match, TheStreakRevealsTheCoreAndABounceHidesItAgain) {
    Play(0, 8);
    // The streak length comes from the level. With 5, four hits leave the core hidden, the fifth
    // reveals it and a sixth changes nothing.
    const int needed = level->coreActivateHits;
    ASSERT_GE(needed, 5);
    game::Core* core = level->Core();
    ASSERT_NE(core, nullptr);
    ASSERT_FALSE(core->GetObject().ActiveSelf()) << "the core starts hidden";
    int reveals = 0, hides = 0;
    match->coreActivateEvent->AddListener([&] { ++reveals; }, loop);
    match->coreDeActivateEvent->AddListener([&] { ++hides; }, loop);
    auto* meter = world->FindFirst<game::CoreUI>();
    ASSERT_NE(meter, nullptr) << "the core meter shows in a level with a core to reveal";
    EXPECT_EQ(meter->totalHits, static_cast<float>(needed));

    // The planet announces popped zones on its channel; the controller counts them.
    std::vector<game::ColorZone*> zones = LiveZones();
    // The test uses the zones with indexes 0 to needed, which is needed + 1 of them, so indexing
    // below stays in range.
    ASSERT_GT(static_cast<int>(zones.size()), needed + 1);
    auto& index = game::Index::instance();
    // Raising the events by hand gives an exact number of hits without depending on where shots
    // land. One hit is held back to check the state just short of the reveal.
    for (int i = 0; i < needed - 1; ++i)
        index.onColorZoneHit->Raise(&zones[static_cast<std::size_t>(i)]->GetObject());
    EXPECT_EQ(match->consecutiveHits->Value, needed - 1);
    EXPECT_FALSE(core->GetObject().ActiveSelf());
    // The meter is read after two frames, not straight after the events. With 5 hits needed it
    // then aims at 4 / 5 = 0.8; the casts keep that from becoming an integer 0.
    Frames(2);
    EXPECT_FLOAT_EQ(meter->targetPercent, static_cast<float>(needed - 1) / static_cast<float>(needed));

    // No frame runs between this event and the checks, so the reveal has to happen while the event
    // is being handled.
    index.onColorZoneHit->Raise(&zones[static_cast<std::size_t>(needed - 1)]->GetObject());
    EXPECT_EQ(reveals, 1);
    EXPECT_TRUE(core->GetObject().ActiveSelf()) << "the streak reveals the core";
    EXPECT_EQ(match->consecutiveHits->Value, needed);
    index.onColorZoneHit->Raise(&zones[static_cast<std::size_t>(needed)]->GetObject());
    EXPECT_EQ(reveals, 1) << "a longer streak keeps it shown";
    EXPECT_TRUE(core->GetObject().ActiveSelf());

    // A lost ball does not break the streak; a bounce does.
    index.onMissEvent->Raise();
    EXPECT_EQ(match->consecutiveHits->Value, needed + 1);
    // Takes the streak from needed + 1 straight to 0 rather than down by one, and hides the core
    // once.
    index.onColorZoneMiss->Raise(&zones[0]->GetObject());
    EXPECT_EQ(hides, 1);
    EXPECT_FALSE(core->GetObject().ActiveSelf());
    EXPECT_EQ(match->consecutiveHits->Value, 0);
    Frames(2);
    EXPECT_FLOAT_EQ(meter->targetPercent, 0.0f) << "the meter empties again";
}

TEST_F(Match, ThePlayerIsOutOfBallsOnlyWhenNothingIsInFlight) {
    Play(0, 3, /*unlimited=*/false);
    int outOfBalls = 0;
    game::Index::instance().outOfBallsEvent->AddListener([&] { ++outOfBalls; }, loop);
    shooter->ballsLeft->Value = 1;
    const game::AutoplayBot::Plan plan = PlanOrFail();
    Drag(plan.press, plan.release);
    ASSERT_EQ(shooter->ballsLeft->Value, 0);
    // While the last ball is on its way the check keeps finding it.
    auto* ball = world->FindFirst<game::Ball>();
    ASSERT_NE(ball, nullptr);
    // Makes sure the situation is the intended one: no balls left, yet one still able to hit.
    ASSERT_TRUE(ball->isActiveAndReadyToHit);
    // Calls the check directly instead of waiting for its turn. With the count already at 0, only
    // the ball in flight can hold the event back.
    match->SlowCheck();
    EXPECT_EQ(outOfBalls, 0) << "a ball in flight may still clear the planet";

    ASSERT_TRUE(RunUntil([&] { return outOfBalls > 0; }, 60 * 6)) << "the level was never called lost";
    EXPECT_EQ(outOfBalls, 1);
    EXPECT_FALSE(shooter->isPlaying);
    EXPECT_TRUE(Shown("ContinueScreen"));
    EXPECT_EQ(loop->outcome(), Outcome::OutOfBalls);
    const std::vector<Progression> events = Progressions();
    // Exactly the start and the fail, which also makes index 1 below valid.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1], (Progression{"fail", "World 0", "Level3"}));
    // Once the launcher has stopped, nothing is raised again.
    Frames(60 * 5);
    EXPECT_EQ(outOfBalls, 1);
}

TEST_F(Match, EachContinueForCoinsDoublesThePriceAndAFreeOneIsFree) {
    Play(0, 3, /*unlimited=*/false);
    game::GameManager* manager = game::GameManager::Instance();
    // The price starts at the world's own value and doubles with each continue used. With a base
    // of 100 the prices are 100, 200 and 400.
    const int base = manager->GetWorld().continuePrice;
    ASSERT_GT(base, 0);

    // Without the coins the greyed button shows, and pressing it changes nothing.
    manager->Coins = base - 1;
    RunOutOfBalls();
    EXPECT_FALSE(Shown("ContinueButton"));
    EXPECT_TRUE(Shown("ContinueNotEnoughButton"));
    EXPECT_EQ(ShownPrice(), std::to_string(base));
    ButtonNamed("ContinueNotEnoughButton")->Click();
    EXPECT_EQ(manager->Coins, base - 1);
    EXPECT_EQ(shooter->ballsLeft->Value, 0);
    // Goes past the button to the controller, which has to refuse by its own look at the coins.
    match->ContinuePlayingForCoins();
    EXPECT_EQ(manager->Coins, base - 1) << "a continue the coins do not cover changes nothing";
    EXPECT_EQ(match->continuesUsed, 0);

    // Exactly the price is enough.
    manager->Coins = base + 2 * base;
    HudScreensReshow();
    EXPECT_TRUE(Shown("ContinueButton"));
    EXPECT_FALSE(Shown("ContinueNotEnoughButton"));
    ButtonNamed("ContinueButton")->Click();
    EXPECT_FALSE(Shown("ContinueScreen"));
    EXPECT_EQ(manager->Coins, 2 * base);
    EXPECT_EQ(shooter->ballsLeft->Value, game::MainScene::kContinueBalls);
    EXPECT_EQ(match->continuesUsed, 1);
    // Waits until the launcher runs again and holds a ball, so the calls below meet a level that
    // is really being played.
    ASSERT_TRUE(RunUntil([&] { return shooter->isPlaying && shooter->CurrentBall(); }, 60));

    // A continue while balls are left does nothing, paid or free.
    match->ContinuePlayingForCoins();
    match->ContinuePlayingFree();
    EXPECT_EQ(match->continuesUsed, 1);
    EXPECT_EQ(manager->Coins, 2 * base);

    // The second costs twice as much: exactly what is left.
    RunOutOfBalls();
    EXPECT_EQ(ShownPrice(), std::to_string(2 * base));
    EXPECT_TRUE(Shown("ContinueButton"));
    ButtonNamed("ContinueButton")->Click();
    EXPECT_EQ(manager->Coins, 0);
    EXPECT_EQ(match->continuesUsed, 2);
    // The price is already that of the next continue, before the balls run out again.
    EXPECT_EQ(match->GetContinuePrice(), 4 * base);
    ASSERT_TRUE(RunUntil([&] { return shooter->isPlaying && shooter->CurrentBall(); }, 60));

    // The third: no coins, but a free continue needs none.
    RunOutOfBalls();
    EXPECT_EQ(ShownPrice(), std::to_string(4 * base));
    EXPECT_TRUE(Shown("ContinueNotEnoughButton"));
    match->ContinuePlayingFree();
    EXPECT_EQ(manager->Coins, 0);
    EXPECT_EQ(shooter->ballsLeft->Value, game::MainScene::kContinueBalls);
    // A free continue takes no coins but still counts as one used.
    EXPECT_EQ(match->continuesUsed, 3);
}

TEST_F(Match, TheHudFollowsBallsHitsPearlsAndTheStreak) {
    Play(0, 3, /*unlimited=*/false);
    engine::Object* ballsText = Screen("BallsLeft");
    ASSERT_NE(ballsText, nullptr);
    engine::TextRenderer* count = nullptr;
    // Looks only among the children of the balls display, so another object named Count elsewhere
    // in the scene cannot be picked up.
    for (engine::Transform* c : ballsText->GetTransform().Children())
        if (c->GetObject().name == "Count") count = c->GetObject().GetComponent<engine::TextRenderer>();
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->text, std::to_string(shooter->ballsLeft->Value));

    const game::AutoplayBot::Plan plan = PlanOrFail();
    ASSERT_NE(plan.zone, nullptr);
    // Read before the shot, while the planned zone still has all its bubbles.
    const int size = static_cast<int>(plan.zone->bubblePositions.size());
    const int before = shooter->ballsLeft->Value;
    Drag(plan.press, plan.release);
    Frames(2);
    EXPECT_EQ(count->text, std::to_string(before - 1)) << "the top bar follows the balls left";

    // The pop brings a count-up that counts to the zone's size, never past it.
    game::HitCountUpUI* countUp = nullptr;
    // The lambda stores what it finds, so countUp is set from the first frame on which the display
    // exists.
    ASSERT_TRUE(RunUntil([&] { return (countUp = world->FindFirst<game::HitCountUpUI>()) != nullptr; }, 120));
    // The display may go away while frames run. The loop below therefore tests the reference on
    // every pass instead of trusting the raw pointer.
    engine::Ref<game::HitCountUpUI> ref(countUp);
    // It sits beside the planet, clear of the side edges and of the top of the screen.
    engine::Object* uiObject = world->FindByTag(engine::PointerDispatcher::kUICameraTag);
    ASSERT_NE(uiObject, nullptr);
    // The margins are in screen pixels, so the world position is projected through the UI camera
    // first. The checks allow half a pixel for rounding.
    const Vec3 at =
        uiObject->GetComponent<engine::Camera>()->WorldToScreenPoint(countUp->GetTransform().Position());
    const float w = static_cast<float>(engine::Screen::Width()),
                h = static_cast<float>(engine::Screen::Height());
    EXPECT_GE(at.x, game::MainScene::kCountUpSideMargin - 0.5f);
    EXPECT_LE(at.x, w - game::MainScene::kCountUpSideMargin + 0.5f);
    EXPECT_LE(at.y, h - game::MainScene::kCountUpTopShare * h + 0.5f);
    int highest = 0;
    // Ends when the count reaches the zone's size or the display is gone. A count that jumped past
    // the size also ends it, and the exact comparison below then fails.
    while (ref && ref->_count < size && highest <= size) {
        highest = std::max(highest, ref->_count);
        world->Frame(kFrame);
    }
    ASSERT_TRUE(ref);
    EXPECT_EQ(ref->_count, size);
    EXPECT_EQ(ref->_text->text, "+" + std::to_string(size));
    // One popped zone is one hit and one pair, however many bubbles it had.
    EXPECT_EQ(match->consecutiveHits->Value, 1);
    EXPECT_EQ(static_cast<int>(match->Result().ColorPearlPairs.size()), 1);

    // The pearls: every collected bubble is one, and the funnel's "+1" pops follow them.
    ASSERT_TRUE(RunUntil([&] { return !Pouring() && match->levelScore->Value > 0; }, 60 * 15));
    auto* plus = world->FindFirst<game::Plus1Effect>();
    ASSERT_NE(plus, nullptr);
    EXPECT_EQ(plus->_internalScore, match->levelScore->Value);
    EXPECT_GT(plus->PopsShown(), 0);
    EXPECT_EQ(loop->pearls(), match->levelScore->Value);

    // The core meter's ring fills toward one sector in coreActivateHits.
    auto* meter = world->FindFirst<game::CoreUI>();
    ASSERT_NE(meter, nullptr);
    ASSERT_GT(meter->totalHits, 0.0f);
    // One hit out of totalHits: with 5, the target is 0.2.
    EXPECT_FLOAT_EQ(meter->targetPercent, 1.0f / meter->totalHits);
    // The ring's end angle is negative. With 5 hits, one sector ends at about -1.257 radians, and
    // the tolerance allows for a ring still closing in on its target.
    EXPECT_NEAR(meter->meterDisc->angleRadEnd, -2.0f * engine::kPi / meter->totalHits, 0.01f);
    // A line stands between neighbouring sectors, so 5 hits need 4.
    EXPECT_EQ(meter->DividerCount(), static_cast<int>(meter->totalHits) - 1);
}

}  // namespace
