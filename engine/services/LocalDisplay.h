#pragma once
// Display settings before (or without) a renderer: every request is validated and kept, so that the
// renderer installed later, and tests, read what the game asked for.
#include <string>

#include "engine/services/IDisplay.h"

namespace engine {

class LocalDisplay : public IDisplay {
  public:
    static constexpr int kQualityLevels = 3;  // 0 low, 1 medium, 2 high
    static constexpr float kDefaultShadowDistance = 50.0f;

    // Non-positive rates are refused with a diagnostic line.
    void SetTargetFrameRate(int framesPerSecond) override;
    int TargetFrameRate() const override { return _frameRate; }

    void SetMultiTouch(bool enabled) override { _multiTouch = enabled; }
    bool MultiTouch() const override { return _multiTouch; }

    std::string GraphicsDeviceName() const override { return _deviceName; }
    // Set by whatever creates the graphics context.
    void SetGraphicsDeviceName(std::string name) { _deviceName = std::move(name); }

    int QualityLevelCount() const override { return kQualityLevels; }
    // Levels outside 0..count-1 are clamped into it, with a diagnostic line.
    void SetQualityLevel(int level) override;
    int QualityLevel() const override { return _quality; }

    // Negative or not-a-number distances are refused with a diagnostic line.
    void SetShadowDistance(float distance) override;
    float ShadowDistance() const override { return _shadowDistance; }

    void SetDebugOverlay(bool visible) override { _debugOverlay = visible; }
    bool DebugOverlay() const override { return _debugOverlay; }

  private:
    int _frameRate = 60;
    bool _multiTouch = true;
    std::string _deviceName;
    int _quality = kQualityLevels - 1;
    float _shadowDistance = kDefaultShadowDistance;
    bool _debugOverlay = false;
};

}  // namespace engine
