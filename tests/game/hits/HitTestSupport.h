#pragma once
// The hit tests' fixture: the planet fixture (a world with the game state and small templates) with the
// game's physics layers meeting as they do in play, a funnel mouth, real shot balls, layers and levels
// built to order, the falling-bubble manager stepped with the physics, and clocks to run.
#include "game/planet/PlanetTestSupport.h"

#include <memory>
#include <vector>

#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "game/planet/ActiveBubbleManager.h"
#include "game/planet/Bubble.h"
#include "game/planet/FunnelTarget.h"
#include "game/planet/PropellerMissiles.h"
#include "game/planet/ShotBall.h"
#include "game/planet/WaitingBubbles.h"

namespace hittest {

using engine::Color;
using engine::Vec3;
using planettest::kBlue;
using planettest::kGreen;
using planettest::kRed;
using planettest::kYellow;

// Steps a falling-bubble manager with the physics, as the level does.
class ManagerStepper : public engine::Component {
  public:
    std::shared_ptr<game::ActiveBubbleManager> manager;
    void OnPhysicsStep() override {
        if (manager) manager->UpdateBubbles();
    }
};

class HitTest : public planettest::PlanetTest {
  protected:
    void SetUp() override {
        PlanetTest::SetUp();
        namespace Physics = engine::Physics;
        ballLayer = nextLayer++;
        Physics::SetLayerName(ballLayer, "Ball");
        // As in play: a layer's trigger waits for balls only; falling bubbles meet their own kind.
        for (const char* shell : {"SphereLayer1", "SphereLayer2", "SphereLayer3"}) {
            const int s = Physics::LayerByName(shell);
            for (int other = 0; other < Physics::kLayerCount; ++other)
                Physics::SetLayersCollide(s, other, false);
            Physics::SetLayersCollide(s, ballLayer, true);
        }
        for (const char* kind : {"Bubble", "Bubble2", "Bubble3"}) {
            const int b = Physics::LayerByName(kind);
            for (int other = 0; other < Physics::kLayerCount; ++other)
                Physics::SetLayersCollide(b, other, false);
            Physics::SetLayersCollide(b, b, true);
        }
        Physics::SetLayersCollide(ballLayer, ballLayer, false);

        mouth = world->CreateObject("FunnelMouth");
        mouth->GetTransform().SetPosition(Vec3(0.0f, -6.0f, 0.0f));
        game::FunnelTarget::Set(mouth);
        game::PropellerMissiles::countInScene = nullptr;
        game::PropellerMissiles::setColor = nullptr;
        game::PropellerMissiles::fly = nullptr;

        falling = std::make_shared<game::ActiveBubbleManager>();
        auto* stepper = world->CreateObject("Stepper")->AddComponent<ManagerStepper>();
        stepper->manager = falling;
    }

    void TearDown() override {
        game::FunnelTarget::Set(nullptr);
        game::PropellerMissiles::countInScene = nullptr;
        game::PropellerMissiles::setColor = nullptr;
        game::PropellerMissiles::fly = nullptr;
        PlanetTest::TearDown();
        falling.reset();
    }

    game::Index& Registry() { return game::Index::instance(); }

    // A standalone layer with every zone merged, releasing through `falling`.
    game::SphereLayer* MakeZoneLayer(float radius, std::vector<Color> colours, int seeds, int seed = 1) {
        game::SphereLayer* layer =
            MakeLayer(radius, std::move(colours), seeds, game::PatternType::Voronoi, 0.0f, seed);
        layer->activeBubbleManager = falling.get();
        for (game::ColorZone* zone : layer->colorZones) zone->activeBubbleManager = falling.get();
        layer->Combine();
        return layer;
    }

    // A level played from the configuration, built at once, without its intro.
    game::Level* MakePlayedLevel(std::shared_ptr<game::LevelConfig> c) {
        engine::Dev::SetAuthoringEnvironment(true);
        game::Level* level = MakeLevel(false);
        level->playIntro = false;
        level->LevelConfig = std::move(c);
        world->FlushStarts();
        engine::Dev::SetAuthoringEnvironment(false);
        return level;
    }

    // A hand-made configuration: every layer of one colour is one zone.
    static std::shared_ptr<game::LevelConfig> Shells(int layers, int startRadius,
                                                     std::vector<Color> colours = {kRed}, int seed = 5) {
        auto c = std::make_shared<game::LevelConfig>();
        c->layers = layers;
        c->startRadius = startRadius;
        c->minSeeds = 4;
        c->maxSeeds = 9;
        c->randomSeed = seed;
        auto palette = std::make_shared<game::ColorPalette>();
        palette->name = "test";
        palette->colors = std::move(colours);
        c->colorPalette = palette;
        return c;
    }

    // A shot ball as the launcher makes one: a sphere collider and a body on the "Ball" layer.
    game::ShotBall* MakeBall(const Vec3& at, const Color& colour,
                             game::BallType type = game::BallType::Normal,
                             const Vec3& velocity = Vec3(0.0f)) {
        engine::Object* o = world->CreateObject("Ball");
        o->SetLayer(ballLayer);
        o->GetTransform().SetPosition(at);
        o->AddComponent<engine::SphereCollider>()->SetRadius(0.25f);
        auto* body = o->AddComponent<engine::RigidBody>();
        body->SetUseGravity(false);
        body->SetVelocity(velocity);
        auto* ball = o->AddComponent<game::ShotBall>();
        ball->color = colour;
        ball->ballType = type;
        ball->rb = body;
        return ball;
    }

    // Where a ball sits `distance` outside a bubble, along the planet's normal through it.
    static Vec3 Outside(const game::SphereLayer& layer, const game::Bubble& b, float distance) {
        const Vec3 p = b.Position();
        return p + glm::normalize(p - layer.GetTransform().Position()) * distance;
    }

    // Drops one bubble of a standalone layer as a popped zone would (shown first), toward 10 below it.
    void DropOne(game::Bubble& b, float delay, bool effect = false, bool keepCollisions = false,
                 bool skip = false) {
        b.SetActive(true);
        b.Drop(falling.get(), delay, Vec3(0.0f, -10.0f, 0.0f), 0.0f, effect, keepCollisions, skip);
    }

    // Frames of exactly one physics step each.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) world->Frame(0.02f);
    }
    void RunSeconds(float seconds) { Steps(static_cast<int>(std::ceil(seconds / 0.02f))); }

    // Bubbles of the layer that have a scene object now, and that are gone.
    static int Realized(const game::SphereLayer& layer) {
        int n = 0;
        for (const game::Bubble& b : layer.AllBubbles())
            if (b.SceneObject()) ++n;
        return n;
    }
    static int Gone(const game::SphereLayer& layer) {
        int n = 0;
        for (const game::Bubble& b : layer.AllBubbles())
            if (!b.Exists()) ++n;
        return n;
    }

    int ballLayer = -1;
    engine::Object* mouth = nullptr;
    std::shared_ptr<game::ActiveBubbleManager> falling;
};

// Bubbles of the layer shown in place, waiting for their release.
inline int WaitingBubblesCount(game::SphereLayer* layer) {
    game::WaitingBubbles* waiting = game::WaitingBubbles::For(*layer);
    return waiting ? waiting->Count() : 0;
}

// Counts what a channel without a value raises, while it lives.
struct Count {
    int n = 0;
    game::Index::Channel<> channel;
    engine::ListenerId id = 0;
    explicit Count(game::Index::Channel<> c) : channel(std::move(c)) {
        if (channel) id = channel->AddListener([this] { ++n; });
    }
    ~Count() {
        if (channel) channel->RemoveListener(id);
    }
    Count(const Count&) = delete;
    Count& operator=(const Count&) = delete;
};

// Records the objects a zone channel raises, while it lives.
struct Objects {
    std::vector<engine::Object*> raised;
    game::Index::ObjectChannel channel;
    engine::ListenerId id = 0;
    explicit Objects(game::Index::ObjectChannel c) : channel(std::move(c)) {
        if (channel) id = channel->AddListener([this](engine::Object* o) { raised.push_back(o); });
    }
    ~Objects() {
        if (channel) channel->RemoveListener(id);
    }
    Objects(const Objects&) = delete;
    Objects& operator=(const Objects&) = delete;
};

}  // namespace hittest
