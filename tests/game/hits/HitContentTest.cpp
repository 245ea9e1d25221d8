// The hit side with the shipped content: the effects a ball leaves where it strikes, and a zone of a
// real planet popped by a ball, its bubbles falling as bodies of the shipped bubble template and
// collected below the funnel's mouth.
#include <gtest/gtest.h>

#include <memory>

#include "content/GameContent.h"
#include "content/data/GameDataLoader.h"
#include "content/templates/HitEffects.h"
#include "content/templates/PlanetMeshes.h"
#include "content/templates/PlanetTemplates.h"
#include "content/templates/TemplateLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/store/KeyValueStore.h"
#include "game/planet/ActiveBubbleManager.h"
#include "game/planet/Bubble.h"
#include "game/planet/ColorZone.h"
#include "game/planet/Core.h"
#include "game/planet/FunnelTarget.h"
#include "game/planet/Level.h"
#include "game/planet/ShotBall.h"
#include "game/planet/SphereLayer.h"
#include "game/state/GameManager.h"
#include "game/state/PlayerStore.h"
#include "support/ShippedContentTest.h"

namespace {

using content::HitEffects;
using content::TemplateLibrary;
using engine::Vec3;

class HitContent : public testsupport::ShippedContentTest {
  protected:
    // A fatal failure inside the helper only returns from the helper, so it is checked here before
    // going on. The effects are registered before a test asks the shared library for them by name.
    void SetUp() override {
        StartWithGameManager();
        ASSERT_FALSE(HasFatalFailure());
        HitEffects::Register(TemplateLibrary::Shared());
        world->FlushStarts();
    }
    // The funnel target is static while the mouth belongs to this test's world, so it is cleared
    // before the base class takes the world down.
    void TearDown() override {
        game::FunnelTarget::Set(nullptr);
        ShippedContentTest::TearDown();
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) world->Frame(0.02f);
    }
};

TEST_F(HitContent, TheHitEffectsBurstOnceAndRemoveThemselves) {
    for (const char* name : {HitEffects::kPop, HitEffects::kWrongHit}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(TemplateLibrary::Shared().Has(name));
        engine::Object* effect = world->Instantiate(TemplateLibrary::Shared().Get(name), Vec3(1, 2, 3));
        ASSERT_NE(effect, nullptr);
        // Turns false when the object is destroyed, so it can be asked after the effect has
        // removed itself, when the raw pointer may not be used.
        engine::Ref<engine::Object> alive(effect);
        const auto systems = effect->GetComponentsInChildren<engine::ParticleSystem>(true);
        ASSERT_FALSE(systems.empty());
        for (const auto* ps : systems) {
            EXPECT_FALSE(ps->looping);
            EXPECT_FALSE(ps->bursts.empty());
        }
        // Looks five frames before the end of the lifetime and about five after it. A lifetime of
        // 1 s, for example, would be looked at near frames 45 and 55, which leaves room for
        // rounding in the division.
        Steps(static_cast<int>(HitEffects::kLifetime / 0.02f) - 5);
        EXPECT_TRUE(alive);
        Steps(10);
        EXPECT_FALSE(alive) << "gone once it has played";
    }
}

// Runs the whole path in one go: the level is built, the ball meets the layer's trigger, the zone
// explodes, its bubbles get bodies, and the funnel collects them. The counts at the end tie the
// last stage to the first.
TEST_F(HitContent, ABallPopsAZoneOfARealPlanetAndItsBubblesFallIntoTheFunnel) {
    engine::Object* mouth = world->CreateObject("FunnelMouth");
    game::FunnelTarget::Set(mouth);
    manager->WorldIndex = 0;
    manager->LevelIndex = 3;
    // With this switch on, the level is built completely during the flush, so its layers and
    // radius can be read straight after. The intro is turned off before that, and the switch is
    // put back for the rest of the test.
    engine::Dev::SetAuthoringEnvironment(true);
    engine::Object* levelObject = world->CreateObject("Level");
    auto* level = levelObject->AddComponent<game::Level>();
    level->playIntro = false;
    world->FlushStarts();
    engine::Dev::SetAuthoringEnvironment(false);
    // Placed only now because the height depends on the radius of the finished level: 4 units
    // below its lowest point.
    mouth->GetTransform().SetPosition(level->GetTransform().Position() -
                                      Vec3(0.0f, level->Radius() + 4.0f, 0.0f));

    game::SphereLayer& outer = *level->GetSphereLayers().back();
    game::ColorZone* zone = nullptr;
    // Picks the zone with the most bubbles among those without rock; of equal ones the first is
    // kept. If every zone had rock, the assertion below would stop the test.
    for (game::ColorZone* z : outer.colorZones)
        if (!z->HasRockBubbles() && (!zone || z->Bubbles().size() > zone->Bubbles().size())) zone = z;
    ASSERT_NE(zone, nullptr);
    const std::size_t size = zone->Bubbles().size();
    int collected = 0;
    level->onBubbleCollected.AddListener([&collected](const engine::Color&) { ++collected; });

    // A ball of the zone's colour just outside one of its bubbles, in the layer's trigger.
    const game::Bubble& target = *zone->Bubbles()[size / 2];
    const Vec3 centre = outer.GetTransform().Position();
    // Half a unit outward along the line from the layer's centre. Without gravity or a velocity of
    // its own, the ball starts the step at this very spot.
    const Vec3 at = target.Position() + glm::normalize(target.Position() - centre) * 0.5f;
    engine::Object* ballObject = world->CreateObject("Ball");
    // The physics layer decides what the ball can meet, so it is set before the collider and body
    // are added.
    ballObject->SetLayer(engine::Physics::LayerByName("Ball"));
    ballObject->GetTransform().SetPosition(at);
    ballObject->AddComponent<engine::SphereCollider>()->SetRadius(0.25f);
    auto* body = ballObject->AddComponent<engine::RigidBody>();
    body->SetUseGravity(false);
    auto* ball = ballObject->AddComponent<game::ShotBall>();
    ball->color = zone->color;
    ball->rb = body;
    ball->hitEffectTemplate = TemplateLibrary::Shared().Get(HitEffects::kPop);
    Steps(1);
    ASSERT_TRUE(zone->Exploded);
    EXPECT_NE(world->FindByName("PopEffect"), nullptr);

    // Every falling bubble is the template's object with a new collider and a body of mass 1.
    Steps(5);
    int bodies = 0;
    for (const game::Bubble* b : zone->Bubbles()) {
        engine::Object* o = b->SceneObject();
        // Bubbles without a scene object are passed over; the check after the loop makes sure it
        // did not pass with nothing looked at.
        if (!o) continue;
        ++bodies;
        const auto spheres = o->GetComponents<engine::SphereCollider>();
        ASSERT_EQ(spheres.size(), 1u);
        EXPECT_FLOAT_EQ(spheres[0]->Radius(), content::PlanetMeshes::kBubbleRadius);
        const auto* rb = o->GetComponent<engine::RigidBody>();
        ASSERT_NE(rb, nullptr);
        EXPECT_EQ(rb->Mass(), 1.0f);
        EXPECT_FALSE(rb->IsKinematic());
    }
    EXPECT_GT(bodies, 0);
    // Waits until no bubble is in the air or still pending, as looking at the active ones alone
    // could end the wait too early. The limit of 600 frames, 12 s, keeps a stuck bubble from
    // hanging the test.
    for (int i = 0; i < 600 && level->_activeBubbleManager->GetActiveBubblesCount() +
                                       level->_activeBubbleManager->PendingCount() >
                                   0;
         ++i)
        Steps(1);
    int fell = 0;
    for (const game::Bubble* b : zone->Bubbles())
        if (b->FallState() && b->FallState()->_dropped && !b->FallState()->_skipDrop) ++fell;
    // The number held back is the size divided by the step, rounded up. With a step of 3, a zone
    // of 10 would hold back (10 + 2) / 3 = 4 and drop 6; a step of 0 means that all fall.
    const int thinning = game::ColorZone::ThinningStep(static_cast<int>(size));
    EXPECT_EQ(fell, thinning == 0
                        ? static_cast<int>(size)
                        : static_cast<int>(size) - (static_cast<int>(size) + thinning - 1) / thinning);
    EXPECT_EQ(collected, fell) << "every bubble that fell is a pearl";
}

}  // namespace
