/*
 * Mixes a fixed table of voices into stereo float output, on SDL's audio thread once Open has
 * found a device, or on the caller's thread through Render. Play and PlayMusic check their input,
 * claim a slot and return a handle of slot and generation. Mix then moves positions, fades and
 * track gains on and marks finished voices Ended. Both sides use the same table, so calls that
 * change voices hold DeviceLock. CollectEnded later frees Ended slots and passes their clips out,
 * to be let go after the lock.
 */
#include "engine/audio/AudioMixer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/services/LocalSound.h"
#include "engine/services/Services.h"

namespace engine {
namespace {

using Released = std::vector<std::shared_ptr<const AudioClip>>;

// The most frames mixed in one pass. It fixes the size of the gain arrays on Mix's stack, so
// longer requests are split: 512 frames take two passes.
constexpr int kChunk = 256;
constexpr float kMaxVoiceVolume = 4.0f;
// The pitch limits are four octaves either way, as 16 is 2 to the power 4. Valid pitches beyond
// them are clamped, not refused.
constexpr float kMinPitch = 1.0f / 16.0f;
constexpr float kMaxPitch = 16.0f;

// Leaves the signal untouched up to 0.8 and bends everything louder smoothly towards 1, so a pile-up
// of sounds saturates gently instead of wrapping or cracking.
float SoftClip(float x) {
    const float a = std::fabs(x);
    if (a <= 0.8f) return x;
    // The curve meets the straight part at 0.8 with the same slope, so there is no kink. An input
    // of 1.2 gives 0.8 + 0.2 * tanh(2), about 0.993.
    const float bent = 0.8f + 0.2f * std::tanh((a - 0.8f) / 0.2f);
    return x < 0.0f ? -bent : bent;
}

std::string ClipName(const AudioClip& clip) {
    return clip.Name().empty() ? std::string("(unnamed)") : clip.Name();
}

}  // namespace

// Holds the device lock while it lives (nothing to hold without a device: then only the game thread
// touches the mixer).
class AudioMixer::DeviceLock {
  public:
    explicit DeviceLock(const AudioMixer& mixer) : _device(mixer._device) {
        if (_device != 0) SDL_LockAudioDevice(_device);
    }
    ~DeviceLock() {
        if (_device != 0) SDL_UnlockAudioDevice(_device);
    }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

  private:
    // Copied at construction, so the destructor unlocks the same device that was locked.
    SDL_AudioDeviceID _device;
};

AudioMixer::AudioMixer(int sampleRate)
    : _sampleRate(sampleRate > 0 ? sampleRate : AudioClip::kDefaultSampleRate) {
    if (sampleRate <= 0)
        Log::Warning(
            Log::Cat("Audio: mixer rate ", sampleRate, " is not valid; using ", _sampleRate, " Hz."));
}

AudioMixer::~AudioMixer() {
    Close();
}

bool AudioMixer::Open() {
    if (_device != 0) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(Log::Cat("Audio: sound is off (audio could not start: ", SDL_GetError(),
                              "); the game runs silently."));
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = _sampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;
    want.callback = &AudioMixer::DeviceCallback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // Only the frequency may differ from what was asked; SDL converts the format and the channel
    // count if the device needs it, so Mix can count on stereo floats.
    const SDL_AudioDeviceID device =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device == 0) {
        Log::Warning(Log::Cat("Audio: sound is off (no output device: ", SDL_GetError(),
                              "); the game runs silently."));
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // The callback cannot run before the device is unpaused, so the fields below need no lock yet.
    _device = device;
    // Fades, ramps and pitch steps are all worked out from this rate, so it must be the one the
    // device really runs at.
    _sampleRate = have.freq;
    // The switches may have been set on the service before there was a mixer: keep them.
    ISound& current = Services::Sound();
    for (int i = 0; i < 2; ++i) {
        _tracks[static_cast<size_t>(i)].muted = current.IsTrackMuted(i == 1 ? Track::Music : Track::Effects);
        // Sets the gain straight to its target, so a track muted beforehand does not start with an
        // audible ramp down.
        _tracks[static_cast<size_t>(i)].gain = TrackTarget(i);
    }
    // Remembered before this mixer takes its place, so that Close can put it back.
    _previousService = Services::Installed<ISound>();
    Services::SetSound(this);
    // Starts the callback, unless SetPaused(true) was called before the device was opened.
    SDL_PauseAudioDevice(_device, _paused ? 1 : 0);
    const char* driver = SDL_GetCurrentAudioDriver();
    Log::Info(Log::Cat("Audio: playing at ", _sampleRate, " Hz through \"", driver ? driver : "?", "\"."));
    return true;
}

void AudioMixer::Close() {
    if (_device == 0) return;
    SDL_CloseAudioDevice(_device);  // waits for a running callback to return
    _device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // Only when this mixer is still the installed service: a service set later by someone else is
    // left in place. The mute switches go back to the previous one, so they outlast the mixer.
    if (Services::Installed<ISound>() == this) {
        ISound& previous =
            _previousService ? *_previousService : static_cast<ISound&>(Services::LocalSoundService());
        for (Track track : {Track::Effects, Track::Music}) previous.SetTrackMuted(track, IsTrackMuted(track));
        Services::SetSound(_previousService);
    }
    _previousService = nullptr;
}

void AudioMixer::SetPaused(bool paused) {
    // Kept even without a device, because Open reads it.
    _paused = paused;
    if (_device != 0) SDL_PauseAudioDevice(_device, paused ? 1 : 0);
}

int AudioMixer::TrackIndex(Track track) {
    const int i = static_cast<int>(track);
    return i == 0 || i == 1 ? i : -1;
}

float AudioMixer::TrackTarget(int track) const {
    const TrackState& t = _tracks[static_cast<size_t>(track)];
    // The level that the track's gain moves towards, with the master volume folded in. Muting
    // leaves the volume as it is, so unmuting returns to it: volume 0.5 and master 0.8 give 0.4,
    // then 0 while muted, then 0.4 again.
    return t.muted ? 0.0f : t.volume * _masterVolume;
}

bool AudioMixer::HasSoundingVoice(int track) const {
    // Fading voices count too, since a sudden change of the gain would still be heard in them.
    for (const Voice& v : _voices)
        if ((v.state == VoiceState::Playing || v.state == VoiceState::Stopping) &&
            TrackIndex(v.track) == track)
            return true;
    return false;
}

void AudioMixer::ApplyTrackLevel(int track) {
    // Nothing sounds on the track, so nothing can click: jump straight to the new level, which also
    // makes a sound started right after muting silent from its first sample.
    if (!HasSoundingVoice(track)) _tracks[static_cast<size_t>(track)].gain = TrackTarget(track);
}

void AudioMixer::BeginFade(Voice& voice, float seconds, bool stopping) {
    // At least one frame, which avoids a division by zero for a fade of 0 seconds. The step is
    // spread over the distance left, so a voice at 0.5 takes as long to fade out as one at 1: over
    // 24000 frames it steps by 0.5 / 24000.
    const float frames = std::max(1.0f, seconds * static_cast<float>(_sampleRate));
    voice.fadeTarget = stopping ? 0.0f : 1.0f;
    voice.fadeStep = (voice.fadeTarget - voice.fade) / frames;
    // Mix skips the fade when the step is 0, so without this a silent loop would stay in Stopping
    // and hold its slot.
    if (voice.fadeStep == 0.0f && stopping) voice.fadeStep = -1.0f;  // already silent: end at once
    if (stopping) voice.state = VoiceState::Stopping;
}

AudioMixer::Voice* AudioMixer::Find(VoiceHandle handle) {
    if (!handle || handle.slot >= static_cast<uint32_t>(kMaxVoices)) return nullptr;
    Voice& v = _voices[handle.slot];
    // The generation tells a voice from a later one in the same slot, so an old handle finds
    // nothing. Fading and Ended voices are still found; callers that want a sounding one must
    // check for Playing.
    return v.generation == handle.generation && v.state != VoiceState::Free ? &v : nullptr;
}

const AudioMixer::Voice* AudioMixer::Find(VoiceHandle handle) const {
    return const_cast<AudioMixer*>(this)->Find(handle);
}

void AudioMixer::CollectEnded(Released& released) {
    for (Voice& v : _voices) {
        if (v.state != VoiceState::Ended) continue;
        // Moved out and not released here: dropping the last reference frees the samples, and that
        // should not hold up the audio thread while the lock is held. Callers declare their list
        // before the lock, so it is destroyed after the unlock.
        if (v.clip) released.push_back(std::move(v.clip));
        v.clip.reset();
        v.data = nullptr;
        v.state = VoiceState::Free;
    }
}

// Picks the slot for a new voice, or -1 if none can be had. The slot returned may still hold a
// voice that is being cut, whose clip StartLocked hands to the released list.
int AudioMixer::ClaimSlot(const AudioClip* clip) {
    int copies = 0;
    int oldestCopy = -1;
    for (int i = 0; i < kMaxVoices; ++i) {
        const Voice& v = _voices[static_cast<size_t>(i)];
        if (v.state != VoiceState::Playing || v.data != clip) continue;
        ++copies;
        if (oldestCopy < 0 || v.order < _voices[static_cast<size_t>(oldestCopy)].order) oldestCopy = i;
    }
    // At the limit the oldest copy is faded, not cut. It keeps its slot until the fade ends, so
    // for that moment one copy more than the limit can be heard.
    if (copies >= kMaxInstancesPerClip)
        BeginFade(_voices[static_cast<size_t>(oldestCopy)], kDeclickSeconds, true);

    for (int i = 0; i < kMaxVoices; ++i)
        if (_voices[static_cast<size_t>(i)].state == VoiceState::Free) return i;
    // Every slot is busy. A voice already fading out goes first, then the oldest one-shot effect;
    // music and loops are never cut for an effect.
    int victim = -1;
    // The first pass looks at fading voices only, the second at one-shot effects. Within a pass
    // the lowest start number wins, which is the voice started earliest.
    for (int pass = 0; pass < 2 && victim < 0; ++pass) {
        for (int i = 0; i < kMaxVoices; ++i) {
            const Voice& v = _voices[static_cast<size_t>(i)];
            const bool candidate =
                pass == 0 ? v.state == VoiceState::Stopping
                          : v.state == VoiceState::Playing && v.track == Track::Effects && !v.loop;
            if (candidate && (victim < 0 || v.order < _voices[static_cast<size_t>(victim)].order)) victim = i;
        }
    }
    return victim;
}

VoiceHandle AudioMixer::StartLocked(const std::shared_ptr<const AudioClip>& clip, int track, float volume,
                                    float pitch, bool loop, float fadeIn, Released& released) {
    // Comes first so that slots whose voices have ended are free again before ClaimSlot looks for
    // one to cut.
    CollectEnded(released);
    const int slot = ClaimSlot(clip.get());
    if (slot < 0) return {};
    Voice& v = _voices[static_cast<size_t>(slot)];
    if (v.clip) released.push_back(std::move(v.clip));
    v.clip = clip;
    v.data = clip.get();
    // Handles to the slot's former voice stop matching from here on. After the largest value the
    // count goes on at 1, so 0 is not given out.
    v.generation = v.generation == UINT32_MAX ? 1 : v.generation + 1;
    v.state = VoiceState::Playing;
    v.track = track == 1 ? Track::Music : Track::Effects;
    v.position = 0.0;
    v.pitch = pitch;
    v.volume = volume;
    v.loop = loop;
    // A running start number; ClaimSlot compares it to find the oldest voice.
    v.order = ++_started;
    v.fade = 1.0f;
    v.fadeTarget = 1.0f;
    v.fadeStep = 0.0f;
    if (fadeIn > 0.0f) {
        // Must be 0 before BeginFade, which works out the step from the current fade; from 1 the
        // step would be 0 and the music would start at full level.
        v.fade = 0.0f;
        BeginFade(v, fadeIn, false);
    }
    return {static_cast<uint32_t>(slot), v.generation};
}

VoiceHandle AudioMixer::Play(std::shared_ptr<const AudioClip> clip, Track track, float volume, float pitch,
                             bool loop) {
    // Every check comes before the lock, so that bad input is reported without making the audio
    // thread wait for the log.
    if (!clip) {
        Log::Warning("Audio: no clip to play; nothing is played.");
        return {};
    }
    if (clip->Empty()) {
        Log::Warning(Log::Cat("Audio: clip ", ClipName(*clip), " is empty; nothing is played."));
        return {};
    }
    const int t = TrackIndex(track);
    if (t < 0) {
        Log::Warning(
            Log::Cat("Audio: no track ", static_cast<int>(track), "; ", ClipName(*clip), " is not played."));
        return {};
    }
    if (!std::isfinite(volume) || volume < 0.0f) {
        Log::Warning(Log::Cat("Audio: volume ", volume, " for ", ClipName(*clip),
                              " is not valid; nothing is played."));
        return {};
    }
    if (!std::isfinite(pitch) || pitch <= 0.0f) {
        Log::Warning(
            Log::Cat("Audio: pitch ", pitch, " for ", ClipName(*clip), " is not valid; nothing is played."));
        return {};
    }
    // Declared outside the locked block, so clips of replaced voices are let go after the device
    // is unlocked.
    Released released;
    VoiceHandle handle;
    {
        DeviceLock lock(*this);
        handle = StartLocked(clip, t, std::min(volume, kMaxVoiceVolume),
                             std::clamp(pitch, kMinPitch, kMaxPitch), loop, 0.0f, released);
    }
    if (!handle)
        Log::Warning(Log::Cat("Audio: all ", kMaxVoices, " voices hold music or loops; ", ClipName(*clip),
                              " is not played."));
    return handle;
}

void AudioMixer::Stop(VoiceHandle voice, float fadeSeconds) {
    // Forgets the music at once, though it still sounds while fading; a PlayMusic of the same clip
    // then starts a new voice.
    if (voice == _music) _music = {};
    DeviceLock lock(*this);
    Voice* v = Find(voice);
    // A voice already fading is left alone, so a second Stop does not stretch its fade. Even a
    // fade of 0 seconds lasts kDeclickSeconds, to avoid a click.
    if (v && v->state == VoiceState::Playing) BeginFade(*v, std::max(fadeSeconds, kDeclickSeconds), true);
}

void AudioMixer::StopAll() {
    Released released;
    {
        DeviceLock lock(*this);
        // The voices are not cut here: they fade during the next mixing, and their slots come free
        // at a later CollectEnded. The one below gathers only voices that had ended before.
        for (Voice& v : _voices)
            if (v.state == VoiceState::Playing) BeginFade(v, kDeclickSeconds, true);
        CollectEnded(released);
    }
    _music = {};
}

bool AudioMixer::IsPlaying(VoiceHandle voice) const {
    DeviceLock lock(*this);
    const Voice* v = Find(voice);
    // False as soon as a stop has begun, even while the fade can still be heard.
    return v && v->state == VoiceState::Playing;
}

void AudioMixer::SetVoiceVolume(VoiceHandle voice, float volume) {
    if (!std::isfinite(volume) || volume < 0.0f) {
        Log::Warning(Log::Cat("Audio: voice volume ", volume, " is not valid; unchanged."));
        return;
    }
    DeviceLock lock(*this);
    if (Voice* v = Find(voice)) v->volume = std::min(volume, kMaxVoiceVolume);
}

void AudioMixer::SetVoicePitch(VoiceHandle voice, float pitch) {
    if (!std::isfinite(pitch) || pitch <= 0.0f) {
        Log::Warning(Log::Cat("Audio: voice pitch ", pitch, " is not valid; unchanged."));
        return;
    }
    DeviceLock lock(*this);
    if (Voice* v = Find(voice)) v->pitch = std::clamp(pitch, kMinPitch, kMaxPitch);
}

int AudioMixer::PlayingCount() const {
    DeviceLock lock(*this);
    int n = 0;
    for (const Voice& v : _voices) n += v.state == VoiceState::Playing ? 1 : 0;
    return n;
}

int AudioMixer::PlayingCount(Track track) const {
    DeviceLock lock(*this);
    int n = 0;
    for (const Voice& v : _voices) n += v.state == VoiceState::Playing && v.track == track ? 1 : 0;
    return n;
}

VoiceHandle AudioMixer::PlayMusic(std::shared_ptr<const AudioClip> clip, float volume,
                                  float crossfadeSeconds) {
    if (!clip || clip->Empty()) {
        Log::Warning(Log::Cat("Audio: no music to play (",
                              clip ? "the clip " + ClipName(*clip) + " is empty" : "no clip",
                              "); the music is unchanged."));
        return {};
    }
    if (!std::isfinite(volume) || volume < 0.0f) {
        Log::Warning(Log::Cat("Audio: music volume ", volume, " is not valid; the music is unchanged."));
        return {};
    }
    const float fade = std::isfinite(crossfadeSeconds) ? std::max(crossfadeSeconds, 0.0f) : 0.0f;
    Released released;
    VoiceHandle handle;
    {
        DeviceLock lock(*this);
        // Asking for the clip that is already the current music changes only its volume: it plays
        // on without a restart or a crossfade. Music that is fading out does not count as current.
        if (Voice* current = Find(_music);
            current && current->state == VoiceState::Playing && current->data == clip.get()) {
            current->volume = std::min(volume, kMaxVoiceVolume);
            return _music;
        }
        // Runs before StartLocked on purpose: the old music is then in Stopping, so with every
        // slot busy ClaimSlot may take its place for the new one. With a crossfade of 0 the old
        // music still gets the short declick fade.
        for (Voice& v : _voices)
            if (v.state == VoiceState::Playing && v.track == Track::Music)
                BeginFade(v, std::max(fade, kDeclickSeconds), true);
        handle = StartLocked(clip, 1, std::min(volume, kMaxVoiceVolume), 1.0f, true, fade, released);
    }
    if (!handle)
        Log::Warning(Log::Cat("Audio: all ", kMaxVoices, " voices are busy; the music ", ClipName(*clip),
                              " is not played."));
    // Also stored when no slot was found; the empty handle fits, as the old music is fading out by
    // then.
    _music = handle;
    return handle;
}

void AudioMixer::StopMusic(float fadeSeconds) {
    const float fade = std::isfinite(fadeSeconds) ? std::max(fadeSeconds, kDeclickSeconds) : kDeclickSeconds;
    DeviceLock lock(*this);
    for (Voice& v : _voices)
        if (v.state == VoiceState::Playing && v.track == Track::Music) BeginFade(v, fade, true);
    _music = {};
}

void AudioMixer::SetTrackMuted(Track track, bool muted) {
    const int t = TrackIndex(track);
    if (t < 0) {
        Log::Warning(Log::Cat("Audio: no track ", static_cast<int>(track), "; nothing was muted."));
        return;
    }
    DeviceLock lock(*this);
    _tracks[static_cast<size_t>(t)].muted = muted;
    ApplyTrackLevel(t);
}

bool AudioMixer::IsTrackMuted(Track track) const {
    const int t = TrackIndex(track);
    // Read without the lock: Mix changes a track's gain but not this switch. An unknown track
    // answers false.
    return t >= 0 && _tracks[static_cast<size_t>(t)].muted;
}

void AudioMixer::SetTrackVolume(Track track, float volume) {
    const int t = TrackIndex(track);
    if (t < 0 || !std::isfinite(volume) || volume < 0.0f) {
        Log::Warning(Log::Cat("Audio: cannot set track ", static_cast<int>(track), " to volume ", volume,
                              "; unchanged."));
        return;
    }
    DeviceLock lock(*this);
    _tracks[static_cast<size_t>(t)].volume = std::min(volume, 1.0f);
    ApplyTrackLevel(t);
}

float AudioMixer::TrackVolume(Track track) const {
    const int t = TrackIndex(track);
    return t >= 0 ? _tracks[static_cast<size_t>(t)].volume : 0.0f;
}

void AudioMixer::SetMasterVolume(float volume) {
    if (!std::isfinite(volume) || volume < 0.0f) {
        Log::Warning(Log::Cat("Audio: master volume ", volume, " is not valid; unchanged."));
        return;
    }
    DeviceLock lock(*this);
    _masterVolume = std::min(volume, 1.0f);
    // The master volume is part of both targets. A silent track jumps to its new level here, while
    // a sounding one is ramped there by Mix.
    ApplyTrackLevel(0);
    ApplyTrackLevel(1);
}

void AudioMixer::Render(float* out, int frames) {
    if (!out || frames <= 0) return;
    // Declared before the lock: locals are destroyed in reverse order, so the device is unlocked
    // first and the clips are let go after.
    Released released;
    DeviceLock lock(*this);
    Mix(out, frames);
    CollectEnded(released);
}

std::vector<float> AudioMixer::Render(int frames) {
    std::vector<float> out(static_cast<size_t>(std::max(frames, 0)) * 2, 0.0f);
    Render(out.data(), frames);
    return out;
}

void AudioMixer::DeviceCallback(void* mixer, unsigned char* stream, int bytes) {
    // A stereo frame of floats takes 8 bytes, so a buffer of 4096 bytes is 512 frames. SDL holds
    // the device lock during the callback, so none is taken here.
    static_cast<AudioMixer*>(mixer)->Mix(reinterpret_cast<float*>(stream),
                                         bytes / static_cast<int>(2 * sizeof(float)));
}

// Runs on the audio thread with the device lock held (or on the game thread from Render): no
// allocation, no logging, no clip released.
void AudioMixer::Mix(float* out, int frames) {
    std::fill(out, out + static_cast<size_t>(frames) * 2, 0.0f);
    // The most a track gain may move in one frame, so that a full swing from 0 to 1 takes
    // kTrackRampSeconds. A ramp of 0.01 s at 48000 Hz would be 480 frames, each moving by 1/480.
    const float rampStep = 1.0f / std::max(1.0f, kTrackRampSeconds * static_cast<float>(_sampleRate));
    float trackGain[2][kChunk];
    for (int done = 0; done < frames; done += kChunk) {
        const int n = std::min(kChunk, frames - done);
        for (int t = 0; t < 2; ++t) {
            // The gain moves on once per frame for the whole track, whether or not a voice sounds,
            // and is written out so that the track's voices all follow the same curve.
            float& g = _tracks[static_cast<size_t>(t)].gain;
            const float target = TrackTarget(t);
            for (int i = 0; i < n; ++i) {
                // The last step is just the distance left, so the gain lands on its target without
                // overshooting.
                g += std::clamp(target - g, -rampStep, rampStep);
                trackGain[t][i] = g;
            }
        }
        float* block = out + static_cast<size_t>(done) * 2;
        for (Voice& v : _voices) {
            if (v.state != VoiceState::Playing && v.state != VoiceState::Stopping) continue;
            const AudioClip& clip = *v.data;
            const long length = clip.FrameCount();
            const int channels = clip.Channels();
            const float* s = clip.Samples().data();
            // Clip frames passed per output frame. A 24000 Hz clip at pitch 1 on a 48000 Hz device
            // moves by 0.5, so every second output frame falls halfway between two clip frames and
            // is their average.
            const double step = static_cast<double>(clip.SampleRate()) * v.pitch / _sampleRate;
            const float* gains = trackGain[v.track == Track::Music ? 1 : 0];
            for (int i = 0; i < n; ++i) {
                const long i0 = static_cast<long>(v.position);
                long i1 = i0 + 1;
                // At the last frame a loop blends towards its first frame, so the seam is smooth;
                // a one-shot repeats its last frame, which keeps the read inside the clip.
                if (i1 >= length) i1 = v.loop ? 0 : i0;
                const float frac = static_cast<float>(v.position - static_cast<double>(i0));
                const float* a = s + i0 * channels;
                const float* b = s + i1 * channels;
                const float left = a[0] + (b[0] - a[0]) * frac;
                const float right = channels == 2 ? a[1] + (b[1] - a[1]) * frac : left;
                const float gain = v.volume * v.fade * gains[i];
                block[2 * i] += left * gain;
                block[2 * i + 1] += right * gain;

                if (v.fadeStep != 0.0f) {
                    v.fade += v.fadeStep;
                    const bool reached = v.fadeStep > 0.0f ? v.fade >= v.fadeTarget : v.fade <= v.fadeTarget;
                    if (reached) {
                        v.fade = v.fadeTarget;
                        v.fadeStep = 0.0f;
                        if (v.state == VoiceState::Stopping) {
                            // Only marked here; the clip stays with the voice until CollectEnded
                            // runs, as releasing it could free memory on the audio thread. The
                            // rest of the block gets nothing more from this voice.
                            v.state = VoiceState::Ended;
                            break;
                        }
                    }
                }
                v.position += step;
                if (v.position >= static_cast<double>(length)) {
                    if (!v.loop) {
                        v.state = VoiceState::Ended;
                        break;
                    }
                    // Keeps the part beyond the end, so the loop's timing does not drift. The
                    // remainder also covers a step longer than the clip: position 10.5 in a clip
                    // of 4 frames becomes 2.5.
                    v.position = std::fmod(v.position, static_cast<double>(length));
                }
            }
        }
    }
    // Done once on the finished sum, since voices that are each quiet enough can still add up to
    // more than 1.
    for (int i = 0; i < frames * 2; ++i) out[i] = SoftClip(out[i]);
}

}  // namespace engine
