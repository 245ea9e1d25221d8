#pragma once
// Keeps SDL's audio driver running for as long as the hold lives, whatever the mixer does with its
// device. Without it, a device that cannot be opened makes the mixer shut the driver down again at
// once, and that shutdown waits for the driver's device-watch thread to wake: a tenth of a second,
// spent before the first frame, on every start of a machine without sound.
namespace engine {

class AudioDriverHold {
  public:
    AudioDriverHold();
    ~AudioDriverHold();
    AudioDriverHold(const AudioDriverHold&) = delete;
    AudioDriverHold& operator=(const AudioDriverHold&) = delete;

    // False when SDL's audio could not start (the mixer then reports why, and the game runs silently).
    bool Held() const { return _held; }

  private:
    bool _held = false;
};

}  // namespace engine
