/*
 * Takes a sound request, picks a variant, gets the clip from the bank and starts it on the mixer,
 * whose voice id is the handle for Stop and IsPlaying.
 */
#include "engine/audio/SoundBankPlayer.h"

namespace engine {

SoundBankPlayer::SoundBankPlayer(AudioMixer& mixer, SoundBank& bank) : _mixer(mixer), _bank(bank) {}

SoundBankPlayer::~SoundBankPlayer() {
    Uninstall();
}

void SoundBankPlayer::Install() {
    if (_installed) return;
    _previous = FeedbackAudio::Installed();
    FeedbackAudio::SetPlayer(this);
    _installed = true;
}

void SoundBankPlayer::Uninstall() {
    if (!_installed) return;
    // Restores the earlier player only while this one is still installed, so a player set later
    // keeps its place.
    if (FeedbackAudio::Installed() == this) FeedbackAudio::SetPlayer(_previous);
    _installed = false;
    _previous = nullptr;
}

uint64_t SoundBankPlayer::Play(const Request& request) {
    const int variants = SoundBank::VariantCount(request.clip);
    int variant = 0;
    if (variants > 1) {
        // Any variant but the last one played: draw from the others and skip over the last.
        auto last = _lastVariant.find(request.clip);
        const bool repeat = last != _lastVariant.end();
        // With 4 variants and 1 played last, the draw is 0 to 2; 1 and 2 then move up to 2 and 3,
        // so the three others are equally likely to follow.
        variant =
            static_cast<int>(_variation.NextUInt() % static_cast<uint32_t>(repeat ? variants - 1 : variants));
        if (repeat && variant >= last->second) ++variant;
        _lastVariant.insert_or_assign(request.clip, variant);
    }
    auto clip = _bank.Get(request.clip, variant);
    if (!clip) return 0;
    VoiceHandle voice;
    if (request.track == ISound::Track::Music && request.loop)
        voice = _mixer.PlayMusic(std::move(clip), request.volume);
    else
        voice = _mixer.Play(std::move(clip), request.track, request.volume, request.pitch, request.loop);
    return voice.Id();
}

void SoundBankPlayer::Stop(uint64_t voice) {
    const VoiceHandle handle = VoiceHandle::FromId(voice);
    if (handle == _mixer.CurrentMusic())
        _mixer.StopMusic();
    else
        _mixer.Stop(handle);
}

bool SoundBankPlayer::IsPlaying(uint64_t voice) const {
    return _mixer.IsPlaying(VoiceHandle::FromId(voice));
}

void SoundBankPlayer::StopAndFreeAll() {
    // Voices share ownership of their clips, so they stop before the bank drops its own
    // references.
    _mixer.StopAll();
    _bank.FreeAll();
}

}  // namespace engine
