// The bot plays a generated level of the second world with bombs and propeller balls in stock, loading
// them from the bar through the pointer as the autoplay run does: both kinds are fired, missiles fly,
// and the level ends as levels do.
#include <gtest/gtest.h>

#include <memory>

#include "content/GameContent.h"
#include "content/data/GameDataLoader.h"
#include "content/scenes/LevelRunReporter.h"
#include "content/scenes/LevelScene.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/HeadlessDriver.h"
#include "engine/store/KeyValueStore.h"
#include "game/debug/AutoplayBot.h"
#include "game/debug/SpecialShotPolicy.h"
#include "game/planet/ColorZone.h"
#include "game/shooting/BallShooter.h"
#include "game/shooting/PropellerMissile.h"
#include "game/state/GameManager.h"
#include "game/state/PlayerStore.h"
#include "support/FreshServices.h"

namespace {

// What the bot does before it plans a shot: asks the policy, and while a special ball comes in from
// the bar it waits.
class SpecialLoader : public engine::Component {
  public:
    // Both references are filled in from outside before the object becomes active.
    engine::Ref<game::AutoplayBot> bot;
    engine::Ref<game::BallShooter> launcher;
    game::SpecialShotPolicy policy;
    // Runs early in the frame, so the bot can be stopped before it plans a shot with the ball
    // about to be replaced.
    int ExecutionOrder() const override { return -50; }
    void OnStart() override {
        if (game::BallShooter* l = launcher.Get()) policy.Attach(*l, this);
    }
    void OnUpdate() override {
        // Fetched anew each frame, because either object may be gone by then.
        game::AutoplayBot* b = bot.Get();
        game::BallShooter* l = launcher.Get();
        if (!b || !l) return;
        // A hold of 30 set in one frame reaches 0 thirty updates later. The bot plays again from
        // that update on, and the policy may be asked in the same one.
        if (_hold > 0 && --_hold == 0) b->plays = true;
        if (_hold > 0 || !b->ReadyToShoot()) return;
        // True means a special ball was taken from the bar, so the bot pauses while it comes in.
        if (policy.Step(GetWorld(), *l)) {
            b->plays = false;
            _hold = 30;
        }
    }

  private:
    // Updates left to wait; 0 means no ball is being loaded.
    int _hold = 0;
};

class SpecialAutoplay : public ::testing::Test, protected testsupport::FreshServices {};

TEST_F(SpecialAutoplay, BombsAndPropellersAreFiredFromTheBarAndMissilesFly) {
    engine::Log::SetStderr(false);
    content::GameContent data = content::GameContent::Load(content::GameDataLoader::DefaultDataDir());
    ASSERT_TRUE(data.usable);
    engine::KeyValueStore store;
    ASSERT_TRUE(store.Open(":memory:"));
    game::SetPlayerStore(&store);
    {
        // The block makes the world end before the store is unset and destroyed.
        engine::World world;
        content::RegisterScenes(world, data);
        world.LoadSceneNow(content::kBootScene);
        game::GameManager* manager = world.FindFirst<game::GameManager>();
        ASSERT_NE(manager, nullptr);
        manager->WorldIndex = 1;
        manager->LevelIndex = 12;
        // The stock is filled before the level loads, so the bar has both kinds from the start.
        manager->AddToSpecialBallCount(game::BallType::Bomb, 3);
        manager->AddToSpecialBallCount(game::BallType::Propeller, 3);
        // A static switch, turned on only around this load so that later scenes are not played by
        // the bot.
        content::LevelScene::playedByBot = true;
        world.LoadSceneNow(content::LevelScene::kName);
        content::LevelScene::playedByBot = false;
        auto* run = world.FindFirst<content::LevelRunReporter>(true);
        auto* bot = world.FindFirst<game::AutoplayBot>(true);
        auto* launcher = world.FindFirst<game::BallShooter>(true);
        ASSERT_TRUE(run && bot && launcher);
        engine::Object* o = world.CreateObject("SpecialLoader");
        // Kept inactive until both references are set, because OnStart attaches the policy only if
        // the launcher is already known.
        o->SetActive(false);
        auto* loader = o->AddComponent<SpecialLoader>();
        loader->bot = bot;
        loader->launcher = launcher;
        o->SetActive(true);

        int missilesSeen = 0;
        // Stops at the first outcome other than Playing, or after 14400 frames if the level never
        // ends.
        for (int f = 0; f < 60 * 240 && run->outcome() == content::LevelRunReporter::Outcome::Playing; ++f) {
            world.Frame(engine::HeadlessDriver::kFrameSeconds);
            // Keeps the highest value seen, so the check does not depend on what the shared
            // counter holds at the end.
            missilesSeen = std::max(missilesSeen, game::PropellerMissile::launched);
        }
        const auto& shots = loader->policy.specialShots;
        // A kind that was never fired has no entry, and at() would throw for it.
        const int bombs = shots.count(game::BallType::Bomb) ? shots.at(game::BallType::Bomb) : 0;
        const int propellers =
            shots.count(game::BallType::Propeller) ? shots.at(game::BallType::Propeller) : 0;
        EXPECT_GT(bombs, 0);
        EXPECT_GT(propellers, 0);
        EXPECT_GT(missilesSeen, 0);
        EXPECT_NE(run->outcome(), content::LevelRunReporter::Outcome::Playing);
        // Every special shot took one from the stock.
        EXPECT_EQ(manager->GetSpecialBallCount(game::BallType::Bomb), 3 - bombs);
        EXPECT_EQ(manager->GetSpecialBallCount(game::BallType::Propeller), 3 - propellers);
        std::printf(
            "special shots: Bomb %d, Propeller %d; missiles %d; outcome %d; bot shots %d, zones hit %d\n",
            shots.count(game::BallType::Bomb) ? shots.at(game::BallType::Bomb) : 0,
            shots.count(game::BallType::Propeller) ? shots.at(game::BallType::Propeller) : 0, missilesSeen,
            static_cast<int>(run->outcome()), bot->tally().shots, bot->tally().zonesHit);
    }
    game::SetPlayerStore(nullptr);
    // The missile counter is static and outlives the world, so it is cleared for whatever test
    // runs next.
    game::PropellerMissile::ResetSharedState();
}

}  // namespace
