#pragma once
// The mixer: plays clips on voices (volume, pitch, loop) in two tracks, Effects and Music, each with
// its own volume and mute switch, and crossfades music. It is the sound service (ISound) while it has
// an audio device open.
//
// Without a device (no sound card, SDL audio not available, a headless run) nothing fails: voices
// still start, advance and end through Render(), the tracks still mute and report it, and nothing is
// heard. Render() is also how tests listen: it mixes frames into a buffer the same way the device
// callback does.
//
// Threads: the device pulls samples on SDL's audio thread. Everything the two threads share is
// changed only while the device lock is held, and the game thread holds it only for a few field
// writes. Clips are released on the game thread, never on the audio thread.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/VoiceHandle.h"
#include "engine/services/ISound.h"

namespace engine {

class AudioMixer final : public ISound {
  public:
    static constexpr int kMaxVoices = 48;
    // More copies of one clip than this at once only add noise: the oldest copy fades out.
    static constexpr int kMaxInstancesPerClip = 6;
    // The shortest fade used to stop a voice, so a stop never clicks.
    static constexpr float kDeclickSeconds = 0.004f;
    // How fast a muted or re-volumed track moves to its new level.
    static constexpr float kTrackRampSeconds = 0.01f;
    static constexpr float kDefaultCrossfadeSeconds = 1.0f;

    explicit AudioMixer(int sampleRate = AudioClip::kDefaultSampleRate);
    ~AudioMixer() override;
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // Opens the default output device and installs the mixer as the sound service, taking over the
    // tracks' mute state from the service it replaces. Returns false with one diagnostic line when
    // there is no device; the mixer then stays silent and usable.
    bool Open();
    // Closes the device and gives the sound service back, handing it the current mute state.
    void Close();
    bool IsOpen() const { return _device != 0; }
    // The output rate: the device's once open (it may differ from the one asked for).
    int SampleRate() const { return _sampleRate; }
    // The device stops pulling while paused (the app in the background); voices keep their place.
    void SetPaused(bool paused);
    bool IsPaused() const { return _paused; }

    // Starts a clip. `volume` >= 0 (at most 4), `pitch` > 0 (a playback-rate factor: 2 = an octave
    // up, kept within 1/16..16). A missing or empty clip, or a volume or pitch that is not a number in
    // range, logs a diagnostic and returns an invalid handle.
    VoiceHandle Play(std::shared_ptr<const AudioClip> clip, Track track = Track::Effects, float volume = 1.0f,
                     float pitch = 1.0f, bool loop = false);
    // Fades the voice out over `fadeSeconds` (at least the declick fade). The handle reads as stopped
    // at once.
    void Stop(VoiceHandle voice, float fadeSeconds = 0.0f);
    // Stops every voice of both tracks.
    void StopAll();
    bool IsPlaying(VoiceHandle voice) const;
    void SetVoiceVolume(VoiceHandle voice, float volume);
    void SetVoicePitch(VoiceHandle voice, float pitch);
    // Voices sounding now (those fading out after a stop not counted).
    int PlayingCount() const;
    int PlayingCount(Track track) const;

    // Loops `clip` on the music track, fading out whatever music plays over `crossfadeSeconds` while
    // the new one fades in. Asking for the music already playing only sets its volume.
    VoiceHandle PlayMusic(std::shared_ptr<const AudioClip> clip, float volume = 1.0f,
                          float crossfadeSeconds = kDefaultCrossfadeSeconds);
    void StopMusic(float fadeSeconds = kDefaultCrossfadeSeconds);
    // The music last started with PlayMusic, until it is stopped (invalid then).
    VoiceHandle CurrentMusic() const { return _music; }

    // ISound: a muted track goes silent (within a few milliseconds) but keeps playing, so unmuted
    // music comes back where it would be.
    void SetTrackMuted(Track track, bool muted) override;
    bool IsTrackMuted(Track track) const override;
    void SetTrackVolume(Track track, float volume);
    float TrackVolume(Track track) const;
    void SetMasterVolume(float volume);
    float MasterVolume() const { return _masterVolume; }

    // Mixes `frames` stereo frames (interleaved left, right) into `out` at SampleRate(), advancing
    // every voice exactly as the device would.
    void Render(float* out, int frames);
    std::vector<float> Render(int frames);

  private:
    enum class VoiceState { Free, Playing, Stopping, Ended };
    struct Voice {
        std::shared_ptr<const AudioClip> clip;  // owned by the game thread
        const AudioClip* data = nullptr;        // what the audio thread reads
        uint32_t generation = 0;
        VoiceState state = VoiceState::Free;
        Track track = Track::Effects;
        double position = 0.0;  // in clip frames
        float pitch = 1.0f;
        float volume = 1.0f;
        float fade = 1.0f;
        float fadeTarget = 1.0f;
        float fadeStep = 0.0f;  // per output frame
        bool loop = false;
        uint64_t order = 0;  // when it started, to find the oldest
    };
    struct TrackState {
        bool muted = false;
        float volume = 1.0f;
        float gain = 1.0f;  // where the audio thread's ramp is now
    };
    class DeviceLock;

    static void DeviceCallback(void* mixer, unsigned char* stream, int bytes);
    void Mix(float* out, int frames);
    static int TrackIndex(Track track);
    float TrackTarget(int track) const;
    void BeginFade(Voice& voice, float seconds, bool stopping);
    Voice* Find(VoiceHandle handle);
    const Voice* Find(VoiceHandle handle) const;
    // Under the lock: starts a voice (fading in over `fadeIn` seconds when above 0). Clips it lets go
    // of go into `released`. An invalid handle when every slot is taken by music or loops.
    VoiceHandle StartLocked(const std::shared_ptr<const AudioClip>& clip, int track, float volume,
                            float pitch, bool loop, float fadeIn,
                            std::vector<std::shared_ptr<const AudioClip>>& released);
    // Under the lock: finds a slot for a new voice, fading out the oldest copy of `clip` beyond the
    // per-clip limit and, when every slot is busy, taking the oldest one-shot effect's. -1 when none.
    int ClaimSlot(const AudioClip* clip);
    // Under the lock: moves the clips of ended voices into `released`, to be dropped after unlocking.
    void CollectEnded(std::vector<std::shared_ptr<const AudioClip>>& released);
    bool HasSoundingVoice(int track) const;
    void ApplyTrackLevel(int track);

    int _sampleRate;
    uint32_t _device = 0;
    bool _paused = false;
    ISound* _previousService = nullptr;
    std::array<Voice, kMaxVoices> _voices;
    std::array<TrackState, 2> _tracks;
    float _masterVolume = 1.0f;
    uint64_t _started = 0;
    VoiceHandle _music;
};

}  // namespace engine
