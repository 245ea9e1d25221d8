#pragma once
// Flashes a colour through a getter/setter binding: from the current colour through each entry of
// `colors` in turn and back to where it started, over `duration` seconds of sequence time (equal
// legs). The game may change the entries before playing (the first entry takes a ball's colour).
// Stop, Skip, Reset and Restore all leave the colour as it was before the flash.
#include <functional>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/feedback/FeedbackStepOf.h"
#include "engine/math/Color.h"
#include "engine/tween/Sequence.h"

namespace engine {

class Object;

class FlashFeedback : public FeedbackStepOf<FlashFeedback> {
  public:
    std::function<Color()> getColor;
    std::function<void(const Color&)> setColor;
    // Optional: the object the binding belongs to; the flash dies with it.
    Ref<Object> target;
    std::vector<Color> colors{Color::White()};
    float duration = 0.2f;

    FlashFeedback() = default;
    // A flash still running is stopped: its completion refers to this step.
    ~FlashFeedback() override { _flash.Kill(); }

    void Play(const Vec3& position, float intensity) override;
    void Stop() override { PutBack(); }
    void Skip() override { PutBack(); }
    void Restore() override { PutBack(); }
    void Reset() override { PutBack(); }
    bool IsPlaying() const override { return _flash.IsPlaying(); }
    float Duration() const override { return duration; }
    void SetDuration(float seconds) override { duration = seconds; }

  private:
    void PutBack();

    Sequence _flash;
    Color _original;
    bool _hasOriginal = false;
};

}  // namespace engine
