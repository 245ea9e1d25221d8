#pragma once
// Small measurements the audio tests share.
#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace audiotest {

// A clip holding one value in every sample: mixing it gives exact, easily predicted levels.
inline std::shared_ptr<const engine::AudioClip> Constant(int frames, float value, int channels = 1,
                                                         int rate = engine::AudioClip::kDefaultSampleRate) {
    return std::make_shared<const engine::AudioClip>(
        channels, rate, std::vector<float>(static_cast<size_t>(frames * channels), value));
}

// Rising zero crossings of one channel over frames [from, to): the frequency of a simple tone.
inline int RisingCrossings(const engine::AudioClip& clip, int from, int to, int channel = 0) {
    int n = 0;
    for (int i = std::max(from, 1); i < std::min(to, clip.FrameCount()); ++i)
        if (clip.At(i - 1, channel) < 0.0f && clip.At(i, channel) >= 0.0f) ++n;
    return n;
}

// The period in frames of channel 0 over `count` frames from `from`: the lag between minLag and maxLag
// where the signal best matches itself, refined between whole frames.
inline double Period(const engine::AudioClip& clip, int from, int count, int minLag, int maxLag) {
    auto match = [&](int lag) {
        double sum = 0.0;
        for (int i = from; i < from + count; ++i)
            sum += static_cast<double>(clip.At(i, 0)) * clip.At(i + lag, 0);
        return sum;
    };
    int best = minLag;
    double bestValue = match(minLag);
    for (int lag = minLag + 1; lag <= maxLag; ++lag) {
        const double v = match(lag);
        if (v > bestValue) {
            bestValue = v;
            best = lag;
        }
    }
    const double a = match(best - 1), b = bestValue, c = match(best + 1);
    const double denominator = a - 2.0 * b + c;
    return best + (denominator != 0.0 ? 0.5 * (a - c) / denominator : 0.0);
}

inline float Rms(const std::vector<float>& s, size_t from = 0, size_t to = SIZE_MAX) {
    to = std::min(to, s.size());
    if (to <= from) return 0.0f;
    double sum = 0.0;
    for (size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
    return static_cast<float>(std::sqrt(sum / static_cast<double>(to - from)));
}

inline float Peak(const std::vector<float>& s, size_t from = 0, size_t to = SIZE_MAX) {
    float p = 0.0f;
    for (size_t i = from; i < std::min(to, s.size()); ++i) p = std::max(p, std::fabs(s[i]));
    return p;
}

}  // namespace audiotest
