// The things around the planet as content makes them: the registry's entries and the hooks the level
// and the launcher read, shells without holes, shards that fly and go, satellites whose reward pays
// once, and a bonus coin that the funnel guides through its hole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/GameContent.h"
#include "content/data/GameDataLoader.h"
#include "content/templates/BallTemplates.h"
#include "content/templates/BonusCoinTemplates.h"
#include "content/templates/FunnelTemplates.h"
#include "content/templates/SatelliteTemplates.h"
#include "content/templates/ShieldTemplates.h"
#include "content/templates/TemplateLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/feedback/FeedbackAudio.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/store/KeyValueStore.h"
#include "game/planet/Level.h"
#include "game/shooting/Ball.h"
#include "game/shooting/BallShooter.h"
#include "game/shooting/BonusLevelCoin.h"
#include "game/shooting/Funnel.h"
#include "game/shooting/Player.h"
#include "game/shooting/Satellite.h"
#include "game/shooting/Shield.h"
#include "game/shooting/ShieldPart.h"
#include "game/state/GameManager.h"
#include "game/state/Index.h"
#include "game/state/PlayerStore.h"
#include "support/FreshIndex.h"
#include "support/FreshServices.h"

namespace {

using content::SatelliteTemplates;
using content::ShieldTemplates;
using engine::Object;
using engine::Vec3;

class SpaceContent : public ::testing::Test,
                     protected testsupport::FreshServices,
                     protected testsupport::FreshIndex {
  protected:
    void SetUp() override {
        engine::Log::SetStderr(false);
        engine::Physics::ResetLayers();
        store = std::make_unique<engine::KeyValueStore>();
        ASSERT_TRUE(store->Open(":memory:"));
        game::SetPlayerStore(store.get());
        world = std::make_unique<engine::World>();
        content::FunnelTemplates::Register(library);
        SatelliteTemplates::Register(library);
        ShieldTemplates::Register(library);
        content::BonusCoinTemplates::Register(library);
        SatelliteTemplates::FillIndex(registry(), library);
        ShieldTemplates::FillIndex(registry(), library);
        content::BonusCoinTemplates::FillIndex(registry(), library);
    }
    void TearDown() override {
        world.reset();
        game::GameManager::ClearInstance();
        game::SetPlayerStore(nullptr);
        store.reset();
        engine::Physics::ResetLayers();
        game::BonusLevelCoin::ResetCounters();
    }
    void Seconds(float s) {
        for (int i = 0; i < static_cast<int>(s * 60.0f + 0.5f); ++i) world->Frame(1.0f / 60.0f);
    }
    game::GameManager* MakeGameManager() {
        auto config = std::make_shared<game::GameConfig>();
        game::WorldConfig w;
        w.worldId = "w0";
        w.gemValues = {100};
        config->worlds.push_back(w);
        Object* o = world->CreateObject("GameManager");
        o->SetActive(false);
        auto* manager = o->AddComponent<game::GameManager>();
        manager->gameConfig = config;
        o->SetActive(true);
        world->FlushStarts();
        return manager;
    }
    // Every direction, evenly spread (a spiral over the sphere).
    static std::vector<Vec3> Directions(int n) {
        std::vector<Vec3> out;
        const float golden = engine::kPi * (3.0f - std::sqrt(5.0f));
        for (int i = 0; i < n; ++i) {
            const float y = 1.0f - 2.0f * (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
            const float r = std::sqrt(1.0f - y * y);
            out.emplace_back(std::cos(golden * i) * r, y, std::sin(golden * i) * r);
        }
        return out;
    }

    std::unique_ptr<engine::KeyValueStore> store;
    std::unique_ptr<engine::World> world;
    content::TemplateLibrary library;
    engine::LogCapture log;
};

TEST_F(SpaceContent, TheRegistryAndTheLevelsAndLaunchersHooksAreFilled) {
    const game::Index& index = registry();
    EXPECT_EQ(index.starActivateSatellite.Name(), SatelliteTemplates::kStar);
    EXPECT_EQ(index.bonusCoinTemplate.Name(), content::BonusCoinTemplates::kCoin);
    EXPECT_EQ(index.glassHitEffectTemplate.Name(), ShieldTemplates::kGlassShards);
    EXPECT_EQ(index.shieldHitEffectTemplate.Name(), ShieldTemplates::kMetalShards);
    ASSERT_TRUE(index.shieldGlassMaterial && index.shieldMetalMaterial);
    EXPECT_TRUE(index.shieldGlassMaterial->IsTransparent());
    EXPECT_FALSE(index.shieldMetalMaterial->IsTransparent());

    ASSERT_TRUE(game::BallShooter::shieldExtraBalls && game::Level::shieldExtraSize);
    for (const char* name : {ShieldTemplates::kCage, ShieldTemplates::kBands, ShieldTemplates::kHalf}) {
        EXPECT_EQ(game::BallShooter::shieldExtraBalls(library.Get(name)), 3) << name;
        Object* shield = world->Instantiate(library.Get(name));
        ASSERT_NE(shield, nullptr) << name;
        EXPECT_EQ(game::Level::shieldExtraSize(*shield), 1.0f) << name;
        EXPECT_EQ(shield->GetComponent<game::Shield>()->extraBalls, 3) << name;
    }
    EXPECT_EQ(SatelliteTemplates::TypeOf(SatelliteTemplates::kStar), game::SatelliteType::Star);
    EXPECT_EQ(SatelliteTemplates::TypeOf(SatelliteTemplates::kCoin), game::SatelliteType::Coin);
    EXPECT_FALSE(SatelliteTemplates::TypeOf("sat.other"));
}

TEST_F(SpaceContent, EveryNameTheGameDataGivesIsMade) {
    const content::GameContent data = content::GameContent::Load(content::GameDataLoader::DefaultDataDir());
    ASSERT_TRUE(data.usable);
    content::CreateGameManager(*world, data);
    const std::vector<std::string> missing = content::TemplateLibrary::Shared().MissingNames();
    for (const char* name : {"sat.coin", "sat.star", "shield.cage", "shield.bands", "shield.half"})
        EXPECT_EQ(std::count(missing.begin(), missing.end(), name), 0) << name;
}

TEST_F(SpaceContent, EveryShieldIsAShellWithoutHoles) {
    struct Case {
        const char* name;
        int parts;
        float glassShare;
        bool upperHalfOnly;
    };
    const Case cases[] = {{ShieldTemplates::kCage, 80, 1.0f / 3.0f, false},
                          {ShieldTemplates::kBands, 0, 0.0f, false},
                          {ShieldTemplates::kHalf, 0, 0.6f, true}};
    const int shieldLayer = engine::Physics::LayerByName("Shield");
    ASSERT_GE(shieldLayer, 0);
    for (const Case& c : cases) {
        Object* shield = world->Instantiate(library.Get(c.name));
        shield->GetComponent<game::Shield>()->rotationSpeed = engine::Vec2(0.0f);
        Seconds(3.6f);  // the parts fly in
        const auto parts = shield->GetComponentsInChildren<game::ShieldPart>(true);
        const int glass =
            static_cast<int>(std::count_if(parts.begin(), parts.end(), [](auto* p) { return p->isGlass; }));
        if (c.parts > 0) {
            EXPECT_EQ(static_cast<int>(parts.size()), c.parts) << c.name;
        }
        if (c.glassShare > 0.0f) {
            EXPECT_NEAR(static_cast<float>(glass), c.glassShare * static_cast<float>(parts.size()), 1.0f)
                << c.name;
        } else {
            EXPECT_GT(glass, 0) << c.name;
            EXPECT_EQ(static_cast<int>(parts.size()) - glass, 30) << c.name << ": three rings of ten";
        }
        for (auto* p : parts) EXPECT_EQ(p->GetObject().Layer(), shieldLayer) << c.name;
        // From far out toward the centre, every line meets a part before it reaches the planet.
        int misses = 0, openBelow = 0, below = 0;
        for (const Vec3& d : Directions(3000)) {
            const auto hit =
                engine::Physics::Raycast(d * 20.0f, -d, 40.0f, engine::LayerMask::Of(shieldLayer));
            const bool met = hit && hit->distance < 20.0f - game::Shield::kTemplateRadius + 0.3f;
            if (c.upperHalfOnly && d.y < -0.05f) {
                ++below;
                openBelow += met ? 0 : 1;
                continue;
            }
            if (c.upperHalfOnly && d.y < 0.05f) continue;  // the rim
            misses += met ? 0 : 1;
        }
        EXPECT_EQ(misses, 0) << c.name << ": lines that reach the planet";
        if (c.upperHalfOnly) {
            EXPECT_EQ(openBelow, below) << c.name << ": open underneath";
        }
        world->Destroy(shield);
        Seconds(0.1f);
    }
}

// Balls fly at the launcher's shot speed, which grows with the planet (the launcher aims from further
// away): from 37 units a second round the smallest planets to 55 round the largest, up to 1.1 units
// a physics step, against plates only a fraction of that thick.
TEST_F(SpaceContent, BallsBounceOffMetalInsteadOfPassingThroughAtEveryShotSpeed) {
    const int ballLayer = engine::Physics::LayerByName("Ball");
    for (const char* kind : {ShieldTemplates::kCage, ShieldTemplates::kBands, ShieldTemplates::kHalf}) {
        for (const float r : {3.0f, 5.0f, 8.0f, 12.0f, 16.0f}) {
            const float scale = game::Shield::TargetScale(r, r, ShieldTemplates::kExtraSize);
            const float speed = content::BallTemplates::kShootForce + 0.6f * game::Player::TargetDistance(r);
            Object* shield = world->Instantiate(library.Get(kind));
            shield->GetComponent<game::Shield>()->rotationSpeed = engine::Vec2(0.0f);
            shield->GetTransform().SetLocalScale(Vec3(scale));
            Seconds(3.6f);
            // Metal all round, so that nothing breaks and every ball meets the whole shell.
            for (auto* p : shield->GetComponentsInChildren<game::ShieldPart>(true)) p->isGlass = false;
            std::vector<engine::Ref<Object>> balls;
            for (const Vec3& d : Directions(200)) {
                if (std::string(kind) == ShieldTemplates::kHalf && d.y < 0.1f) continue;
                Object* o = world->CreateObject("Ball");
                o->SetActive(false);
                o->SetLayer(ballLayer);
                o->GetTransform().SetPosition(d * (scale * game::Shield::kTemplateRadius + 3.0f));
                o->AddComponent<engine::SphereCollider>()->SetRadius(content::BallTemplates::kRadius);
                auto* rb = o->AddComponent<engine::RigidBody>();
                rb->SetMass(content::BallTemplates::kMass);
                rb->SetUseGravity(false);
                rb->SetVelocity(-d * speed);
                o->AddComponent<game::Ball>();
                o->SetActive(true);
                balls.emplace_back(o);
            }
            const float inner = scale * game::Shield::kTemplateRadius - 0.5f;
            int inside = 0;
            std::vector<bool> counted(balls.size(), false);
            for (int f = 0; f < 30; ++f) {
                world->Frame(1.0f / 60.0f);
                for (std::size_t i = 0; i < balls.size(); ++i)
                    if (Object* o = balls[i].Get();
                        o && !counted[i] && glm::length(o->GetTransform().Position()) < inner) {
                        counted[i] = true;
                        ++inside;
                    }
            }
            EXPECT_EQ(inside, 0) << kind << ", radius " << r << " (" << speed * 0.02f << " units a step)";
            for (const auto& b : balls)
                if (Object* o = b.Get()) world->Destroy(o);
            world->Destroy(shield);
            Seconds(0.05f);
        }
    }
}

TEST_F(SpaceContent, AGlassPartBreaksIntoShardsThatFlyAndGo) {
    Object* shield = world->Instantiate(library.Get(ShieldTemplates::kCage));
    Seconds(3.6f);
    game::ShieldPart* glass = nullptr;
    for (auto* p : shield->GetComponentsInChildren<game::ShieldPart>())
        if (p->isGlass) glass = p;
    ASSERT_NE(glass, nullptr);
    const Vec3 at = glass->GetTransform().Position();
    glass->Shatter(at * 0.9f);
    Object* shards = world->FindByName("GlassShards");
    ASSERT_NE(shards, nullptr);
    const auto bodies = shards->GetComponentsInChildren<engine::RigidBody>();
    ASSERT_EQ(bodies.size(), 8u);
    for (const auto* b : bodies) EXPECT_FLOAT_EQ(b->Mass(), 0.3f);
    Seconds(0.3f);
    for (const auto* b : bodies)
        EXPECT_GT(glm::length(b->GetTransform().Position() - at), 1.0f) << "they fly";
    engine::Ref<Object> ref(shards);
    Seconds(1.9f);
    EXPECT_EQ(ref.Get(), nullptr) << "gone after two seconds";
}

TEST_F(SpaceContent, ASatellitesRewardPaysOnceHoweverManyBodiesItConsumes) {
    game::GameManager* manager = MakeGameManager();
    manager->Coins = 40;
    int stars = 0;
    SatelliteTemplates::StarHitChannel()->AddListener([&] { ++stars; });
    struct Case {
        const char* name;
        int coins, stars;
    };
    for (const Case c : {Case{SatelliteTemplates::kCoin, 55, 0}, Case{SatelliteTemplates::kStar, 55, 1}}) {
        Object* o = world->Instantiate(library.Get(c.name));
        auto* satellite = o->GetComponent<game::Satellite>();
        int hits = 0;
        satellite->OnHit.AddListener([&] { ++hits; });
        Seconds(4.0f);  // in from far behind the planet, onto its ring
        engine::Ref<Object> ref(o);
        for (int i = 0; i < 2; ++i) {
            Object* body = world->CreateObject("Body");
            body->GetTransform().SetPosition(o->GetTransform().Position() + Vec3(0.0f, 2.0f, 0.0f));
            body->AddComponent<engine::SphereCollider>()->SetRadius(0.4f);
            auto* rb = body->AddComponent<engine::RigidBody>();
            rb->SetUseGravity(false);
            rb->SetVelocity(Vec3(0.0f, -25.0f, 0.0f));
            Seconds(0.2f);
        }
        EXPECT_EQ(hits, 2) << c.name << ": both bodies are consumed";
        EXPECT_EQ(manager->Coins, c.coins) << c.name;
        EXPECT_EQ(stars, c.stars) << c.name;
        EXPECT_EQ(store->GetInt("coins", 0), c.coins) << c.name << ": saved at once";
        Seconds(0.7f);
        EXPECT_EQ(ref.Get(), nullptr) << c.name << " is gone a second after it was hit";
        EXPECT_NE(world->FindByName("HitSound"), nullptr) << "its sound rings out";
    }
}

TEST_F(SpaceContent, TheFunnelTicksSoftlyAtAVariedPitch) {
    // Hears what the feedback steps ask to play.
    struct Ear : engine::FeedbackAudio {
        std::vector<Request> heard;
        uint64_t Play(const Request& r) override {
            heard.push_back(r);
            return heard.size();
        }
        void Stop(uint64_t) override {}
    } ear;
    engine::FeedbackAudio::SetPlayer(&ear);
    Object* o = world->Instantiate(library.Get(content::FunnelTemplates::kFunnel));
    auto* funnel = o->GetComponent<game::Funnel>();
    for (int i = 0; i < 6; ++i) {
        Seconds(0.25f);
        funnel->CollectBubble();
    }
    engine::FeedbackAudio::SetPlayer(nullptr);
    ASSERT_EQ(ear.heard.size(), 6u);
    float low = 9.0f, high = 0.0f;
    for (const auto& r : ear.heard) {
        EXPECT_EQ(r.clip, "tick");
        EXPECT_LT(r.volume, 0.5f) << "soft";
        low = std::min(low, r.pitch);
        high = std::max(high, r.pitch);
    }
    EXPECT_GE(low, 0.8f);
    EXPECT_LE(high, 1.3f);
    EXPECT_GT(high - low, 0.05f) << "not the same tick every time";
}

TEST_F(SpaceContent, ABonusCoinFallsThroughTheFunnelsHoleAndIsCounted) {
    Object* funnel =
        world->Instantiate(library.Get(content::FunnelTemplates::kFunnel), Vec3(0.0f, -3.0f, 0.0f));
    funnel->GetTransform().SetLocalScale(Vec3(1.28f));
    Seconds(1.2f);  // the colliders settle on the funnel's layer
    int guided = 0;
    std::vector<engine::Ref<Object>> coins;
    for (int i = 0; i < 6; ++i) {
        const float a = static_cast<float>(i);
        coins.emplace_back(world->Instantiate(registry().bonusCoinTemplate,
                                              Vec3(2.6f * std::cos(a), 1.0f + 0.5f * a, 2.6f * std::sin(a))));
    }
    for (int f = 0; f < 60 * 5; ++f) {
        world->Frame(1.0f / 60.0f);
        for (const auto& c : coins)
            if (Object* o = c.Get()) {
                const Vec3 p = o->GetTransform().Position();
                // Just under the hole, it is on the axis: the funnel guided it there.
                if (p.y < -3.0f - 2.6f * 1.28f && p.y > -3.0f - 2.6f * 1.28f - 0.2f &&
                    std::hypot(p.x, p.z) < content::FunnelTemplates::kHoleRadius * 1.28f)
                    ++guided;
            }
    }
    EXPECT_EQ(game::BonusLevelCoin::TotalBonusCoinsSpawned, 6);
    EXPECT_EQ(game::BonusLevelCoin::TotalBonusCoinsCollected, 6);
    EXPECT_GE(guided, 6);
}

}  // namespace
