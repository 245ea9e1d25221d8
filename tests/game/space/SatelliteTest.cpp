// Satellites: where a new one finds room among the others, the orbit it flies in to, and what happens
// to whatever touches it.
#include <cmath>
#include <string>
#include <vector>

#include "SpaceTestSupport.h"
#include "engine/core/Random.h"
#include "engine/render/TrailRenderer.h"
#include "game/state/Index.h"

namespace spacetest {
namespace {

using engine::Vec3;
using game::Satellite;

// Side positions close enough together (less than twice the clearance apart) that nothing fits
// between them, from the back of one side round past the other side.
const std::vector<float> kFull = {-1.8f, -1.42f, -1.04f, -0.66f, -0.28f, 0.1f, 0.48f, 0.86f, 1.24f};
std::vector<float> WithBack() {
    std::vector<float> v = kFull;
    v.push_back(1.8f);
    return v;
}

TEST(SatelliteSides, AFreeSideIsFoundNearestOneSideOfThePlanet) {
    struct Case {
        std::string name;
        std::vector<float> occupied;
        bool found;
        float chosen;
    };
    const std::vector<Case> cases = {
        {"an empty ring: the side itself", {}, true, -1.0f},
        {"a satellite at -1: the gap below it, at its upper end", {-1.0f}, true, -1.2f},
        {"-1 free between two satellites", {-1.5f, -0.5f}, true, -1.0f},
        {"a satellite at the back: the first gap wraps round to it", {1.9f}, true, -1.0f},
        {"-1 blocked, nothing free above: the upper end of the gap below", {-1.1f, -0.75f}, true, -1.3f},
        {"-1 blocked, a nearer gap above: its lower end", {-1.1f, -0.6f}, true, -0.9f},
        {"full from the back round past +1", kFull, false, 0.0f},
        {"a gap only far round the back is not taken", WithBack(), false, 0.0f},
    };
    for (const Case& c : cases) {
        float chosen = 99.0f;
        EXPECT_EQ(Satellite::HasFreeStartSide(c.occupied, chosen), c.found) << c.name;
        if (c.found) {
            EXPECT_NEAR(chosen, c.chosen, 1e-5f) << c.name;
        }
    }
    EXPECT_EQ(Satellite::ClosestValueToIdeal(-1.5f, -0.5f), -0.5f) << "a tie goes to the second";
    EXPECT_EQ(Satellite::ClosestValueToIdeal(-1.1f, -0.5f), -1.1f);
}

class Satellites : public SpaceTest {
  protected:
    // A satellite made the way a template makes one; it wakes up at the next frame.
    Satellite* MakeSatellite(int ring, bool search, bool withTrail = false) {
        engine::Object* o = world->CreateObject("Satellite");
        o->SetActive(false);
        if (withTrail) {
            engine::Object* t = world->CreateObject("Trail", &o->GetTransform());
            t->AddComponent<engine::TrailRenderer>()->time = 0.7f;
        }
        auto* trigger = o->AddComponent<engine::SphereCollider>();
        trigger->SetRadius(0.8f);
        trigger->SetTrigger(true);
        auto* s = o->AddComponent<Satellite>();
        s->SatelliteLayer = ring;
        s->searchIdealPositionAtStart = search;
        s->StartSidePosition = -1.0f;
        s->Direction = -1;
        s->AngleFromMiddle = 77;  // outside what a search picks
        s->Speed = 1.0f;
        s->adjustToLayerSpeed = 15.0f;
        s->distance = 30.0f;
        o->SetActive(true);
        return s;
    }
    // One that stays exactly where it is put on its ring.
    Satellite* ParkedAt(int ring, float side) {
        Satellite* s = MakeSatellite(ring, false);
        s->Speed = 0.0f;
        s->introSpeed = 0.0f;
        s->SetSidePosition(side);
        return s;
    }
    // The authored values a search replaces are still there.
    static bool Searched(const Satellite& s) {
        return s.Direction == 1 && s.AngleFromMiddle >= -45 && s.AngleFromMiddle <= 44;
    }
};

TEST_F(Satellites, SidePositionsRunFromTheFrontRoundToTheBack) {
    Satellite* s = ParkedAt(1, 0.0f);
    const float pi = engine::kPi;
    struct Case {
        float side, theta;
    };
    for (const Case c :
         {Case{0.0f, pi}, Case{1.0f, pi / 2}, Case{-1.0f, -pi / 2}, Case{-1.5f, -pi / 4}, Case{2.0f, 0.0f}}) {
        s->SetSidePosition(c.side);
        EXPECT_NEAR(s->theta.Value(), c.theta, 1e-5f) << c.side;
        EXPECT_NEAR(s->GetSidePositionNormalized(), c.side, 1e-5f) << c.side;
    }
}

TEST_F(Satellites, ASearchTakesTheRoomBesideTheSatelliteAtTheSide) {
    engine::Random::Seed(5);
    ParkedAt(1, -1.0f);
    Frames(1);
    // Authored for the outer ring, so its own random start is not among ring 1's positions.
    Satellite* s = MakeSatellite(2, true);
    Frames(1);
    EXPECT_EQ(s->SatelliteLayer, 1);
    EXPECT_TRUE(Searched(*s)) << s->Direction << " " << s->AngleFromMiddle;
    EXPECT_NEAR(s->GetSidePositionNormalized(), -1.2f, 0.02f);
}

TEST_F(Satellites, WithSixInTheSceneANewOneDoesNotSearch) {
    struct Case {
        int others;
        bool searches;
    };
    for (const Case c : {Case{4, true}, Case{5, false}}) {
        for (int i = 0; i < c.others; ++i) ParkedAt(1, -2.0f + 0.8f * static_cast<float>(i));
        Frames(1);
        Satellite* s = MakeSatellite(1, true);
        const float startAngle = s->theta.Value();
        Frames(1);
        EXPECT_EQ(Searched(*s), c.searches) << c.others << " others";
        if (!c.searches) {
            // It keeps its random start angle (moved only by its first frame's travel).
            EXPECT_NEAR(s->theta.Value(), startAngle, 0.02f);
            EXPECT_EQ(s->AngleFromMiddle, 77);
        }
        for (Satellite* each : world->FindAll<Satellite>(true)) world->Destroy(&each->GetObject());
        Frames(1);
    }
}

TEST_F(Satellites, WithoutRoomOnRingOneItGoesToRingTwoAndWithoutRoomThereItGoes) {
    // Five satellites never fill a ring; let the scene hold enough to fill both.
    Satellite::maxSatellitesForSearch = 100;
    for (float side : kFull) ParkedAt(1, side);
    Frames(1);
    Satellite* outer = MakeSatellite(3, true);
    Frames(1);
    EXPECT_EQ(outer->SatelliteLayer, 2);
    EXPECT_NEAR(outer->GetSidePositionNormalized(), -1.0f, 0.02f);

    for (float side : kFull) ParkedAt(2, side);
    outer->SetSidePosition(-1.6f);  // among the others, so ring 2 is full too
    Frames(1);
    Satellite* late = MakeSatellite(3, true);
    engine::Ref<engine::Object> lateObject(&late->GetObject());
    Frames(1);
    EXPECT_EQ(lateObject.Get(), nullptr) << "no room on either ring: it removes itself";
    EXPECT_TRUE(log.Contains("no room on either ring"));
}

TEST_F(Satellites, FliesInFromFarBehindAndSettlesOnItsRing) {
    struct Case {
        bool shield;
        float ring;  // 0.25 + 1.5 + (ring - 1) + 0.5 x Speed over the planet, 0.75 more with a shield
    };
    for (const Case c : {Case{false, 2.25f}, Case{true, 3.0f}}) {
        MakeLevel(4);
        level->HasShield = c.shield;
        Satellite* s = MakeSatellite(1, false, true);
        s->sineAmplitude = 0.3f;
        s->sineFrequency = 2.0f;
        engine::Object& trail = s->GetTransform().GetChild(0)->GetObject();
        EXPECT_FALSE(trail.ActiveSelf()) << "the trail waits for the first activation";
        EXPECT_NEAR(s->startTrailSpeed, 0.7f, 1e-6f);
        Frames(1);
        EXPECT_TRUE(trail.ActiveSelf());
        EXPECT_NEAR(trail.GetComponent<engine::TrailRenderer>()->time, engine::kPi / s->Speed, 1e-4f)
            << "half an orbit";
        EXPECT_GT(s->GetTransform().Position().z, 500.0f) << "it starts far behind the planet";
        EXPECT_LT(s->currSpeed, s->Speed) << "the speed ramps up";
        Seconds(1.0f);
        EXPECT_FLOAT_EQ(s->currSpeed, s->Speed) << "ramped up within 0.8 s";
        Seconds(3.0f);
        EXPECT_FLOAT_EQ(s->distance, c.ring);
        const Vec3 p = s->GetTransform().Position();
        // On its circle round the planet, give or take the bobbing and the little it trails its point.
        EXPECT_NEAR(glm::length(p), c.ring, 0.45f);
        for (Satellite* each : world->FindAll<Satellite>(true)) world->Destroy(&each->GetObject());
        world->Destroy(&level->GetObject());
        Frames(1);
    }
}

TEST_F(Satellites, AnythingWithABodyThatTouchesItIsConsumedBallOrBubble) {
    int hitEvents = 0;
    game::Index::instance().satelliteHitEvent->AddListener([&] { ++hitEvents; });
    Satellite* s = MakeSatellite(1, false);
    int onHit = 0;
    s->OnHit.AddListener([&] { ++onHit; });
    Seconds(3.0f);
    struct Case {
        const char* name;
        bool ball;
    };
    int expected = 0;
    for (const Case c :
         {Case{"a shot ball", true}, Case{"a falling bubble", false}, Case{"another ball", true}}) {
        const Vec3 at = s->GetTransform().Position();
        const Vec3 from = at + Vec3(0.0f, 3.0f, 0.0f);
        engine::Object* body = c.ball ? &MakeBall(from, Vec3(0.0f, -30.0f, 0.0f))->GetObject()
                                      : MakeBody(from, Vec3(0.0f, -30.0f, 0.0f));
        engine::Ref<engine::Object> ref(body);
        Seconds(0.3f);
        ++expected;
        EXPECT_EQ(ref.Get(), nullptr) << c.name << " is consumed";
        EXPECT_EQ(onHit, expected) << c.name;
        EXPECT_EQ(hitEvents, expected) << c.name;
        EXPECT_EQ(s->Speed, 0.0f) << c.name;
        EXPECT_EQ(s->currSpeed, 0.0f) << c.name;
    }
}

}  // namespace
}  // namespace spacetest
