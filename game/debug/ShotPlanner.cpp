#include "game/debug/ShotPlanner.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Color.h"

namespace game {

using engine::Vec3;

namespace {

Vec3 Direction(const Vec3& from, const Vec3& to) {
    const Vec3 d = to - from;
    const float len = glm::length(d);
    return len < 0.00001f ? Vec3(0.0f) : d / len;
}

// Rotates v about the unit axis by the angle (radians).
Vec3 Rotate(const Vec3& v, const Vec3& axis, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return v * c + glm::cross(axis, v) * s + axis * glm::dot(axis, v) * (1.0f - c);
}

// Whether a ball of radius r at p touches the box.
bool Touches(const ShotScene::Obstacle& box, const Vec3& p, float r) {
    // Most steps of a flight are nowhere near a given plate: its bounding sphere says so cheaply.
    const Vec3 d = p - box.centre;
    const float bound = glm::length(box.halfSize) + r;
    if (glm::dot(d, d) > bound * bound) return false;
    const Vec3 local = glm::inverse(box.rotation) * d;
    const Vec3 nearest = glm::clamp(local, -box.halfSize, box.halfSize);
    return glm::length(local - nearest) < r;
}

}  // namespace

Vec3 ShotScene::Turned(const Vec3& p, float t) const {
    if (spinRate == 0.0f) return p;
    return centre + Rotate(p - centre, spinAxis, spinRate * t);
}

ShotScene ShotScene::After(float seconds) const {
    ShotScene later = *this;
    if (seconds == 0.0f) return later;
    if (spinRate != 0.0f)
        for (Layer& layer : later.layers)
            for (Zone& zone : layer.zones) {
                for (Vec3& b : zone.bubbles) b = Turned(b, seconds);
                zone.centre = Turned(zone.centre, seconds);
            }
    if (obstacleSpinRate != 0.0f) {
        const float angle = obstacleSpinRate * seconds;
        const engine::Quat turn = glm::angleAxis(angle, obstacleSpinAxis);
        for (Obstacle& o : later.obstacles) {
            o.centre = obstacleCentre + Rotate(o.centre - obstacleCentre, obstacleSpinAxis, angle);
            o.rotation = turn * o.rotation;
        }
    }
    return later;
}

void ShotScene::Measure(Zone& zone) {
    if (zone.bubbles.empty()) return;
    Vec3 lo = zone.bubbles.front(), hi = lo;
    for (const Vec3& b : zone.bubbles) {
        lo = glm::min(lo, b);
        hi = glm::max(hi, b);
    }
    zone.centre = 0.5f * (lo + hi);
    float reach = 0.0f;
    for (const Vec3& b : zone.bubbles) reach = std::max(reach, glm::length(b - zone.centre));
    zone.reach = reach;
}

std::vector<Vec3> ShotPlanner::Arc(const ShotFlight& flight, const Vec3& direction) {
    std::vector<Vec3> arc;
    Vec3 x = flight.start;
    Vec3 v = flight.Velocity(direction);
    const int steps = static_cast<int>(flight.maxSeconds / flight.step);
    arc.reserve(static_cast<std::size_t>(steps));
    for (int i = 0; i < steps && x.y >= flight.floor; ++i) {
        // The body's step: gravity into the velocity, drag, then the move.
        v += flight.gravity * flight.step;
        v *= std::max(0.0f, 1.0f - flight.drag * flight.step);
        x += v * flight.step;
        arc.push_back(x);
    }
    return arc;
}

std::optional<ShotPlanner::Strike> ShotPlanner::FirstStrike(const ShotScene& scene, const ShotFlight& flight,
                                                            const Vec3& direction,
                                                            const engine::Color& ballColor, float margin) {
    const std::vector<Vec3> arc = Arc(flight, direction);
    for (std::size_t i = 0; i < arc.size(); ++i) {
        const float t = flight.step * static_cast<float>(i + 1);
        // Test the ball against the planet as it was at the snapshot: turn the ball back instead.
        if (!scene.obstacles.empty()) {
            // The obstacles turn on their own: turn the ball back into their snapshot instead.
            Vec3 y = arc[i];
            if (scene.obstacleSpinRate != 0.0f)
                y = scene.obstacleCentre + Rotate(arc[i] - scene.obstacleCentre, scene.obstacleSpinAxis,
                                                  -scene.obstacleSpinRate * t);
            for (const ShotScene::Obstacle& box : scene.obstacles)
                if (Touches(box, y, flight.ballRadius))
                    return Strike{nullptr, &box, -1, false, false, arc[i], t};
        }
        const Vec3 x = scene.Turned(arc[i], -t);
        const float fromCentre = glm::length(x - scene.centre);
        for (std::size_t l = 0; l < scene.layers.size(); ++l) {
            const ShotScene::Layer& layer = scene.layers[l];
            if (fromCentre >= layer.triggerRadius + flight.ballRadius) continue;
            for (const ShotScene::Zone& zone : layer.zones) {
                const float reach =
                    zone.color == ballColor ? kSameColorReach - margin : kOtherColorReach + margin;
                if (glm::length(x - zone.centre) > zone.reach + reach) continue;
                // The zone answers with the first of its bubbles in reach, in its own order.
                for (std::size_t b = 0; b < zone.bubbles.size(); ++b)
                    if (glm::length(x - zone.bubbles[b]) < reach) {
                        const bool rock = b < zone.rocky.size() && zone.rocky[b];
                        return Strike{zone.zone, nullptr, static_cast<int>(l), rock, false, arc[i], t};
                    }
            }
        }
        // The core's trigger is met only by a ball that no zone stopped in the same step.
        if (scene.core && glm::length(arc[i] - scene.core->centre) < scene.core->radius + flight.ballRadius)
            return Strike{nullptr, nullptr, -1, false, true, arc[i], t};
    }
    return std::nullopt;
}

bool ShotPlanner::ClearLine(const ShotScene& scene, const ShotFlight& flight, const Vec3& point) {
    if (scene.obstacles.empty()) return true;
    const Vec3 way = point - flight.start;
    const float length = glm::length(way);
    const float speed = std::max(1.0f, glm::length(flight.Velocity(way / std::max(length, 1e-4f))));
    // Samples closer than the ball's radius: no plate slips between two of them.
    const int samples = std::max(2, static_cast<int>(length / flight.ballRadius) + 1);
    for (int i = 1; i <= samples; ++i) {
        const float u = static_cast<float>(i) / static_cast<float>(samples);
        Vec3 y = flight.start + way * u;
        if (scene.obstacleSpinRate != 0.0f)
            y = scene.obstacleCentre + Rotate(y - scene.obstacleCentre, scene.obstacleSpinAxis,
                                              -scene.obstacleSpinRate * length * u / speed);
        for (const ShotScene::Obstacle& box : scene.obstacles)
            if (Touches(box, y, flight.ballRadius)) return false;
    }
    return true;
}

std::optional<ShotPlanner::Aim> ShotPlanner::AimThrough(const ShotScene& scene, const ShotFlight& flight,
                                                        const Vec3& point) {
    if (point.z <= flight.start.z + 0.5f) return std::nullopt;
    Vec3 target(point.x, point.y, 0.0f);
    Aim best;
    best.miss = 1e9f;
    for (int iteration = 0; iteration < 40; ++iteration) {
        const Vec3 d = Direction(flight.start, target);
        const std::vector<Vec3> arc = Arc(flight, d);
        if (arc.size() < 2) return std::nullopt;
        // The arc's closest pass to the point (which turns meanwhile), between two steps.
        float closest = 1e9f, when = 0.0f;
        Vec3 error(0.0f);
        Vec3 previous = flight.start;
        for (std::size_t i = 0; i < arc.size(); ++i) {
            const float t = flight.step * static_cast<float>(i + 1);
            const Vec3 p = scene.Turned(point, t);
            const Vec3 seg = arc[i] - previous;
            const float len2 = glm::dot(seg, seg);
            const float u = len2 > 0.0f ? std::clamp(glm::dot(p - previous, seg) / len2, 0.0f, 1.0f) : 0.0f;
            const Vec3 q = previous + seg * u;
            const float dist = glm::length(p - q);
            if (dist < closest) {
                closest = dist;
                when = t - flight.step * (1.0f - u);
                error = p - q;
            }
            previous = arc[i];
        }
        if (closest < best.miss) best = Aim{target, when, closest};
        if (closest < 0.02f) break;
        // Moving the aim point moves the arc near the point by about (point's depth / aim's depth).
        const float gain =
            std::clamp((0.0f - flight.start.z) / std::max(0.5f, point.z - flight.start.z), 1.0f, 4.0f);
        target.x += error.x * gain;
        target.y += error.y * gain;
    }
    if (best.miss > 0.15f) return std::nullopt;
    return best;
}

}  // namespace game
