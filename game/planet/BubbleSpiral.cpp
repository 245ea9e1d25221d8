#include "game/planet/BubbleSpiral.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include "engine/physics/Geometry.h"

namespace game {

using engine::Vec3;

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

// The thinnest ring a bubble of a sphere of this radius between these heights can sit on, with a
// margin.
inline double ThinnestRingOf(double radius, double yLow, double yHigh) {
    const double farthest = std::min(radius, std::max(std::abs(yLow), std::abs(yHigh)));
    const double ring = std::sqrt(std::max(0.0, radius * radius - farthest * farthest));
    return std::max(0.0, ring * 0.999 - 1e-3);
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
    const double spread = 4.0 * ring * ThinnestRingOf(_radius, qy - reach, qy + reach);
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

void BubbleSpiral::ProjectedQueries(const BubbleSpiral& outer, const Vec3& centre, float scale, float radius,
                                    QueryAnswers& answers) const {
    std::vector<int>& start = answers.start;
    std::vector<int>& items = answers.items;
    const int m = outer.Count();
    const int n = Count();
    start.assign(static_cast<std::size_t>(m) + 1, 0);
    items.clear();
    if (m == 0) return;

    // A point nearer than this to a bubble has every collider it touches in that bubble's neighbour
    // list: a collider within radius + r of the point lies within listRadius + r of the bubble.
    const float limit = _listsBuilt ? _listRadius - radius - kListMargin : -1.0f;
    // Neighbouring points keep their places relative to the bubbles: two outer bubbles k steps apart
    // turn by the same k g as two bubbles of this spiral k steps apart, and lie almost the same way
    // apart in height. So the bubble nearest to an outer neighbour's point, moved on by the steps
    // between the two outer bubbles, lies next to this point; with the outer spiral answered in order,
    // every point has such a neighbour answered before it (its smaller neighbours).
    const bool anchored = n > 0 && radius >= 0.0f && limit > 0.0f && outer._listsBuilt;
    std::vector<int> nearest(anchored ? static_cast<std::size_t>(m) : 0, -1);
    items.reserve(static_cast<std::size_t>(m) * 3);
    std::vector<int> found;
    const float collider = _colliderRadius;
    long long tested = 0;
    for (int i = 0; i < m; ++i) {
        const Vec3 q = centre + (outer._centres[static_cast<std::size_t>(i)] - centre) * scale;
        int guess = -1;
        if (anchored) {
            // The nearest smaller neighbour in index with an answer: the fewest steps to carry it over.
            for (const int k : outer.NeighborsOf(i)) {
                if (k >= i) break;
                if (nearest[static_cast<std::size_t>(k)] >= 0)
                    guess = nearest[static_cast<std::size_t>(k)] + (i - k);
            }
            if (guess >= n) guess = -1;
        }
        bool answered = false;
        if (guess >= 0) {
            const Vec3 toGuess = q - _centres[static_cast<std::size_t>(guess)];
            if (glm::dot(toGuess, toGuess) <= limit * limit) {
                const std::span<const int> list = NeighborsOf(guess);
                const std::size_t at = items.size();
                items.resize(at + list.size());
                int* out = items.data() + at;
                int count = 0;
                float best = std::numeric_limits<float>::infinity();
                int bestIndex = guess;
                for (const int j : list) {
                    const Vec3 d = q - _centres[static_cast<std::size_t>(j)];
                    const float d2 = glm::dot(d, d);
                    bestIndex = d2 < best ? j : bestIndex;
                    best = std::min(best, d2);
                    // Without a branch: hits come in no pattern.
                    out[count] = j;
                    count += engine::geometry::SpheresOverlap(q, radius,
                                                              _centres[static_cast<std::size_t>(j)], collider)
                                 ? 1
                                 : 0;
                }
                tested += static_cast<long long>(list.size()) + 1;
                items.resize(at + static_cast<std::size_t>(count));
                nearest[static_cast<std::size_t>(i)] = bestIndex;
                answered = true;
            }
        }
        if (!answered) {
            Query(q, radius, found);
            items.insert(items.end(), found.begin(), found.end());
            if (anchored) {
                float best = std::numeric_limits<float>::infinity();
                for (const int j : found) {
                    const Vec3 d = q - _centres[static_cast<std::size_t>(j)];
                    if (glm::dot(d, d) < best) {
                        best = glm::dot(d, d);
                        nearest[static_cast<std::size_t>(i)] = j;
                    }
                }
            }
        }
        start[static_cast<std::size_t>(i) + 1] = static_cast<int>(items.size());
    }
    _tested += tested;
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

    // A forward step k (to bubble i + k) turns by k g around the axis. Two points on rings of radius
    // r1 and r2 whose longitudes differ by a are at least 2 sqrt(r1 r2) sin(a / 2) apart: the steps that
    // can reach are those whose closeness, sin^2 of half the smallest turn they can make, is at most
    // reach^2 / spread, with spread = 4 r1 r2. Which steps those are is listed, in ascending order,
    // for a ladder of spreads; each bubble walks the list of the largest spread not above its own.
    std::vector<double> closeness(static_cast<std::size_t>(band) + 1, 0.0);
    for (int k = 1; k <= band; ++k) {
        double a = Wrap(k * kGoldenAngle);
        if (a > kPi) a = kTwoPi - a;
        const double s = std::sin(std::max(0.0, a - kAngleMargin) / 2.0);
        closeness[static_cast<std::size_t>(k)] = s * s;
    }
    // Rungs down to the spread at which every step can reach; the last rung stands for all of them.
    constexpr double kRungRatio = 0.92;
    const double widest = 4.0 * static_cast<double>(_radius) * _radius;
    std::vector<double> rungSpread;
    for (double spread = widest; spread > reach2 && rungSpread.size() < 256; spread *= kRungRatio)
        rungSpread.push_back(spread);
    rungSpread.push_back(0.0);
    const int lastRung = static_cast<int>(rungSpread.size()) - 1;
    // A step can reach from the first rung whose spread times its closeness is within reach on; each
    // rung's list is the one before it and the steps that join at it, merged in ascending order.
    std::vector<std::vector<int>> joining(rungSpread.size());
    for (int k = 1; k <= band; ++k) {
        const double c = closeness[static_cast<std::size_t>(k)];
        // A first guess from the ratio, settled by the same comparisons the bubbles make.
        const double guess =
            c > 0.0 && widest > 0.0 ? std::ceil(std::log(reach2 / (c * widest)) / std::log(kRungRatio)) : 0.0;
        int r = std::isfinite(guess) ? static_cast<int>(std::clamp(guess, 0.0, static_cast<double>(lastRung)))
                                     : 0;
        while (r > 0 && rungSpread[static_cast<std::size_t>(r) - 1] * c <= reach2) --r;
        while (r < lastRung && rungSpread[static_cast<std::size_t>(r)] * c > reach2) ++r;
        joining[static_cast<std::size_t>(r)].push_back(k);
    }
    std::vector<std::vector<int>> rungSteps(rungSpread.size());
    for (std::size_t r = 0; r < rungSteps.size(); ++r) {
        const std::vector<int> none;
        const std::vector<int>& before = r == 0 ? none : rungSteps[r - 1];
        rungSteps[r].reserve(before.size() + joining[r].size());
        std::merge(before.begin(), before.end(), joining[r].begin(), joining[r].end(),
                   std::back_inserter(rungSteps[r]));
    }

    std::vector<double> rings(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        rings[static_cast<std::size_t>(i)] = RingRadius(_locals[static_cast<std::size_t>(i)]);

    // Forward pairs (i, j > i) in index order, each bubble's forward list ascending.
    std::vector<int> forwardStart(static_cast<std::size_t>(n) + 1, 0);
    std::vector<int> forward(static_cast<std::size_t>(n) * 6 + static_cast<std::size_t>(band) + 1);
    std::vector<int> smaller(static_cast<std::size_t>(n), 0);
    const Vec3* locals = _locals.data();
    const Vec3* centres = _centres.data();
    const float collider = _colliderRadius;
    long long tested = 0;
    std::size_t written = 0;
    int rung = 0;
    int farthest = 0;
    for (int i = 0; i < n; ++i) {
        const auto u = static_cast<std::size_t>(i);
        const Vec3& p = locals[i];
        const Vec3& c = centres[i];
        const double ring = rings[u];
        // Whatever their longitudes, two bubbles are no nearer than their places on one meridian (the
        // differences of their heights and of their rings), and that distance grows with the step: the
        // farthest step within it bounds the rest. Near the poles, where a short way down the sphere
        // takes many steps, this is what keeps the candidates few.
        const int last = std::min(band, n - 1 - i);
        auto meridian2 = [&](int k) {
            const double dy = static_cast<double>(p.y) - locals[i + k].y;
            const double dr = ring - rings[static_cast<std::size_t>(i + k)];
            return dy * dy + dr * dr;
        };
        farthest = std::min(farthest, last);
        while (farthest < last && meridian2(farthest + 1) <= reach2) ++farthest;
        while (farthest > 0 && meridian2(farthest) > reach2) --farthest;
        if (farthest == 0) {
            forwardStart[u + 1] = static_cast<int>(written);
            continue;
        }
        // The rings of the bubbles in reach grow toward the equator and shrink toward the poles, so the
        // thinnest of them is at one end of the run (a little margin for rounding).
        const double thinnest =
            std::min(rings[u + 1], rings[static_cast<std::size_t>(i + farthest)]) * (1.0 - 1e-4);
        const double spread = 4.0 * ring * thinnest;
        while (rung > 0 && rungSpread[static_cast<std::size_t>(rung) - 1] <= spread) --rung;
        while (rung < lastRung && rungSpread[static_cast<std::size_t>(rung)] > spread) ++rung;
        const std::vector<int>& steps = rungSteps[static_cast<std::size_t>(rung)];

        if (written + steps.size() > forward.size()) forward.resize(forward.size() * 2 + steps.size());
        int* out = forward.data() + written;
        int count = 0;
        for (const int k : steps) {
            if (k > farthest) break;
            // Without a branch: about half the candidates are neighbours, in no pattern.
            out[count] = i + k;
            count += engine::geometry::SpheresOverlap(c, queryRadius, centres[i + k], collider) ? 1 : 0;
            ++tested;
        }
        for (int a = 0; a < count; ++a) ++smaller[static_cast<std::size_t>(out[a])];
        written += static_cast<std::size_t>(count);
        forwardStart[u + 1] = static_cast<int>(written);
    }
    _tested += tested;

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
