#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/Easing.h"

namespace engine {
namespace {

struct Samples {
    Ease ease;
    float at[3];  // at t = 0.25, 0.5, 0.75
};

// Reference values of the standard curves (Back with overshoot 1.70158, Elastic with amplitude 1 and
// period 0.3, 0.45 for InOut). With the default single flash the flash family follows its base curve.
const Samples kTable[] = {
    {Ease::Linear, {0.250000f, 0.500000f, 0.750000f}},
    {Ease::InSine, {0.076120f, 0.292893f, 0.617317f}},
    {Ease::OutSine, {0.382683f, 0.707107f, 0.923880f}},
    {Ease::InOutSine, {0.146447f, 0.500000f, 0.853553f}},
    {Ease::InQuad, {0.062500f, 0.250000f, 0.562500f}},
    {Ease::OutQuad, {0.437500f, 0.750000f, 0.937500f}},
    {Ease::InOutQuad, {0.125000f, 0.500000f, 0.875000f}},
    {Ease::InCubic, {0.015625f, 0.125000f, 0.421875f}},
    {Ease::OutCubic, {0.578125f, 0.875000f, 0.984375f}},
    {Ease::InOutCubic, {0.062500f, 0.500000f, 0.937500f}},
    {Ease::InQuart, {0.003906f, 0.062500f, 0.316406f}},
    {Ease::OutQuart, {0.683594f, 0.937500f, 0.996094f}},
    {Ease::InOutQuart, {0.031250f, 0.500000f, 0.968750f}},
    {Ease::InQuint, {0.000977f, 0.031250f, 0.237305f}},
    {Ease::OutQuint, {0.762695f, 0.968750f, 0.999023f}},
    {Ease::InOutQuint, {0.015625f, 0.500000f, 0.984375f}},
    {Ease::InExpo, {0.005524f, 0.031250f, 0.176777f}},
    {Ease::OutExpo, {0.823223f, 0.968750f, 0.994476f}},
    {Ease::InOutExpo, {0.015625f, 0.500000f, 0.984375f}},
    {Ease::InCirc, {0.031754f, 0.133975f, 0.338562f}},
    {Ease::OutCirc, {0.661438f, 0.866025f, 0.968246f}},
    {Ease::InOutCirc, {0.066987f, 0.500000f, 0.933013f}},
    {Ease::InBack, {-0.064137f, -0.087698f, 0.182590f}},
    {Ease::OutBack, {0.817410f, 1.087697f, 1.064137f}},
    {Ease::InOutBack, {-0.099682f, 0.500000f, 1.099682f}},
    {Ease::InElastic, {-0.005524f, -0.015625f, 0.088388f}},
    {Ease::OutElastic, {0.911612f, 1.015625f, 1.005524f}},
    {Ease::InOutElastic, {0.011969f, 0.500000f, 0.988031f}},
    {Ease::InBounce, {0.027344f, 0.234375f, 0.527344f}},
    {Ease::OutBounce, {0.472656f, 0.765625f, 0.972656f}},
    {Ease::InOutBounce, {0.117188f, 0.500000f, 0.882812f}},
    {Ease::Flash, {0.250000f, 0.500000f, 0.750000f}},
    {Ease::InFlash, {0.062500f, 0.250000f, 0.562500f}},
    {Ease::OutFlash, {0.437500f, 0.750000f, 0.937500f}},
    {Ease::InOutFlash, {0.125000f, 0.500000f, 0.875000f}},
};

TEST(Easing, TableCoversEveryEase) {
    EXPECT_EQ(std::size(kTable), static_cast<std::size_t>(Easing::kCount));
}

TEST(Easing, EveryCurveIsExactAtBothEnds) {
    for (int i = 0; i < Easing::kCount; ++i) {
        const auto ease = static_cast<Ease>(i);
        SCOPED_TRACE(std::string(Easing::Name(ease)));
        EXPECT_EQ(Easing::Evaluate(ease, 0.0f), 0.0f);
        EXPECT_EQ(Easing::Evaluate(ease, 1.0f), 1.0f);
        // Outside the range the ends hold.
        EXPECT_EQ(Easing::Evaluate(ease, -0.5f), 0.0f);
        EXPECT_EQ(Easing::Evaluate(ease, 1.5f), 1.0f);
        // Just inside the ends the curves are continuous with them (the circle's slope is infinite
        // there, hence the margin).
        EXPECT_NEAR(Easing::Evaluate(ease, 1e-5f), 0.0f, 5e-3f);
        EXPECT_NEAR(Easing::Evaluate(ease, 1.0f - 1e-5f), 1.0f, 5e-3f);
    }
}

TEST(Easing, MidpointsMatchTheStandardCurves) {
    const float ts[3] = {0.25f, 0.5f, 0.75f};
    for (const Samples& s : kTable) {
        SCOPED_TRACE(std::string(Easing::Name(s.ease)));
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(Easing::Evaluate(s.ease, ts[k]), s.at[k], 2e-5f) << "t=" << ts[k];
    }
}

TEST(Easing, OvershootAndPeriodShapeTheCurves) {
    // No overshoot turns Back into a cubic.
    EXPECT_NEAR(Easing::Evaluate(Ease::InBack, 0.5f, 0.0f), 0.125f, 1e-6f);
    // A larger amplitude raises the first elastic swing (the middle value stays 0.5).
    EXPECT_GT(Easing::Evaluate(Ease::OutElastic, 0.1f, 2.0f), Easing::Evaluate(Ease::OutElastic, 0.1f));
    EXPECT_NEAR(Easing::Evaluate(Ease::InOutElastic, 0.5f, 2.0f, 0.6f), 0.5f, 1e-5f);
}

TEST(Easing, FlashesBlinkBetweenTheEndsAndLandOnTheEnd) {
    // Three flashes: up, down, up.
    EXPECT_NEAR(Easing::Evaluate(Ease::Flash, 1.0f / 3.0f, 3.0f), 1.0f, 1e-5f);
    EXPECT_NEAR(Easing::Evaluate(Ease::Flash, 2.0f / 3.0f, 3.0f), 0.0f, 1e-5f);
    EXPECT_NEAR(Easing::Evaluate(Ease::Flash, 0.5f, 3.0f), 0.5f, 1e-5f);
    // An even count is rounded to an odd one, so the value always ends on the end value.
    EXPECT_NEAR(Easing::Evaluate(Ease::Flash, 0.2f, 4.0f), Easing::Evaluate(Ease::Flash, 0.2f, 5.0f), 1e-6f);
    EXPECT_EQ(Easing::Evaluate(Ease::Flash, 1.0f, 4.0f), 1.0f);
    // Power 1: the dips become shallower over time (the floor at 2/3 is 2/3).
    EXPECT_NEAR(Easing::Evaluate(Ease::Flash, 2.0f / 3.0f, 3.0f, 1.0f), 2.0f / 3.0f, 1e-5f);
    // Power -1: the first flash is weak (its peak at 1/3 reaches only 1/3).
    EXPECT_NEAR(Easing::Evaluate(Ease::Flash, 1.0f / 3.0f, 3.0f, -1.0f), 1.0f / 3.0f, 1e-5f);
}

TEST(Easing, NamesParseBackInAnyCase) {
    for (int i = 0; i < Easing::kCount; ++i) {
        const auto ease = static_cast<Ease>(i);
        EXPECT_EQ(Easing::Parse(Easing::Name(ease)), ease);
    }
    EXPECT_EQ(Easing::Parse("inoutexpo"), Ease::InOutExpo);
    EXPECT_EQ(Easing::Parse("OUTSINE"), Ease::OutSine);
    EXPECT_FALSE(Easing::Parse("OutWobble").has_value());
    EXPECT_FALSE(Easing::Parse("").has_value());
}

}  // namespace
}  // namespace engine
