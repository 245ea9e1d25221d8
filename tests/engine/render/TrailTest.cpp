/*
 * Drives trails by hand, calling EffectsUpdate with fixed time steps in place of world frames, so
 * that the number and age of points are known exactly.
 */
#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/TrailRenderer.h"

using namespace engine;

namespace {

// Each step moves 0.5 units, more than the minimum distance of 0.1, so each one adds a point.
// Thirty steps last 0.5 s, the trail's lifetime. The following 60 steps stand still for 1 s, so
// the old points expire and the head stays at 29 * 0.5 = 14.5.
TEST(Trail, KeepsPointsForItsTimeAndClearsWhenReenabled) {
    World world;
    Object* o = world.CreateObject("Ball");
    auto* trail = o->AddComponent<TrailRenderer>();
    trail->time = 0.5f;
    trail->minVertexDistance = 0.1f;
    for (int i = 0; i < 30; ++i) {
        o->GetTransform().SetPosition(Vec3(i * 0.5f, 0, 0));
        trail->EffectsUpdate(1.0f / 60, 1.0f / 60);
    }
    // Half a second at 60 frames, plus the head.
    EXPECT_GE(trail->PositionCount(), 30);
    for (int i = 0; i < 60; ++i) trail->EffectsUpdate(1.0f / 60, 1.0f / 60);
    EXPECT_LE(trail->PositionCount(), 2) << "only the head is left once the object stops";
    EXPECT_EQ(trail->GetPosition(trail->PositionCount() - 1), Vec3(14.5f, 0, 0));
    o->SetActive(false);
    o->SetActive(true);
    EXPECT_EQ(trail->PositionCount(), 0);
}

// The point is stored relative to the given transform. Moving that transform up by 10 turns (1, 0,
// 0) into (1, 10, 0) with no update in between.
TEST(Trail, PointsInATransformsSpaceMoveWithIt) {
    World world;
    Object* space = world.CreateObject("Gem");
    Object* o = world.CreateObject("Satellite", &space->GetTransform());
    auto* trail = o->AddComponent<TrailRenderer>();
    trail->SetSpace(&space->GetTransform());
    o->GetTransform().SetLocalPosition(Vec3(1, 0, 0));
    trail->EffectsUpdate(0.01f, 0.01f);
    space->GetTransform().SetPosition(Vec3(0, 10, 0));
    EXPECT_EQ(trail->GetPosition(0), Vec3(1, 10, 0));
}

}  // namespace
