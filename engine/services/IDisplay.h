#pragma once
// What the game asks of the screen and the renderer: the frame rate, how many touches are tracked,
// which graphics chip it runs on, the quality level, the shadow distance and the debug overlay.
#include <string>

namespace engine {

class IDisplay {
  public:
    virtual ~IDisplay() = default;

    virtual void SetTargetFrameRate(int framesPerSecond) = 0;
    virtual int TargetFrameRate() const = 0;

    // Off: only the first touch is tracked.
    virtual void SetMultiTouch(bool enabled) = 0;
    virtual bool MultiTouch() const = 0;

    // The renderer's name for the graphics device; empty until a renderer has reported it.
    virtual std::string GraphicsDeviceName() const = 0;

    // Levels 0 (lowest) to QualityLevelCount() - 1.
    virtual int QualityLevelCount() const = 0;
    virtual void SetQualityLevel(int level) = 0;
    virtual int QualityLevel() const = 0;

    // How far from the camera shadows are drawn, in world units (the current quality level's value and
    // the active pipeline's are the same).
    virtual void SetShadowDistance(float distance) = 0;
    virtual float ShadowDistance() const = 0;

    // The render pipeline's run-time debug overlay.
    virtual void SetDebugOverlay(bool visible) = 0;
    virtual bool DebugOverlay() const = 0;
};

}  // namespace engine
