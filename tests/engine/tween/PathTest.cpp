// Catmull-Rom paths: through their points, at constant speed, open or closed, and followed by tweens.
#include <algorithm>

#include "TweenFixture.h"
#include "engine/tween/CatmullRomPath.h"

namespace engine {
namespace {

float Distance(const Vec3& a, const Vec3& b) {
    return glm::length(a - b);
}

// Unevenly spaced points, in full 3D.
const std::vector<Vec3> kPoints = {Vec3(0, 0, 0), Vec3(1, 2, 0), Vec3(6, 2, 3), Vec3(7, -1, 4),
                                   Vec3(7.5f, -1, 9)};

TEST(CatmullRomPath, PassesThroughEveryPointOpenOrClosed) {
    for (bool closed : {false, true}) {
        SCOPED_TRACE(closed ? "closed" : "open");
        CatmullRomPath path(kPoints, closed);
        EXPECT_EQ(path.SegmentCount(), closed ? 5 : 4);
        float previous = -1.0f;
        for (int i = 0; i < static_cast<int>(kPoints.size()); ++i) {
            const float d = path.DistanceAtPoint(i);
            EXPECT_GT(d, previous);
            previous = d;
            EXPECT_LT(Distance(path.PointAtDistance(d), kPoints[static_cast<std::size_t>(i)]), 1e-4f)
                << "point " << i;
        }
        EXPECT_EQ(path.PointAtFraction(0.0f), kPoints.front());
        EXPECT_LT(Distance(path.PointAtFraction(1.0f), closed ? kPoints.front() : kPoints.back()), 1e-5f);
        EXPECT_NEAR(path.DistanceAtPoint(path.SegmentCount()), path.Length(), 1e-4f);
    }
}

TEST(CatmullRomPath, EqualFractionsCoverEqualStretches) {
    CatmullRomPath path(kPoints, false);
    const int n = 200;
    std::vector<float> steps;
    Vec3 previous = path.PointAtFraction(0.0f);
    for (int i = 1; i <= n; ++i) {
        const Vec3 p = path.PointAtFraction(static_cast<float>(i) / n);
        steps.push_back(Distance(p, previous));
        previous = p;
    }
    const auto [lo, hi] = std::minmax_element(steps.begin(), steps.end());
    EXPECT_LT(*hi / *lo, 1.03f) << "speed along the curve varies";
    // The measured length is the curve's length: the chords of a fine sampling add up to it.
    float sum = 0.0f;
    for (float s : steps) sum += s;
    EXPECT_NEAR(sum, path.Length(), path.Length() * 0.01f);
}

TEST(CatmullRomPath, DegeneratePaths) {
    EXPECT_EQ(CatmullRomPath({}, false).PointAtFraction(0.5f), Vec3(0.0f));
    EXPECT_EQ(CatmullRomPath({Vec3(2)}, false).PointAtFraction(0.5f), Vec3(2));
    CatmullRomPath still({Vec3(1), Vec3(1)}, false);
    EXPECT_EQ(still.Length(), 0.0f);
    EXPECT_EQ(still.PointAtFraction(0.7f), Vec3(1));
    // Two points cannot close a loop: the path stays open.
    EXPECT_FALSE(CatmullRomPath({Vec3(0), Vec3(1)}, true).Closed());
}

class PathTweens : public TweenFixture {};

TEST_F(PathTweens, AFollowerPassesThroughItsWaypointsAndStopsOnTheLast) {
    Object* o = Make();
    Transform& t = o->GetTransform();
    std::vector<Vec3> waypoints(kPoints.begin() + 1, kPoints.end());
    bool done = false;
    Tweens::Path(t, waypoints, 2.0f).SetEase(Ease::InOutQuad).OnComplete([&] { done = true; });
    std::vector<float> nearest(waypoints.size(), 1e9f);
    while (!done) {
        Frames(1);
        for (std::size_t i = 0; i < waypoints.size(); ++i)
            nearest[i] = std::min(nearest[i], Distance(t.Position(), waypoints[i]));
    }
    // A frame covers at most about 0.25 units at the fastest: the follower passes within that.
    for (float d : nearest) EXPECT_LT(d, 0.25f);
    EXPECT_EQ(t.Position(), waypoints.back());
}

TEST_F(PathTweens, ClosedRelativeLocalPathWithLookAhead) {
    Object* parent = Make("parent");
    parent->GetTransform().SetPosition(Vec3(100, 0, 0));
    Object* o = Make("follower");
    Transform& t = o->GetTransform();
    t.SetParent(&parent->GetTransform(), false);
    t.SetLocalPosition(Vec3(1, 0, 0));
    PathOptions options;
    options.closed = true;
    options.local = true;
    options.lookAhead = 0.01f;
    // A square of offsets around the start.
    Tweens::Path(t, {Vec3(4, 0, 0), Vec3(4, 0, 4), Vec3(0, 0, 4)}, 1.0f, options)
        .SetRelative()
        .SetEase(Ease::Linear);
    Frames(3);
    // Early on it heads along +x, the way to the first waypoint.
    EXPECT_GT(t.Forward().x, 0.9f);
    EXPECT_NEAR(t.Position().x, 100.0f + t.LocalPosition().x, 1e-3f);
    Run(1.0f);
    EXPECT_LT(Distance(t.LocalPosition(), Vec3(1, 0, 0)), 1e-4f) << "a closed path ends where it began";
}

}  // namespace
}  // namespace engine
