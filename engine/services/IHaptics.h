#pragma once
// The device's vibration motor. The player can switch it off in the settings; while disabled, Play
// does nothing.
namespace engine {

class IHaptics {
  public:
    // Short patterns, from a tick for a selection to a strong thump.
    enum class Kind { Selection, Light, Medium, Heavy, Success, Warning, Failure };

    virtual ~IHaptics() = default;
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool IsEnabled() const = 0;
    virtual void Play(Kind kind) = 0;
};

}  // namespace engine
