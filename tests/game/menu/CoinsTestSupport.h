#pragma once
// The coin tests' fixture: a world with the game state (an in-memory save) and small builders for
// counters, magnets, emitters and a plain flying coin, so each test lays out only what it needs.
// Every test ends by checking that no coin is left held back from the counters once its world is
// gone: whatever holds coins back lets them through when it goes.
#include <gtest/gtest.h>

#include "support/FreshServices.h"

#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/feedback/InvokeFeedback.h"
#include "engine/render/TextRenderer.h"
#include "engine/store/KeyValueStore.h"
#include "game/config/GameConfig.h"
#include "game/menu/CoinCounter.h"
#include "game/menu/CoinEmitter.h"
#include "game/menu/SmallCoin.h"
#include "game/menu/UICoinMagnet.h"
#include "game/state/GameManager.h"
#include "game/state/PlayerStore.h"

namespace coinstest {

inline constexpr float kFrame = 1.0f / 60.0f;

class CoinsTest : public ::testing::Test, protected testsupport::FreshServices {
  protected:
    void SetUp() override {
        engine::Dev::SetAuthoringEnvironment(false);
        engine::Log::SetEnabled(true);
        engine::Random::Seed(1234);
        store = std::make_unique<engine::KeyValueStore>();
        ASSERT_TRUE(store->Open(":memory:"));
        game::SetPlayerStore(store.get());
        world = std::make_unique<engine::World>();
        auto config = std::make_shared<game::GameConfig>();
        game::WorldConfig w;
        w.worldId = "w0";
        w.gemValues = {100};
        config->worlds.push_back(w);
        engine::Object* gmObject = world->CreateObject("GameManager");
        gmObject->SetActive(false);
        manager = gmObject->AddComponent<game::GameManager>();
        manager->gameConfig = config;
        gmObject->SetActive(true);
        world->FlushStarts();
        coinTemplate = engine::Template("test.coin", [](engine::World& w) {
            engine::Object* o = w.CreateObject("Coin");
            o->AddComponent<game::SmallCoin>();
            return o;
        });
    }
    void TearDown() override {
        world.reset();
        EXPECT_EQ(game::CoinCounter::CoinsHeldBack(), 0) << "coins still held back after the world went";
        game::CoinCounter::sceneHasInGameTutorial = nullptr;
        game::GameManager::ClearInstance();
        game::SetPlayerStore(nullptr);
        store.reset();
    }

    struct Counter {
        game::CoinCounter* counter = nullptr;
        game::UICoinMagnet* magnet = nullptr;
        engine::TextRenderer* text = nullptr;
        std::shared_ptr<int> bounces = std::make_shared<int>(0);
    };
    // A counter at `at` whose coin icon (the magnet) is its child; its feedback counts its plays.
    Counter MakeCounter(const engine::Vec3& at, int priority = 1, bool active = true) {
        Counter c;
        engine::Object* root = world->CreateObject("Counter");
        root->SetActive(active);
        root->GetTransform().SetPosition(at);
        engine::Object* icon = world->CreateObject("Icon", &root->GetTransform());
        c.magnet = icon->AddComponent<game::UICoinMagnet>();
        c.magnet->priority = priority;
        engine::Object* label = world->CreateObject("Label", &root->GetTransform());
        c.text = label->AddComponent<engine::TextRenderer>();
        auto* feedback = root->AddComponent<engine::FeedbackPlayer>();
        feedback->AddStep<engine::InvokeFeedback>()->callbacks.AddListener([n = c.bounces] { ++*n; });
        c.counter = root->AddComponent<game::CoinCounter>();
        c.counter->text = c.text;
        c.counter->coinCounterFeedback = feedback;
        world->FlushStarts();
        return c;
    }
    game::UICoinMagnet* MakeMagnet(const engine::Vec3& at, int priority) {
        engine::Object* o = world->CreateObject("Magnet");
        o->GetTransform().SetPosition(at);
        auto* m = o->AddComponent<game::UICoinMagnet>();
        m->priority = priority;
        return m;
    }
    // A driven emitter (count 0) at `at`.
    game::CoinEmitter* MakeEmitter(const engine::Vec3& at = engine::Vec3(0.0f)) {
        engine::Object* o = world->CreateObject("Emitter");
        o->GetTransform().SetPosition(at);
        auto* e = o->AddComponent<game::CoinEmitter>();
        e->smallCoinTemplate = coinTemplate;
        e->count = 0;
        world->FlushStarts();
        return e;
    }
    game::SmallCoin* MakeCoin(const engine::Vec3& at) {
        engine::Object* o = world->Instantiate(coinTemplate, at);
        world->FlushStarts();
        return o->GetComponent<game::SmallCoin>();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Frame(kFrame);
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }
    int CoinsFlying() const { return static_cast<int>(world->FindAll<game::SmallCoin>(true).size()); }
    // Frames until no coin flies, at most `limit` seconds; the seconds it took.
    float UntilLanded(float limit = 10.0f) {
        int frames = 0;
        while (CoinsFlying() > 0 && frames < static_cast<int>(limit * 60.0f)) {
            world->Frame(kFrame);
            ++frames;
        }
        return static_cast<float>(frames) / 60.0f;
    }

    std::unique_ptr<engine::KeyValueStore> store;
    std::unique_ptr<engine::World> world;
    game::GameManager* manager = nullptr;
    engine::Template coinTemplate;
};

}  // namespace coinstest
