// Shields: the parts fly in and out, the shell turns and follows the planet's size, and each part
// answers a shot ball by its kind: metal deflects it as a miss, glass breaks and takes it, a bomb
// explodes against it.
#include <memory>
#include <vector>

#include "SpaceTestSupport.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/feedback/InvokeFeedback.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "game/shooting/Shield.h"
#include "game/shooting/ShieldPart.h"
#include "game/state/Index.h"

namespace spacetest {
namespace {

using engine::Object;
using engine::Vec3;
using game::Shield;
using game::ShieldPart;

// The registry's channels this Part raises, counted.
struct Events {
    int miss = 0, shieldHit = 0, glass = 0;
    explicit Events(game::Index& index) {
        index.onMissEvent->AddListener([this] { ++miss; });
        index.shieldHitEvent->AddListener([this] { ++shieldHit; });
        index.shieldHitGlassEvent->AddListener([this] { ++glass; });
    }
};

class Shields : public SpaceTest {
  protected:
    // A shield with parts at the given places (one unit of template space is one world unit here)
    // and feedbacks that count their plays.
    Shield* MakeShield(const std::vector<std::pair<Vec3, bool>>& parts) {
        Object* root = world->CreateObject("Shield");
        root->SetActive(false);
        for (const auto& [at, glass] : parts) {
            Object* part = world->CreateObject(glass ? "Glass" : "Metal", &root->GetTransform());
            part->GetTransform().SetLocalPosition(at);
            part->GetTransform().SetRotation(engine::math::LookRotation(glm::normalize(at)));
            part->AddComponent<engine::BoxCollider>()->SetSize(Vec3(2.0f, 2.0f, 0.34f));
            part->AddComponent<ShieldPart>()->isGlass = glass;
        }
        shield = root->AddComponent<Shield>();
        shield->onShieldHitFeedback = CountingFeedback(root, metalPlays);
        shield->onGlassHitFeedback = CountingFeedback(root, glassPlays);
        root->SetActive(true);
        return shield;
    }
    engine::FeedbackPlayer* CountingFeedback(Object* o, int& plays) {
        auto* player = o->AddComponent<engine::FeedbackPlayer>();
        player->AddStep<engine::InvokeFeedback>()->callbacks.AddListener([&plays] { ++plays; });
        return player;
    }
    ShieldPart* Part(int i) const {
        return shield->GetTransform().GetChild(i)->GetObject().GetComponent<ShieldPart>();
    }
    // Lets the parts fly in (they start after 2 to 2.5 s and take at most 1 s).
    void FlyIn() { Seconds(3.6f); }

    Shield* shield = nullptr;
    int metalPlays = 0, glassPlays = 0;
};

TEST_F(Shields, PartsFlyInFromFarOutAndHiddenPartsStayHidden) {
    MakeShield({{Vec3(0, 0, -3), false}, {Vec3(3, 0, 0), true}, {Vec3(0, 3, 0), false}});
    Part(2)->GetObject().SetActive(false);
    Frames(1);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Part(i)->GetObject().ActiveSelf()) << "part " << i << " waits";
    Seconds(1.9f);
    EXPECT_FALSE(Part(0)->GetObject().ActiveSelf()) << "nothing before 2 s";
    Seconds(0.7f);
    ASSERT_TRUE(Part(0)->GetObject().ActiveSelf()) << "every part is on its way by 2.5 s";
    FlyIn();
    EXPECT_NEAR(glm::length(Part(0)->GetTransform().LocalPosition() - Vec3(0, 0, -3)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::length(Part(1)->GetTransform().LocalPosition() - Vec3(3, 0, 0)), 0.0f, 1e-4f);
    EXPECT_FALSE(Part(2)->GetObject().ActiveSelf()) << "a part hidden to begin with stays hidden";
}

TEST_F(Shields, TheCoreHitSendsThePartsAwayWhileTheShieldIsOn) {
    MakeShield({{Vec3(0, 0, -3), false}, {Vec3(3, 0, 0), true}});
    FlyIn();
    game::Index::instance().coreHitEvent->Raise();
    EXPECT_TRUE(shield->outro);
    Seconds(0.9f);
    EXPECT_TRUE(Part(0)->GetObject().ActiveSelf()) << "they leave after a second";
    Seconds(1.4f);
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(Part(i)->GetObject().ActiveSelf()) << "part " << i << " is gone";
        EXPECT_NEAR(glm::length(Part(i)->GetTransform().LocalPosition()), Shield::kFlyDistance, 1e-3f);
    }

    // A shield that is switched off does not listen.
    Shield* other = MakeShield({{Vec3(0, 0, -3), false}});
    FlyIn();
    other->GetObject().SetActive(false);
    game::Index::instance().coreHitEvent->Raise();
    EXPECT_FALSE(other->outro);
    other->GetObject().SetActive(true);
    game::Index::instance().coreHitEvent->Raise();
    EXPECT_TRUE(other->outro) << "switched on again, it listens again";
}

TEST_F(Shields, PartsStillWaitingWhenTheShieldLeavesNeverArrive) {
    MakeShield({{Vec3(0, 0, -3), false}, {Vec3(3, 0, 0), true}});
    Seconds(1.0f);
    shield->PlayOutro();
    Seconds(4.0f);
    for (int i = 0; i < 2; ++i) EXPECT_FALSE(Part(i)->GetObject().ActiveSelf()) << "part " << i;
}

TEST_F(Shields, TheShellTurnsAndFollowsTheLargerOfRadiusAndStartRadius) {
    // An unbuilt level has radius 0: the start radius decides, as it does for any planet smaller than
    // its start radius.
    MakeLevel(10);
    MakeShield({{Vec3(0, 0, -3), false}});
    shield->rotationSpeed = engine::Vec2(6.0f, 12.0f);
    shield->extraSize = 1;
    Seconds(20.0f);
    EXPECT_NEAR(shield->GetTransform().LocalScale().x, (10.0f + 0.42f + 1.0f) / 3.5714285f, 1e-3f);
    EXPECT_FLOAT_EQ(Shield::TargetScale(8.0f, 10.0f, 1), Shield::TargetScale(10.0f, 10.0f, 1));
    EXPECT_GT(Shield::TargetScale(12.0f, 10.0f, 1), Shield::TargetScale(10.0f, 10.0f, 1));
    const Vec3 turned = shield->GetTransform().Rotation() * Vec3(0, 0, 1);
    EXPECT_LT(glm::dot(turned, Vec3(0, 0, 1)), 0.99f) << "it turns";

    levelConfig->startRadius = 1;
    Seconds(20.0f);
    EXPECT_FLOAT_EQ(shield->GetTransform().LocalScale().x, Shield::kMinScale) << "never below its least size";
}

TEST_F(Shields, WithoutALevelTheShellTurnsButKeepsItsSize) {
    MakeShield({{Vec3(0, 0, -3), false}});
    shield->rotationSpeed = engine::Vec2(0.0f, 30.0f);
    shield->GetTransform().SetLocalScale(Vec3(2.0f));
    Seconds(1.0f);
    EXPECT_FLOAT_EQ(shield->GetTransform().LocalScale().x, 2.0f);
    EXPECT_NEAR(shield->GetTransform().EulerAngles().y, 30.0f, 0.6f);
}

// A normal ball flies into a metal or a glass part of a shield that has flown in.
TEST_F(Shields, MetalDeflectsAsAMissGlassBreaksAndTakesTheBall) {
    struct Case {
        const char* name;
        bool glass;
        int miss, shieldHit, glassHit, metalFeedback, glassFeedback;
        bool partGone, ballStillInPlay;
    };
    const Case cases[] = {
        {"metal", false, 1, 1, 0, 1, 0, false, true},
        {"glass", true, 0, 0, 1, 0, 1, true, false},
    };
    for (const Case& c : cases) {
        metalPlays = glassPlays = 0;
        Events events(game::Index::instance());
        MakeShield({{Vec3(0, 0, 3), c.glass}});
        FlyIn();
        engine::Ref<Object> part(&Part(0)->GetObject());
        game::Ball* ball = MakeBall(Vec3(0, 0, 0), Vec3(0, 0, 20));
        Seconds(0.3f);
        EXPECT_EQ(events.miss, c.miss) << c.name;
        EXPECT_EQ(events.shieldHit, c.shieldHit) << c.name;
        EXPECT_EQ(events.glass, c.glassHit) << c.name;
        EXPECT_EQ(metalPlays, c.metalFeedback) << c.name;
        EXPECT_EQ(glassPlays, c.glassFeedback) << c.name;
        EXPECT_EQ(part.Get() == nullptr, c.partGone) << c.name;
        EXPECT_EQ(ball->isActiveAndReadyToHit, c.ballStillInPlay) << c.name;
        if (!c.glass) {
            // Metal turns it back, springing off with most of the speed it struck with.
            EXPECT_NEAR(ball->rb->Velocity().z, -20.0f * ShieldPart::kMetalBounciness, 2.0f) << "bounced";
            EXPECT_LT(ball->GetTransform().Position().z, 3.0f - 0.17f) << "in front of the plate";
        }
        world->Destroy(&ball->GetObject());
        world->Destroy(&shield->GetObject());
        game::Index::SetInstance(std::make_shared<game::Index>());
        Frames(1);
    }
}

// A fast ball is carried deep into a thin plate within one step; near the plate's edge the contact
// would push it out of the side, past the plate, unless metal turns it back.
TEST_F(Shields, MetalTurnsBackAFastBallThatMeetsItsFaceRightUpToTheEdge) {
    MakeShield({{Vec3(0, 0, -3), false}});
    FlyIn();
    for (const float speed : {37.0f, 55.0f})
        for (const float offset : {0.0f, 0.5f, 0.8f, 0.95f}) {
            // Along z, its line meets the face (which ends at x = 1) this far from the plate's middle.
            game::Ball* ball = MakeBall(Vec3(offset, 0.0f, -9.0f), Vec3(0.0f, 0.0f, speed));
            Seconds(0.3f);
            EXPECT_LT(ball->GetTransform().Position().z, -3.0f - 0.17f)
                << speed << " a second, " << offset << " out: in front of the plate";
            EXPECT_LT(ball->rb->Velocity().z, 0.0f) << speed << " a second, " << offset << " out: going back";
            world->Destroy(&ball->GetObject());
            Frames(1);
        }
}

TEST_F(Shields, AShieldWithoutFeedbacksStillAnswersEveryHit) {
    Events events(game::Index::instance());
    MakeShield({{Vec3(0, 0, 3), false}, {Vec3(0, 3, 0), true}});
    shield->onShieldHitFeedback = nullptr;
    shield->onGlassHitFeedback = nullptr;
    FlyIn();
    engine::Ref<Object> glass(&Part(1)->GetObject());
    MakeBall(Vec3(0, 0, 0), Vec3(0, 0, 20));
    game::Ball* up = MakeBall(Vec3(0, 0, 0), Vec3(0, 20, 0));
    Seconds(0.3f);
    EXPECT_EQ(events.miss, 1);
    EXPECT_EQ(events.shieldHit, 1);
    EXPECT_EQ(events.glass, 1);
    EXPECT_EQ(glass.Get(), nullptr);
    EXPECT_FALSE(up->isActiveAndReadyToHit);
}

TEST_F(Shields, OnlyABallStillInPlayCountsAndOtherBodiesAreIgnored) {
    Events events(game::Index::instance());
    MakeShield({{Vec3(0, 0, 3), false}, {Vec3(0, 3, 0), true}});
    FlyIn();
    game::Ball* spent = MakeBall(Vec3(0, 0, 0), Vec3(0, 0, 20));
    spent->isActiveAndReadyToHit = false;
    MakeBody(Vec3(0, 0, 0), Vec3(0, 20, 0));
    Seconds(0.3f);
    EXPECT_EQ(events.miss + events.shieldHit + events.glass, 0);
    EXPECT_NE(shield->GetTransform().ChildCount(), 1) << "the glass part is still there";
}

TEST_F(Shields, ABombExplodesAgainstAPartAndItsBlastIsToldBeforeItStarts) {
    // The blast notes whether it was told before its own first activation.
    struct Blast : engine::Component {
        bool told = false, toldBeforeStart = false;
        void OnStart() override { toldBeforeStart = told; }
    };
    std::vector<engine::Ref<Object>> blasts;
    ShieldPart::onBombHitEffect = [&](Object& effect) {
        if (auto* b = effect.GetComponent<Blast>()) b->told = true;
        blasts.emplace_back(&effect);
    };
    Events events(game::Index::instance());
    MakeShield({{Vec3(0, 0, 3), true}});
    FlyIn();
    game::Ball* bomb = MakeBall(Vec3(0, 0, 0), Vec3(0, 0, 20), game::BallType::Bomb);
    bomb->hitEffectTemplate = engine::Template("test.blast", [](engine::World& w) {
        Object* o = w.CreateObject("Blast");
        o->AddComponent<Blast>();
        return o;
    });
    engine::Ref<Object> bombObject(&bomb->GetObject());
    Seconds(0.3f);
    ShieldPart::onBombHitEffect = nullptr;
    ASSERT_EQ(blasts.size(), 1u);
    Object* blast = blasts[0].Get();
    ASSERT_NE(blast, nullptr);
    EXPECT_TRUE(blast->GetComponent<Blast>()->toldBeforeStart);
    EXPECT_NEAR(blast->GetTransform().Position().z, 3.0f - 0.17f, 0.2f) << "where the bomb struck";
    EXPECT_EQ(bombObject.Get(), nullptr) << "the bomb is spent";
    EXPECT_EQ(events.miss + events.shieldHit + events.glass, 0);
    EXPECT_EQ(shield->GetTransform().ChildCount(), 1) << "the blast, not the ball, breaks parts";

    // A bomb without a blast does nothing here.
    game::Ball* dud = MakeBall(Vec3(0, 0, 0), Vec3(0, 0, 20), game::BallType::Bomb);
    engine::Ref<Object> dudObject(&dud->GetObject());
    Seconds(0.3f);
    EXPECT_NE(dudObject.Get(), nullptr);
    EXPECT_EQ(events.miss + events.shieldHit + events.glass, 0);
}

TEST_F(Shields, AShatteredPartThrowsItsShardsOutwardAndUp) {
    // Shards without colliders: the blast is measured to their centres.
    game::Index::instance().glassHitEffectTemplate = engine::Template("test.shards", [](engine::World& w) {
        Object* o = w.CreateObject("Shards");
        Object* shard = w.CreateObject("Shard", &o->GetTransform());
        shard->AddComponent<engine::RigidBody>()->SetMass(0.3f);
        return o;
    });
    MakeShield({{Vec3(0, 0, 3), true}, {Vec3(0, 3, 0), false}});
    shield->GetTransform().SetLocalScale(Vec3(1.5f));
    FlyIn();
    ShieldPart* glass = Part(0);
    const Vec3 at = glass->GetTransform().Position();
    const Vec3 point = at - Vec3(0.0f, 0.0f, 1.0f);  // one unit inside, toward the planet
    glass->Shatter(point);
    glass->Shatter(point);  // struck twice before it is gone: it breaks once
    Object* effect = world->FindByName("Shards");
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(world->FindAll<engine::RigidBody>().size(), 1u);
    EXPECT_FLOAT_EQ(effect->GetTransform().LocalScale().x, 1.5f) << "the part's world scale";
    const Vec3 v = glm::normalize(at - Vec3(0, 4, 0));
    EXPECT_GT(glm::dot(effect->GetTransform().Forward(), v), 0.9999f)
        << "it faces away from above the planet";
    // One physics step of the three pushes: 200 along v, 250 from the point falling off over 3 units
    // (here 1 unit away: straight along +z), 200 up; then gravity.
    const engine::RigidBody* shard = world->FindFirst<engine::RigidBody>();
    const auto& physics = world->GetSystem<engine::PhysicsWorld>();
    const uint64_t steps = physics.StepCount();
    while (physics.StepCount() == steps) Frames(1);
    ASSERT_EQ(physics.StepCount(), steps + 1);
    const float dt = 0.02f, m = 0.3f;
    const Vec3 expected =
        (200.0f * v + 250.0f * (1.0f - 1.0f / 3.0f) * Vec3(0, 0, 1) + Vec3(0, 200, 0)) / m * dt +
        engine::Physics::Gravity() * dt;
    EXPECT_NEAR(glm::length(shard->Velocity() - expected), 0.0f, 0.05f)
        << shard->Velocity().x << " " << shard->Velocity().y << " " << shard->Velocity().z;
    EXPECT_EQ(shield->GetTransform().ChildCount(), 1) << "the part itself is gone";

    // Without an effect in the registry a part simply disappears.
    game::Index::instance().shieldHitEffectTemplate = engine::Template();
    Part(0)->Shatter(Part(0)->GetTransform().Position());
    Frames(1);
    EXPECT_EQ(shield->GetTransform().ChildCount(), 0);
    EXPECT_TRUE(log.Contains("just goes"));
}

TEST_F(Shields, PartsWearTheRegistrysMaterialsAndOnlyMetalTakesATint) {
    auto glassMaterial = engine::Material::Create(engine::ShaderKind::Lit);
    auto metalMaterial = engine::Material::Create(engine::ShaderKind::Lit);
    game::Index::instance().shieldGlassMaterial = glassMaterial;
    game::Index::instance().shieldMetalMaterial = metalMaterial;
    Object* root = world->CreateObject("Shield");
    root->SetActive(false);
    std::vector<ShieldPart*> parts;
    for (bool glass : {true, false}) {
        Object* o = world->CreateObject("Part", &root->GetTransform());
        o->AddComponent<engine::MeshRenderer>(engine::Primitives::Box(), nullptr);
        auto* p = o->AddComponent<ShieldPart>();
        p->isGlass = glass;
        parts.push_back(p);
    }
    root->SetActive(true);
    auto renderer = [](ShieldPart* p) { return p->GetObject().GetComponent<engine::MeshRenderer>(); };
    EXPECT_EQ(renderer(parts[0])->SharedMaterial(), glassMaterial);
    EXPECT_EQ(renderer(parts[1])->SharedMaterial(), metalMaterial);
    const engine::Color tint(0.8f, 0.3f, 0.3f, 1.0f);
    parts[0]->SetBaseColor(tint);
    parts[1]->SetBaseColor(tint);
    EXPECT_EQ(renderer(parts[0])->SharedMaterial(), glassMaterial) << "glass keeps the shared pane";
    EXPECT_EQ(renderer(parts[1])->SharedMaterial()->GetColor(), tint);
    EXPECT_EQ(metalMaterial->GetColor(), engine::Color::White()) << "the tint is the part's own";
}

}  // namespace
}  // namespace spacetest
