// The bot and the revealed core, on a built level scene: while the core is hidden the bot only pops
// zones; once it shows, the bot pops the zones that stand in the way to it and then shoots it.
#include <gtest/gtest.h>

#include <memory>

#include "content/GameContent.h"
#include "content/data/GameDataLoader.h"
#include "content/scenes/LevelScene.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/store/KeyValueStore.h"
#include "game/debug/AutoplayBot.h"
#include "game/planet/ColorZone.h"
#include "game/planet/Core.h"
#include "game/planet/Level.h"
#include "game/shooting/BallShooter.h"
#include "game/state/GameManager.h"
#include "game/state/Index.h"
#include "game/state/PlayerStore.h"
#include "support/ShippedContentTest.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class BotCore : public testsupport::ShippedContentTest {
  protected:
    void SetUp() override { StartBootScene(); }
    void TearDown() override {
        ShippedContentTest::TearDown();
        content::LevelScene::playedByBot = false;
        engine::Input::RestoreDefaults();
    }

    // The level scene of (w, l) with a bot that plans but does not play, ready for the first shot.
    void Play(int w, int l) {
        game::GameManager* manager = game::GameManager::Instance();
        ASSERT_NE(manager, nullptr);
        manager->WorldIndex = w;
        manager->LevelIndex = l;
        content::LevelScene::playedByBot = true;
        world->LoadSceneNow(content::LevelScene::kName);
        level = world->FindFirst<game::Level>(true);
        bot = world->FindFirst<game::AutoplayBot>(true);
        ASSERT_TRUE(level && bot);
        bot->plays = false;
        ASSERT_TRUE(RunUntil([&] { return bot->ReadyToShoot(); }, 60 * 20));
    }
    template <typename Done>
    bool RunUntil(Done done, int frames) {
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            world->Frame(kFrame);
        }
        return done();
    }

    game::Level* level = nullptr;
    game::AutoplayBot* bot = nullptr;
};

TEST_F(BotCore, AHiddenCoreIsNeverAimedAt) {
    Play(0, 5);
    int plans = 0;
    for (int frame = 0; frame < 240; frame += 10) {
        EXPECT_FALSE(bot->Snapshot().core);
        if (const auto plan = bot->PlanShot()) {
            ++plans;
            EXPECT_FALSE(plan->core);
            EXPECT_NE(plan->zone, nullptr);
        }
        RunUntil([] { return false; }, 10);
    }
    EXPECT_GT(plans, 0);
}

TEST_F(BotCore, TheBotOpensAWayToTheRevealedCoreAndShootsIt) {
    Play(0, 5);
    game::Core* core = level->Core();
    ASSERT_NE(core, nullptr);
    core->GetObject().SetActive(true);   // as the match controller does after a streak
    RunUntil([] { return false; }, 60);  // it grows in
    ASSERT_TRUE(bot->Snapshot().core);
    // A full planet stands before the core: the bot's shots pop what is in the way until one can reach
    // it. Each plan is carried out at once, as if its ball had popped its zone.
    int popped = 0;
    std::optional<game::AutoplayBot::Plan> plan;
    for (;; ++popped) {
        ASSERT_LT(popped, 25) << "the way to the core never opened";
        ASSERT_FALSE(level->IsCompleted());
        // Whichever colour has a shot: a player would switch to it.
        const auto planAny = [&] {
            if (!bot->ReadyToShoot()) return false;
            plan = bot->PlanShot();
            for (const game::ColorZone* z : world->FindAll<game::ColorZone>())
                if (!plan && !z->Exploded)
                    if ((plan = bot->PlanShotFor(z->color, false, game::AutoplayBot::Effort::Facing)))
                        level->GetObject().GetWorld().FindFirst<game::BallShooter>()->CurrentBall()->SetColor(
                            z->color);
            return plan.has_value();
        };
        ASSERT_TRUE(RunUntil(planAny, 60 * 10));
        if (plan->core) break;
        ASSERT_NE(plan->zone, nullptr);
        game::ColorZone* zone = const_cast<game::ColorZone*>(plan->zone);
        zone->DirectHit(plan->aimPoint, nullptr);
        RunUntil([] { return false; }, 30);
    }
    EXPECT_GT(popped, 0) << "the outer layers hide the core at first";
    EXPECT_EQ(plan->zone, nullptr);

    // Now it plays: its ball reaches the core, which wins the level.
    bool hit = false;
    game::Index::instance().coreHitEvent->AddListener([&] { hit = true; }, bot);
    bot->plays = true;
    ASSERT_TRUE(RunUntil([&] { return hit; }, 60 * 5)) << "the ball never reached the core";
    EXPECT_TRUE(core->isHit());
    EXPECT_EQ(bot->tally().coreHits, 1);
    EXPECT_EQ(bot->tally().shots, 1);
    ASSERT_TRUE(RunUntil([&] { return level->IsCompleted(); }, 60 * 10));
}

}  // namespace
