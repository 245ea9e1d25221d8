#pragma once
// Reads and writes clips as WAV files: for listening to the synthesised sounds outside the game, and
// for loading a recorded clip. Writes 16-bit PCM; reads 16-bit PCM and 32-bit float, mono or stereo.
#include <optional>
#include <string>

#include "engine/audio/AudioClip.h"

namespace engine {

class WavFile {
  public:
    // Samples beyond [-1, 1] are clamped. False, with a diagnostic, when the file cannot be written.
    static bool Write(const std::string& path, const AudioClip& clip);
    // Nothing, with a diagnostic, for a missing, truncated or unsupported file.
    static std::optional<AudioClip> Read(const std::string& path);
};

}  // namespace engine
