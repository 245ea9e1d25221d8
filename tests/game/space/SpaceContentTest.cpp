// The things around the planet as content makes them: the registry's entries and the hooks the level
// and the launcher read, shells without holes, shards that fly and go, satellites whose reward pays
// once, and a bonus coin that the funnel guides through its hole.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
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
#include "engine/render/Primitives.h"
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

    // The cage's windows, worked out from the icosahedron: the middle of each face, between the
    // midpoints of its edges.
    struct Window {
        std::array<Vec3, 3> edgeNormals;  // of the planes through the centre and each edge, facing in
        Vec3 middle;
    };
    static std::vector<Window> CageWindows() {
        const auto ico = engine::Primitives::Icosphere(0, 1.0f);
        std::vector<Window> out;
        for (std::size_t i = 0; i + 2 < ico->indices.size(); i += 3) {
            const Vec3 a = ico->positions[ico->indices[i]], b = ico->positions[ico->indices[i + 1]],
                       c = ico->positions[ico->indices[i + 2]];
            const std::array<Vec3, 3> m{glm::normalize(a + b), glm::normalize(b + c), glm::normalize(c + a)};
            Window w;
            w.middle = glm::normalize(m[0] + m[1] + m[2]);
            for (int k = 0; k < 3; ++k) {
                Vec3 n = glm::normalize(glm::cross(m[k], m[(k + 1) % 3]));
                w.edgeNormals[k] = glm::dot(n, w.middle) < 0.0f ? -n : n;
            }
            out.push_back(w);
        }
        return out;
    }
    // How deep inside a window a direction is: the angle (radians) to the window's nearest edge,
    // negative outside every window.
    static float WindowDepth(const std::vector<Window>& windows, const Vec3& d) {
        float best = -engine::kPi;
        for (const Window& w : windows) {
            float depth = engine::kPi;
            for (const Vec3& n : w.edgeNormals) depth = std::min(depth, std::asin(glm::dot(n, d)));
            best = std::max(best, depth);
        }
        return best;
    }

    // How far round a line the shell must be met for a ball along it to count as aimed at a plate.
    static constexpr float kAimMargin = 0.1f;
    // Whether a line from far out toward the centre along -d meets the outer face of a part on the
    // shell of that radius, and so do eight lines that far round it.
    static bool MeetsTheShell(const Vec3& d, float radius, float width) {
        const int layer = engine::Physics::LayerByName("Shield");
        const Vec3 side = glm::normalize(glm::cross(d, std::abs(d.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0)));
        const Vec3 up = glm::cross(d, side);
        constexpr float kFrom = 10.0f;
        for (int k = -1; k < 8; ++k) {
            const float a = engine::kPi * 0.25f * static_cast<float>(k);
            const Vec3 offset = k < 0 ? Vec3(0.0f) : (side * std::cos(a) + up * std::sin(a)) * width;
            const auto hit = engine::Physics::Raycast(d * (radius + kFrom) + offset, -d, 2.0f * kFrom,
                                                      engine::LayerMask::Of(layer));
            // On a plate's outer face, not on the side of one that stands into a window.
            if (!hit || hit->distance > kFrom || glm::dot(hit->normal, d) < 0.7f) return false;
        }
        return true;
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

// The bands and the half shield close the planet in (the half one from above); the cage lets lines
// through its windows, and nowhere else.
TEST_F(SpaceContent, EveryShieldIsAShellWithoutHoles) {
    struct Case {
        const char* name;
        int parts;
        float glassShare;
        bool upperHalfOnly;
        bool windows;
    };
    const Case cases[] = {{ShieldTemplates::kCage, 60, 1.0f / 3.0f, false, true},
                          {ShieldTemplates::kBands, 0, 0.0f, false, false},
                          {ShieldTemplates::kHalf, 0, 0.6f, true, false}};
    const int shieldLayer = engine::Physics::LayerByName("Shield");
    ASSERT_GE(shieldLayer, 0);
    const std::vector<Window> windows = CageWindows();
    ASSERT_EQ(windows.size(), 20u);
    // A line this deep inside a window (radians) is clear of the plates round it and of their
    // colliders' margins.
    constexpr float kClear = 0.06f;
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
        // From far out toward the centre: which lines meet a part before they reach the planet.
        int misses = 0, openBelow = 0, below = 0, inWindows = 0, openOutside = 0, blockedClear = 0;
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
            if (!c.windows) continue;
            const float depth = WindowDepth(windows, d);
            inWindows += depth > 0.0f ? 1 : 0;
            openOutside += !met && depth <= 0.0f ? 1 : 0;
            blockedClear += met && depth > kClear ? 1 : 0;
        }
        if (c.windows) {
            EXPECT_EQ(openOutside, 0) << c.name << ": lines that reach the planet past a plate";
            EXPECT_EQ(blockedClear, 0) << c.name << ": lines stopped in the middle of a window";
            // The windows take about three tenths of the sphere, and most of each is open: only a
            // thin rim along the plates is not.
            EXPECT_GT(inWindows, 3000 / 4) << c.name;
            EXPECT_GT(misses, inWindows * 3 / 4) << c.name;
        } else {
            EXPECT_EQ(misses, 0) << c.name << ": lines that reach the planet";
        }
        if (c.upperHalfOnly) {
            EXPECT_EQ(openBelow, below) << c.name << ": open underneath";
        }
        world->Destroy(shield);
        Seconds(0.1f);
    }
}

// Balls fly at the launcher's shot speed, which grows with the planet (the launcher aims from further
// away): from 37 units a second round the smallest planets to 55 round the largest, up to 1.1 units
// a physics step, against plates only a fraction of that thick. Only balls whose line meets a plate's
// outer face, a little clear of its edges, are fired: one aimed through a window, or at the edge of
// one, may rightly get in.
TEST_F(SpaceContent, BallsBounceOffMetalInsteadOfPassingThroughAtEveryShotSpeed) {
    const int ballLayer = engine::Physics::LayerByName("Ball");
    for (const char* kind : {ShieldTemplates::kCage, ShieldTemplates::kBands, ShieldTemplates::kHalf}) {
        for (const float r : {3.0f, 5.0f, 8.0f, 12.0f, 16.0f}) {
            const float scale = game::Shield::TargetScale(r, r, ShieldTemplates::kExtraSize);
            const float speed = content::BallTemplates::kShootForce + 0.6f * game::Player::TargetDistance(r);
            const float shell = scale * game::Shield::kTemplateRadius;
            Object* shield = world->Instantiate(library.Get(kind));
            shield->GetComponent<game::Shield>()->rotationSpeed = engine::Vec2(0.0f);
            shield->GetTransform().SetLocalScale(Vec3(scale));
            Seconds(3.6f);
            // Metal all round, so that nothing breaks and every ball meets the whole shell.
            for (auto* p : shield->GetComponentsInChildren<game::ShieldPart>(true)) p->isGlass = false;
            std::vector<engine::Ref<Object>> balls;
            for (const Vec3& d : Directions(200)) {
                if (!MeetsTheShell(d, shell, kAimMargin)) continue;
                Object* o = world->CreateObject("Ball");
                o->SetActive(false);
                o->SetLayer(ballLayer);
                o->GetTransform().SetPosition(d * (shell + 3.0f));
                o->AddComponent<engine::SphereCollider>()->SetRadius(content::BallTemplates::kRadius);
                auto* rb = o->AddComponent<engine::RigidBody>();
                rb->SetMass(content::BallTemplates::kMass);
                rb->SetUseGravity(false);
                rb->SetVelocity(-d * speed);
                o->AddComponent<game::Ball>();
                o->SetActive(true);
                balls.emplace_back(o);
            }
            EXPECT_GE(balls.size(), 60u) << kind << ", radius " << r << ": enough balls meet a plate";
            const float inner = shell - 0.5f;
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

// A ball aimed through the middle of a window, at every planet size and shot speed, flies on inside
// untouched: no plate turns it, none breaks, and the shield reports no hit and no miss.
TEST_F(SpaceContent, ABallAimedThroughAWindowOfTheCageReachesThePlanetUntouched) {
    const int ballLayer = engine::Physics::LayerByName("Ball");
    const game::Index& index = registry();
    int shieldHits = 0, glassHits = 0, missed = 0;
    index.shieldHitEvent->AddListener([&] { ++shieldHits; });
    index.shieldHitGlassEvent->AddListener([&] { ++glassHits; });
    index.onMissEvent->AddListener([&] { ++missed; });
    const std::vector<Window> windows = CageWindows();
    for (const float r : {3.0f, 5.0f, 8.0f, 12.0f, 16.0f}) {
        const float scale = game::Shield::TargetScale(r, r, ShieldTemplates::kExtraSize);
        const float speed = content::BallTemplates::kShootForce + 0.6f * game::Player::TargetDistance(r);
        const float shell = scale * game::Shield::kTemplateRadius;
        Object* shield = world->Instantiate(library.Get(ShieldTemplates::kCage));
        shield->GetComponent<game::Shield>()->rotationSpeed = engine::Vec2(0.0f);
        shield->GetTransform().SetLocalScale(Vec3(scale));
        Seconds(3.6f);
        std::vector<engine::Ref<Object>> balls;
        for (const Window& w : windows) {
            Object* o = world->CreateObject("Ball");
            o->SetActive(false);
            o->SetLayer(ballLayer);
            o->GetTransform().SetPosition(w.middle * (shell + 3.0f));
            o->AddComponent<engine::SphereCollider>()->SetRadius(content::BallTemplates::kRadius);
            auto* rb = o->AddComponent<engine::RigidBody>();
            rb->SetMass(content::BallTemplates::kMass);
            rb->SetUseGravity(false);
            rb->SetVelocity(-w.middle * speed);
            o->AddComponent<game::Ball>();
            o->SetActive(true);
            balls.emplace_back(o);
        }
        // The surface of the planet the shield is sized round.
        const float planet = r;
        std::vector<bool> arrived(balls.size(), false);
        for (int f = 0; f < 30; ++f) {
            world->Frame(1.0f / 60.0f);
            for (std::size_t i = 0; i < balls.size(); ++i) {
                Object* o = balls[i].Get();
                if (!o || arrived[i]) continue;
                const Vec3 at = o->GetTransform().Position();
                if (glm::length(at) > planet) continue;
                arrived[i] = true;
                const Vec3 v = o->GetComponent<engine::RigidBody>()->Velocity();
                EXPECT_NEAR(glm::length(v + windows[i].middle * speed), 0.0f, 1e-3f)
                    << "radius " << r << ", window " << i << ": its flight is unchanged";
                EXPECT_NEAR(glm::length(at - windows[i].middle * glm::length(at)), 0.0f, 1e-3f)
                    << "radius " << r << ", window " << i << ": on its line";
            }
        }
        EXPECT_EQ(std::count(arrived.begin(), arrived.end(), true), 20) << "radius " << r;
        EXPECT_EQ(shield->GetComponentsInChildren<game::ShieldPart>(true).size(), 60u) << "radius " << r;
        for (const auto& b : balls)
            if (Object* o = b.Get()) world->Destroy(o);
        world->Destroy(shield);
        Seconds(0.05f);
    }
    EXPECT_EQ(shieldHits, 0);
    EXPECT_EQ(glassHits, 0);
    EXPECT_EQ(missed, 0);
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
