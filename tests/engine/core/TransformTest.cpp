// Transforms: world and local values through a hierarchy, conversions, motion, sibling order.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

constexpr float kEps = 1e-4f;

::testing::AssertionResult Near(const Vec3& a, const Vec3& b, float eps = kEps) {
    // A NaN in either vector makes the distance NaN and this comparison false, so a NaN result is
    // reported as a failure and cannot slip through.
    if (glm::distance(a, b) <= eps) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x
                                         << ", " << b.y << ", " << b.z << ")";
}

// Same rotation (q and -q are the same rotation).
::testing::AssertionResult Same(const Quat& a, const Quat& b) {
    // For unit quaternions the dot product is 1 or -1 when the rotations match. A zero quaternion
    // gives 0 and so fails too.
    if (std::abs(std::abs(glm::dot(a, b)) - 1.0f) < 1e-4f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ";
}

class Transforms : public ::testing::Test {
  protected:
    World world;
    // The object belongs to the world, so the reference stays good while that object exists.
    // Without a parent it becomes a root.
    Transform& Make(const char* name, Transform* parent = nullptr) {
        return world.CreateObject(name, parent)->GetTransform();
    }
};

TEST_F(Transforms, WorldValuesComposeDownTheHierarchy) {
    Transform& parent = Make("parent");
    parent.SetLocalPosition({10, 0, 0});
    parent.SetLocalRotation(math::AngleAxis(90, {0, 1, 0}));  // +z turns to +x
    parent.SetLocalScale({2, 2, 2});
    Transform& child = Make("child", &parent);
    child.SetLocalPosition({0, 0, 1});

    // Scale comes first, then rotation, then translation: (0,0,1) becomes (0,0,2), turns to
    // (2,0,0) and moves by 10 along x to (12,0,0).
    EXPECT_TRUE(Near(child.Position(), {12, 0, 0}));
    EXPECT_TRUE(Near(child.Forward(), {1, 0, 0}));
    EXPECT_TRUE(Near(child.LossyScale(), {2, 2, 2}));
    EXPECT_TRUE(Near(parent.TransformPoint({0, 0, 1}), {12, 0, 0}));
    EXPECT_TRUE(Near(parent.InverseTransformPoint({12, 0, 0}), {0, 0, 1}));
    EXPECT_TRUE(Near(parent.TransformDirection({0, 0, 1}), {1, 0, 0})) << "directions ignore scale";
    EXPECT_TRUE(Near(parent.InverseTransformDirection({1, 0, 0}), {0, 0, 1}));

    child.SetPosition({10, 4, 0});
    // The way back in reverse: (10,4,0) minus the parent's (10,0,0) is (0,4,0), the turn about y
    // leaves it as it is, and dividing by the scale of 2 gives (0,2,0).
    EXPECT_TRUE(Near(child.LocalPosition(), {0, 2, 0}));
    child.SetRotation(math::Identity());
    // To face as the world does, the child must undo its parent's 90 degree yaw.
    EXPECT_TRUE(Same(child.LocalRotation(), math::AngleAxis(-90, {0, 1, 0})));

    const Vec3 p(0.3f, -1.5f, 2.0f);
    EXPECT_TRUE(Near(child.InverseTransformPoint(child.TransformPoint(p)), p));
    const Mat4 roundTrip = child.WorldToLocalMatrix() * child.LocalToWorldMatrix();
    EXPECT_TRUE(Near(Vec3(roundTrip * Vec4(p, 1)), p));
}

TEST_F(Transforms, MatricesFollowAncestorChangesAndFlagThem) {
    Transform& root = Make("root");
    Transform& mid = Make("mid", &root);
    Transform& leaf = Make("leaf", &mid);
    leaf.SetLocalPosition({0, 1, 0});
    EXPECT_TRUE(Near(leaf.Position(), {0, 1, 0}));  // caches the matrices
    // Setting up the hierarchy has already raised the flags. They are cleared by the reader, so
    // the checks below see just the effect of the next move.
    leaf.hasChanged = mid.hasChanged = root.hasChanged = false;

    root.SetPosition({5, 0, 0});
    EXPECT_TRUE(leaf.hasChanged);
    EXPECT_TRUE(mid.hasChanged);
    EXPECT_TRUE(Near(leaf.Position(), {5, 1, 0}));

    // A flag cleared below a node whose matrix was never re-read must still be raised again.
    root.SetPosition({7, 0, 0});  // the whole chain is dirty now
    leaf.hasChanged = false;      // cleared by a mirror that did not read the matrix
    root.SetPosition({6, 0, 0});
    EXPECT_TRUE(leaf.hasChanged);
    EXPECT_TRUE(Near(leaf.Position(), {6, 1, 0}));
}

TEST_F(Transforms, SetParentKeepsTheWorldPlacementOrTheLocalOne) {
    Transform& a = Make("a");
    a.SetPositionAndRotation({0, 5, 0}, math::AngleAxis(90, {0, 0, 1}));
    a.SetLocalScale({2, 2, 2});
    Transform& keep = Make("keep");
    keep.SetPosition({1, 2, 3});
    Transform& local = Make("local");
    local.SetLocalPosition({1, 2, 3});

    // Keeping the world placement means that the local values absorb the parent's turn, offset and
    // scale of 2. The world rotation stays identity and the world scale stays 1.
    keep.SetParent(&a, true);
    EXPECT_TRUE(Near(keep.Position(), {1, 2, 3}));
    EXPECT_TRUE(Same(keep.Rotation(), math::Identity()));
    EXPECT_TRUE(Near(keep.LossyScale(), {1, 1, 1}));

    // Here the local numbers stay and the world placement changes: (1,2,3) scales to (2,4,6),
    // turns about z to (-4,2,6) and shifts by 5 along y to (-4,7,6).
    local.SetParent(&a, false);
    EXPECT_TRUE(Near(local.LocalPosition(), {1, 2, 3}));
    EXPECT_TRUE(Near(local.Position(), a.TransformPoint({1, 2, 3})));

    // Called without the second argument, it keeps the world placement, so the local scale returns
    // to 1. Only "local" remains under a.
    keep.SetParent(nullptr);
    EXPECT_TRUE(Near(keep.Position(), {1, 2, 3}));
    EXPECT_TRUE(Near(keep.LocalScale(), {1, 1, 1}));
    EXPECT_EQ(a.ChildCount(), 1);
}

TEST_F(Transforms, RefusesCyclesAndNonFiniteValues) {
    Transform& a = Make("a");
    Transform& b = Make("b", &a);
    LogCapture log;
    // Parenting a to its own child, or to itself, would make the walk up to the root endless. Both
    // calls leave the hierarchy as it was and log one message each.
    a.SetParent(&b);
    a.SetParent(&a);
    EXPECT_EQ(a.Parent(), nullptr);
    EXPECT_EQ(b.Parent(), &a);
    EXPECT_EQ(log.Count("descendants"), 2);

    // A valid value other than the default comes first, so the check can tell a refused write from
    // one that reset the position to zero.
    b.SetLocalPosition({1, 2, 3});
    b.SetPosition({NAN, 0, 0});
    b.SetLocalScale({INFINITY, 1, 1});
    // All four numbers are finite, yet a quaternion of length zero describes no rotation, so it is
    // refused like the NaN and infinite values.
    b.SetRotation(Quat(0, 0, 0, 0));
    EXPECT_TRUE(Near(b.LocalPosition(), {1, 2, 3}));
    EXPECT_TRUE(Near(b.LocalScale(), {1, 1, 1}));
    EXPECT_TRUE(Same(b.LocalRotation(), math::Identity()));
    EXPECT_EQ(log.Count("ignored"), 3);
}

TEST_F(Transforms, ZeroScaleGivesZeroNotNaN) {
    Transform& flat = Make("flat");
    flat.SetLocalScale({1, 0, 1});
    // An axis scaled to 0 has no inverse. The result for that axis is 0 and the other two come
    // back unchanged, so (1,1,1) gives (1,0,1).
    const Vec3 local = flat.InverseTransformPoint({1, 1, 1});
    EXPECT_TRUE(Near(local, {1, 0, 1}));
    Transform& child = Make("child");
    child.SetPosition({0, 3, 0});
    // Keeping a world scale of 1 under a parent scaled to 0 has no solution in y. The test asks
    // only that the local scale is not NaN.
    child.SetParent(&flat);
    EXPECT_FALSE(std::isnan(child.LocalScale().y));
}

TEST_F(Transforms, SiblingOrder) {
    Transform& parent = Make("parent");
    Transform& a = Make("a", &parent);
    Transform& b = Make("b", &parent);
    Transform& c = Make("c", &parent);
    // Joins the children's one-letter names in order, so each sibling order reads as a short
    // string.
    auto names = [&] {
        std::string s;
        for (Transform* t : parent.Children()) s += t->GetObject().name;
        return s;
    };
    EXPECT_EQ(names(), "abc");
    EXPECT_EQ(c.SiblingIndex(), 2);
    c.SetAsFirstSibling();
    EXPECT_EQ(names(), "cab");
    c.SetAsLastSibling();
    EXPECT_EQ(names(), "abc");
    // The index counts after the object has been taken out: "abc" without a is "bc", and inserting
    // at 1 gives "bac".
    a.SetSiblingIndex(1);
    EXPECT_EQ(names(), "bac");
    // An index past the end is clamped to the last place.
    a.SetSiblingIndex(99);
    EXPECT_EQ(names(), "bca");
    EXPECT_EQ(parent.GetChild(0), &b);
    EXPECT_EQ(b.Root(), &parent);
    EXPECT_TRUE(b.IsChildOf(&parent));
    // A transform counts as a child of itself, so callers that need a strict descendant must
    // compare for equality as well.
    EXPECT_TRUE(b.IsChildOf(&b));
    EXPECT_FALSE(parent.IsChildOf(&b));
}

TEST_F(Transforms, RotateTranslateRotateAroundAndLookAt) {
    Transform& t = Make("t");
    t.SetRotation(math::AngleAxis(90, {0, 1, 0}));  // forward = +x
    t.Translate({0, 0, 1});                         // own axes
    EXPECT_TRUE(Near(t.Position(), {1, 0, 0}));
    t.Translate({0, 0, 1}, Space::World);
    EXPECT_TRUE(Near(t.Position(), {1, 0, 1}));

    // About its own x axis (turned by the yaw) versus about the world's x axis.
    Transform& self = Make("self");
    Transform& world_ = Make("world");
    self.SetRotation(math::AngleAxis(90, {0, 1, 0}));
    world_.SetRotation(math::AngleAxis(90, {0, 1, 0}));
    self.Rotate({90, 0, 0}, Space::Self);
    world_.Rotate({90, 0, 0}, Space::World);
    // A turn about the object's own axes multiplies on the right of the current rotation, and one
    // about the world's axes on the left. With a yaw already applied the two results differ.
    EXPECT_TRUE(Same(self.Rotation(), math::AngleAxis(90, {0, 1, 0}) * math::AngleAxis(90, {1, 0, 0})));
    EXPECT_TRUE(Same(world_.Rotation(), math::AngleAxis(90, {1, 0, 0}) * math::AngleAxis(90, {0, 1, 0})));

    Transform& orbit = Make("orbit");
    orbit.SetPosition({1, 0, 0});
    // A positive quarter turn about y takes +z to +x and so +x to -z, which moves the point to
    // (0,0,-1). The object's own rotation turns by the same angle.
    orbit.RotateAround({0, 0, 0}, {0, 1, 0}, 90);
    EXPECT_TRUE(Near(orbit.Position(), {0, 0, -1}));
    EXPECT_TRUE(Same(orbit.Rotation(), math::AngleAxis(90, {0, 1, 0})));

    Transform& eye = Make("eye");
    eye.SetPosition({0, 0, -10});
    eye.LookAt({0, 0, 0});
    EXPECT_TRUE(Near(eye.Forward(), {0, 0, 1}));
    eye.LookAt({0, 0, -10});  // at itself: no direction, no change
    EXPECT_TRUE(Near(eye.Forward(), {0, 0, 1}));
    eye.LookAt({10, 0, -10});
    EXPECT_TRUE(Near(eye.Forward(), {1, 0, 0}));
    EXPECT_TRUE(Near(eye.Up(), {0, 1, 0}));
}

TEST_F(Transforms, InactiveObjectsKeepCorrectWorldTransforms) {
    Transform& level = Make("level");
    Transform& bubble = Make("bubble", &level);
    bubble.SetLocalPosition({0, 0, 3});
    bubble.GetObject().SetActive(false);
    // The parent turns while the child is already inactive, so the change still has to reach it:
    // (0,0,3) swings to (3,0,0).
    level.SetRotation(math::AngleAxis(90, {0, 1, 0}));
    EXPECT_TRUE(Near(bubble.Position(), {3, 0, 0}));
}

TEST_F(Transforms, EulerAnglesGoThroughTheSharedConvention) {
    Transform& t = Make("t");
    t.SetEulerAngles({10, 20, 30});
    EXPECT_TRUE(Same(t.Rotation(), math::FromEuler({10, 20, 30})));
    Transform& child = Make("child", &t);
    child.SetLocalEulerAngles({0, 90, 0});
    // The angles are recovered from a quaternion and are in degrees, so rounding near 90 needs a
    // wider tolerance than the default.
    EXPECT_TRUE(Near(child.LocalEulerAngles(), {0, 90, 0}, 1e-3f));
    // The parent's rotation stands on the left, as in any world rotation composed down the tree;
    // swapping the factors would give another orientation.
    EXPECT_TRUE(Same(child.Rotation(), math::FromEuler({10, 20, 30}) * math::FromEuler({0, 90, 0})));
}

}  // namespace
