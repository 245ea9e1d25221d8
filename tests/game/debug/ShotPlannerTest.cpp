// The bot's shot planner: the strike it predicts follows the planet's contact rules (rock, the shield's
// plates, the revealed core), and the aims it finds send the arc through the chosen point, also on a
// turning planet.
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

// A straight, fast flight along +z from z = -10, without gravity: easy to reason about.
ShotFlight Straight() {
    ShotFlight flight;
    flight.start = Vec3(0, 0, -10);
    flight.speed = 20.0f;
    flight.lift = Vec3(0);
    flight.gravity = Vec3(0);
    flight.step = 0.005f;
    return flight;
}

ShotScene::Zone Column(int id, const Color& color, std::vector<Vec3> bubbles) {
    ShotScene::Zone zone;
    zone.zone = ZoneId(id);
    zone.color = color;
    zone.bubbles = std::move(bubbles);
    ShotScene::Measure(zone);
    return zone;
}

TEST(ShotPlanner, TheFirstBubbleInReachDecidesWhetherTheBallMeetsRock) {
    // Two bubbles of one zone either side of the line, come in reach in the same step: the zone
    // answers with the first of its own order.
    ShotScene scene;
    scene.layers = {ShotScene::Layer{6.0f, {Column(0, kRed, {Vec3(0, -0.2f, -5), Vec3(0, 0.2f, -5)})}}};
    const ShotFlight flight = Straight();
    struct Case {
        std::vector<bool> rocky;
        bool rock;
    } cases[] = {{{}, false}, {{true, true}, true}, {{true, false}, true}, {{false, true}, false}};
    for (const Case& c : cases) {
        scene.layers[0].zones[0].rocky = c.rocky;
        const auto strike = ShotPlanner::FirstStrike(scene, flight, Vec3(0, 0, 1), kRed);
        ASSERT_TRUE(strike);
        EXPECT_EQ(strike->zone, ZoneId(0));
        EXPECT_EQ(strike->rock, c.rock) << c.rocky.size();
    }
}

TEST(ShotPlanner, TheRevealedCoreIsReachedOnlyThroughAHole) {
    ShotScene scene;
    ShotScene::Layer shell{5.5f, {Column(0, kBlue, {Vec3(0, 0, -5)}), Column(1, kBlue, {Vec3(3, 0, -4)})}};
    scene.layers = {shell};
    const ShotFlight flight = Straight();
    const Vec3 ahead(0, 0, 1);
    // Hidden, the core is not there at all: the ball strikes the zone in front of it.
    auto strike = ShotPlanner::FirstStrike(scene, flight, ahead, kRed);
    ASSERT_TRUE(strike);
    EXPECT_EQ(strike->zone, ZoneId(0));
    EXPECT_FALSE(strike->core);
    scene.core = ShotScene::Target{Vec3(0), 1.0f};
    strike = ShotPlanner::FirstStrike(scene, flight, ahead, kRed);
    ASSERT_TRUE(strike);
    EXPECT_EQ(strike->zone, ZoneId(0)) << "the zone before the core stops the ball";
    // The zone popped: the ball goes on to the core and meets its trigger a ball's radius out.
    scene.layers[0].zones.erase(scene.layers[0].zones.begin());
    strike = ShotPlanner::FirstStrike(scene, flight, ahead, kRed);
    ASSERT_TRUE(strike);
    EXPECT_TRUE(strike->core);
    EXPECT_EQ(strike->zone, nullptr);
    EXPECT_NEAR(glm::length(strike->at), 1.0f + flight.ballRadius, 0.11f);
    // Aimed past the core, the ball meets nothing.
    EXPECT_FALSE(ShotPlanner::FirstStrike(scene, flight, glm::normalize(Vec3(0.2f, 0, 1)), kRed));
}

TEST(ShotPlanner, PlatesTurnWithTheirShieldBeforeAndDuringTheFlight) {
    // A glass plate straight ahead at z = -7, on a shield turning about y round the origin.
    ShotScene scene;
    ShotScene::Obstacle plate;
    plate.centre = Vec3(0, 0, -7);
    plate.halfSize = Vec3(0.5f, 0.5f, 0.05f);
    plate.breakable = true;
    scene.obstacles = {plate};
    scene.layers = {ShotScene::Layer{5.5f, {Column(0, kRed, {Vec3(0, 0, -5)})}}};
    const ShotFlight flight = Straight();
    const Vec3 ahead(0, 0, 1);
    auto strike = ShotPlanner::FirstStrike(scene, flight, ahead, kRed);
    ASSERT_TRUE(strike);
    EXPECT_TRUE(strike->obstacle && strike->obstacle->breakable);
    EXPECT_FALSE(ShotPlanner::ClearLine(scene, flight, Vec3(0, 0, -5)));

    scene.obstacleSpinRate = 1.0f;  // radians per second: the plate moves 7 units a second
    // Half a second later the plate has moved on, and the zone (which does not turn) is open.
    const ShotScene later = scene.After(0.5f);
    EXPECT_NEAR(glm::length(later.obstacles[0].centre), 7.0f, 1e-4f);
    EXPECT_GT(glm::length(later.obstacles[0].centre - plate.centre), 3.0f);
    strike = ShotPlanner::FirstStrike(later, flight, ahead, kRed);
    ASSERT_TRUE(strike);
    EXPECT_EQ(strike->zone, ZoneId(0));
    EXPECT_TRUE(ShotPlanner::ClearLine(later, flight, Vec3(0, 0, -5)));
    // A plate that turns into the ball's way while it flies stops it, though it is aside at the start.
    ShotScene coming = scene;
    const float flightTime = 3.0f / flight.speed;  // to z = -7
    coming.obstacles[0].centre = coming.After(-flightTime).obstacles[0].centre;
    coming.obstacles[0].rotation = coming.After(-flightTime).obstacles[0].rotation;
    EXPECT_FALSE(ShotPlanner::ClearLine(coming, flight, Vec3(0, 0, -5)));
    strike = ShotPlanner::FirstStrike(coming, flight, ahead, kRed);
    ASSERT_TRUE(strike);
    EXPECT_NE(strike->obstacle, nullptr);
}

TEST(ShotPlanner, TheSceneAfterAWhileTurnsTheZonesWithThePlanet) {
    ShotScene scene;
    scene.spinRate = 0.8f;
    scene.layers = {ShotScene::Layer{5.5f, {Column(0, kRed, {Vec3(0, 0, -5), Vec3(1, 0, -4.9f)})}}};
    const ShotScene later = scene.After(0.75f);
    const auto& before = scene.layers[0].zones[0];
    const auto& after = later.layers[0].zones[0];
    for (std::size_t i = 0; i < before.bubbles.size(); ++i) {
        const Vec3 expected = scene.Turned(before.bubbles[i], 0.75f);
        EXPECT_NEAR(glm::length(after.bubbles[i] - expected), 0.0f, 1e-4f) << i;
    }
    EXPECT_NEAR(glm::length(after.centre - scene.Turned(before.centre, 0.75f)), 0.0f, 1e-4f);
    // Nothing is popped by waiting: the same zones, in the same order.
    ASSERT_EQ(later.layers.size(), 1u);
    ASSERT_EQ(later.layers[0].zones.size(), 1u);
    EXPECT_EQ(after.zone, before.zone);
}

}  // namespace
