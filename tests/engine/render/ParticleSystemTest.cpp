/*
 * Steps a particle system by hand in frames of 1/60 s and counts or inspects the particles it
 * holds. Make gives a system that already plays, with lifetimes long enough that counts only grow,
 * and each test then changes the settings it is about. Settings such as the rate act on the
 * running play, while the random seed takes effect when a new play starts. That is why some tests
 * call Stop(true) and then Play before they measure.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/ParticleSystem.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60.0f;

class Particles : public ::testing::Test {
  protected:
    // The component starts playing inside AddComponent, before the fields below are set. A test
    // that needs a play with its own settings from the very start has to stop and play again.
    ParticleSystem* Make() {
        Object* o = world.CreateObject("Effect");
        auto* ps = o->AddComponent<ParticleSystem>();
        ps->startLifetime = {100, 100};  // nothing dies during the counts
        ps->maxParticles = 100000;
        ps->randomSeed = 7;
        return ps;
    }
    static void Run(ParticleSystem* ps, float seconds) {
        // The step count is rounded, because a quotient such as 0.3 / kDt may fall just under 18
        // and a plain cast would then lose a step. The system is stepped directly, so no world
        // frame is needed.
        const int steps = static_cast<int>(std::lround(seconds / kDt));
        for (int i = 0; i < steps; ++i) ps->Step(kDt);
    }
    World world;
};

TEST_F(Particles, EmissionFollowsTheRateAndItsChangesWhilePlaying) {
    ParticleSystem* ps = Make();
    ps->duration = 100;
    ps->rateOverTime = 10;
    ASSERT_TRUE(ps->IsPlaying()) << "plays when enabled";
    // At 10 per second a step is owed only a sixth of a particle, so fractions must carry over
    // from step to step. The totals are 10, then 10 + 30 = 40, then 40 + 0.5 * 4 = 42.
    Run(ps, 1.0f);
    EXPECT_EQ(ps->ParticleCount(), 10);
    ps->rateOverTime = 30;
    Run(ps, 1.0f);
    EXPECT_EQ(ps->ParticleCount(), 40);
    ps->rateOverTime = 0.5f;
    Run(ps, 4.0f);
    EXPECT_EQ(ps->ParticleCount(), 42);
    ps->rateOverTime = 0;  // a fade-out that reached zero
    Run(ps, 1.0f);
    EXPECT_EQ(ps->ParticleCount(), 42);
}

TEST_F(Particles, BurstsFireOncePerCycleAndNonLoopingPlaysEnd) {
    ParticleSystem* ps = Make();
    ps->rateOverTime = 0;
    ps->duration = 1.0f;
    ps->looping = true;
    ps->bursts = {{0.0f, 5, 1, 0.01f}, {0.5f, 3, 2, 0.1f}};  // 5 at 0; 3 at 0.5 and 3 at 0.6
    Run(ps, 0.25f);
    EXPECT_EQ(ps->ParticleCount(), 5);
    Run(ps, 0.5f);
    EXPECT_EQ(ps->ParticleCount(), 11);
    // By 0.75 s the first cycle has given 5 + 3 + 3 = 11. The run goes on to 2.25 s, which adds a
    // full second cycle, 22 in all, and the opening burst of the third, 27.
    Run(ps, 1.5f);
    EXPECT_EQ(ps->ParticleCount(), 27) << "the next cycle bursts again";

    ParticleSystem* once = Make();
    once->rateOverTime = 0;
    once->duration = 1.0f;
    once->looping = false;
    once->bursts = ps->bursts;
    // Make left this system playing, so it is stopped and cleared and then played again, which
    // starts the single cycle from time 0 with the bursts in place.
    once->Stop(true);
    once->Play();
    Run(once, 3.0f);
    EXPECT_EQ(once->ParticleCount(), 11) << "one cycle, then no more";
    EXPECT_FALSE(once->IsEmitting());
    EXPECT_TRUE(once->IsAlive()) << "its particles still live";
}

TEST_F(Particles, ParticlesDieAtTheEndOfTheirLifeAndMoveUnderGravity) {
    ParticleSystem* ps = Make();
    ps->rateOverTime = 0;
    ps->startLifetime = {0.5f, 0.5f};
    ps->startSpeed = {0, 0};
    ps->gravityModifier = 1;
    ps->simulationSpace = ParticleSystem::SimulationSpace::World;
    ps->Emit(4);
    Run(ps, 0.25f);
    ASSERT_EQ(ps->ParticleCount(), 4);
    // Under gravity of about 9.8 the speed after a quarter second is near -2.45, so -2 leaves room
    // for how the steps are summed.
    for (const Particle& p : ps->Particles()) EXPECT_LT(p.velocity.y, -2.0f);
    // This brings the age to 0.55 s, past the lifetime of 0.5 s.
    Run(ps, 0.3f);
    EXPECT_EQ(ps->ParticleCount(), 0);
    ps->Stop();
    EXPECT_FALSE(ps->IsAlive());
}

TEST_F(Particles, RestartWhenReenabledAndStopWhenDisabled) {
    ParticleSystem* ps = Make();
    ps->rateOverTime = 20;
    Run(ps, 1.0f);
    ASSERT_EQ(ps->ParticleCount(), 20);
    // Deactivating the object drops the particles at once. Activating it starts a new play from
    // time 0, so half a second at 20 per second gives 10 and not 30.
    ps->GetObject().SetActive(false);
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_FALSE(ps->IsPlaying());
    ps->GetObject().SetActive(true);
    EXPECT_TRUE(ps->IsPlaying());
    EXPECT_EQ(ps->PlaybackTime(), 0.0f);
    Run(ps, 0.5f);
    EXPECT_EQ(ps->ParticleCount(), 10);
    // Without playOnEnable it stays quiet.
    ps->playOnEnable = false;
    ps->GetObject().SetActive(false);
    ps->GetObject().SetActive(true);
    Run(ps, 0.5f);
    EXPECT_EQ(ps->ParticleCount(), 0);
}

TEST_F(Particles, SeedsAreUniqueWithinAPlayAndRepeatWithAFixedSeed) {
    ParticleSystem* ps = Make();
    ps->rateOverTime = 0;
    ps->Stop(true);
    ps->Play();  // the seed set in Make applies from this play on
    ps->Emit(5000);
    std::set<uint32_t> seeds;
    for (const Particle& p : ps->Particles()) seeds.insert(p.randomSeed);
    EXPECT_EQ(seeds.size(), 5000u);
    // This is a copy, since the next Stop(true) empties the system's own list.
    const std::vector<Particle> first = ps->Particles();
    ps->Stop(true);
    ps->Play();
    ps->Emit(5000);
    ASSERT_EQ(ps->ParticleCount(), 5000);
    // A stride of 997 samples six particles from 0 to 4985, which shows that the sequence stays in
    // step to the end.
    for (std::size_t i = 0; i < first.size(); i += 997) {
        EXPECT_EQ(ps->Particles()[i].randomSeed, first[i].randomSeed);
        EXPECT_EQ(ps->Particles()[i].velocity, first[i].velocity);
    }
}

TEST_F(Particles, MaxParticlesCapsEmission) {
    ParticleSystem* ps = Make();
    ps->maxParticles = 25;
    // A thousand particles would be due in this second and none die, so the count stops at the cap
    // and stays there.
    ps->rateOverTime = 1000;
    Run(ps, 1.0f);
    EXPECT_EQ(ps->ParticleCount(), 25);
}

TEST_F(Particles, ShapesPlaceParticlesWhereTheyBelong) {
    ParticleSystem* ps = Make();
    ps->rateOverTime = 0;
    ps->startSpeed = {1, 1};
    ps->shape.type = ParticleSystem::ShapeType::Sphere;
    ps->shape.radius = 2;
    // Emit places the particles at once and no step follows, so positions and velocities are still
    // those given at birth.
    ps->Emit(500);
    for (const Particle& p : ps->Particles()) {
        EXPECT_LE(glm::length(p.position), 2.0f + 1e-4f);
        EXPECT_NEAR(glm::length(p.velocity), 1.0f, 1e-4f);
    }
    ps->Clear();
    ps->shape.type = ParticleSystem::ShapeType::Cone;
    ps->shape.angle = 30;
    // With radius 0 the particles start at the cone's tip, and the cone opens along +z. The speed
    // is 1, so velocity.z is the cosine of the angle to the axis and must be at least cos 30,
    // about 0.866.
    ps->shape.radius = 0;
    ps->Emit(500);
    for (const Particle& p : ps->Particles())
        EXPECT_GE(p.velocity.z, std::cos(glm::radians(30.0f)) - 1e-4f) << "inside the cone";
}

TEST_F(Particles, TriggerHandsOverTheParticlesInsideAndKeepsTheirChanges) {
    ParticleSystem* ps = Make();
    ps->rateOverTime = 0;
    ps->startSpeed = {0, 0};
    ps->simulationSpace = ParticleSystem::SimulationSpace::World;
    ps->Emit(3);
    auto& parts = ps->MutableParticles();
    parts[0].position = Vec3(0, 0, 50);  // inside in x and y: depth is ignored
    parts[1].position = Vec3(5, 0, 0);   // outside
    parts[2].position = Vec3(0.5f, 0.5f, 0);
    std::vector<uint32_t> seen;
    ps->trigger.enabled = true;
    // The volume reaches from -1 to 1 on each axis, and the test in depth is left out. Particles 0
    // and 2 are inside, and particle 1 at x = 5 is not.
    ps->trigger.volume = [] { return Bounds{Vec3(0), Vec3(1)}; };
    ps->trigger.onInside = [&](std::vector<Particle>& inside) {
        for (Particle& p : inside) {
            seen.push_back(p.randomSeed);
            p.velocity = Vec3(0, 1, 0);
        }
        // A lifetime of 0 removes the particle within the same step, so two of the three are left
        // afterwards.
        inside[0].remainingLifetime = 0;  // consumed
    };
    ps->Step(kDt);
    EXPECT_EQ(seen.size(), 2u);
    ASSERT_EQ(ps->ParticleCount(), 2);
    // Removal keeps the order of the rest: the outside particle moves to index 0 and the changed
    // one to index 1. Moving the last particle into the gap would swap them.
    EXPECT_EQ(ps->Particles()[0].velocity, Vec3(0)) << "the one outside is untouched";
    EXPECT_EQ(ps->Particles()[1].velocity, Vec3(0, 1, 0));
}

}  // namespace
