#pragma once
// The sound service's mixer tracks as the settings switch them: effects and music are muted
// separately.
namespace engine {

class ISound {
  public:
    enum class Track { Effects, Music };

    virtual ~ISound() = default;
    virtual void SetTrackMuted(Track track, bool muted) = 0;
    virtual bool IsTrackMuted(Track track) const = 0;
};

}  // namespace engine
