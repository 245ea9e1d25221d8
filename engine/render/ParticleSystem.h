#pragma once
// Particles simulated on the CPU and drawn as soft camera-facing sprites (or as instances of a mesh).
//
// A play lasts `duration` seconds (then starts again when looping). While it plays, particles are
// emitted at rateOverTime per second (the rate may change at any time and the count follows at once)
// plus the bursts at their times. Each particle starts with a size, speed, colour and lifetime drawn
// from the ranges and a direction from the shape, then moves under gravity and drag. The system plays
// whenever its object becomes active when playOnEnable is set, from the start and with no particles
// left over, so pooled effects restart by being switched off and on.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/physics/Bounds.h"
#include "engine/render/Mesh.h"
#include "engine/render/Particle.h"
#include "engine/render/Renderer.h"

namespace engine {

class ParticleSystem : public Renderer {
  public:
    struct FloatRange {
        float min = 1, max = 1;
    };
    struct ColorRange {
        Color min = Color::White(), max = Color::White();
    };
    struct Burst {
        float time = 0;  // seconds into each play cycle
        int count = 10;
        int cycles = 1;  // how many times, interval apart
        float interval = 0.01f;
    };
    enum class ShapeType { Point, Sphere, Hemisphere, Cone, Box, Circle };
    // Emission positions and directions, in the system's local space (cones and circles open
    // along +Z, circles lie in the XY plane).
    struct Shape {
        ShapeType type = ShapeType::Cone;
        float radius = 1.0f;
        float angle = 25.0f;  // cone half-angle, degrees
        Vec3 boxSize{1.0f};
        bool emitFromSurface = false;  // spheres and circles: on the rim rather than inside
        float randomizeDirection = 0;  // 0..1: blend each direction toward a random one
    };
    enum class SimulationSpace { Local, World };
    enum class RenderMode { Billboard, Mesh };
    // Hands the particles inside a box (world space) to a listener after every simulation step; the
    // listener may change them (a remaining lifetime of 0 or less removes the particle).
    struct Trigger {
        bool enabled = false;
        std::function<std::optional<Bounds>()> volume;
        bool ignoreDepth = true;  // test x and y only (a flat, 2D box)
        std::function<void(std::vector<Particle>& inside)> onInside;
    };

    ParticleSystem();

    // Main.
    float duration = 5.0f;
    bool looping = true;
    bool playOnEnable = true;
    FloatRange startLifetime{5, 5};
    FloatRange startSpeed{5, 5};
    FloatRange startSize{1, 1};
    ColorRange startColor;
    float gravityModifier = 0;  // x 9.81 units/s^2 downward (world -Y)
    float drag = 0;             // velocity *= max(0, 1 - drag * dt)
    SimulationSpace simulationSpace = SimulationSpace::Local;
    int maxParticles = 1000;
    bool useUnscaledTime = false;
    // 0: a fresh random seed for every play; otherwise every play is the same.
    uint32_t randomSeed = 0;

    // Emission.
    bool emissionEnabled = true;
    float rateOverTime = 10.0f;
    std::vector<Burst> bursts;
    Shape shape;

    // Over each particle's life: size and colour are multiplied by these, blended from start to end.
    float sizeOverLifetimeEnd = 1.0f;
    Color colorOverLifetimeStart = Color::White();
    Color colorOverLifetimeEnd = Color::White();

    // Drawing.
    RenderMode renderMode = RenderMode::Billboard;
    std::shared_ptr<Mesh> mesh;  // for RenderMode::Mesh
    // Billboards are drawn back to front within the system.
    bool sortByDepth = true;

    Trigger trigger;

    // Sets both ends of the start colour range.
    void SetStartColor(const Color& c) { startColor = ColorRange{c, c}; }

    void Play();
    // Ends emission; with clear, the live particles go too.
    void Stop(bool clear = false);
    void Pause();
    void Clear();
    // Emits count particles now (whether or not playing).
    void Emit(int count);
    // Advances the simulation by dt seconds (the effects phase calls this every frame).
    void Step(float dt);

    bool IsPlaying() const { return _playing; }
    bool IsPaused() const { return _paused; }
    bool IsEmitting() const { return _playing && !_stoppedEmitting; }
    // Playing, or particles still alive.
    bool IsAlive() const { return IsEmitting() || !_particles.empty(); }
    float PlaybackTime() const { return _time; }
    int ParticleCount() const { return static_cast<int>(_particles.size()); }
    // Particles emitted since the play began.
    long long EmittedCount() const { return _emitted; }

    const std::vector<Particle>& Particles() const { return _particles; }
    std::vector<Particle>& MutableParticles() { return _particles; }
    int GetParticles(std::vector<Particle>& out) const;
    // Replaces the particles (at most maxParticles are kept).
    void SetParticles(const std::vector<Particle>& particles);

    Bounds WorldBounds() const override;
    void CollectDraws(const CameraView& view, DrawList& out) override;
    void EffectsUpdate(float deltaTime, float unscaledDeltaTime) override;
    void OnEnable() override;
    void OnDisable() override;

  protected:
    const std::shared_ptr<Material>& DefaultMaterial() const override;

  private:
    void EmitOne();
    void RunTrigger();
    float Random01();
    uint32_t NextSeed();
    Vec3 ToWorld(const Vec3& p) const;

    std::vector<Particle> _particles;
    bool _playing = false;
    bool _paused = false;
    bool _stoppedEmitting = false;
    float _time = 0;
    double _emitDebt = 0;
    long long _emitted = 0;
    uint64_t _rng = 1;
    uint32_t _seedCounter = 0;
    uint32_t _seedSalt = 0;
    Bounds _bounds;
    Mesh _mesh;
    std::vector<uint32_t> _order;
    std::vector<std::size_t> _insideIndex;
    std::vector<Particle> _inside;
};

}  // namespace engine
