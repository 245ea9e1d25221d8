// The funnel's colliders against a pour of falling bubbles: bubble-sized bodies with the bubbles'
// mass and drag, pulled down the way the steering pulls them under the planet (g x 3.5 on every third
// physics step), poured into the mouth at the speeds they arrive with. Every one that leaves the funnel
// must leave through the hole (or back over the rim), never through a wall.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "content/templates/FunnelTemplates.h"
#include "content/templates/PhysicsLayers.h"
#include "content/templates/PlanetTemplates.h"
#include "content/templates/TemplateLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "game/shooting/Funnel.h"
#include "support/FreshIndex.h"
#include "support/FreshServices.h"

namespace {

using content::FunnelTemplates;
using engine::Object;
using engine::Vec3;

// The pull under the planet: g x 3.5 as a continuous force on one physics step in three.
class UnderThePlanetPull : public engine::Component {
  public:
    int phase = 0;
    void OnPhysicsStep() override {
        if (++_step % 3 != phase) return;
        if (auto* rb = GetObject().GetComponent<engine::RigidBody>())
            rb->AddForce(engine::Physics::Gravity() * 3.5f);
    }

  private:
    int _step = 0;
};

class FunnelFlow : public ::testing::Test,
                   protected testsupport::FreshServices,
                   protected testsupport::FreshIndex {
  protected:
    void SetUp() override {
        engine::Log::SetStderr(false);
        engine::Physics::ResetLayers();
        world = std::make_unique<engine::World>();
        FunnelTemplates::Register(library);
    }
    void TearDown() override {
        world.reset();
        engine::Physics::ResetLayers();
    }

    struct Result {
        int poured = 0, throughHole = 0, throughWall = 0, overRim = 0, stillInside = 0, neverIn = 0;
    };

    // Pours `count` bubbles into a funnel of the given scale, `perSecond` of them a second, arriving
    // at up to `speed` units a second, and follows each until it has left.
    Result Pour(float scale, int count, float perSecond, float speed) {
        Object* funnelObject =
            world->Instantiate(library.Get(FunnelTemplates::kFunnel), Vec3(0.0f, -6.0f, 0.0f));
        funnelObject->GetTransform().SetLocalScale(Vec3(scale));
        for (int i = 0; i < 70; ++i) world->Frame(1.0f / 60.0f);  // the colliders join the "Funnel" layer
        const Vec3 mouth = funnelObject->GetTransform().Position();
        const float top = mouth.y,
                    bottom = mouth.y - (FunnelTemplates::kHeight + FunnelTemplates::kSpoutLength) * scale;
        const float hole = FunnelTemplates::kHoleRadius * scale;
        // The inner wall's radius at a height.
        auto wallRadius = [&](float y) {
            const float depth = std::clamp((top - y) / (FunnelTemplates::kHeight * scale), 0.0f, 1.0f);
            return (FunnelTemplates::kTopRadius +
                    (FunnelTemplates::kHoleRadius - FunnelTemplates::kTopRadius) * depth) *
                   scale;
        };
        const int bubbleLayers[] = {engine::Physics::LayerByName("Bubble"),
                                    engine::Physics::LayerByName("Bubble2"),
                                    engine::Physics::LayerByName("Bubble3")};
        const float radius =
            content::PlanetTemplates::kBubbleColliderRadius * 0.9f;  // they shrink to 0.9 as they fall

        enum class Where { Waiting, Inside, Left };
        struct Bubble {
            engine::Ref<Object> object;
            Where where = Where::Waiting;
        };
        std::vector<Bubble> bubbles;
        auto InAir = [](const std::vector<Bubble>& list) {
            int n = 0;
            for (const Bubble& b : list) n += b.object.Get() && b.where != Where::Left ? 1 : 0;
            return n;
        };
        engine::RandomGenerator random(77);
        Result result;
        const float frame = 1.0f / 60.0f;
        float spawnDebt = 0.0f;
        for (int f = 0; f < 60 * 40; ++f) {
            spawnDebt += perSecond * frame;
            while (spawnDebt >= 1.0f && result.poured < count) {
                spawnDebt -= 1.0f;
                // Anywhere over the mouth but the very edge, a few units up, already falling fast.
                const float a = random.Real(0.0f, 2.0f * engine::kPi);
                const float r =
                    std::sqrt(random.Value()) * (FunnelTemplates::kTopRadius * scale - radius) * 0.95f;
                Object* o = world->CreateObject("FallingBubble");
                // Spread over the falling-bubble layers as the bubble manager spreads them: all on one
                // while at most 100 are in the air, then over two, then over three.
                const int inAir = InAir(bubbles) + 1;
                o->SetLayer(inAir <= 100   ? bubbleLayers[0]
                            : inAir <= 500 ? bubbleLayers[inAir % 2 == 1 ? 1 : 0]
                                           : bubbleLayers[(inAir - 1) % 3 == 0   ? 1
                                                          : (inAir - 1) % 3 == 1 ? 2
                                                                                 : 0]);
                o->GetTransform().SetPosition(
                    mouth + Vec3(r * std::cos(a), random.Real(1.0f, 3.0f), r * std::sin(a)));
                o->AddComponent<engine::SphereCollider>()->SetRadius(radius);
                auto* rb = o->AddComponent<engine::RigidBody>();
                rb->SetMass(1.0f);
                rb->SetDrag(1.0f);
                rb->SetVelocity(Vec3(random.Real(-2.0f, 2.0f), -random.Real(0.5f * speed, speed),
                                     random.Real(-2.0f, 2.0f)));
                o->AddComponent<UnderThePlanetPull>()->phase = result.poured % 3;
                bubbles.push_back({engine::Ref<Object>(o), Where::Waiting});
                ++result.poured;
            }
            world->Frame(frame);
            bool anyLeft = result.poured < count;
            for (Bubble& b : bubbles) {
                Object* o = b.object.Get();
                if (!o || b.where == Where::Left) continue;
                anyLeft = true;
                const Vec3 p = o->GetTransform().Position();
                const float fromAxis = std::sqrt(p.x * p.x + p.z * p.z);
                const bool below = p.y < bottom;
                const bool inside = !below && p.y < top && fromAxis < wallRadius(p.y) + 0.05f;
                if (b.where == Where::Waiting) {
                    if (inside) b.where = Where::Inside;
                    continue;
                }
                if (inside) continue;
                b.where = Where::Left;
                if (p.y >= top) {
                    ++result.overRim;
                } else if (below && fromAxis <= hole) {
                    ++result.throughHole;
                } else {
                    ++result.throughWall;
                }
                world->Destroy(o);
            }
            if (!anyLeft) break;
        }
        for (const Bubble& b : bubbles) {
            if (b.object.Get() && b.where == Where::Inside) ++result.stillInside;
            if (b.where == Where::Waiting) ++result.neverIn;
        }
        return result;
    }

    std::unique_ptr<engine::World> world;
    content::TemplateLibrary library;
};

TEST_F(FunnelFlow, NoBubbleFallsThroughAWall) {
    struct Case {
        const char* name;
        float scale;  // 0.24 R + 0.08, at least 1.05
        float perSecond, speed;
        int count;
    };
    // Under the largest planets the bubbles come in near their terminal speed (about 21 units a
    // second with drag 1), and a big zone lets out hundreds a second; the small funnel has the
    // narrowest hole.
    // The last pops of a small planet let most of it go at once: the narrow funnel takes hundreds in
    // a few seconds, the pour that used to wedge itself over the hole.
    const Case cases[] = {{"a small planet", 1.05f, 40.0f, 16.0f, 300},
                          {"radius 5", 1.28f, 100.0f, 21.0f, 300},
                          {"radius 12", 2.96f, 250.0f, 26.0f, 300},
                          {"a whole small planet", 1.05f, 100.0f, 16.0f, 800}};
    for (const Case& c : cases) {
        const Result r = Pour(c.scale, c.count, c.perSecond, c.speed);
        std::printf(
            "[ %-14s ] poured %d: out through the hole %d, through a wall %d, back over the rim %d, "
            "still inside %d, never in %d\n",
            c.name, r.poured, r.throughHole, r.throughWall, r.overRim, r.stillInside, r.neverIn);
        EXPECT_EQ(r.poured, c.count) << c.name;
        EXPECT_EQ(r.throughWall, 0) << c.name;
        EXPECT_EQ(r.stillInside, 0) << c.name << ": the funnel must not clog";
        EXPECT_GE(r.throughHole, c.count * 4 / 5) << c.name << ": most pour out through the hole";
        world.reset();
        world = std::make_unique<engine::World>();
    }
}

}  // namespace
