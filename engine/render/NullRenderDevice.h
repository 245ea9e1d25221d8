#pragma once
// A device with no GPU: everything the game does runs, nothing is drawn. It keeps simple tallies so
// that tests can see what reached the device.
#include "engine/render/RenderDevice.h"
#include "engine/render/Screen.h"

namespace engine {

class NullRenderDevice : public RenderDevice {
  public:
    std::string DeviceName() const override { return ""; }
    bool HasGpu() const override { return false; }
    int DrawableWidth() const override { return Screen::Width(); }
    int DrawableHeight() const override { return Screen::Height(); }

    void BeginFrame() override { ++frames; }
    void BeginView(const CameraView&, const SceneLighting&, const ViewClear&) override { ++views; }
    void Draw(const DrawBatch& batch) override {
        ++batches;
        instances += static_cast<long long>(batch.instances.size());
    }
    void EndFrame() override {}

    long long frames = 0;
    long long views = 0;
    long long batches = 0;
    long long instances = 0;
};

}  // namespace engine
