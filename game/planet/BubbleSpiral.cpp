#include "game/planet/BubbleSpiral.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Geometry.h"

namespace game {

namespace {

constexpr double kGoldenAngle = 2.3999631f;  // the float the layer lays its spiral out with
constexpr double kTwoPi = 6.283185307179586;
constexpr double kPi = kTwoPi / 2;
// Margins against float rounding: positions are single precision, longitudes reach ~9000 radians.
constexpr double kAngleMargin = 0.002;
constexpr double kReachFactor = 1.001;
constexpr double kReachMargin = 1e-3;

// Into [0, 2 pi); the arguments here stay below a few ten thousand radians.
double Wrap(double a) {
    a -= std::floor(a / kTwoPi) * kTwoPi;
    return a < 0.0 ? 0.0 : (a >= kTwoPi ? 0.0 : a);
}

double SlackReach(float radius, float colliderRadius) {
    return (static_cast<double>(radius) + colliderRadius) * kReachFactor + kReachMargin;
}

}  // namespace

void BubbleSpiral::Build(std::vector<engine::Vec3> locals, std::vector<engine::Vec3> centres,
                         float layerRadius, float colliderRadius, const engine::Vec3& rootPosition,
                         const engine::Quat& rootRotation) {
    Clear();
    _locals = std::move(locals);
    _centres = std::move(centres);
    if (_locals.size() != _centres.size()) _locals.resize(_centres.size());
    _radius = layerRadius;
    _colliderRadius = colliderRadius;
    _rootPosition = rootPosition;
    _toLocal = glm::inverse(rootRotation);
    _identityRotation = std::abs(std::abs(rootRotation.w) - 1.0f) < 1e-7f;
}

void BubbleSpiral::Clear() {
    _locals = {};
    _centres = {};
    _steps = {};
    _listStart = {};
    _listItems = {};
    _listRadius = -1.0f;
    _listsBuilt = false;
    _tested = 0;
}

double BubbleSpiral::RingRadius(const engine::Vec3& local) const {
    return std::sqrt(static_cast<double>(local.x) * local.x + static_cast<double>(local.z) * local.z);
}

double BubbleSpiral::ThinnestRing(double yLow, double yHigh) const {
    const double radius = _radius;
    const double farthest = std::min(radius, std::max(std::abs(yLow), std::abs(yHigh)));
    const double ring = std::sqrt(std::max(0.0, radius * radius - farthest * farthest));
    return std::max(0.0, ring * 0.999 - 1e-3);
}

int BubbleSpiral::Runs(double yLow, double yHigh, double ring, double reach, Run out[2]) const {
    const int n = Count();
    if (n == 0) return 0;
    const double radius = _radius;
    if (radius <= 0.0 || n == 1) {
        out[0] = {0, n - 1};
        return 1;
    }
    const double steps = static_cast<double>(n - 1);
    // The heights whose rings reach: |y| between these (with margins for rounding).
    const double outer = ring + reach;
    const double inner = std::max(0.0, ring - reach);
    const double lowest =
        std::max(0.0, std::sqrt(std::max(0.0, radius * radius - outer * outer)) * 0.999 - 1e-3);
    const double highest = std::sqrt(std::max(0.0, radius * radius - inner * inner)) * 1.001 + 1e-3;
    int count = 0;
    // The upper side first: higher bubbles come earlier on the spiral.
    const double bands[2][2] = {{lowest, highest}, {-highest, -lowest}};
    for (const auto& band : bands) {
        const double lo = std::max(yLow, band[0]);
        const double hi = std::min(yHigh, band[1]);
        if (lo > hi) continue;
        // Bubble j sits at R (1 - 2 j / (N - 1)).
        int first = static_cast<int>(std::floor(steps * (1.0 - hi / radius) / 2.0)) - 1;
        int last = static_cast<int>(std::ceil(steps * (1.0 - lo / radius) / 2.0)) + 1;
        first = std::max(first, 0);
        last = std::min(last, n - 1);
        if (first > last) continue;
        if (count == 1 && first <= out[0].last + 1) {
            out[0].last = std::max(out[0].last, last);
        } else {
            out[count++] = {first, last};
        }
    }
    return count;
}

void BubbleSpiral::EnsureSteps(int count) const {
    if (static_cast<int>(_steps.size()) >= count) return;
    // Grown in large steps: queries ask for slightly different spans.
    count = std::min(Count(), std::max(count, 2 * static_cast<int>(_steps.size()) + 64));
    _steps.clear();
    _steps.reserve(static_cast<std::size_t>(count));
    for (int t = 0; t < count; ++t) _steps.push_back({Wrap(t * kGoldenAngle), t});
    std::sort(_steps.begin(), _steps.end(), [](const Step& a, const Step& b) {
        return a.angle < b.angle || (a.angle == b.angle && a.t < b.t);
    });
    _bucketStart.assign(kBuckets + 1, static_cast<int>(_steps.size()));
    for (int i = static_cast<int>(_steps.size()) - 1; i >= 0; --i) {
        const int bucket = std::min(
            kBuckets - 1, static_cast<int>(_steps[static_cast<std::size_t>(i)].angle * kBuckets / kTwoPi));
        _bucketStart[static_cast<std::size_t>(bucket)] = i;
    }
    for (int b = kBuckets - 1; b >= 0; --b)
        _bucketStart[static_cast<std::size_t>(b)] = std::min(_bucketStart[static_cast<std::size_t>(b)],
                                                             _bucketStart[static_cast<std::size_t>(b) + 1]);
}

void BubbleSpiral::Query(const engine::Vec3& worldCentre, float radius, std::vector<int>& out,
                         const double* longitude) const {
    out.clear();
    const int n = Count();
    if (n == 0 || radius < 0.0f) return;
    const engine::Vec3 q =
        _identityRotation ? worldCentre - _rootPosition : _toLocal * (worldCentre - _rootPosition);
    const double ring = RingRadius(q);
    const double reach = SlackReach(radius, _colliderRadius);
    const double qy = q.y;

    auto test = [&](int j) {
        ++_tested;
        if (engine::geometry::SpheresOverlap(worldCentre, radius, _centres[static_cast<std::size_t>(j)],
                                             _colliderRadius))
            out.push_back(j);
    };

    // Far from the axis only bubbles of nearly the same longitude can be in reach: within
    // 2 asin(reach / sqrt(spread)) <= 2 reach / sqrt(spread - reach^2) of it.
    const double spread = 4.0 * ring * ThinnestRing(qy - reach, qy + reach);
    double window = kPi;
    if (spread > 4.0 * reach * reach) window = 2.0 * reach / std::sqrt(spread - reach * reach) + kAngleMargin;
    if (window >= kPi) {
        // Near the axis: every bubble whose height and ring can be in reach.
        Run runs[2];
        const int runCount = Runs(qy - reach, qy + reach, ring, reach, runs);
        for (int r = 0; r < runCount; ++r)
            for (int j = runs[r].first; j <= runs[r].last; ++j) test(j);
    } else {
        // Bubble j sits at height R (1 - 2 j / (N - 1)): the run of indices within reach in height.
        int first = 0, last = n - 1;
        if (_radius > 0.0f && n > 1) {
            const double steps = static_cast<double>(n - 1);
            first =
                std::max(0, static_cast<int>(std::floor(steps * (1.0 - (qy + reach) / _radius) / 2.0)) - 1);
            last = std::min(n - 1,
                            static_cast<int>(std::ceil(steps * (1.0 - (qy - reach) / _radius) / 2.0)) + 1);
        }
        if (first > last) return;
        const int span = last - first;
        EnsureSteps(span + 1);
        // Bubble first + t sits at longitude (first + t) g: the steps t whose own angle is near phi.
        const double at =
            longitude ? *longitude : std::atan2(static_cast<double>(q.z), static_cast<double>(q.x));
        const double phi = Wrap(at - first * kGoldenAngle);
        auto scan = [&](double from, double to) {
            const int bucket = std::clamp(static_cast<int>(from * kBuckets / kTwoPi), 0, kBuckets - 1);
            auto it = _steps.begin() + _bucketStart[static_cast<std::size_t>(bucket)];
            while (it != _steps.end() && it->angle < from) ++it;
            for (; it != _steps.end() && it->angle <= to; ++it)
                if (it->t <= span) test(first + it->t);
        };
        const double from = phi - window, to = phi + window;
        if (from < 0.0) {
            scan(from + kTwoPi, kTwoPi);
            scan(0.0, to);
        } else if (to >= kTwoPi) {
            scan(from, kTwoPi);
            scan(0.0, to - kTwoPi);
        } else {
            scan(from, to);
        }
    }
    // Few results: insertion sort.
    for (std::size_t i = 1; i < out.size(); ++i) {
        const int v = out[i];
        std::size_t k = i;
        for (; k > 0 && out[k - 1] > v; --k) out[k] = out[k - 1];
        out[k] = v;
    }
}

std::span<const int> BubbleSpiral::NeighborsOf(int i) const {
    if (!_listsBuilt || i < 0 || static_cast<std::size_t>(i) + 1 >= _listStart.size()) return {};
    const auto from = static_cast<std::size_t>(_listStart[static_cast<std::size_t>(i)]);
    const auto to = static_cast<std::size_t>(_listStart[static_cast<std::size_t>(i) + 1]);
    return std::span<const int>(_listItems.data() + from, to - from);
}

void BubbleSpiral::BuildNeighborLists(float queryRadius) {
    const int n = Count();
    _listRadius = queryRadius;
    _listsBuilt = true;
    _listStart.assign(static_cast<std::size_t>(n) + 1, 0);
    _listItems.clear();
    if (n == 0) return;

    const double reach = SlackReach(queryRadius, _colliderRadius);
    const double reach2 = reach * reach;
    int band = n - 1;
    if (_radius > 0.0f && n > 1)
        band = std::min(n - 1, static_cast<int>(std::floor(reach * (n - 1) / (2.0 * _radius))) + 2);

    // Which forward steps k = 1..band can reach a bubble depends only on how spread out the rings
    // around it are (4 r_i r_min): a step making a longitude difference a and a height difference dy
    // keeps its points at least sqrt(dy^2 + spread sin^2(a / 2)) apart. The admissible steps are listed
    // once for a ladder of spreads; each bubble walks the list of the largest spread not above its own.
    struct Offset {
        int k;
        double closeness;  // sin^2 of half the smallest longitude difference the step can make
        double rise2;      // the square of the smallest height difference it makes
    };
    std::vector<Offset> offsets;
    offsets.reserve(static_cast<std::size_t>(band));
    for (int k = 1; k <= band; ++k) {
        double a = Wrap(k * kGoldenAngle);
        if (a > kPi) a = kTwoPi - a;
        const double s = std::sin(std::max(0.0, a - kAngleMargin) / 2.0);
        const double rise = n > 1 ? std::max(0.0, 2.0 * k * _radius / (n - 1) * 0.999 - 1e-3) : 0.0;
        offsets.push_back({k, s * s, rise * rise});
    }
    constexpr int kRungs = 96;
    // Rung lists this short are walked as they are; longer ones (near the poles) are cut by the rings.
    constexpr std::size_t kShortList = 24;
    constexpr double kRungRatio = 0.94;
    const double widest = 4.0 * static_cast<double>(_radius) * _radius;
    std::vector<double> rungSpread(kRungs + 1), rungSpread2(kRungs + 1);
    std::vector<std::vector<int>> rungSteps(kRungs + 1);
    for (int r = 0; r <= kRungs; ++r) {
        // Rung kRungs stands for "no spread at all" (near the poles): every step in the band.
        rungSpread[static_cast<std::size_t>(r)] = r == kRungs ? 0.0 : widest * std::pow(kRungRatio, r);
        rungSpread2[static_cast<std::size_t>(r)] =
            rungSpread[static_cast<std::size_t>(r)] * rungSpread[static_cast<std::size_t>(r)];
        for (const Offset& o : offsets)
            if (rungSpread[static_cast<std::size_t>(r)] * o.closeness + o.rise2 <= reach2)
                rungSteps[static_cast<std::size_t>(r)].push_back(o.k);
        // In ascending order, so that every bubble finds its forward neighbours already sorted.
        std::sort(rungSteps[static_cast<std::size_t>(r)].begin(),
                  rungSteps[static_cast<std::size_t>(r)].end());
    }

    // Forward pairs (i, j > i) in index order, each bubble's forward list ascending.
    std::vector<int> forwardStart(static_cast<std::size_t>(n) + 1, 0);
    std::vector<int> forward;
    forward.reserve(static_cast<std::size_t>(n) * 5);
    std::vector<int> smaller(static_cast<std::size_t>(n), 0);
    for (int i = 0; i < n; ++i) {
        const engine::Vec3& p = _locals[static_cast<std::size_t>(i)];
        const engine::Vec3& c = _centres[static_cast<std::size_t>(i)];
        const std::size_t begin = forward.size();
        auto test = [&](int j) {
            ++_tested;
            if (engine::geometry::SpheresOverlap(c, queryRadius, _centres[static_cast<std::size_t>(j)],
                                                 _colliderRadius))
                forward.push_back(j);
        };
        // The spread squared, 16 r^2 r_min^2, needs no square root.
        const double ring2 = static_cast<double>(p.x) * p.x + static_cast<double>(p.z) * p.z;
        const double thinnest = ThinnestRing(p.y - reach, p.y + reach);
        const double spread2 = 16.0 * ring2 * thinnest * thinnest;
        int rung = 0;
        while (rung < kRungs && rungSpread2[static_cast<std::size_t>(rung)] > spread2) ++rung;
        const std::vector<int>& steps = rungSteps[static_cast<std::size_t>(rung)];
        if (steps.size() <= kShortList) {
            for (int k : steps)
                if (i + k < n) test(i + k);
        } else {
            // Near the poles the rings bound the candidates better: forward bubbles lie lower (from
            // p.y - reach to p.y) on rings within reach of this one.
            Run runs[2];
            int runCount = Runs(p.y - reach, p.y, RingRadius(p), reach, runs);
            int kept = 0, candidates = 0;
            for (int r = 0; r < runCount; ++r) {
                runs[r].first = std::max(runs[r].first, i + 1);
                if (runs[r].first <= runs[r].last) {
                    candidates += runs[r].last - runs[r].first + 1;
                    runs[kept++] = runs[r];
                }
            }
            runCount = kept;
            if (candidates <= static_cast<int>(steps.size())) {
                for (int r = 0; r < runCount; ++r)
                    for (int j = runs[r].first; j <= runs[r].last; ++j) test(j);
            } else {
                for (int k : steps) {
                    const int j = i + k;
                    if (runs[0].Contains(j) || (runCount > 1 && runs[1].Contains(j))) test(j);
                }
            }
        }
        for (std::size_t f = begin; f < forward.size(); ++f) ++smaller[static_cast<std::size_t>(forward[f])];
        forwardStart[static_cast<std::size_t>(i) + 1] = static_cast<int>(forward.size());
    }

    // Each list: the smaller neighbours (ascending), the bubble itself, the larger ones (ascending).
    for (int i = 0; i < n; ++i) {
        const auto u = static_cast<std::size_t>(i);
        const int larger = forwardStart[u + 1] - forwardStart[u];
        _listStart[u + 1] = _listStart[u] + smaller[u] + 1 + larger;
    }
    _listItems.resize(static_cast<std::size_t>(_listStart[static_cast<std::size_t>(n)]));
    std::vector<int> cursor(_listStart.begin(), _listStart.end() - 1);
    for (int i = 0; i < n; ++i) {
        const auto u = static_cast<std::size_t>(i);
        // Every smaller neighbour has already written itself into this list.
        auto at = static_cast<std::size_t>(cursor[u]);
        _listItems[at++] = i;
        for (int f = forwardStart[u]; f < forwardStart[u + 1]; ++f) {
            const int j = forward[static_cast<std::size_t>(f)];
            _listItems[at++] = j;
            _listItems[static_cast<std::size_t>(cursor[static_cast<std::size_t>(j)]++)] = i;
        }
        cursor[u] = static_cast<int>(at);
    }
}

}  // namespace game
