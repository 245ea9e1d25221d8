// Tweens of transforms (moves, rotations in every mode, punches, shakes) and of colours.
#include "TweenFixture.h"
#include "engine/core/Random.h"
#include "engine/tween/PunchDriver.h"
#include "engine/tween/ShakeDriver.h"

namespace engine {
namespace {

// Checks transform and colour tweens by stepping a private world at 1/60 s frames and reading the
// result back from the object or variable. The usual test starts a tween, samples it part-way and
// again after its end. Two tests build the punch and shake drivers directly, where the curve or
// the planned offsets can be read without running a frame. Each row of a case table gets a fresh
// object, so none inherits another's pose.
constexpr float kEps = 1e-4f;

void ExpectVec(const Vec3& a, const Vec3& b, float eps = kEps) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

void ExpectSameRotation(const Quat& a, const Quat& b, float degrees = 0.05f) {
    EXPECT_LT(math::Angle(a, b), degrees) << "angle between: " << math::Angle(a, b);
}

class TransformTweens : public TweenFixture {};

// Both children start at local zero, so at world (10, 0, 0), and get the same target. The world
// move ignores where the parent is, while the local one has the parent's 10 added and ends at (10,
// 2, 0).
TEST_F(TransformTweens, MoveInWorldAndInTheParentsSpace) {
    Object* parent = Make("parent");
    parent->GetTransform().SetPosition(Vec3(10, 0, 0));
    Object* child = Make("child");
    child->GetTransform().SetParent(&parent->GetTransform(), false);
    Object* other = Make("other");
    other->GetTransform().SetParent(&parent->GetTransform(), false);
    Tweens::Move(child->GetTransform(), Vec3(0, 2, 0), 0.5f);
    Tweens::LocalMove(other->GetTransform(), Vec3(0, 2, 0), 0.5f);
    Run(0.5f);
    ExpectVec(child->GetTransform().Position(), Vec3(0, 2, 0));
    ExpectVec(other->GetTransform().Position(), Vec3(10, 2, 0));
}

TEST_F(TransformTweens, SpeedBasedMoveTakesDistanceOverSpeed) {
    Object* o = Make();
    Tween t = Tweens::Move(o->GetTransform(), Vec3(10, 0, 0), 5.0f).SetSpeedBased().SetEase(Ease::Linear);
    Frames(60);
    EXPECT_NEAR(o->GetTransform().Position().x, 5.0f, 0.1f);
    EXPECT_FLOAT_EQ(t.Duration(), 2.0f);
}

// One row of the rotation table. Results are quaternions so that equal poses with different Euler
// angles, such as 0 and 720 degrees, compare equal.
struct RotateCase {
    const char* name;
    Vec3 startEuler;
    Vec3 angles;
    RotateMode mode;
    bool relative;
    Quat expectedHalf;  // after half the time, linear ease
    Quat expectedEnd;
};

TEST_F(TransformTweens, EulerRotationInEveryMode) {
    const Quat tilt = math::FromEuler(Vec3(90, 0, 0));
    const RotateCase cases[] = {
        // The short way from 0 to 350 is 10 degrees back.
        {"fast", Vec3(0), Vec3(0, 350, 0), RotateMode::Fast, false, math::FromEuler(Vec3(0, -5, 0)),
         math::FromEuler(Vec3(0, 350, 0))},
        // Exactly as stated: 720 degrees is two turns, half-way is one whole turn.
        {"beyond 360", Vec3(0), Vec3(0, 720, 0), RotateMode::FastBeyond360, false, math::Identity(),
         math::Identity()},
        {"relative", Vec3(0, 30, 0), Vec3(0, 90, 0), RotateMode::Fast, true, math::FromEuler(Vec3(0, 75, 0)),
         math::FromEuler(Vec3(0, 120, 0))},
        // Added about the world's y axis: the turn happens before (outside) the tilt.
        {"world add", Vec3(90, 0, 0), Vec3(0, 90, 0), RotateMode::WorldAxisAdd, false,
         math::FromEuler(Vec3(0, 45, 0)) * tilt, math::FromEuler(Vec3(0, 90, 0)) * tilt},
        // Added about the object's own y axis.
        {"local add", Vec3(90, 0, 0), Vec3(0, 90, 0), RotateMode::LocalAxisAdd, false,
         tilt * math::FromEuler(Vec3(0, 45, 0)), tilt * math::FromEuler(Vec3(0, 90, 0))},
    };
    for (const RotateCase& c : cases) {
        SCOPED_TRACE(c.name);
        Object* o = Make(c.name);
        o->GetTransform().SetEulerAngles(c.startEuler);
        Tween t = Tweens::Rotate(o->GetTransform(), c.angles, 1.0f, c.mode).SetEase(Ease::Linear);
        if (c.relative) t.SetRelative();
        Frames(30);
        ExpectSameRotation(o->GetTransform().Rotation(), c.expectedHalf, 0.5f);
        // Thirty frames make one second on paper; the 31st covers rounding in the summed steps, so
        // the end is checked on a finished tween with the tighter default tolerance.
        Frames(31);
        ExpectSameRotation(o->GetTransform().Rotation(), c.expectedEnd);
    }
}

// A 720 degree spin looks like no turn at all at its start, middle and end, so those samples could
// not tell it from a tween that stands still. A quarter of the way, after 15 frames, it has turned
// 180 degrees and forward points along -z.
TEST_F(TransformTweens, SpinningBeyond360PassesHalfATurnAtAQuarter) {
    Object* o = Make();
    Tweens::Rotate(o->GetTransform(), Vec3(0, 720, 0), 1.0f, RotateMode::FastBeyond360).SetEase(Ease::Linear);
    Frames(15);
    ExpectVec(o->GetTransform().Forward(), Vec3(0, 0, -1), 0.02f);
}

TEST_F(TransformTweens, LocalRotationFromAndQuaternions) {
    Object* parent = Make("parent");
    parent->GetTransform().SetEulerAngles(Vec3(0, 90, 0));
    Object* o = Make("child");
    o->GetTransform().SetParent(&parent->GetTransform(), false);
    // From 45 degrees about z back to the current (identity) local rotation.
    Tweens::LocalRotate(o->GetTransform(), Vec3(0, 0, 45), 0.5f).From();
    // No frame has run yet: From() must put the object at 45 degrees at once. The parent is turned
    // 90 degrees about y, so a mix-up of local and world rotation would show here.
    ExpectSameRotation(o->GetTransform().LocalRotation(), math::FromEuler(Vec3(0, 0, 45)));
    Run(0.5f);
    ExpectSameRotation(o->GetTransform().LocalRotation(), math::Identity());

    const Quat target = math::FromEuler(Vec3(10, 20, 30));
    Object* q = Make("quat");
    Tweens::RotateQuaternion(q->GetTransform(), target, 1.0f).SetEase(Ease::Linear);
    Frames(30);
    ExpectSameRotation(q->GetTransform().Rotation(), math::Slerp(math::Identity(), target, 0.5f), 0.5f);
    Frames(31);
    ExpectSameRotation(q->GetTransform().Rotation(), target);
}

enum class Channel { Position, Scale, Rotation };

struct PunchCase {
    Channel channel;
    Vec3 punch;
    float duration;
    int vibrato;
    float elasticity;
};

TEST_F(TransformTweens, PunchesSwingAndReturnExactlyToTheStart) {
    const PunchCase cases[] = {
        {Channel::Scale, Vec3(0.1f), 0.1f, 10, 1.0f},                // a zone's punch
        {Channel::Scale, Vec3(0.25f, 0.25f, 0.0f), 0.12f, 1, 0.0f},  // a ball's squash
        {Channel::Position, Vec3(0, 1, 0), 0.5f, 8, 0.5f},
        {Channel::Rotation, Vec3(0, 0, 20), 0.4f, 6, 1.0f},
    };
    for (const PunchCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "channel " << static_cast<int>(c.channel) << " vibrato " << c.vibrato);
        Object* o = Make();
        Transform& t = o->GetTransform();
        // The start pose avoids zeros, unit scale and identity, so a punch that returned to
        // defaults instead of to where it began would fail.
        t.SetLocalPosition(Vec3(1, 2, 3));
        t.SetLocalScale(Vec3(2.0f));
        t.SetLocalEulerAngles(Vec3(0, 30, 0));
        const Vec3 p0 = t.LocalPosition(), s0 = t.LocalScale();
        const Quat r0 = t.LocalRotation();
        bool completed = false;
        Tween punch = c.channel == Channel::Scale
                          ? Tweens::PunchScale(t, c.punch, c.duration, c.vibrato, c.elasticity)
                      : c.channel == Channel::Position
                          ? Tweens::PunchPosition(t, c.punch, c.duration, c.vibrato, c.elasticity)
                          : Tweens::PunchRotation(t, c.punch, c.duration, c.vibrato, c.elasticity);
        punch.OnComplete([&] { completed = true; });
        bool moved = false;
        // The cap of 60 frames is one second, twice the longest punch in the table, so a punch
        // that never completes fails the check below instead of hanging the test.
        for (int i = 0; i < 60 && !completed; ++i) {
            Frames(1);
            moved = moved || t.LocalPosition() != p0 || t.LocalScale() != s0 ||
                    math::Angle(t.LocalRotation(), r0) > 0.01f;
        }
        EXPECT_TRUE(moved);
        EXPECT_TRUE(completed);
        // Position and scale are compared exactly: the last write has to restore the start itself,
        // as adding and removing offsets could leave rounding behind.
        EXPECT_EQ(t.LocalPosition(), p0);
        EXPECT_EQ(t.LocalScale(), s0);
        ExpectSameRotation(t.LocalRotation(), r0, 1e-3f);
    }
}

TEST_F(TransformTweens, PunchWaveShape) {
    Object* o = Make();
    // 10 swings a second over 0.5 s: 10 half-swings.
    PunchDriver elastic(o->GetTransform(), PunchDriver::Channel::Scale, Vec3(1), 0.5f, 10, 1.0f);
    EXPECT_EQ(elastic.Swings(), 10);
    // Wave takes a fraction of the duration, not seconds. Ten half-swings last 0.1 each and peak
    // in their middles, so the first peak is at 0.05 and the second at 0.15, one tenth lower and
    // of opposite sign.
    EXPECT_NEAR(elastic.Wave(0.05f), 1.0f, 1e-5f) << "the first swing reaches the whole punch";
    EXPECT_NEAR(elastic.Wave(0.15f), -0.9f, 1e-5f) << "the second swings back, a little smaller";
    PunchDriver stiff(o->GetTransform(), PunchDriver::Channel::Scale, Vec3(1), 0.5f, 10, 0.0f);
    // With elasticity 0 the wave must not cross to the other side of the start, checked at 99
    // points from 0.01 to 0.99.
    for (int i = 1; i < 100; ++i) EXPECT_GE(stiff.Wave(static_cast<float>(i) / 100.0f), 0.0f);
    // Even with no vibrato there is one swing out and back.
    PunchDriver once(o->GetTransform(), PunchDriver::Channel::Scale, Vec3(1), 0.12f, 1, 0.0f);
    EXPECT_EQ(once.Swings(), 1);
    EXPECT_NEAR(once.Wave(0.5f), 1.0f, 1e-5f);
}

TEST_F(TransformTweens, ShakesStayWithinTheirStrengthAndEndAtRest) {
    ShakeDriver::Generator().Seed(7);
    Object* o = Make();
    Transform& t = o->GetTransform();
    t.SetLocalPosition(Vec3(3, 0, 0));
    const Vec3 strength(0.5f, 0.25f, 0.0f);
    bool completed = false;
    Tweens::ShakePosition(t, 0.5f, strength, 20, 45.0f, false).OnComplete([&] { completed = true; });
    float largest = 0.0f;
    while (!completed) {
        Frames(1);
        const Vec3 d = t.LocalPosition() - Vec3(3, 0, 0);
        EXPECT_LE(std::fabs(d.x), strength.x + kEps);
        EXPECT_LE(std::fabs(d.y), strength.y + kEps);
        // Zero strength on an axis must leave it wholly untouched, so z is compared exactly while
        // x and y get a rounding margin.
        EXPECT_EQ(d.z, 0.0f);
        largest = std::max(largest, glm::length(d));
    }
    EXPECT_GT(largest, 0.05f);
    EXPECT_EQ(t.LocalPosition(), Vec3(3, 0, 0));
}

TEST_F(TransformTweens, WithoutRandomnessAShakeGoesStraightBackAndForth) {
    Object* o = Make();
    ShakeDriver shake(o->GetTransform(), ShakeDriver::Position, 1.0f, Vec3(1), 6, 0.0f, true);
    const auto& p = shake.Points();
    ASSERT_EQ(p.size(), 8u);  // rest, 6 offsets, rest
    // Only neighbouring offsets are compared, pairs (1, 2) to (5, 6). Points 0 and 7 are rest,
    // zero vectors that cannot be normalised. A dot product of -1 means the direction flips fully
    // from one offset to the next.
    for (std::size_t i = 1; i + 2 < p.size(); ++i) {
        EXPECT_NEAR(glm::dot(glm::normalize(p[i]), glm::normalize(p[i + 1])), -1.0f, 1e-4f);
        EXPECT_GT(glm::length(p[i]), glm::length(p[i + 1])) << "fading out";
    }
}

TEST_F(TransformTweens, ANewShakeFinishesTheRunningOneSoNothingDrifts) {
    Object* cam = Make("camera");
    Transform& t = cam->GetTransform();
    t.SetLocalEulerAngles(Vec3(10, 0, 0));
    const Quat rest = t.LocalRotation();
    Tween first = Tweens::ShakeRotation(t, 0.5f, Vec3(5), 10, 30.0f, true);
    Frames(7);
    // This shake starts seven frames into the first. It has to end that one, which puts the camera
    // back at rest, before taking its own rest pose; otherwise it would settle on an offset.
    Tween second = Tweens::ShakeRotation(t, 0.5f, Vec3(5), 10, 30.0f, true);
    EXPECT_FALSE(first.IsActive());
    EXPECT_TRUE(second.IsPlaying());
    Run(0.6f);
    ExpectSameRotation(t.LocalRotation(), rest, 1e-3f);

    // Told not to, two overlapping shakes fight: the second one's rest is the first one's offset.
    Tweens::ShakeRotation(t, 0.5f, Vec3(5), 10, 30.0f, true);
    Frames(7);
    Tweens::ShakeRotation(t, 0.5f, Vec3(5), 10, 30.0f, true, false);
    // Both shakes are over after 0.6 s, so the remaining angle is a lasting drift and not a sample
    // taken in mid-shake.
    Run(0.6f);
    EXPECT_GT(math::Angle(t.LocalRotation(), rest), 0.01f);
}

TEST_F(TransformTweens, ColourAndAlpha) {
    Color tint(1, 0, 0, 1);
    Color text(0.2f, 0.4f, 0.6f, 0.0f);
    Tweens::ToColor([&] { return tint; }, [&](const Color& c) { tint = c; }, Color(0, 0, 1, 0.5f), 0.5f);
    Tweens::ToAlpha([&] { return text; }, [&](const Color& c) { text = c; }, 1.0f, 0.2f);
    // Six frames are 0.1 s, half of the alpha tween's 0.2 s. Red is compared exactly because
    // ToAlpha is given the whole colour and must write it back with only the alpha changed.
    Frames(6);
    EXPECT_GT(text.a, 0.0f);
    EXPECT_EQ(text.r, 0.2f);
    Run(0.5f);
    EXPECT_EQ(tint, Color(0, 0, 1, 0.5f));
    EXPECT_EQ(text, Color(0.2f, 0.4f, 0.6f, 1.0f));
}

}  // namespace
}  // namespace engine
