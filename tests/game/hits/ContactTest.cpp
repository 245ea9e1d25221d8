// A shot ball in a layer's trigger sphere: which zone it strikes and how close it must come, the pop,
// the bounce of a ball of another colour, rocks by ball kind, special balls, two balls in one step, and
// a collider that carries no ball.
#include <gtest/gtest.h>

#include <cmath>

#include "HitTestSupport.h"
#include "engine/tween/Tweens.h"

namespace hittest {
namespace {

using game::BallType;
using game::Bubble;
using game::ColorZone;
using game::ShotBall;
using game::SphereLayer;

using ContactTest = HitTest;

// The factory lambda keeps the raw pointer, not a copy of the text, so the name must outlive the
// template; the callers here pass string literals. The object it makes is found again by that bare
// name, while the template itself is called "test." plus the name.
engine::Template Named(const char* name) {
    return engine::Template(std::string("test.") + name,
                            [name](engine::World& w) { return w.CreateObject(name); });
}

// Two distances per colour bracket the two reaches: 0.68 and 0.72 around 0.7, 0.58 and 0.62 around
// 0.6. A red ball at 0.68 pops the zone, whereas a blue one would already be out of reach there.
// The last row of each pair must leave the zone, the ball and the miss channel untouched.
TEST_F(ContactTest, ABallMustComeCloserWhenItsColourDiffers) {
    struct Row {
        Color colour;
        float distance;
        bool pops, bounces;
    };
    const Row rows[] = {
        {kRed, 0.68f, true, false},   // the zone's colour: within 0.7
        {kRed, 0.72f, false, false},  // just too far
        {kBlue, 0.58f, false, true},  // another colour: within 0.6
        {kBlue, 0.62f, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << (r.colour == kRed ? "red " : "blue ") << r.distance);
        SphereLayer* layer = MakeZoneLayer(3.0f, {kRed}, 1);
        ColorZone& zone = *layer->colorZones[0];
        // A reference into the layer's own bubble storage, compared by address with lastHitBubble
        // further down, so it may be used only until the layer is destroyed at the end of the row.
        const Bubble& top = layer->AllBubbles()[0];
        ShotBall* ball = MakeBall(Outside(*layer, top, r.distance), r.colour);
        // Taken before the step because a pop destroys the ball's object. The reference then reads
        // as none, while the plain pointer in ball would no longer be usable.
        engine::Ref<engine::Object> ballObject(&ball->GetObject());
        Objects misses(Registry().onColorZoneMiss);
        Steps(1);
        EXPECT_EQ(zone.Exploded, r.pops);
        EXPECT_EQ(!misses.raised.empty(), r.bounces);
        EXPECT_EQ(ballObject.IsNone(), r.pops) << "a popping ball is used up";
        if (ballObject) {
            // The condition reads as (pops or bounces) ? default layer : ball layer. A ball that
            // came too close to nothing keeps its ball layer and can still strike later; one that
            // has bounced is moved to the default layer, which ends its contacts with zones.
            EXPECT_EQ(ballObject->Layer(), r.pops || r.bounces ? engine::Physics::kDefaultLayer : ballLayer);
        }
        if (r.pops) {
            EXPECT_EQ(zone.lastHitBubble, &top);
        }
        // A popped ball is already gone, hence the test. Ball and layer are both removed and a
        // step is run before the next row, so no ball meets the layer of an earlier row.
        if (ballObject) world->Destroy(ballObject.Get());
        world->Destroy(&layer->GetObject());
        Steps(1);
    }
}

TEST_F(ContactTest, ABallOfAnotherColourBouncesOffAtItsSpeedAndLeavesTheZone) {
    SphereLayer* layer = MakeZoneLayer(3.0f, {kRed}, 1);
    ColorZone& zone = *layer->colorZones[0];
    const Bubble& b = layer->AllBubbles()[30];
    // The outward direction at the bubble. The velocity below is built from it: 2 inward along n
    // and 1 along a direction at right angles to it, so the speed is the square root of 5, about
    // 2.24, and the inward and sideways parts can be told apart after the bounce.
    const Vec3 n = glm::normalize(b.Position() - layer->GetTransform().Position());
    // Coming in at a slant: in one step it reaches 0.55 from the bubble.
    const Vec3 velocity = -n * 2.0f + glm::normalize(glm::cross(n, Vec3(0, 0, 1))) * 1.0f;
    // The start is moved back by velocity * 0.02, the travel of one step, so that the ball arrives
    // at the 0.55 mark when the step ends. Blue against red has a reach of 0.6, so 0.55 is close
    // enough for a bounce.
    ShotBall* ball =
        MakeBall(Outside(*layer, b, 0.55f) - velocity * 0.02f, kBlue, BallType::Normal, velocity);
    ball->wrongHitEffectTemplate = Named("WrongHit");
    Objects misses(Registry().onColorZoneMiss);
    Steps(1);
    ASSERT_EQ(misses.raised.size(), 1u);
    EXPECT_EQ(misses.raised[0], &zone.GetObject());
    // Read after the step, since the bounce takes its normal from where the ball is by then, not
    // from the bubble it was aimed at. Using n here would give a slightly different reflection.
    const Vec3 at = ball->GetTransform().Position();
    const Vec3 normal = glm::normalize(at - layer->GetTransform().Position());
    const Vec3 d = glm::normalize(velocity);
    // Mirror reflection: the part of the direction along the normal changes sign and the rest
    // stays, which leaves the length as it was. If the normal were exactly n, an incoming -2n + t
    // would leave as 2n + t.
    const Vec3 expected = (d - 2.0f * glm::dot(normal, d) * normal) * glm::length(velocity);
    const Vec3 v = ball->rb->Velocity();
    EXPECT_NEAR(glm::length(v), glm::length(velocity), 1e-4f) << "the speed is kept";
    EXPECT_NEAR(glm::length(v - expected), 0.0f, 1e-4f);
    EXPECT_GT(glm::dot(v, normal), 0.0f) << "away from the planet";
    EXPECT_FALSE(zone.Exploded);
    EXPECT_TRUE(zone._merged->ActiveSelf());
    // The layer has a single zone that owns all of its bubbles, so equal counts mean that the
    // bounce took none of them away.
    EXPECT_EQ(zone.Bubbles().size(), layer->AllBubbles().size());
    EXPECT_TRUE(engine::Tweens::IsTweening(zone.GetTransform())) << "the zone is punched";
    engine::Object* effect = world->FindByName("WrongHit");
    ASSERT_NE(effect, nullptr);
    EXPECT_NEAR(glm::length(effect->GetTransform().Position() - at), 0.0f, 1e-4f);
    EXPECT_EQ(ball->GetObject().Layer(), engine::Physics::kDefaultLayer);
    // Off the layers' contact: it raises no second miss on its way out.
    Steps(10);
    EXPECT_EQ(misses.raised.size(), 1u);
    EXPECT_TRUE(engine::Ref<ShotBall>(ball)) << "a bounced ball flies on";
    // Together with the ten steps above this is 0.4 s after the bounce. The scale is compared
    // exactly, so the punch has to put the starting value back rather than stop near it; otherwise
    // repeated bounces would slowly change the zone's size.
    RunSeconds(0.2f);
    EXPECT_EQ(zone.GetTransform().LocalScale(), Vec3(1.0f)) << "the punch ends where it started";
}

TEST_F(ContactTest, RocksBreakAroundTheStruckBubbleByBallKind) {
    // Radius within which the rocks break, measured from the struck bubble. A rainbow ball reaches
    // 3, normal and propeller balls 2, and a bomb breaks none even though it still counts as a
    // rock hit and is used up.
    struct Row {
        BallType type;
        float radius;  // 0: none
    };
    const Row rows[] = {{BallType::Normal, 2.0f},
                        {BallType::Rainbow, 3.0f},
                        {BallType::Propeller, 2.0f},
                        {BallType::Bomb, 0.0f}};
    for (const Row& r : rows) {
        SCOPED_TRACE(game::GameManager::BallTypeName(r.type));
        Registry().propellerMissile = Named("Missile");
        SphereLayer* layer = MakeZoneLayer(3.0f, {kRed}, 1);
        ColorZone& zone = *layer->colorZones[0];
        zone.CoverWithRock();
        const Bubble& top = layer->AllBubbles()[0];
        // The rocks are collected before the hit because a broken rock is cleared from its bubble,
        // after which it could not be reached through bubbleRock to listen for its break.
        std::vector<engine::Ref<game::BubbleRock>> rocks;
        for (const Bubble* b : zone.Bubbles()) rocks.emplace_back(b->bubbleRock);
        int broken = 0;
        for (auto& rock : rocks) rock->onBreak.AddListener([&broken] { ++broken; });
        Count rockHits(Registry().rockHitEvent);
        ShotBall* ball = MakeBall(Outside(*layer, top, 0.5f), kRed, r.type);
        ball->hitEffectTemplate = Named("HitEffect");
        engine::Ref<engine::Object> ballObject(&ball->GetObject());
        std::vector<float> times;
        // The hook is static and captures this row's vector by reference, so it is set back to
        // null further down, before times goes out of scope. It records when each missile is sent
        // off instead of flying it.
        game::PropellerMissiles::fly = [&times](engine::Object&) { times.push_back(engine::Time::Now()); };
        const float start = engine::Time::Now();
        Steps(1);
        // One event for the strike itself, however many rocks break with it: a bomb breaks none
        // and still raises it once.
        EXPECT_EQ(rockHits.n, 1);
        EXPECT_FALSE(zone.Exploded) << "a rock takes the hit";
        EXPECT_TRUE(ballObject.IsNone());
        int expected = 0;
        for (std::size_t i = 0; i < zone.Bubbles().size(); ++i) {
            const Bubble& b = *zone.Bubbles()[i];
            // The expected set is worked out again from the geometry, with the radius included.
            // The test for a radius above 0 is needed for the bomb: the struck bubble lies at
            // distance 0 and would otherwise count as within a radius of 0.
            const bool within = r.radius > 0.0f && glm::length(b.Position() - top.Position()) <= r.radius;
            if (within) ++expected;
            // Checks both directions at once: a bubble inside the radius must have lost its rock,
            // and one outside must still have it.
            EXPECT_EQ(b.bubbleRock.IsNone(), within) << i;
        }
        EXPECT_EQ(broken, expected);
        if (r.radius > 0.0f) {
            // Without this the comparison above could pass with just the struck bubble in range.
            // At least seven are required, so the break has to spread to neighbours.
            EXPECT_GT(expected, 6) << "the struck bubble and those around it";
        }
        EXPECT_NE(world->FindByName("HitEffect"), nullptr);
        if (r.type == BallType::Propeller) {
            // Three missiles from where the ball struck, 0.3 s apart.
            RunSeconds(0.7f);
            ASSERT_EQ(times.size(), 3u);
            // Calls land on step boundaries, so a time may be off by one step of 0.02 s; 0.021
            // allows that and a little rounding.
            EXPECT_NEAR(times[1] - times[0], 0.3f, 0.021f);
            EXPECT_NEAR(times[2] - times[0], 0.6f, 0.021f);
            EXPECT_LT(times[0] - start, 0.021f);
        } else {
            // The other kinds get the same 0.7 s, long enough for a third missile at 0.6 s, so one
            // that was sent late by mistake would show up here.
            RunSeconds(0.7f);
            EXPECT_TRUE(times.empty());
        }
        game::PropellerMissiles::fly = nullptr;
        // The hit effect has to be gone before the next row, whose own check for an object of that
        // name would otherwise be met by this one.
        for (engine::Object* o : {world->FindByName("HitEffect"), world->FindByName("Missile")})
            if (o) world->Destroy(o);
        world->Destroy(&layer->GetObject());
        Steps(1);
    }
}

TEST_F(ContactTest, SpecialBallsPopZonesOfAnyColour) {
    struct Row {
        BallType type;
        bool pops;
    };
    const Row rows[] = {{BallType::Rainbow, true}, {BallType::Propeller, true}, {BallType::Bomb, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(game::GameManager::BallTypeName(r.type));
        Registry().propellerMissile = Named("Missile");
        int coloured = 0;
        // Counts missiles painted red. The ball is blue and the zone red, so a count of 3 shows
        // that the missiles take the zone's colour and not the ball's.
        game::PropellerMissiles::setColor = [&coloured](engine::Object&, const Color& c) {
            if (c == kRed) ++coloured;
        };
        SphereLayer* layer = MakeZoneLayer(3.0f, {kRed}, 1);
        ColorZone& zone = *layer->colorZones[0];
        Count propellerHits(Registry().propellerBallHitEvent);
        Objects misses(Registry().onColorZoneMiss);
        // At 0.5 the ball is within the shorter reach of 0.6, so its blue colour cannot keep it
        // from touching; what happens then depends on its kind alone.
        ShotBall* ball = MakeBall(Outside(*layer, layer->AllBubbles()[0], 0.5f), kBlue, r.type);
        ball->hitEffectTemplate = Named("HitEffect");
        ball->wrongHitEffectTemplate = Named("Explosion");
        engine::Ref<engine::Object> ballObject(&ball->GetObject());
        Steps(1);
        EXPECT_EQ(zone.Exploded, r.pops);
        EXPECT_TRUE(ballObject.IsNone()) << "used up either way";
        EXPECT_TRUE(misses.raised.empty()) << "special balls never bounce";
        // The two effects exclude each other: a pop shows the hit effect, and a bomb that fails to
        // pop the zone shows the wrong-hit one.
        EXPECT_EQ(world->FindByName("HitEffect") != nullptr, r.pops);
        EXPECT_EQ(world->FindByName("Explosion") != nullptr, !r.pops) << "a bomb of another colour goes off";
        EXPECT_EQ(propellerHits.n, r.type == BallType::Propeller ? 1 : 0);
        RunSeconds(0.7f);
        EXPECT_EQ(coloured, r.type == BallType::Propeller ? 3 : 0);
        game::PropellerMissiles::setColor = nullptr;
        // A propeller row leaves several missiles of the same name, so the search is repeated.
        // Renaming comes first because an object that is still in the world after Destroy would be
        // found again and the loop would not end.
        for (const char* name : {"HitEffect", "Explosion", "Missile"})
            while (engine::Object* o = world->FindByName(name)) {
                o->name += "-gone";
                world->Destroy(o);
            }
        world->Destroy(&layer->GetObject());
        Steps(1);
    }
}

TEST_F(ContactTest, TwoBallsInOneStepPopTheZoneOnce) {
    Objects hits(Registry().onColorZoneHit);
    SphereLayer* layer = MakeZoneLayer(3.0f, {kRed}, 1);
    ColorZone& zone = *layer->colorZones[0];
    // Both balls match the zone and stand well within 0.7 of different bubbles, so both contacts
    // arrive in the same step. The second one meets a zone that has already exploded and must not
    // raise the hit channel again.
    MakeBall(Outside(*layer, layer->AllBubbles()[0], 0.5f), kRed);
    MakeBall(Outside(*layer, layer->AllBubbles()[3], 0.5f), kRed);
    Steps(1);
    EXPECT_TRUE(zone.Exploded);
    EXPECT_EQ(hits.raised.size(), 1u);
}

TEST_F(ContactTest, AColliderWithoutABallIsReported) {
    SphereLayer* layer = MakeZoneLayer(3.0f, {kRed}, 1);
    engine::Object* stray = world->CreateObject("Stray");
    // The ball layer lets the stray object reach the contact handling at all; the lack of a
    // ShotBall component is found there. The log line carries the object's name, and the zone
    // stays whole although 0.3 would be close enough for a ball.
    stray->SetLayer(ballLayer);
    stray->GetTransform().SetPosition(Outside(*layer, layer->AllBubbles()[0], 0.3f));
    stray->AddComponent<engine::SphereCollider>()->SetRadius(0.25f);
    stray->AddComponent<engine::RigidBody>()->SetUseGravity(false);
    Steps(1);
    EXPECT_TRUE(log.Contains("No ball hit:Stray"));
    EXPECT_FALSE(layer->colorZones[0]->Exploded);
}

}  // namespace
}  // namespace hittest
