/*
 * Ids of dead meshes and textures collect in two lists while tracking is on, and a Take call hands
 * over one list and leaves it empty.
 */
#include "engine/render/GpuReleaseQueue.h"

#include <utility>

namespace engine {
namespace {

struct Queue {
    bool tracking = false;
    std::vector<uint64_t> meshes;
    std::vector<uint64_t> textures;
};

// Never destroyed: meshes and textures held by other statics release themselves at exit.
Queue& Q() {
    static Queue* q = new Queue;
    return *q;
}

}  // namespace

void GpuReleaseQueue::SetTracking(bool on) {
    Q().tracking = on;
    // Ids still waiting are dropped, so nothing recorded earlier turns up after tracking is
    // switched on again.
    if (!on) {
        Q().meshes.clear();
        Q().textures.clear();
    }
}

void GpuReleaseQueue::ReleaseMesh(uint64_t id) {
    if (Q().tracking) Q().meshes.push_back(id);
}

void GpuReleaseQueue::ReleaseTexture(uint64_t id) {
    if (Q().tracking) Q().textures.push_back(id);
}

std::vector<uint64_t> GpuReleaseQueue::TakeMeshes() {
    return std::exchange(Q().meshes, {});
}
std::vector<uint64_t> GpuReleaseQueue::TakeTextures() {
    return std::exchange(Q().textures, {});
}

}  // namespace engine
