/*
 * Checks and stores the samples of a clip and measures their loudness. A refused clip keeps the
 * default channel count and rate, so the header's divisions by them still work.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

AudioClip::AudioClip(int channels, int sampleRate, std::vector<float> samples) {
    if (channels != 1 && channels != 2) {
        Log::Warning(Log::Cat("Audio: a clip has 1 or 2 channels, not ", channels, "; the clip is empty."));
        return;
    }
    if (sampleRate < 1) {
        Log::Warning(Log::Cat("Audio: sample rate ", sampleRate, " is not valid; the clip is empty."));
        return;
    }
    _channels = channels;
    _sampleRate = sampleRate;
    _samples = std::move(samples);
    // A stereo buffer with half a frame at the end would read past itself.
    if (_samples.size() % static_cast<size_t>(_channels) != 0) _samples.pop_back();
}

AudioClip AudioClip::Silence(int channels, int sampleRate, int frames) {
    // Any count but 2 becomes mono, and a negative frame count gives an empty clip.
    const int c = channels == 2 ? 2 : 1;
    return AudioClip(c, sampleRate, std::vector<float>(static_cast<size_t>(std::max(frames, 0) * c), 0.0f));
}

float AudioClip::Peak() const {
    float peak = 0.0f;
    for (float s : _samples) peak = std::max(peak, std::fabs(s));
    return peak;
}

float AudioClip::Rms() const {
    if (_samples.empty()) return 0.0f;
    double sum = 0.0;
    // Summed in double, so that small squares are not lost in a long clip's total. Samples 0.6 and
    // -0.8 give sqrt(1.0 / 2), about 0.707.
    for (float s : _samples) sum += static_cast<double>(s) * s;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(_samples.size())));
}

}  // namespace engine
