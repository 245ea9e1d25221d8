#pragma once
// A sound held in memory: float samples in [-1, 1], mono or interleaved stereo, at a given rate.
// Clips are made by the synthesiser (or read from a WAV file) and shared by the voices playing them,
// so a clip never changes once it is handed to the mixer.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioClip {
  public:
    static constexpr int kDefaultSampleRate = 48000;

    AudioClip() = default;
    // `samples` holds channels * frames values (interleaved when stereo). Channels other than 1 and 2
    // and rates below 1 are refused with a diagnostic and leave an empty mono clip.
    AudioClip(int channels, int sampleRate, std::vector<float> samples);
    static AudioClip Silence(int channels, int sampleRate, int frames);

    int Channels() const { return _channels; }
    int SampleRate() const { return _sampleRate; }
    int FrameCount() const { return static_cast<int>(_samples.size()) / _channels; }
    double Duration() const { return static_cast<double>(FrameCount()) / _sampleRate; }
    bool Empty() const { return _samples.empty(); }

    std::vector<float>& Samples() { return _samples; }
    const std::vector<float>& Samples() const { return _samples; }
    // One channel of one frame; a mono clip answers the same for both channels.
    float At(int frame, int channel) const {
        return _samples[static_cast<size_t>(frame * _channels + (_channels == 2 ? channel : 0))];
    }

    // The largest absolute sample, and the root mean square over all samples.
    float Peak() const;
    float Rms() const;

    const std::string& Name() const { return _name; }
    void SetName(std::string_view name) { _name = name; }

  private:
    int _channels = 1;
    int _sampleRate = kDefaultSampleRate;
    std::vector<float> _samples;
    std::string _name;
};

}  // namespace engine
