/*
 * Runs the life of a set of particles, from emission to drawing. EffectsUpdate picks the clock and
 * calls Step, which moves the live particles, emits new ones, runs the trigger and measures
 * _bounds, in that order. CollectDraws reads the same _particles and either adds one item per
 * particle or rebuilds _mesh as a single batch of quads. Play, Stop and Pause mostly set flags and
 * counters that Step acts on later. Random numbers come from _rng, which advances with each draw,
 * so with a fixed seed the order of the draws in EmitOne is part of the result.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/render/CameraView.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderMath.h"

namespace engine {
namespace {

constexpr float kGravity = 9.81f;

// A bijection on 32 bits: distinct inputs give distinct seeds.
uint32_t Mix32(uint32_t x) {
    // Xor with its own right shift can be undone, and so can multiplying by an odd constant modulo
    // 2^32, so no two inputs meet.
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// Spreads neighbouring seeds such as 1 and 2 into unrelated 64-bit states. One input does map to
// 0, which Play has to catch.
uint64_t Mix64(uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

Color Multiply(const Color& a, const Color& b) {
    return Color(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a);
}

}  // namespace

ParticleSystem::ParticleSystem() {
    wantsEffectsUpdate = true;
    _mesh.name = "Particles";
    _mesh.dynamic = true;
}

// Both materials are created on the first call and shared by all particle systems, so editing one
// changes every system that draws with it.
const std::shared_ptr<Material>& ParticleSystem::DefaultMaterial() const {
    static const std::shared_ptr<Material> sprites = [] {
        auto m = Material::Create(ShaderKind::Particles);
        m->name = "Default-Particles";
        return m;
    }();
    static const std::shared_ptr<Material> lit = [] {
        auto m = Material::Create(ShaderKind::Lit);
        m->name = "Default-ParticleMesh";
        return m;
    }();
    return renderMode == RenderMode::Mesh ? lit : sprites;
}

float ParticleSystem::Random01() {
    // xorshift64*
    _rng ^= _rng >> 12;
    _rng ^= _rng << 25;
    _rng ^= _rng >> 27;
    const uint64_t r = _rng * 0x2545F4914F6CDD1DULL;
    // The top 24 bits fit a float exactly, so the result runs from 0 up to 1 - 2^-24 and never
    // reaches 1.
    return static_cast<float>(r >> 40) / static_cast<float>(1ULL << 24);
}

// The counter restarts with each play while the salt differs by generator state. Since Mix32 never
// merges inputs, seeds stay distinct until the 32-bit counter wraps.
uint32_t ParticleSystem::NextSeed() {
    return Mix32(_seedSalt + ++_seedCounter);
}

// A paused system only resumes, keeping its clock and random state. One that is already emitting
// is left alone. Otherwise the play restarts from time 0, and particles still alive from the last
// play stay.
void ParticleSystem::Play() {
    if (_paused) {
        _paused = false;
        return;
    }
    if (_playing && !_stoppedEmitting) return;
    static uint64_t plays = 0;
    _rng = Mix64(randomSeed != 0 ? randomSeed : ++plays + 0x5eed);
    // An xorshift generator that holds 0 yields 0 for ever.
    if (_rng == 0) _rng = 1;
    _seedSalt = static_cast<uint32_t>(Mix64(_rng) >> 32);
    _seedCounter = 0;
    _playing = true;
    _stoppedEmitting = false;
    _time = 0;
    _emitDebt = 0;
    _emitted = 0;
}

// Without clear, the live particles keep moving and ageing, because Step does not ask whether the
// system is playing.
void ParticleSystem::Stop(bool clear) {
    _stoppedEmitting = true;
    _paused = false;
    _playing = false;
    if (clear) Clear();
}

void ParticleSystem::Pause() {
    if (_playing) _paused = true;
}

void ParticleSystem::Clear() {
    _particles.clear();
    _bounds = Bounds{GetTransform().Position(), Vec3(0)};
}

void ParticleSystem::OnEnable() {
    Renderer::OnEnable();
    if (playOnEnable) {
        // Restart from the beginning: an effect switched off and on plays again.
        Clear();
        // Both flags must be down before Play, which would otherwise just resume a paused system
        // or return early from a running one.
        _playing = false;
        _paused = false;
        Play();
    }
}

void ParticleSystem::OnDisable() {
    Stop(true);
    _playing = false;
    Renderer::OnDisable();
}

// Particles in local space follow the object as it moves; those in world space stay where they
// were emitted.
Vec3 ParticleSystem::ToWorld(const Vec3& p) const {
    return simulationSpace == SimulationSpace::World ? p : GetTransform().TransformPoint(p);
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
    // At the cap the particle is dropped, not postponed. Nothing is drawn from _rng and neither
    // _emitted nor the seed counter moves.
    if (static_cast<int>(_particles.size()) >= std::max(0, maxParticles)) return;
    Vec3 pos(0.0f), dir(0, 0, 1);
    // A uniform height z and a uniform angle give directions spread evenly over the sphere. The
    // max keeps rounding from handing sqrt a negative number.
    auto randomUnit = [&] {
        const float z = Random01() * 2.0f - 1.0f;
        const float a = Random01() * 2.0f * kPi;
        const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
        return Vec3(r * std::cos(a), r * std::sin(a), z);
    };
    switch (shape.type) {
        case ShapeType::Point:
            break;
        case ShapeType::Sphere:
        case ShapeType::Hemisphere: {
            dir = randomUnit();
            if (shape.type == ShapeType::Hemisphere) dir.z = std::abs(dir.z);
            // The cube root fills the volume evenly: half the radius holds an eighth of the
            // volume, and cbrt(0.125) is 0.5.
            const float r = shape.emitFromSurface ? shape.radius : shape.radius * std::cbrt(Random01());
            pos = dir * r;
            break;
        }
        case ShapeType::Cone: {
            const float phi = Random01() * 2.0f * kPi;
            // The square root fills the disc evenly: a quarter of the area lies within half the
            // radius, and sqrt(0.25) is 0.5. With a 25 degree angle, that particle leaves at a
            // tilt of 12.5 degrees. A cone of zero radius has no distance to go by, so its tilt is
            // random.
            const float f = shape.emitFromSurface ? 1.0f : std::sqrt(Random01());
            const float r = shape.radius * f;
            pos = Vec3(r * std::cos(phi), r * std::sin(phi), 0);
            // Directions spread with the distance from the axis, up to the cone's angle at the rim.
            const float tilt =
                glm::radians(std::clamp(shape.angle, 0.0f, 90.0f)) * (shape.radius > 0 ? f : Random01());
            dir = Vec3(std::sin(tilt) * std::cos(phi), std::sin(tilt) * std::sin(phi), std::cos(tilt));
            break;
        }
        case ShapeType::Box:
            pos = Vec3(Random01() - 0.5f, Random01() - 0.5f, Random01() - 0.5f) * shape.boxSize;
            break;
        case ShapeType::Circle: {
            const float phi = Random01() * 2.0f * kPi;
            const float r = shape.radius * (shape.emitFromSurface ? 1.0f : std::sqrt(Random01()));
            dir = Vec3(std::cos(phi), std::sin(phi), 0);
            pos = dir * r;
            break;
        }
    }
    if (shape.randomizeDirection > 0) {
        const Vec3 blended = glm::mix(dir, randomUnit(), std::clamp(shape.randomizeDirection, 0.0f, 1.0f));
        const float len = glm::length(blended);
        // If the direction and the random one nearly cancel out, there is nothing to normalise and
        // the shape's direction stays.
        if (len > 1e-6f) dir = blended / len;
    }
    auto range = [&](const FloatRange& r) { return r.min + (r.max - r.min) * Random01(); };
    Particle p;
    const float speed = range(startSpeed);
    if (simulationSpace == SimulationSpace::World) {
        const Transform& t = GetTransform();
        p.position = t.TransformPoint(pos);
        // Only the rotation is applied to the direction, so the object's scale moves the starting
        // point but does not change the speed.
        p.velocity = t.Rotation() * dir * speed;
    } else {
        p.position = pos;
        p.velocity = dir * speed;
    }
    p.startSize = std::max(0.0f, range(startSize));
    // One random number blends all channels together, so colours lie on the line between the two
    // ends.
    p.startColor = Lerp(startColor.min, startColor.max, Random01());
    // The positive floor makes NormalizedAge start at 0; a lifetime of 0 would count as already at
    // its end.
    p.startLifetime = std::max(1e-4f, range(startLifetime));
    p.remainingLifetime = p.startLifetime;
    p.randomSeed = NextSeed();
    _particles.push_back(p);
    ++_emitted;
}

void ParticleSystem::EffectsUpdate(float deltaTime, float unscaledDeltaTime) {
    Step(useUnscaledTime ? unscaledDeltaTime : deltaTime);
}

// A dt of 0 moves and emits nothing but still runs the trigger and refreshes the bounds. New
// particles are emitted after the move, so they are first seen at their birth position with age 0.
void ParticleSystem::Step(float dt) {
    if (_paused || dt < 0) return;
    // Move what lives.
    Vec3 gravity(0, -kGravity * gravityModifier, 0);
    // Gravity points down in the world, so for local particles it is turned into the object's
    // frame.
    if (simulationSpace == SimulationSpace::Local)
        gravity = glm::inverse(GetTransform().Rotation()) * gravity;
    // Clamped at 0 so that strong drag stops a particle instead of reversing it: drag 5 with dt
    // 0.5 would give -1.5.
    const float keep = std::max(0.0f, 1.0f - drag * dt);
    for (Particle& p : _particles) {
        p.remainingLifetime -= dt;
        p.velocity += gravity * dt;
        if (drag != 0) p.velocity *= keep;
        p.position += p.velocity * dt;
    }
    std::erase_if(_particles, [](const Particle& p) { return p.remainingLifetime <= 0; });

    // Emit for this step, cycle by cycle.
    if (_playing && !_stoppedEmitting) {
        const float cycle = std::max(1e-3f, duration);
        float remaining = dt;
        // A long step is cut at each cycle end, so no burst is missed: a looping duration of 1 and
        // a dt of 2.5 run as 1, 1 and 0.5.
        while (remaining > 0 && !_stoppedEmitting) {
            const float step = std::min(remaining, cycle - _time);
            const float from = _time, to = _time + step;
            for (const Burst& b : bursts)
                for (int c = 0; c < std::max(1, b.cycles); ++c) {
                    const float at = b.time + static_cast<float>(c) * b.interval;
                    // The interval includes its start but not its end, so a burst at 0 fires in
                    // the first step and one on a step boundary fires once. A burst timed at the
                    // cycle's end or later does not fire.
                    if (at >= from && at < to) Emit(b.count);
                }
            if (emissionEnabled && rateOverTime > 0) {
                // The fraction carries over between steps: at 10 per second and 1/60 s each step
                // adds about 0.167, so one particle comes every sixth step.
                _emitDebt += static_cast<double>(rateOverTime) * static_cast<double>(step);
                // A hair of tolerance: 60 steps of 1/60 s at 10 per second make 10, not 9.
                const double whole = std::floor(_emitDebt + 1e-6);
                _emitDebt -= whole;
                // The tolerance can round up a debt just under a whole number, leaving a tiny
                // negative remainder.
                if (_emitDebt < 0) _emitDebt = 0;
                Emit(static_cast<int>(whole));
            }
            _time = to;
            remaining -= step;
            if (_time >= cycle - 1e-7f) {
                if (looping)
                    _time = 0;
                else
                    _stoppedEmitting = true;
            }
            // Shortening duration during a play can leave _time beyond the cycle, making step
            // negative and remaining larger. The clock has been wrapped or stopped above, so the
            // loop ends here.
            if (step <= 0) break;
        }
    }
    // A play that does not loop still counts as playing until its last particle is gone.
    if (_stoppedEmitting && _particles.empty()) _playing = false;

    // Comes before the bounds are measured, because the listener may move or end particles.
    RunTrigger();

    // Bounds for culling.
    if (_particles.empty()) {
        _bounds = Bounds{GetTransform().Position(), Vec3(0)};
        return;
    }
    float maxSize = 0;
    Vec3 lo = ToWorld(_particles[0].position), hi = lo;
    for (const Particle& p : _particles) {
        const Vec3 w = ToWorld(p.position);
        lo = glm::min(lo, w);
        hi = glm::max(hi, w);
        // The size factor runs from 1 to sizeOverLifetimeEnd, so the larger of the two is its
        // peak: a start size of 2 and an end of 3 give 6.
        maxSize = std::max(maxSize, p.startSize * std::max(1.0f, sizeOverLifetimeEnd));
    }
    float reach = maxSize * 0.5f;
    if (renderMode == RenderMode::Mesh && mesh) {
        const Bounds& mb = mesh->GetBounds();
        // No vertex inside the mesh's box lies farther from its origin than this sum. A unit cube
        // centred there gives 0.866 times the size.
        reach = maxSize * (glm::length(mb.center) + glm::length(mb.extents));
    }
    _bounds = render_math::BoundsFromMinMax(lo - Vec3(reach), hi + Vec3(reach));
}

void ParticleSystem::RunTrigger() {
    if (!trigger.enabled || !trigger.volume || !trigger.onInside || _particles.empty()) return;
    const std::optional<Bounds> box = trigger.volume();
    if (!box) return;
    const Vec3 lo = box->center - box->extents, hi = box->center + box->extents;
    _inside.clear();
    _insideIndex.clear();
    for (std::size_t i = 0; i < _particles.size(); ++i) {
        const Vec3 w = ToWorld(_particles[i].position);
        const bool in = w.x >= lo.x && w.x <= hi.x && w.y >= lo.y && w.y <= hi.y &&
                        (trigger.ignoreDepth || (w.z >= lo.z && w.z <= hi.z));
        if (in) {
            _inside.push_back(_particles[i]);
            _insideIndex.push_back(i);
        }
    }
    if (_inside.empty()) return;
    trigger.onInside(_inside);
    // Write back what the listener changed (it may not add particles).
    const std::size_t n = std::min(_inside.size(), _insideIndex.size());
    // Copy k goes back to slot _insideIndex[k], so the listener must keep the order and end a
    // particle through its lifetime. Erasing an entry would shift later copies onto other
    // particles.
    for (std::size_t k = 0; k < n; ++k) _particles[_insideIndex[k]] = _inside[k];
    std::erase_if(_particles, [](const Particle& p) { return p.remainingLifetime <= 0; });
}

int ParticleSystem::GetParticles(std::vector<Particle>& out) const {
    out = _particles;
    return static_cast<int>(out.size());
}

// Entries beyond maxParticles are cut from the end before the expired ones are removed, so expired
// entries count towards the limit.
void ParticleSystem::SetParticles(const std::vector<Particle>& particles) {
    _particles.assign(
        particles.begin(),
        particles.begin() + static_cast<std::ptrdiff_t>(std::min(
                                particles.size(), static_cast<std::size_t>(std::max(0, maxParticles)))));
    std::erase_if(_particles, [](const Particle& p) { return p.remainingLifetime <= 0; });
}

// Measured by the last Step or Clear; particles emitted or replaced since then count from the next
// Step.
Bounds ParticleSystem::WorldBounds() const {
    return _bounds;
}

void ParticleSystem::CollectDraws(const CameraView& view, DrawList& out) {
    if (_particles.empty()) return;
    const Material& material = DrawMaterial();
    auto colorOf = [&](const Particle& p) {
        return Multiply(p.startColor, Lerp(colorOverLifetimeStart, colorOverLifetimeEnd, p.NormalizedAge()));
    };
    auto sizeOf = [&](const Particle& p) {
        return p.startSize * math::LerpUnclamped(1.0f, sizeOverLifetimeEnd, p.NormalizedAge());
    };
    if (renderMode == RenderMode::Mesh) {
        if (!mesh) return;
        const Color base = material.GetColor();
        for (const Particle& p : _particles) {
            const Vec3 w = ToWorld(p.position);
            // Only position and size enter the matrix, so mesh particles keep the mesh's own
            // orientation.
            const Mat4 model = glm::scale(glm::translate(Mat4(1.0f), w), Vec3(sizeOf(p)));
            out.Add(DrawItem{mesh.get(), &material, model, Multiply(base, colorOf(p)), sortingOrder,
                             view.Depth(w)});
        }
        return;
    }
    const std::size_t n = _particles.size();
    // Indices are sorted instead of the particles, so drawing leaves the simulation's order alone.
    _order.resize(n);
    for (std::size_t i = 0; i < n; ++i) _order[i] = static_cast<uint32_t>(i);
    if (sortByDepth)
        std::sort(_order.begin(), _order.end(), [&](uint32_t a, uint32_t b) {
            return view.Depth(ToWorld(_particles[a].position)) > view.Depth(ToWorld(_particles[b].position));
        });
    // Resizing both ways drops the quads of dead particles: 100 particles make 400 vertices and
    // 600 indices.
    _mesh.positions.resize(n * 4);
    _mesh.normals.assign(n * 4, -view.forward);
    _mesh.uvs.resize(n * 4);
    _mesh.colors.resize(n * 4);
    _mesh.indices.resize(n * 6);
    const Vec3 r = view.right * 0.5f, u = view.up * 0.5f;
    for (std::size_t k = 0; k < n; ++k) {
        const Particle& p = _particles[_order[k]];
        const Vec3 c = ToWorld(p.position);
        const float s = sizeOf(p);
        const Color col = colorOf(p);
        const std::size_t v = k * 4;
        _mesh.positions[v + 0] = c + (-r - u) * s;
        _mesh.positions[v + 1] = c + (r - u) * s;
        _mesh.positions[v + 2] = c + (r + u) * s;
        _mesh.positions[v + 3] = c + (-r + u) * s;
        _mesh.uvs[v + 0] = Vec2(0, 0);
        _mesh.uvs[v + 1] = Vec2(1, 0);
        _mesh.uvs[v + 2] = Vec2(1, 1);
        _mesh.uvs[v + 3] = Vec2(0, 1);
        for (int j = 0; j < 4; ++j) _mesh.colors[v + static_cast<std::size_t>(j)] = col;
        // For the third particle b is 8, giving triangles 8, 10, 9 and 8, 11, 10, the same winding
        // Primitives::Quad ends up with.
        const uint32_t b = static_cast<uint32_t>(v);
        const std::size_t i = k * 6;
        _mesh.indices[i + 0] = b;
        _mesh.indices[i + 1] = b + 2;
        _mesh.indices[i + 2] = b + 1;
        _mesh.indices[i + 3] = b;
        _mesh.indices[i + 4] = b + 3;
        _mesh.indices[i + 5] = b + 2;
    }
    _mesh.SetBounds(_bounds);
    _mesh.MarkChanged();
    // The vertices are already in world space, hence the identity matrix. The item points at
    // _mesh, so the system has to outlive the draw.
    out.Add(&_mesh, &material, Mat4(1.0f), sortingOrder, view.Depth(_bounds.center));
}

}  // namespace engine
