#pragma once
// The clocks of the current world. Game time is scaled and its frame delta clamped to
// maximumDeltaTime; unscaled time is not scaled (but clamped the same way). Inside a physics step
// Delta() reads the fixed step. Realtime() is the monotonic wall clock since the world started.
#include <cstdint>

namespace engine {

struct Clock {
    double time = 0;  // game time since start
    double unscaledTime = 0;
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float fixedDeltaTime = 0.02f;
    double fixedTime = 0;  // game time of the last physics step
    float timeScale = 1.0f;
    float maximumDeltaTime = 1.0f / 3.0f;
    int frameCount = 0;
    bool inFixedStep = false;
};

namespace Time {
float Now();  // game time, seconds
double NowPrecise();
float Delta();     // game frame delta (the fixed step inside a physics step)
float Unscaled();  // unscaled time, seconds
float UnscaledDelta();
float FixedDelta();
float Scale();
void SetScale(float scale);
int FrameCount();
double Realtime();  // monotonic seconds since the world started
// Wall clock, UTC, in 100 ns ticks since 0001-01-01 (the resolution of stored unlock times).
int64_t UtcNowTicks();
// Milliseconds of the current wall-clock second (0..999), for clock-based seeding.
int WallClockMillisecond();
}  // namespace Time

}  // namespace engine
