/*
 * Gives free-function access to the current world's clock, with fixed fallbacks when no world
 * exists. Now and Delta switch to the fixed-step values while a fixed step runs, so the same
 * gameplay code works in both kinds of update. Realtime and the wall-clock functions read system
 * clocks instead and ignore the time scale.
 */
#include "engine/core/Time.h"

#include <chrono>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/core/WorldInternals.h"

namespace engine::Time {
namespace {

const Clock* CurrentClock() {
    return World::HasCurrent() ? &World::Current().GetClock() : nullptr;
}

// Seconds from 0001-01-01 to 1970-01-01, in 100 ns ticks.
constexpr int64_t kUnixEpochTicks = 621355968000000000LL;

}  // namespace

float Now() {
    // A float gets coarse as time grows: near 100000 seconds its steps are about 0.008, where
    // NowPrecise keeps the detail.
    return static_cast<float>(NowPrecise());
}

double NowPrecise() {
    const Clock* c = CurrentClock();
    if (!c) return 0;
    return c->inFixedStep ? c->fixedTime : c->time;
}

float Delta() {
    const Clock* c = CurrentClock();
    if (!c) return 0;
    return c->inFixedStep ? c->fixedDeltaTime : c->deltaTime;
}

float Unscaled() {
    const Clock* c = CurrentClock();
    return c ? static_cast<float>(c->unscaledTime) : 0.0f;
}

float UnscaledDelta() {
    const Clock* c = CurrentClock();
    return c ? c->unscaledDeltaTime : 0.0f;
}

float FixedDelta() {
    const Clock* c = CurrentClock();
    return c ? c->fixedDeltaTime : 0.02f;
}

float Scale() {
    const Clock* c = CurrentClock();
    return c ? c->timeScale : 1.0f;
}

void SetScale(float scale) {
    if (!World::HasCurrent()) return;
    // NaN passes the sign comparison, so the finite check is what rejects it; 0 is accepted.
    if (!std::isfinite(scale) || scale < 0) {
        Log::Warning(Log::Cat("Time scale ", scale, " ignored: it must be a finite value >= 0"));
        return;
    }
    World::Current().GetClock().timeScale = scale;
}

int FrameCount() {
    const Clock* c = CurrentClock();
    return c ? c->frameCount : 0;
}

double Realtime() {
    // Set on the first call, so without a world the count starts there.
    static const auto processStart = std::chrono::steady_clock::now();
    const auto origin = World::HasCurrent() ? World::Current().GetInternals().started : processStart;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - origin).count();
}

int64_t UtcNowTicks() {
    const auto sinceUnix = std::chrono::system_clock::now().time_since_epoch();
    // One second is 10,000,000 ticks, so one second after the 1970 epoch gives 621355968010000000.
    const auto ticks =
        std::chrono::duration_cast<std::chrono::duration<int64_t, std::ratio<1, 10000000>>>(sinceUnix);
    return kUnixEpochTicks + ticks.count();
}

int WallClockMillisecond() {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    // Keeps only the part within the second, 0 to 999: 1234567 ms gives 567.
    return static_cast<int>(ms.count() % 1000);
}

}  // namespace engine::Time
