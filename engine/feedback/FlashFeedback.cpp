#include "engine/feedback/FlashFeedback.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/tween/Tweens.h"

namespace engine {

void FlashFeedback::PutBack() {
    if (!_hasOriginal) return;
    _flash.Kill();
    _hasOriginal = false;
    // The binding may belong to an object that is gone by now.
    if (target.Id().index != 0 && !target) return;
    if (setColor) setColor(_original);
}

void FlashFeedback::Play(const Vec3&, float) {
    if (IsSkipping()) return;
    if (!getColor || !setColor) {
        Log::Info(Log::Cat("Feedback: flash ", Describe(), " has no colour binding; nothing flashed"));
        return;
    }
    if (colors.empty()) {
        Log::Info(Log::Cat("Feedback: flash ", Describe(), " has no colours; nothing flashed"));
        return;
    }
    // A flash still running is undone first, so the colour kept is never a flash colour.
    PutBack();
    _original = getColor();
    _hasOriginal = true;
    const float leg = std::max(0.0f, duration) / static_cast<float>(colors.size() + 1);
    _flash = Tweens::NewSequence();
    for (const Color& c : colors)
        _flash.Append(Tweens::ToColor(getColor, setColor, c, leg).SetEase(Ease::Linear));
    _flash.Append(Tweens::ToColor(getColor, setColor, _original, leg).SetEase(Ease::Linear));
    _flash.SetUpdate(SequenceUnscaled()).SetTimeScale(SequenceTimeScale()).OnComplete([this] {
        _hasOriginal = false;
    });
    if (Object* o = target.Get()) _flash.SetTarget(o);
}

}  // namespace engine
