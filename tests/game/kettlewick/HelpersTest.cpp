/*
 * Checks an angle type that wraps into one turn, a colour distance and a component that removes
 * its own object. The first two are plain calculations, compared with hand-worked numbers inside
 * small float tolerances. Exact equality is kept for results that must not be touched by rounding,
 * such as adding zero or comparing a colour with itself. The component needs a world stepped frame
 * by frame, since its lifetime is counted in frame time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/core/World.h"
#include "game/kettlewick/AutoDestroy.h"
#include "game/kettlewick/ColorHelper.h"
#include "game/kettlewick/Radian.h"

namespace Kettlewick {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

TEST(Radian, WrapsIntoOneTurn) {
    struct Case {
        float set;
        float expected;
    };
    // Whole turns are taken off until the angle lies between -pi and pi. For 10 that means two
    // turns, giving about -2.57; 7 pi + 0.5 loses four turns and ends just above -pi.
    const Case cases[] = {
        {0.0f, 0.0f},
        {3.0f, 3.0f},
        {-3.0f, -3.0f},
        {kPi, kPi},
        {4.0f, 4.0f - 2 * kPi},
        {-4.0f, -4.0f + 2 * kPi},
        {10.0f, 10.0f - 4 * kPi},
        {7.0f * kPi + 0.5f, -kPi + 0.5f},
    };
    for (const Case& c : cases) {
        Radian r(c.set);
        EXPECT_NEAR(r.Value(), c.expected, 1e-5f) << "set " << c.set;
        EXPECT_GE(r.Value(), -kPi - 1e-6f);
        EXPECT_LE(r.Value(), kPi + 1e-6f);
    }
}

TEST(Radian, AddWrapsAndZeroChangesNothing) {
    Radian r(3.0f);
    r.Add(kPi);
    EXPECT_NEAR(r.Value(), 3.0f + kPi - 2 * kPi, 1e-5f);
    const float before = r.Value();
    r.Add(0.0f);
    EXPECT_EQ(r.Value(), before);
    r.Add(-2.0f * kPi);
    EXPECT_NEAR(r.Value(), before, 1e-5f);

    Radian fromVector;
    fromVector.SetAngle(1, 1, 1, 3);  // straight up
    EXPECT_NEAR(fromVector.Value(), kPi / 2, 1e-6f);
    EXPECT_NEAR(fromVector.ToDegrees(), 90.0f, 1e-4f);
    // The override stores the angle as given: 5 lies beyond pi and is still read back unwrapped.
    fromVector.SetAngleOverride(5.0f);
    EXPECT_EQ(fromVector.Value(), 5.0f);
}

TEST(ColorHelper, DeltaEOfKnownColours) {
    const engine::Color white(1, 1, 1, 1), black(0, 0, 0, 1), red(1, 0, 0, 1);
    EXPECT_EQ(ColorHelper::CalculateDeltaE(red, red), 0.0);
    EXPECT_NEAR(ColorHelper::CalculateDeltaE(black, white), 100.0, 1e-5);
    const auto lab = ColorHelper::RGBtoLABColors(red);
    // sRGB red is L* 53.24, a* 80.09, b* 67.20.
    EXPECT_NEAR(lab[0], 53.24, 0.05);
    EXPECT_NEAR(lab[1], 80.09, 0.05);
    EXPECT_NEAR(lab[2], 67.20, 0.05);
    // Alpha does not count.
    EXPECT_EQ(
        ColorHelper::CalculateDeltaE(engine::Color(0.2f, 0.4f, 0.6f, 1), engine::Color(0.2f, 0.4f, 0.6f, 0)),
        0.0);
}

TEST(AutoDestroy, RemovesItsObjectAfterItsLifetime) {
    engine::World world;
    engine::Object* object = world.CreateObject("effect");
    object->AddComponent<AutoDestroy>()->maxLifeSeconds = 0.5f;
    // The object is freed during the later frames, so the test asks a Ref, which then reads false,
    // where a raw pointer would dangle.
    engine::Ref<engine::Object> ref(object);
    for (int i = 0; i < 25; ++i) world.Frame(1.0f / 60.0f);  // 0.42 s
    EXPECT_TRUE(ref);
    for (int i = 0; i < 10; ++i) world.Frame(1.0f / 60.0f);  // 0.58 s
    EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace Kettlewick
