#pragma once
// Meshes and textures can die at any time (when the last holder lets go), but their GPU copies may
// only be freed while the graphics context is current. They leave their id here instead; the GPU
// device collects the ids at the start of each frame. Nothing is recorded while no GPU device lives.
#include <cstdint>
#include <vector>

namespace engine {

class GpuReleaseQueue {
  public:
    static void SetTracking(bool on);
    static void ReleaseMesh(uint64_t id);
    static void ReleaseTexture(uint64_t id);
    static std::vector<uint64_t> TakeMeshes();
    static std::vector<uint64_t> TakeTextures();
};

}  // namespace engine
