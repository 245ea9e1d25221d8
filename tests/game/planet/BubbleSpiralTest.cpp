// The layer's stand-in for its bubble colliders must answer every query exactly as a brute-force
// sphere test over all colliders would, in ascending order: on layers of every size, with the level
// above the origin, at the poles, for the zone search's radius, the inner-layer search's and others,
// one point at a time or a whole layer projected onto the one inside.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Random.h"
#include "engine/physics/Geometry.h"
#include "game/planet/BubbleSpiral.h"
#include "game/planet/SphereLayer.h"

namespace {

using engine::Vec3;

struct Spiral {
    std::vector<Vec3> locals, centres;
};

// The layer's layout: golden-angle spiral from the top, single precision, lifted by the height.
Spiral Layout(float radius, float height) {
    Spiral s;
    const int n = game::SphereLayer::CalculateNumberOfBubbles(radius, game::SphereLayer::kBubbleRadius);
    for (int i = 0; i < n; ++i) {
        const float y = 1.0f - static_cast<float>(i) / static_cast<float>(n - 1) * 2.0f;
        const float ring = std::sqrt(std::max(0.0f, 1.0f - y * y));
        const float theta = static_cast<float>(i) * 2.3999631f;
        const Vec3 p(std::cos(theta) * ring * radius, y * radius + height, std::sin(theta) * ring * radius);
        const Vec3 local = p - Vec3(0, height, 0);
        s.locals.push_back(local);
        s.centres.push_back(local + Vec3(0, height, 0));
    }
    return s;
}

std::vector<int> BruteForce(const std::vector<Vec3>& centres, const Vec3& q, float radius, float collider) {
    std::vector<int> out;
    for (int j = 0; j < static_cast<int>(centres.size()); ++j)
        if (engine::geometry::SpheresOverlap(q, radius, centres[static_cast<std::size_t>(j)], collider))
            out.push_back(j);
    return out;
}

struct Case {
    float radius;
    float height;
    float collider;
    float listRadius = 1.1f;  // the zone search's reach unless said otherwise
};

class BubbleSpiralMatchesBruteForce : public ::testing::TestWithParam<Case> {};

TEST_P(BubbleSpiralMatchesBruteForce, NeighbourListsAndQueries) {
    const Case c = GetParam();
    Spiral s = Layout(c.radius, c.height);
    const std::vector<Vec3> centres = s.centres;
    game::BubbleSpiral spiral;
    spiral.Build(s.locals, s.centres, c.radius, c.collider, Vec3(0, c.height, 0), engine::math::Identity());
    spiral.BuildNeighborLists(c.listRadius);
    ASSERT_TRUE(spiral.HasNeighborListsFor(c.listRadius));

    std::vector<int> found;
    for (int i = 0; i < static_cast<int>(centres.size()); ++i) {
        const auto expected =
            BruteForce(centres, centres[static_cast<std::size_t>(i)], c.listRadius, c.collider);
        const auto list = spiral.NeighborsOf(i);
        ASSERT_EQ(std::vector<int>(list.begin(), list.end()), expected) << "bubble " << i;
        spiral.Query(centres[static_cast<std::size_t>(i)], c.listRadius, found);
        ASSERT_EQ(found, expected) << "query at bubble " << i;
    }

    // Points on, inside and outside the sphere, near the poles and the equator, at several radii.
    engine::RandomGenerator random(7);
    for (int k = 0; k < 3000; ++k) {
        const Vec3 dir = random.PointOnUnitSphere();
        const float shell = c.radius + random.Real(-1.2f, 1.2f);
        const Vec3 q = dir * shell + Vec3(0, c.height, 0);
        for (float radius : {0.0f, 0.25f, 1.1f, 2.7f}) {
            spiral.Query(q, radius, found);
            ASSERT_EQ(found, BruteForce(centres, q, radius, c.collider)) << k << " r " << radius;
        }
    }
    // Straight over the poles and on the axis itself.
    for (float y : {c.radius, -c.radius, c.radius - 0.3f, 0.0f}) {
        const Vec3 q(0.0f, y + c.height, 0.0f);
        spiral.Query(q, 1.1f, found);
        EXPECT_EQ(found, BruteForce(centres, q, 1.1f, c.collider)) << y;
    }
    // On the larger layers the bounds prune: a small part of what testing every bubble would take.
    if (c.radius >= 7) {
        const long long queries = static_cast<long long>(centres.size()) * 2 + 3000 * 4 + 4;
        EXPECT_LT(spiral.CandidatesTested(), queries * static_cast<long long>(centres.size()) / 20);
    }
}

INSTANTIATE_TEST_SUITE_P(Layers, BubbleSpiralMatchesBruteForce,
                         ::testing::Values(Case{2, 0, 0.45f}, Case{4, 3.1f, 0.45f}, Case{7, 4.3f, 0.25f},
                                           Case{10, 5.8f, 0.45f}, Case{15, 7.3f, 0.45f}, Case{17, 6.1f, 0.5f},
                                           Case{12, 4.9f, 0.45f, 2.4f}, Case{5, 2.2f, 0.3f, 0.5f}));

TEST(BubbleSpiral, AnswersWithTheLongitudeGivenAsTheQueryWouldWorkItOut) {
    Spiral outer = Layout(9.0f, 2.0f);
    Spiral inner = Layout(8.0f, 2.0f);
    const std::vector<Vec3> centres = inner.centres;
    game::BubbleSpiral spiral;
    spiral.Build(inner.locals, inner.centres, 8.0f, 0.45f, Vec3(0, 2, 0), engine::math::Identity());
    std::vector<int> found;
    for (int i = 0; i < static_cast<int>(outer.centres.size()); ++i) {
        // An outer bubble projected onto the inner sphere keeps its longitude i * g.
        const Vec3 c(0, 2, 0);
        const Vec3 q = c + (outer.centres[static_cast<std::size_t>(i)] - c) * (8.0f / 9.0f);
        const double longitude = static_cast<double>(i) * static_cast<double>(2.3999631f);
        spiral.Query(q, 0.25f, found, &longitude);
        ASSERT_EQ(found, BruteForce(centres, q, 0.25f, 0.45f)) << i;
    }
}

// The inner-layer search asks for every bubble of a layer at once, projected onto the layer inside:
// each answer must be what the query (and so the physics world) gives for that point, whether the two
// spirals have their neighbour lists (found by index arithmetic) or not (one query per point), upright
// above the origin or turned.
struct ProjectedCase {
    float innerRadius, outerRadius;
    float height;
    float collider;
    float turn;  // degrees about a tilted axis
};

class ProjectedQueriesMatchBruteForce : public ::testing::TestWithParam<ProjectedCase> {};

TEST_P(ProjectedQueriesMatchBruteForce, EveryPointAsItsOwnQuery) {
    const ProjectedCase c = GetParam();
    const Vec3 centre(0, c.height, 0);
    const engine::Quat rotation = engine::math::AngleAxis(c.turn, glm::normalize(Vec3(1, 2, 0.5f)));
    auto place = [&](float radius) {
        Spiral s = Layout(radius, c.height);
        for (std::size_t i = 0; i < s.locals.size(); ++i) s.centres[i] = centre + rotation * s.locals[i];
        return s;
    };
    const Spiral inner = place(c.innerRadius), outer = place(c.outerRadius);
    const float scale = c.innerRadius / c.outerRadius;
    for (const bool lists : {true, false}) {
        game::BubbleSpiral innerSpiral, outerSpiral;
        innerSpiral.Build(inner.locals, inner.centres, c.innerRadius, c.collider, centre, rotation);
        outerSpiral.Build(outer.locals, outer.centres, c.outerRadius, c.collider, centre, rotation);
        if (lists) {
            innerSpiral.BuildNeighborLists(1.1f);
            outerSpiral.BuildNeighborLists(1.1f);
        }
        for (const float radius : {0.25f, 0.6f}) {
            game::QueryAnswers answers;
            const long long before = innerSpiral.CandidatesTested();
            innerSpiral.ProjectedQueries(outerSpiral, centre, scale, radius, answers);
            ASSERT_EQ(answers.start.size(), outer.centres.size() + 1);
            for (int i = 0; i < static_cast<int>(outer.centres.size()); ++i) {
                const Vec3 q = centre + (outer.centres[static_cast<std::size_t>(i)] - centre) * scale;
                const auto answer = answers.Of(i);
                ASSERT_EQ(std::vector<int>(answer.begin(), answer.end()),
                          BruteForce(inner.centres, q, radius, c.collider))
                    << "lists " << lists << " radius " << radius << " point " << i;
            }
            // A handful of candidates a point, not a sweep over the layer.
            const long long tested = innerSpiral.CandidatesTested() - before;
            EXPECT_LT(tested, static_cast<long long>(outer.centres.size()) * 40) << "lists " << lists;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    LayerPairs, ProjectedQueriesMatchBruteForce,
    ::testing::Values(ProjectedCase{2, 3, 2.5f, 0.45f, 0}, ProjectedCase{6, 7, 3.4f, 0.25f, 0},
                      ProjectedCase{9, 10, 5.8f, 0.45f, 0}, ProjectedCase{14, 15, 7.3f, 0.45f, 0},
                      ProjectedCase{16, 17, 6.1f, 0.5f, 0}, ProjectedCase{8, 9, 4.0f, 0.45f, 37}));

TEST(BubbleSpiral, AnEmptySpiralAnswersNothing) {
    game::BubbleSpiral spiral;
    std::vector<int> found{1, 2};
    spiral.Query(Vec3(0), 5.0f, found);
    EXPECT_TRUE(found.empty());
    EXPECT_TRUE(spiral.NeighborsOf(0).empty());
}

}  // namespace
