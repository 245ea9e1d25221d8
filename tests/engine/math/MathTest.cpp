// The space conventions: Euler angles (z, then x, then y), look rotations, rounding.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Math.h"

using namespace engine;

namespace {

::testing::AssertionResult Near(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    // The distance between the points is compared, not each coordinate by itself.
    if (glm::distance(a, b) <= eps) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x
                                         << ", " << b.y << ", " << b.z << ")";
}

::testing::AssertionResult Same(const Quat& a, const Quat& b) {
    if (std::abs(std::abs(glm::dot(a, b)) - 1.0f) < 1e-5f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ: dot " << glm::dot(a, b);
}

// Angles compared on the circle.
float AngleGap(float a, float b) {
    // For 359 and 1 the plain difference is 358. Being over 180, it is turned into 360 - 358 = 2.
    float d = std::fmod(std::abs(a - b), 360.0f);
    return d > 180.0f ? 360.0f - d : d;
}

// The axes of the world: x to the right, y up, z forward.
const Vec3 kForward(0, 0, 1), kUp(0, 1, 0), kRight(1, 0, 0);

TEST(Euler, EachAxisTurnsTheWayTheWorldIsLaidOut) {
    // Yaw turns forward to the right, pitch tilts forward down, roll lifts the right side up.
    EXPECT_TRUE(Near(math::FromEuler({0, 90, 0}) * kForward, kRight));
    EXPECT_TRUE(Near(math::FromEuler({90, 0, 0}) * kForward, -kUp));
    EXPECT_TRUE(Near(math::FromEuler({0, 0, 90}) * kRight, kUp));
    EXPECT_TRUE(Near(math::Forward(math::Identity()), kForward));
    // After a quarter turn to the right, the right-hand side points to where the back was.
    EXPECT_TRUE(Near(math::Right(math::FromEuler({0, 90, 0})), -kForward));
}

TEST(Euler, AppliesZThenXThenY) {
    const Vec3 e(30, 45, 60);
    // A product of quaternions acts from right to left, so the z turn, written last, is applied
    // first.
    const Quat expected =
        math::AngleAxis(e.y, kUp) * math::AngleAxis(e.x, kRight) * math::AngleAxis(e.z, kForward);
    EXPECT_TRUE(Same(math::FromEuler(e), expected));
    // A different order gives a different rotation, so the order is really fixed.
    const Quat xyz =
        math::AngleAxis(e.z, kForward) * math::AngleAxis(e.y, kUp) * math::AngleAxis(e.x, kRight);
    EXPECT_FALSE(Same(math::FromEuler(e), xyz));
}

TEST(Euler, RoundTripsIntoZeroTo360) {
    // Holds negative angles and more than a full turn: -10 should come back as 350, 400 as 40 and
    // 720 as 0. Every x lies strictly between -90 and 90, which the comparison of single angles
    // below depends on.
    const Vec3 cases[] = {{0, 0, 0},      {10, 20, 30}, {-10, -20, -30}, {80, 170, -170}, {-85, 359, 1},
                          {45, 400, 720}, {0, 180, 0},  {30, 0, 90},     {-60, 270, 180}};
    for (const Vec3& e : cases) {
        const Vec3 back = math::ToEuler(math::FromEuler(e));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
        // Checked apart from the angles, as different angles can describe one rotation.
        EXPECT_TRUE(Same(math::FromEuler(back), math::FromEuler(e))) << e.x << " " << e.y << " " << e.z;
        // Within (-90, 90) for x the angles themselves come back.
        EXPECT_LT(AngleGap(back.x, e.x), 1e-2f);
        EXPECT_LT(AngleGap(back.y, e.y), 1e-2f);
        EXPECT_LT(AngleGap(back.z, e.z), 1e-2f);
    }
}

TEST(Euler, StraightUpOrDownStillGivesTheSameRotation) {
    // With x at 90 or -90 the y and z turns share one axis, so many pairs of them give the same
    // rotation. Only the rotation is compared here. 270 is -90 in another form.
    for (const Vec3& e : {Vec3(90, 30, 20), Vec3(-90, 10, 50), Vec3(270, 0, 0)}) {
        const Vec3 back = math::ToEuler(math::FromEuler(e));
        EXPECT_TRUE(Same(math::FromEuler(back), math::FromEuler(e))) << e.x << " " << e.y << " " << e.z;
    }
}

TEST(LookRotation, PointsForwardAlongTheDirectionWithUpAsCloseAsPossible) {
    struct Case {
        Vec3 forward, up;
    };
    // Includes directions that are not of unit length, one almost parallel to up, and an up that
    // is not perpendicular to forward.
    const Case cases[] = {{{0, 0, 1}, {0, 1, 0}}, {{1, 0, 0}, {0, 1, 0}},      {{0, 0, -5}, {0, 1, 0}},
                          {{1, 1, 1}, {0, 1, 0}}, {{0, -1, 0.01f}, {0, 1, 0}}, {{3, 0, 4}, {1, 1, 0}}};
    for (const Case& c : cases) {
        const Quat q = math::LookRotation(c.forward, c.up);
        const Vec3 f = glm::normalize(c.forward);
        EXPECT_TRUE(Near(math::Forward(q), f));
        const Vec3 up = math::Up(q);
        EXPECT_NEAR(glm::dot(up, f), 0.0f, 1e-4f);
        // Up lies in the plane of forward and the requested up, on the requested side.
        EXPECT_NEAR(glm::dot(glm::cross(f, c.up), up), 0.0f, 1e-3f);
        EXPECT_GT(glm::dot(up, c.up), 0.0f);
    }
    EXPECT_TRUE(Same(math::LookRotation(kForward), math::Identity()));
    EXPECT_TRUE(Same(math::LookRotation(kRight), math::FromEuler({0, 90, 0})));
}

TEST(LookRotation, DegenerateInputStaysAValidRotation) {
    // With forward parallel to up, their cross product is zero and gives no sideways axis. The
    // result must still face forward and have unit length, while the roll is left open.
    const Quat parallel = math::LookRotation({0, 1, 0}, {0, 1, 0});
    EXPECT_TRUE(Near(math::Forward(parallel), kUp));
    EXPECT_NEAR(glm::length(parallel), 1.0f, 1e-5f);
    // No direction at all gives the identity.
    EXPECT_TRUE(Same(math::LookRotation({0, 0, 0}), math::Identity()));
}

TEST(Rounding, HalvesGoToTheEvenNeighbour) {
    // A tie goes to the even side for both signs: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
    // Adding a half and rounding down would give 3 for 2.5.
    const std::pair<float, int> cases[] = {{0.5f, 0},   {1.5f, 2},   {2.5f, 2},    {3.5f, 4},    {-0.5f, 0},
                                           {-1.5f, -2}, {-2.5f, -2}, {2.4999f, 2}, {2.5001f, 3}, {-7.0f, -7}};
    for (const auto& [v, expected] : cases) EXPECT_EQ(math::RoundToInt(v), expected) << v;
}

TEST(Angles, BetweenRotationsAndAroundTheCircle) {
    EXPECT_NEAR(math::Angle(math::Identity(), math::FromEuler({0, 90, 0})), 90.0f, 1e-3f);
    EXPECT_NEAR(math::Angle(math::FromEuler({0, 10, 0}), math::FromEuler({0, 10, 0})), 0.0f, 1e-3f);
    // The signed shortest way from the first angle to the second: 10 - 350 = -340, and a full turn
    // added makes 20. Swapping the arguments flips the sign.
    EXPECT_NEAR(math::DeltaAngle(350, 10), 20.0f, 1e-4f);
    EXPECT_NEAR(math::DeltaAngle(10, 350), -20.0f, 1e-4f);
    EXPECT_NEAR(math::Repeat(370, 360), 10.0f, 1e-4f);
    // Wraps upwards into the range from 0 to 360, whereas std::fmod would keep the sign and give
    // -10.
    EXPECT_NEAR(math::Repeat(-10, 360), 350.0f, 1e-4f);
}

}  // namespace
