/*
 * Checks each requested display setting and stores it for later reading: a bad frame rate or
 * shadow distance leaves the old value, while a bad quality level is moved to the nearest valid
 * one.
 */
#include "engine/services/LocalDisplay.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

void LocalDisplay::SetTargetFrameRate(int framesPerSecond) {
    if (framesPerSecond <= 0) {
        Log::Warning(
            Log::Cat("Display: frame rate ", framesPerSecond, " refused; it stays ", _frameRate, "."));
        return;
    }
    _frameRate = framesPerSecond;
}

void LocalDisplay::SetQualityLevel(int level) {
    // With three levels, 5 becomes 2 and -1 becomes 0.
    const int clamped = std::clamp(level, 0, kQualityLevels - 1);
    if (clamped != level)
        Log::Warning(Log::Cat("Display: there is no quality level ", level, "; using ", clamped, "."));
    _quality = clamped;
}

void LocalDisplay::SetShadowDistance(float distance) {
    // Written as a negation because comparisons with NaN are false, so NaN is refused too; 0 is
    // accepted.
    if (!(distance >= 0.0f)) {
        Log::Warning(
            Log::Cat("Display: shadow distance ", distance, " refused; it stays ", _shadowDistance, "."));
        return;
    }
    _shadowDistance = distance;
}

}  // namespace engine
