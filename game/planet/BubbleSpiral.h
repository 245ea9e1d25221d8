#pragma once
// The sphere colliders of one layer's bubbles while the planet is being built, answering the build's
// tens of thousands of neighbour queries.
//
// Every bubble of a layer has a sphere collider of one radius at its centre until the end of the
// build's frame, and a query must answer exactly as the physics world's sphere overlap would: every
// bubble whose collider touches or lies inside the query sphere (the physics module's own sphere
// test), in the order the colliders were created, which is the bubbles' distribution order.
//
// The bubbles lie on one golden-angle spiral: bubble j sits at height R (1 - 2 j / (N - 1)) and at
// longitude j times the golden angle. So the candidates for a query are found without any grid: its
// height bounds the range of indices, and among those only the ones whose longitude is close enough
// can reach it (two points on rings of radius r1 and r2 whose longitudes differ by a are at least
// 2 sqrt(r1 r2) sin(a / 2) apart). The index steps are sorted once by the longitude they add, so a query
// picks its few candidates by binary search. Every candidate then takes the exact test on the real
// centres. The bounds keep margins for float rounding: they may let an extra candidate through, never
// hold back one the exact test would report.
//
// The zone search asks for the neighbours of every bubble at one radius: those lists are found in a
// single pass over the pairs of bubbles (each pair tested once), also in ascending order. The
// inner-layer search asks for every bubble of the next layer out, projected onto this one: answered in
// one sweep, mostly from the neighbour lists.
#include <span>
#include <vector>

#include "engine/math/Math.h"

namespace game {

// Answers to a series of queries: query i's indices are items[start[i]] .. items[start[i + 1] - 1].
struct QueryAnswers {
    std::vector<int> start;
    std::vector<int> items;

    std::span<const int> Of(int i) const {
        if (i < 0 || static_cast<std::size_t>(i) + 1 >= start.size()) return {};
        const auto from = static_cast<std::size_t>(start[static_cast<std::size_t>(i)]);
        const auto to = static_cast<std::size_t>(start[static_cast<std::size_t>(i) + 1]);
        return std::span<const int>(items.data() + from, to - from);
    }
};

class BubbleSpiral {
  public:
    // locals: the bubbles on the spiral around the layer's centre, in distribution order; centres:
    // the same points in the world, where the colliders are (rootPosition and rootRotation carry a
    // local point into the world).
    void Build(std::vector<engine::Vec3> locals, std::vector<engine::Vec3> centres, float layerRadius,
               float colliderRadius, const engine::Vec3& rootPosition, const engine::Quat& rootRotation);
    void Clear();
    bool IsEmpty() const { return _centres.empty(); }
    int Count() const { return static_cast<int>(_centres.size()); }
    float ColliderRadius() const { return _colliderRadius; }
    const engine::Vec3& Centre(int i) const { return _centres[static_cast<std::size_t>(i)]; }

    // Indices of every collider that touches the sphere, ascending. A caller that knows the query
    // point's longitude around the layer's axis (radians, any turn) may pass it to save working it out.
    void Query(const engine::Vec3& worldCentre, float radius, std::vector<int>& out,
               const double* longitude = nullptr) const;

    // For every bubble i of another spiral of the same planet, what Query answers for the point
    // centre + (outer.Centre(i) - centre) * scale, as answer i. The inner-layer search asks this for
    // every bubble of a layer, projected onto the layer inside. With neighbour lists on both spirals
    // (of a radius larger than this query's) most points are answered from the list of a bubble found
    // by index arithmetic next to them, from where an outer neighbour's point found its nearest.
    void ProjectedQueries(const BubbleSpiral& outer, const engine::Vec3& centre, float scale, float radius,
                          QueryAnswers& answers) const;

    // The neighbour lists of a query of this radius around every bubble's own centre.
    void BuildNeighborLists(float queryRadius);
    bool HasNeighborListsFor(float queryRadius) const { return _listsBuilt && queryRadius == _listRadius; }
    // What a query of the lists' radius around bubble i reports (ascending, i included).
    std::span<const int> NeighborsOf(int i) const;

    // Candidates that took the exact test so far (a measure of how tight the bounds are).
    long long CandidatesTested() const { return _tested; }

  private:
    struct Step {
        double angle;  // the longitude the step adds, in [0, 2 pi)
        int t;
    };
    // A run of indices, both ends included.
    struct Run {
        int first, last;
        bool Contains(int j) const { return j >= first && j <= last; }
    };
    // The bubbles between the two heights whose rings lie within reach of a ring of that radius (a
    // point can be no nearer to a bubble than the difference of their distances from the axis): at
    // most two runs, ascending. Returns how many.
    int Runs(double yLow, double yHigh, double ring, double reach, Run out[2]) const;
    // Steps 0..count-1, sorted by angle (grown when a query needs more).
    void EnsureSteps(int count) const;
    double RingRadius(const engine::Vec3& local) const;

    std::vector<engine::Vec3> _locals;
    std::vector<engine::Vec3> _centres;
    float _radius = 0.0f;
    float _colliderRadius = 0.0f;
    engine::Vec3 _rootPosition{0.0f};
    engine::Quat _toLocal{1.0f, 0.0f, 0.0f, 0.0f};

    mutable std::vector<Step> _steps;
    // For each of kBuckets equal slices of the turn, the first step whose angle lies in it or later.
    static constexpr int kBuckets = 512;
    mutable std::vector<int> _bucketStart;
    bool _identityRotation = true;
    mutable long long _tested = 0;

    std::vector<int> _listStart;  // per bubble, into _listItems; one extra entry at the end
    std::vector<int> _listItems;
    float _listRadius = -1.0f;
    bool _listsBuilt = false;
    // Slack (world units) against float rounding when a neighbour list stands in for a query.
    static constexpr float kListMargin = 0.01f;
};

}  // namespace game
