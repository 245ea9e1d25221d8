#pragma once
// A device without a GPU that remembers every batch it was given, for tests of sorting and batching.
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/NullRenderDevice.h"

namespace engine::testing {

class RecordingDevice : public NullRenderDevice {
  public:
    struct Call {
        const Mesh* mesh;
        const Material* material;
        std::vector<InstanceData> instances;
    };
    void BeginFrame() override {
        NullRenderDevice::BeginFrame();
        calls.clear();
        clears.clear();
    }
    void BeginView(const CameraView& v, const SceneLighting& l, const ViewClear& c) override {
        NullRenderDevice::BeginView(v, l, c);
        clears.push_back(c);
    }
    void Draw(const DrawBatch& b) override {
        NullRenderDevice::Draw(b);
        calls.push_back(
            Call{b.mesh, b.material, std::vector<InstanceData>(b.instances.begin(), b.instances.end())});
    }
    std::vector<Call> calls;
    std::vector<ViewClear> clears;
};

}  // namespace engine::testing
