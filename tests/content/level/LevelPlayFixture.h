/*
 * Loads one level of the shipped content and gives a test the means to play it by pointer. SetUp
 * starts the boot scene, which provides the manager; Play then chooses the level, loads its scene,
 * adds a bot that only watches, and waits until a ball can be shot. After that a test typically
 * asks for a plan, drags along it and runs frames until the planet has answered. The component
 * pointers are filled by Play and point into the loaded world, so they are of no use before it or
 * after that scene is gone.
 */
#pragma once
// The level scene of the shipped content, loaded for one test with an in-memory save: the pointer
// drives it as a finger would, a watching bot plans the shots, and the scene's run reporter tells how
// the level ended.
#include <gtest/gtest.h>

#include <memory>

#include <cmath>
#include <memory>

#include "content/GameContent.h"
#include "content/data/GameDataLoader.h"
#include "content/scenes/LevelRunReporter.h"
#include "content/scenes/LevelScene.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/PointerDispatcher.h"
#include "engine/input/PointerEvent.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/store/KeyValueStore.h"
#include "game/debug/AutoplayBot.h"
#include "game/planet/ActiveBubbleManager.h"
#include "game/planet/ColorZone.h"
#include "game/planet/Core.h"
#include "game/planet/Level.h"
#include "game/planet/SphereLayer.h"
#include "game/shooting/Ball.h"
#include "game/shooting/BallShooter.h"
#include "game/shooting/ColorSwitcher.h"
#include "game/state/GameManager.h"
#include "game/state/Index.h"
#include "game/state/PlayerStore.h"
#include "support/ShippedContentTest.h"

#include "engine/services/LocalAnalytics.h"
#include "engine/services/ScopedService.h"
#include "game/match/MainScene.h"

namespace leveltest {

using engine::Vec2;
using engine::Vec3;
using Outcome = content::LevelRunReporter::Outcome;

constexpr float kFrame = 1.0f / 60.0f;

class LevelPlay : public testsupport::ShippedContentTest {
  protected:
    void SetUp() override { StartBootScene(); }
    void TearDown() override {
        ShippedContentTest::TearDown();
        engine::Input::RestoreDefaults();
    }

    // Loads the level scene of (w, l) with a watching bot, and waits until the first ball may be shot.
    void Play(int w, int l, bool unlimited = true) {
        game::GameManager* manager = game::GameManager::Instance();
        ASSERT_NE(manager, nullptr);
        // The indices are set before the load, since they are how the scene learns which level to
        // build.
        manager->WorldIndex = w;
        manager->LevelIndex = l;
        world->LoadSceneNow(content::LevelScene::kName);
        loop = world->FindFirst<content::LevelRunReporter>(true);
        level = world->FindFirst<game::Level>(true);
        ASSERT_NE(loop, nullptr);
        ASSERT_NE(level, nullptr);
        loop->unlimitedBalls = unlimited;
        loop->hasPlaySeed = true;
        engine::Object* o = world->CreateObject("Bot");
        // The object stays inactive while the bot is wired, so that it becomes active with its
        // launcher and level already known.
        o->SetActive(false);
        bot = o->AddComponent<game::AutoplayBot>();
        // The bot plans and keeps its tally but leaves the shooting to the test; a test that wants
        // it to play sets this to true after Play.
        bot->plays = false;
        bot->launcher = loop->launcher;
        bot->level = level;
        o->SetActive(true);
        shooter = loop->launcher.Get();
        ASSERT_NE(shooter, nullptr);
        match = loop->match.Get();
        ASSERT_NE(match, nullptr);
        ASSERT_TRUE(RunUntil([&] { return bot->ReadyToShoot(); }, 600)) << "the launcher never got ready";
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Frame(kFrame);
    }
    template <class F>
    bool RunUntil(F done, int maxFrames) {
        // The condition is tested before each frame and once more after the last. One that already
        // holds costs no frame, and one that comes true in the final frame still counts.
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            world->Frame(kFrame);
        }
        return done();
    }
    void Pointer(engine::PointerPhase phase, Vec2 at) {
        engine::Input::Inject(engine::PointerEvent{phase, at.x, at.y, 0, true});
    }
    // A finger's press, drag and release.
    void Drag(Vec2 from, Vec2 to, int frames = 8) {
        // Each pointer event is followed by a frame, so that the game meets press, moves and
        // release one after the other.
        Pointer(engine::PointerPhase::Down, from);
        Frames(1);
        // Counting from 1 skips the point already pressed and ends exactly on the target. From
        // (100, 300) to (180, 220) in 8 frames, each move adds (10, -10). With 0 frames there is
        // only the press and the release.
        for (int i = 1; i <= frames; ++i) {
            Pointer(engine::PointerPhase::Move, from + (to - from) * (float(i) / float(frames)));
            Frames(1);
        }
        Pointer(engine::PointerPhase::Up, to);
        Frames(1);
    }
    game::AutoplayBot::Plan PlanOrFail() {
        auto plan = bot->PlanShot();
        EXPECT_TRUE(plan) << "no zone of the ball's colour can be reached";
        // The failed expectation does not stop the test, and an empty plan is returned, so callers
        // must check its zone before using it.
        return plan ? *plan : game::AutoplayBot::Plan{};
    }
    bool Pouring() const {
        // Pending bubbles count as well as active ones, or the pour could seem finished while some
        // are still waiting. Without a manager nothing pours.
        const auto& manager = level->_activeBubbleManager;
        return manager && (manager->GetActiveBubblesCount() > 0 || manager->PendingCount() > 0);
    }

    // The analytics events of this test only.
    engine::LocalAnalytics analytics;
    // Must stay below analytics: members are built in order and destroyed in reverse, so the
    // service is withdrawn before the object it refers to is gone.
    engine::ScopedService<engine::IAnalytics> useAnalytics{analytics};
    content::LevelRunReporter* loop = nullptr;
    game::Level* level = nullptr;
    game::AutoplayBot* bot = nullptr;
    game::BallShooter* shooter = nullptr;
    game::MainScene* match = nullptr;
};

}  // namespace leveltest
