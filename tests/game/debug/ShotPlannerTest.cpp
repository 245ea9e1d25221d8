// The bot's shot planner: the strike it predicts follows the planet's contact rules, and the aims it
// finds send the arc through the chosen point, also on a turning planet.
#include <gtest/gtest.h>

#include <cmath>

#include "game/debug/ShotPlanner.h"

namespace {

using engine::Color;
using engine::Vec3;
using game::ColorZone;
using game::ShotFlight;
using game::ShotPlanner;
using game::ShotScene;

const Color kRed(1, 0, 0, 1);
const Color kBlue(0, 0, 1, 1);

// Stand-ins for zones: the planner only compares their addresses.
const ColorZone* ZoneId(int i) {
    static char ids[8];
    return reinterpret_cast<const ColorZone*>(&ids[i]);
}

ShotScene::Zone Patch(int id, const Color& color, const Vec3& around, float radius, const Vec3& centre) {
    // A small cap of bubbles on the sphere of `radius` around `centre`, 0.9 apart, about `around`.
    ShotScene::Zone zone;
    zone.zone = ZoneId(id);
    zone.color = color;
    const Vec3 n = glm::normalize(around - centre);
    const Vec3 u = glm::normalize(glm::cross(n, std::abs(n.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0)));
    const Vec3 v = glm::cross(n, u);
    for (int i = -2; i <= 2; ++i)
        for (int j = -2; j <= 2; ++j)
            zone.bubbles.push_back(
                centre + glm::normalize(n * radius + (u * float(i) + v * float(j)) * 0.9f) * radius);
    ShotScene::Measure(zone);
    return zone;
}

ShotFlight Flight() {
    ShotFlight flight;
    flight.start = Vec3(0, -4, -10);
    flight.speed = 36.0f;
    flight.lift = Vec3(0, 5, 0);
    flight.ballRadius = 0.3f;
    return flight;
}

TEST(ShotPlanner, TheAimItFindsSendsTheArcThroughThePoint) {
    ShotScene still;
    ShotScene turning;
    turning.spinAxis = Vec3(0, 1, 0);
    turning.spinRate = 0.6f;  // radians per second: a point at radius 5 moves 3 units a second
    const ShotFlight flight = Flight();
    for (const Vec3 point : {Vec3(0, 0, -5), Vec3(2.5f, 3.0f, -3.8f), Vec3(-3.0f, -2.0f, -3.2f)}) {
        for (const ShotScene* scene : {&still, &turning}) {
            const auto aim = ShotPlanner::AimThrough(*scene, flight, point);
            ASSERT_TRUE(aim) << point.x << "," << point.y;
            EXPECT_NEAR(aim->target.z, 0.0f, 1e-6f);
            // Fly it: when the ball is there, the (turned) point is there too.
            const auto arc = ShotPlanner::Arc(flight, glm::normalize(aim->target - flight.start));
            float closest = 1e9f;
            for (std::size_t i = 0; i < arc.size(); ++i) {
                const float t = flight.step * float(i + 1);
                closest = std::min(closest, glm::length(arc[i] - scene->Turned(point, t)));
            }
            // Between two samples 0.7 units apart the pass is closer still.
            EXPECT_LT(closest, 0.4f);
            EXPECT_LT(aim->miss, 0.05f);
        }
    }
    // Behind the launcher there is nothing to aim at.
    EXPECT_FALSE(ShotPlanner::AimThrough(still, flight, Vec3(0, 0, -12)));
}

TEST(ShotPlanner, TheOuterShellIsStruckBeforeTheInnerOneUnlessItHasAHole) {
    ShotScene scene;
    const Vec3 front(0, 0, -1);
    ShotScene::Layer outer{6.5f, {Patch(0, kBlue, front, 6.0f, scene.centre)}};
    ShotScene::Layer inner{5.5f, {Patch(1, kRed, front, 5.0f, scene.centre)}};
    scene.layers = {outer, inner};
    const ShotFlight flight = Flight();
    const auto aim = ShotPlanner::AimThrough(scene, flight, Vec3(0, 0, -5));
    ASSERT_TRUE(aim);
    const Vec3 d = glm::normalize(aim->target - flight.start);
    auto strike = ShotPlanner::FirstStrike(scene, flight, d, kRed);
    ASSERT_TRUE(strike);
    EXPECT_EQ(strike->zone, ZoneId(0)) << "the blue outer patch is in the way";
    EXPECT_EQ(strike->layer, 0);

    scene.layers[0].zones.clear();  // the outer zone popped: a hole
    strike = ShotPlanner::FirstStrike(scene, flight, d, kRed);
    ASSERT_TRUE(strike);
    EXPECT_EQ(strike->zone, ZoneId(1));
    EXPECT_EQ(strike->layer, 1);
    EXPECT_NEAR(glm::length(strike->at - scene.centre), 5.0f, 0.75f);
}

TEST(ShotPlanner, ABallOfTheZonesColourReachesFartherThanAnother) {
    // One bubble straight ahead, the flight passing it 0.65 units to the side.
    ShotScene scene;
    ShotScene::Zone zone;
    zone.zone = ZoneId(2);
    zone.color = kRed;
    zone.bubbles = {Vec3(0.65f, 0, -5)};
    ShotScene::Measure(zone);
    scene.layers = {ShotScene::Layer{6.0f, {zone}}};
    ShotFlight flight;
    flight.start = Vec3(0, 0, -10);
    flight.speed = 40.0f;
    flight.lift = Vec3(0);
    flight.gravity = Vec3(0);
    flight.step = 0.001f;  // fine steps: the pass is exactly 0.65 away
    EXPECT_TRUE(ShotPlanner::FirstStrike(scene, flight, Vec3(0, 0, 1), kRed));
    EXPECT_FALSE(ShotPlanner::FirstStrike(scene, flight, Vec3(0, 0, 1), kBlue));
    // Outside the layer's trigger nothing is tested, however close.
    scene.layers[0].triggerRadius = 4.0f;
    EXPECT_FALSE(ShotPlanner::FirstStrike(scene, flight, Vec3(0, 0, 1), kRed));
}

TEST(ShotPlanner, AZoneStillWhereItWasIsMissedOnceThePlanetHasTurnedIt) {
    ShotScene scene;
    ShotScene::Zone zone;
    zone.zone = ZoneId(3);
    zone.color = kRed;
    zone.bubbles = {Vec3(0, 0, -5)};
    ShotScene::Measure(zone);
    scene.layers = {ShotScene::Layer{5.5f, {zone}}};
    ShotFlight flight;
    flight.start = Vec3(0, 0, -10);
    flight.speed = 20.0f;
    flight.lift = Vec3(0);
    flight.gravity = Vec3(0);
    EXPECT_TRUE(ShotPlanner::FirstStrike(scene, flight, Vec3(0, 0, 1), kRed));
    scene.spinRate = 1.5f;  // in the quarter second of flight the bubble moves away
    EXPECT_FALSE(ShotPlanner::FirstStrike(scene, flight, Vec3(0, 0, 1), kRed));
}

}  // namespace
