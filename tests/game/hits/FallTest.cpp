// Bubbles released from the planet: Drop and the release when its delay is over (the push, the
// look, collisions, rocks, bonus coins, skipped and propeller bubbles), the manager of falling bubbles
// (registration, layer spreading, the update slices), the steering step and collection, and the
// gravity pull.
#include <gtest/gtest.h>

#include <cmath>

#include "HitTestSupport.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tweens.h"
#include "game/planet/GravityPull.h"
#include "game/planet/WaitingBubbles.h"

namespace hittest {
namespace {

using game::ActiveBubbleManager;
using game::Bubble;
using game::ColorZone;
using game::SphereLayer;

using FallTest = HitTest;

TEST(ActiveBubbleManagerLayers, SpreadOverThreeLayersOnceManyAreInTheAir) {
    struct Row {
        int n;
        const char* layer;  // none: left as it is
    };
    // Above 500 by (n - 1) mod 3: 501 -> "Bubble", 502 -> "Bubble2", 503 -> "Bubble3".
    const Row rows[] = {{1, nullptr},     {100, nullptr},  {101, "Bubble2"},  {102, "Bubble"},
                        {499, "Bubble2"}, {500, "Bubble"}, {501, "Bubble"},   {502, "Bubble2"},
                        {503, "Bubble3"}, {504, "Bubble"}, {1000, "Bubble2"}, {1001, "Bubble3"}};
    // Up to 100 bubbles the function names no layer. From 101 to 500 odd counts give "Bubble2" and
    // even ones "Bubble". Above that the remainder of n - 1 by 3 decides: 0 gives "Bubble2", 1
    // "Bubble3" and 2 "Bubble", so 1000 (999 mod 3 = 0) lands on "Bubble2".
    for (const Row& r : rows) {
        const char* got = ActiveBubbleManager::LayerNameForCount(r.n);
        if (!r.layer)
            EXPECT_EQ(got, nullptr) << r.n;
        else
            EXPECT_STREQ(got, r.layer) << r.n;
    }
}

TEST_F(FallTest, RegistrationListsEachBubbleOnceAndSpreadsTheLayers) {
    SphereLayer* layer = MakeZoneLayer(3.0f, {kRed}, 1);
    auto& bubbles = layer->AllBubbles();
    ASSERT_GE(bubbles.size(), 102u);
    // The layer the bubbles already have from their merged mesh. It is also the one that even
    // counts from 102 to 500 select, so the 102nd bubble ends up where it started.
    const int hidden = engine::Physics::LayerByName("Bubble");
    for (int i = 0; i < 102; ++i) falling->RegisterBubble(bubbles[static_cast<std::size_t>(i)]);
    // Already in the list, so neither the count nor the maximum may move.
    falling->RegisterBubble(bubbles[5]);
    EXPECT_EQ(falling->GetActiveBubblesCount(), 102);
    EXPECT_EQ(falling->maxBubbles, 102);
    EXPECT_EQ(bubbles[99].PhysicsLayer(), hidden) << "the 100th keeps the layer of its merge";
    // The layer follows from the count after the bubble was added: index 100 makes it 101, the
    // first count that spreads.
    EXPECT_EQ(bubbles[100].PhysicsLayer(), engine::Physics::LayerByName("Bubble2"));
    EXPECT_EQ(bubbles[101].PhysicsLayer(), hidden);
    falling->UnregisterBubble(bubbles[0]);
    // The second removal finds nothing. A count of 100 instead of 101 would mean that it had taken
    // out another bubble or lowered a counter blindly.
    falling->UnregisterBubble(bubbles[0]);
    EXPECT_EQ(falling->GetActiveBubblesCount(), 101);
    EXPECT_EQ(falling->maxBubbles, 102) << "the most ever in the air";
}

TEST_F(FallTest, DropWaitsThenReleasesOnce) {
    SphereLayer* layer = MakeZoneLayer(3.0f, {kRed}, 1);
    Bubble& b = layer->AllBubbles()[40];
    DropOne(b, 0.2f);
    // Had this call been accepted, its zero delay would have released the bubble at once, and it
    // would not still be waiting after 0.2 s.
    DropOne(b, 0.0f);  // a second Drop changes nothing
    EXPECT_TRUE(b.IsWaiting());
    EXPECT_EQ(WaitingBubblesCount(layer), 1);
    // The release waits 1.1 times the delay.
    RunSeconds(0.2f);
    // The release is due at 0.2 * 1.1 = 0.22 s. At 0.2 s the bubble is still drawn by its layer
    // and has no scene object; at 0.24 s it has one.
    EXPECT_EQ(b.SceneObject(), nullptr);
    RunSeconds(0.04f);
    ASSERT_NE(b.SceneObject(), nullptr);
    EXPECT_FALSE(b.IsWaiting());
    EXPECT_EQ(WaitingBubblesCount(layer), 0);
    EXPECT_EQ(falling->GetActiveBubblesCount(), 1);
    EXPECT_EQ(falling->PendingCount(), 0);
    EXPECT_EQ(Realized(*layer), 1);
    EXPECT_TRUE(b.FallState()->_dropped);
}

TEST_F(FallTest, TheReleasePushesTheBubbleOutOfTheSteeringSphere) {
    SphereLayer* layer = MakeZoneLayer(3.0f, {kRed}, 1);
    Bubble& b = layer->AllBubbles()[60];
    const Vec3 centre(0.0f, 2.5f, 0.0f);
    // The push acts along the line from the planet's centre through the bubble, so the velocity is
    // later split into a part along this direction and a rest.
    const Vec3 out = glm::normalize(b.Position() - centre);
    DropOne(b, 0.0f);
    Steps(1);  // released in this frame's delayed calls
    ASSERT_NE(b.SceneObject(), nullptr);
    const game::BubbleFallState& f = *b.FallState();
    // Without an outer radius the steering sphere is 1.2 times the layer's radius.
    EXPECT_FLOAT_EQ(f._sphereRadius, 3.6f);
    EXPECT_FLOAT_EQ(f._layerRadius, 3.6f);
    EXPECT_EQ(f._sphereCenter, centre);
    engine::RigidBody* body = f.rb.Get();
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->IsKinematic());
    EXPECT_FALSE(body->DetectCollisions()) << "without a shield falling bubbles meet nothing";
    // Exactly one collider, so the release neither leaves the bubble without one nor adds a
    // second.
    EXPECT_EQ(body->GetObject().GetComponents<engine::SphereCollider>().size(), 1u);
    Steps(1);  // the impulse acts in the next step
    const Vec3 v = body->Velocity();
    // For this layer 0.2 * 3.6 + 2.1 = 2.82, which with a mass of 1 is also the speed gained.
    // Gravity and the pull together can add at most the root of 0.45^2 + 0.6^2 = 0.75, which is
    // why both checks below allow 0.8.
    const float push = 0.2f * 3.6f + 2.1f;
    // The push, and one step of gravity and of the pull toward the axis (at most 0.45 and 0.6).
    EXPECT_NEAR(glm::dot(v, out), push, 0.8f);
    EXPECT_LT(glm::length(v - glm::dot(v, out) * out), 0.8f);
    // Its scale eases to 0.9 after a second.
    engine::Transform& t = b.SceneObject()->GetTransform();
    // Just under a second after the release the scale must be untouched; at about 1.6 s the easing
    // has to be over.
    RunSeconds(0.9f);
    EXPECT_FLOAT_EQ(t.LocalScale().x, 1.0f);
    RunSeconds(0.7f);
    EXPECT_NEAR(t.LocalScale().x, 0.9f, 1e-4f);
}

TEST_F(FallTest, WithAShieldFallingBubblesStillMeetAllButEachOther) {
    SphereLayer* layer = MakeZoneLayer(3.0f, {kRed}, 1);
    Bubble& b = layer->AllBubbles()[60];
    // The fourth argument is what differs from the plain release above, where collisions are
    // switched off altogether.
    DropOne(b, 0.0f, false, true);
    Steps(1);
    engine::RigidBody* body = b.FallState()->rb.Get();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->DetectCollisions());
    // The manager may put a falling bubble on any of these three layers, so all three have to be
    // excluded, or bubbles on different layers would still push each other.
    for (const char* kind : {"Bubble", "Bubble2", "Bubble3"})
        EXPECT_TRUE(body->ExcludeLayers().Contains(engine::Physics::LayerByName(kind))) << kind;
    EXPECT_FALSE(body->ExcludeLayers().Contains(engine::Physics::kDefaultLayer));
}

TEST_F(FallTest, TheEffectFlashesTheBubbleAndShowsTheLevelsHitEffect) {
    game::Level* level = MakePlayedLevel(Shells(1, 3));
    ColorZone& zone = *level->GetSphereLayers()[0]->colorZones[0];
    Bubble& b = *zone.Bubbles()[10];
    // Drop is called directly here because a bubble of a level reports to the level's own manager
    // and falls to the level's target, not to those of the standalone layers.
    b.SetActive(true);
    b.Drop(zone.activeBubbleManager, 0.0f, level->DropTarget(), level->Radius(), true, false, false);
    Steps(1);
    ASSERT_NE(b.SceneObject(), nullptr);
    int shown = 0;
    // Slots of the cache can be empty, and effects in it can be hidden, so just the active ones
    // are counted.
    for (const auto& effect : level->_ballHitEffectCache)
        if (effect && effect->ActiveSelf()) ++shown;
    EXPECT_EQ(shown, 1);
    auto* renderer = b.SceneObject()->GetComponentInChildren<engine::MeshRenderer>(true);
    ASSERT_NE(renderer, nullptr);
    RunSeconds(0.14f);
    // A red value above 1 is brighter than the plain colour. The flash changes the colour of the
    // material on the renderer, so it is read there, first near its peak and then after it has
    // returned to the zone's red.
    EXPECT_NEAR(renderer->SharedMaterial()->GetColor().r, 1.6f, 0.05f) << "flashed bright";
    RunSeconds(0.5f);
    const Color c = renderer->SharedMaterial()->GetColor();
    EXPECT_NEAR(c.r, kRed.r, 1e-3f);
    EXPECT_NEAR(c.g, kRed.g, 1e-3f);
    EXPECT_NEAR(c.a, 1.0f, 1e-3f);
}

TEST_F(FallTest, SkippedAndBonusBubblesNeverBecomeBodies) {
    Registry().bonusCoinTemplate =
        engine::Template("test.coin", [](engine::World& w) { return w.CreateObject("BonusCoin"); });
    SphereLayer* layer = MakeZoneLayer(3.0f, {kRed}, 1);
    ColorZone& zone = *layer->colorZones[0];
    zone.CoverWithRock();
    Bubble& skipped = layer->AllBubbles()[30];
    Bubble& bonus = layer->AllBubbles()[31];
    bonus.isBonus = true;
    // Own references to the rocks, because the bubbles are gone after the steps and their rocks
    // are to be checked on their own.
    engine::Ref<game::BubbleRock> skippedRock = skipped.bubbleRock, bonusRock = bonus.bubbleRock;
    ASSERT_TRUE(skippedRock && bonusRock);
    // Saved before the drop, as the coin has to appear where the bubble was and the bubble no
    // longer exists by then.
    const Vec3 where = bonus.Position();
    DropOne(skipped, 0.0f, true, false, true);
    DropOne(bonus, 0.0f);
    Steps(2);
    EXPECT_FALSE(skipped.Exists());
    EXPECT_FALSE(bonus.Exists());
    EXPECT_EQ(Realized(*layer), 0);
    EXPECT_FALSE(skippedRock) << "its rock goes with it";
    EXPECT_FALSE(bonusRock);
    engine::Object* coin = world->FindByName("BonusCoin");
    ASSERT_NE(coin, nullptr);
    EXPECT_NEAR(glm::length(coin->GetTransform().Position() - where), 0.0f, 1e-4f);
    EXPECT_EQ(falling->GetActiveBubblesCount(), 0) << "they left the list once their frame was over";
    // Such bubbles are registered like any other and leave again right after, so the maximum still
    // counts them although no body was made.
    EXPECT_EQ(falling->maxBubbles, 2) << "both were in the air for a moment";
}

TEST_F(FallTest, ARockFallsWithItsBubbleOrDropsOffOnItsOwn) {
    Count firstRockDrops(Registry().firstRockDropEvent);
    SphereLayer* layer = MakeZoneLayer(3.0f, {kRed}, 1);
    ColorZone& zone = *layer->colorZones[0];
    zone.CoverWithRock();
    Bubble& carried = layer->AllBubbles()[20];
    Bubble& first = layer->AllBubbles()[21];
    Bubble& second = layer->AllBubbles()[22];
    int drops = 0;
    // Listens to the two delayed bubbles alone. The one released at once keeps its rock attached
    // and is checked through the parent of the rock's transform instead.
    for (Bubble* b : {&first, &second}) b->bubbleRock->onDrop.AddListener([&drops] { ++drops; });
    engine::Ref<game::BubbleRock> carriedRock = carried.bubbleRock;
    DropOne(carried, 0.0f);
    // The releases come at 0.055 s and 0.11 s, so the first and the second rock of the zone drop
    // in a known order within the 0.2 s below.
    DropOne(first, 0.05f);
    DropOne(second, 0.1f);
    RunSeconds(0.2f);
    ASSERT_NE(carried.SceneObject(), nullptr);
    ASSERT_TRUE(carriedRock);
    EXPECT_EQ(carriedRock->GetTransform().Parent(), &carried.SceneObject()->GetTransform())
        << "released at once, it carries its rock";
    EXPECT_EQ(drops, 2);
    // The zone remembers its first dropped rock in hasDroppedrock, so the second drop raises the
    // rock's own event but not this one.
    EXPECT_EQ(firstRockDrops.n, 1) << "once per zone";
    EXPECT_TRUE(zone.hasDroppedrock);
    // The two rocks are treated differently: the bubble lets go of the zone's first dropped rock,
    // while the second bubble keeps its reference.
    EXPECT_FALSE(first.bubbleRock) << "the first dropped rock is let go";
    EXPECT_TRUE(second.bubbleRock);
}

TEST_F(FallTest, APropellerBubbleTurnsIntoAMissileWhileThereIsRoom) {
    struct Row {
        int flying;
        bool withTemplate;
        bool zonesLeft;
        bool missile;
    };
    const Row rows[] = {
        {0, true, true, true},   {5, true, true, true},   {6, true, true, false},
        {0, false, true, false}, {0, true, false, false},
    };
    // The rows vary one condition at a time. Five missiles in the air leave room for one more and
    // six do not; a missing template or no zone left to aim at also rules a missile out. In all of
    // those cases the bubble vanishes and does not fall.
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << r.flying << " " << r.withTemplate << " " << r.zonesLeft);
        log.Clear();
        Registry().propellerMissile =
            r.withTemplate
                ? engine::Template("test.missile", [](engine::World& w) { return w.CreateObject("Missile"); })
                : engine::Template();
        std::vector<engine::Object*> coloured, flown;
        // Stands in for counting the missiles in the world, so a row can claim five or six without
        // creating them.
        game::PropellerMissiles::countInScene = [&r](engine::World&) { return r.flying; };
        game::PropellerMissiles::setColor = [&coloured](engine::Object& m, const Color&) {
            coloured.push_back(&m);
        };
        game::PropellerMissiles::fly = [&flown](engine::Object& m) { flown.push_back(&m); };

        SphereLayer* layer = MakeZoneLayer(3.0f, {kRed}, 1);
        ColorZone& zone = *layer->colorZones[0];
        // The layer's single zone is marked as exploded, which leaves no target for a missile.
        if (!r.zonesLeft) zone.Exploded = true;
        Bubble& b = *zone.GetCenterBubble();
        engine::Object* decorationObject = world->CreateObject("Propeller");
        engine::Ref<engine::Object> decoration(decorationObject);
        const engine::Quat turn = engine::math::FromEuler(Vec3(10.0f, 20.0f, 30.0f));
        decorationObject->GetTransform().SetRotation(turn);
        b.AddPropeller(decorationObject);
        DropOne(b, 0.5f);
        // One step is far less than the delay of 0.5 s. Whether there will be a missile is
        // therefore settled when the bubble is dropped, not when its delay is over.
        Steps(1);
        EXPECT_FALSE(decoration) << "the decoration goes in any case";
        if (!r.missile) {
            EXPECT_FALSE(b.Exists()) << "it simply vanishes";
            EXPECT_FALSE(b.IsPropeller());
            EXPECT_TRUE(coloured.empty());
            // The message is meant for the missing template alone; a full sky or a lack of zones
            // is an ordinary case and stays silent.
            EXPECT_EQ(log.Count("no propeller missile template"), r.withTemplate ? 0 : 1);
        } else {
            ASSERT_EQ(coloured.size(), 1u);
            const Vec3 p = coloured[0]->GetTransform().Position();
            EXPECT_NEAR(glm::length(p - b.Position()), 0.0f, 1e-4f);
            // A quaternion and its negative describe the same rotation, so the sign of the product
            // is ignored; a size of 1 means the missile took over the decoration's turn.
            EXPECT_NEAR(std::abs(glm::dot(coloured[0]->GetTransform().Rotation(), turn)), 1.0f, 1e-5f);
            EXPECT_TRUE(b.IsWaiting()) << "it waits in place until the missile leaves";
            RunSeconds(0.5f);
            // About 0.52 s have passed and the missile is due at 0.65 s, so it must not have left
            // yet; the next 0.2 s goes past that.
            EXPECT_TRUE(flown.empty());
            RunSeconds(0.2f);  // 0.5 x 1.1 + 0.1
            EXPECT_EQ(flown.size(), 1u);
            EXPECT_FALSE(b.Exists());
        }
        EXPECT_EQ(b.SceneObject(), nullptr) << "it never falls";
        EXPECT_EQ(falling->GetActiveBubblesCount(), 0);
        world->Destroy(&layer->GetObject());
        Steps(1);
    }
}

TEST_F(FallTest, ABubbleIsCollectedOnceTenUnitsBelowTheTargetAndRemovedThirtyBelow) {
    game::Level* level = MakePlayedLevel(Shells(1, 3));
    ColorZone& zone = *level->GetSphereLayers()[0]->colorZones[0];
    int collected = 0;
    Color colour;
    level->onBubbleCollected.AddListener([&](const Color& c) {
        ++collected;
        colour = c;
    });
    Bubble& b = *zone.Bubbles()[3];
    b.SetActive(true);
    b.Drop(zone.activeBubbleManager, 0.0f, level->DropTarget(), level->Radius(), false, false, false);
    Steps(1);
    ASSERT_NE(b.SceneObject(), nullptr);
    const float targetY = mouth->GetTransform().Position().y;
    EXPECT_FLOAT_EQ(b.FallState()->_targetPos.y, targetY);
    // Placed half a unit beyond the collection line, which is 10 below the target, and still 19.5
    // above the removal line. Setting the velocity to zero drops what is left of the push.
    b.FallState()->rb->SetPosition(Vec3(0.5f, targetY - 10.5f, 0.0f));
    b.FallState()->rb->SetVelocity(Vec3(0.0f));
    // Lets the loop below stop as soon as the scene object is gone; the 200 steps are an upper
    // limit of 4 s.
    engine::Ref<engine::Object> object(b.SceneObject());
    // Steered every third step (one bubble: every step), it falls the twenty units on.
    for (int i = 0; i < 200 && object; ++i) Steps(1);
    // The bubble is steered many times between the two lines, so a count of 1 shows that
    // isCollected keeps later passes from collecting it again.
    EXPECT_EQ(collected, 1);
    EXPECT_EQ(colour, kRed);
    EXPECT_TRUE(b.FallState()->isCollected);
    EXPECT_FALSE(object) << "removed thirty units below the target";
    EXPECT_FALSE(b.Exists());
    EXPECT_EQ(level->_activeBubbleManager->GetActiveBubblesCount(), 0);
}

TEST_F(FallTest, EachUpdateSteersAThirdOfTheBubblesInTheAir) {
    SphereLayer* layer = MakeZoneLayer(3.0f, {kRed}, 1);
    std::vector<Bubble*> seven;
    for (int i = 0; i < 7; ++i) seven.push_back(&layer->AllBubbles()[static_cast<std::size_t>(10 * i)]);
    for (Bubble* b : seven) DropOne(*b, 0.0f);
    Steps(1);
    ASSERT_EQ(falling->GetActiveBubblesCount(), 7);
    // Below the collection line (the standalone layer's target is 10 below it) but above removal:
    // every bubble steered is counted there.
    for (Bubble* b : seven) b->FallState()->rb->SetPosition(Vec3(0.0f, -25.0f, 0.0f));
    auto collected = [&] {
        int n = 0;
        for (Bubble* b : seven) n += b->FallState()->isCollected ? 1 : 0;
        return n;
    };
    // The step above has already moved the index, so it is set back to make the slices start at a
    // known place.
    falling->startIndex = 0;
    // Three of the seven bubbles are taken per update. The first takes 0 to 2, the second 3 to 5,
    // and the third 6, 0 and 1, so the index wraps to 9 mod 7 = 2. That last slice adds one new
    // bubble, which gives 7 and not 9.
    const int expectedStart[] = {3, 6, 2};
    const int expectedCollected[] = {3, 6, 7};
    for (int k = 0; k < 3; ++k) {
        falling->UpdateBubbles();
        EXPECT_EQ(falling->startIndex, expectedStart[k]);
        EXPECT_EQ(collected(), expectedCollected[k]);
    }
}

TEST_F(FallTest, TheSlicePassesOverBubblesThatLeaveDuringIt) {
    SphereLayer* layer = MakeZoneLayer(3.0f, {kRed}, 1);
    std::vector<Bubble*> bubbles;
    for (int i = 0; i < 5; ++i) bubbles.push_back(&layer->AllBubbles()[static_cast<std::size_t>(12 * i)]);
    for (Bubble* b : bubbles) DropOne(*b, 0.0f);
    Steps(1);
    // All far below: each one steered takes itself out of the list during the slice.
    for (Bubble* b : bubbles) b->FallState()->rb->SetPosition(Vec3(0.0f, -45.0f, 0.0f));
    falling->startIndex = 0;
    falling->UpdateBubbles();  // two of five, indices taken modulo the shrinking list
    // Both bubbles of the slice removed themselves while it ran. An index that was not wrapped to
    // the shorter list could run past its end.
    EXPECT_EQ(falling->GetActiveBubblesCount(), 3);
    falling->UpdateBubbles();
    falling->UpdateBubbles();
    falling->UpdateBubbles();
    EXPECT_EQ(falling->GetActiveBubblesCount(), 0);
    // With no bubbles left the index cannot be taken modulo the size, so the update has to return
    // before that.
    falling->UpdateBubbles();  // an empty list: nothing
    Steps(1);
    EXPECT_EQ(Realized(*layer), 0);
}

TEST_F(FallTest, TheSteeringBandsAroundThePlanet) {
    // The steering sphere of a radius-3 layer: centre (0, 2.5, 0), radius 3.6.
    struct Row {
        Vec3 at;
        Vec3 dv;  // one step: gravity plus the steering force (mass 1)
        bool under;
    };
    // What the rows come to: on the axis above the centre 2.25 * g * 0.02 = -0.441 downward;
    // beside the axis and below the centre -0.294 downward and 30 * 0.02 = 0.6 toward the axis, in
    // x or in z; under the sphere, whose lowest point is at 2.5 - 3.6 = -1.1, -0.883 downward, cut
    // to -0.865 by the drag, with no sideways pull.
    const float g = -9.81f, dt = 0.02f;
    const Row rows[] = {
        {Vec3(0.0f, 5.0f, 0.0f), Vec3(0.0f, 2.25f * g * dt, 0.0f), false},
        {Vec3(2.0f, 1.0f, 0.0f), Vec3(-30.0f * dt, 1.5f * g * dt, 0.0f), false},
        {Vec3(0.0f, 1.0f, -2.0f), Vec3(0.0f, 1.5f * g * dt, 30.0f * dt), false},
        // Under the planet: drag 1 as well.
        {Vec3(1.0f, -3.0f, 0.0f), Vec3(0.0f, 4.5f * g * dt * (1.0f - dt), 0.0f), true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << r.at.x << "," << r.at.y << "," << r.at.z);
        SphereLayer* layer = MakeZoneLayer(3.0f, {kRed}, 1);
        Bubble& b = layer->AllBubbles()[50];
        DropOne(b, 0.0f);
        // The second step uses up the release's push. If it were still pending, it would be added
        // to the single step measured below.
        Steps(2);  // released, then pushed
        engine::RigidBody* body = b.FallState()->rb.Get();
        ASSERT_NE(body, nullptr);
        body->SetPosition(r.at);
        body->SetVelocity(Vec3(0.0f));
        Steps(1);  // one bubble in the air: steered every step
        const Vec3 v = body->Velocity();
        EXPECT_NEAR(v.x, r.dv.x, 1e-3f);
        EXPECT_NEAR(v.y, r.dv.y, 1e-3f);
        EXPECT_NEAR(v.z, r.dv.z, 1e-3f);
        // Inside the sphere a bubble meets nothing; once it is under the planet its collisions
        // come back on, together with the drag.
        EXPECT_EQ(body->DetectCollisions(), r.under);
        EXPECT_EQ(body->Drag(), r.under ? 1.0f : 0.0f);
        // The bubble has to be gone before the next row, as one step per steering pass holds only
        // while a single bubble is in the air.
        world->Destroy(&layer->GetObject());
        Steps(1);
    }
}

TEST_F(FallTest, ASpecialMaterialShowsUntilShortlyAfterTheDrop) {
    SphereLayer* layer = MakeZoneLayer(3.0f, {kRed}, 1);
    Bubble& b = layer->AllBubbles()[25];
    auto special = engine::Material::Create(engine::ShaderKind::Unlit);
    special->SetColor(Color(0.2f, 1.0f, 1.0f, 1.0f));
    // Set before the drop, so that the waiting time and the first part of the fall are both
    // covered.
    b.SetMaterialUntilDrop(special);
    DropOne(b, 0.1f);
    // The release comes at 0.1 * 1.1 = 0.11 s. The material stays for the delay and 0.3 s more,
    // until about 0.51 s, so the checks below at 0.44 s and 0.64 s lie on either side of the
    // change.
    RunSeconds(0.14f);
    ASSERT_NE(b.SceneObject(), nullptr);
    auto* renderer = b.SceneObject()->GetComponentInChildren<engine::MeshRenderer>(true);
    EXPECT_EQ(renderer->SharedMaterial(), special);
    // Until 0.3 s after the drop time (the release plus the delay once more).
    RunSeconds(0.3f);
    EXPECT_EQ(renderer->SharedMaterial(), special);
    RunSeconds(0.2f);
    EXPECT_NE(renderer->SharedMaterial(), special);
    // The bubble gets back a material in its own colour, not just any other one.
    EXPECT_EQ(renderer->SharedMaterial()->GetColor(), kRed);
}

TEST_F(FallTest, DestroyingAFallingBubbleTakesItOutOfTheAirWithItsRock) {
    SphereLayer* layer = MakeZoneLayer(3.0f, {kRed}, 1);
    layer->colorZones[0]->CoverWithRock();
    Bubble& b = layer->AllBubbles()[33];
    engine::Ref<game::BubbleRock> rock = b.bubbleRock;
    DropOne(b, 0.0f);
    // A second bubble in the air, so that the count of 1 at the end shows that its neighbour's
    // destruction did not clear the whole list.
    DropOne(layer->AllBubbles()[34], 0.0f);
    Steps(1);
    ASSERT_NE(b.SceneObject(), nullptr);
    ASSERT_EQ(falling->GetActiveBubblesCount(), 2);
    // A satellite consumes what touches it.
    world->Destroy(b.SceneObject());
    Steps(1);
    // The scene object was destroyed from outside, not by the manager, so the bubble has to notice
    // this itself, leave the list and take its rock along.
    EXPECT_FALSE(b.Exists());
    EXPECT_FALSE(rock);
    EXPECT_EQ(falling->GetActiveBubblesCount(), 1);
}

TEST_F(FallTest, AGravityPullDrawsBodiesTowardItsCentre) {
    engine::Object* pull = world->CreateObject("Pull");
    pull->GetTransform().SetPosition(Vec3(0.0f, 0.0f, 0.0f));
    auto* trigger = pull->AddComponent<engine::SphereCollider>();
    trigger->SetRadius(5.0f);
    trigger->SetTrigger(true);
    pull->AddComponent<game::GravityPull>();
    engine::Object* o = world->CreateObject("Body");
    // At distance 5 from the pull's centre, right on the edge of the trigger; the body's own
    // radius of 0.3 makes the two overlap.
    o->GetTransform().SetPosition(Vec3(3.0f, 0.0f, 4.0f));
    o->AddComponent<engine::SphereCollider>()->SetRadius(0.3f);
    auto* body = o->AddComponent<engine::RigidBody>();
    body->SetUseGravity(false);
    Steps(1);  // the first contact
    // The velocity after the first contact is just the starting point. The difference over the
    // following step holds the pull of exactly one step, with gravity switched off for this body.
    const Vec3 v0 = body->Velocity();
    Steps(1);
    const Vec3 dv = body->Velocity() - v0;
    EXPECT_NEAR(glm::length(dv), game::GravityPull::kStrength * 0.02f, 1e-4f);
    // A dot product above 0.99 of the length keeps the change within about 8 degrees of the line
    // to the centre, and its sign rules out a push away from it.
    EXPECT_GT(glm::dot(dv, -glm::normalize(Vec3(3.0f, 0.0f, 4.0f))), 0.99f * glm::length(dv));
}

}  // namespace
}  // namespace hittest
