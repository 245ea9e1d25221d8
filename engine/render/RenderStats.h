#pragma once
// What one rendered frame cost: device draw calls (an instanced batch is one call, so is the sky),
// triangles submitted, renderers culled, and the CPU time of the render phase.
#include <cstdint>
#include <cstdio>
#include <string>

namespace engine {

struct RenderStats {
    int drawCalls = 0;
    int64_t triangles = 0;
    int instances = 0;  // renderers (or pieces of them) drawn
    int culled = 0;     // renderers left out by the frustum test
    int cameras = 0;
    double cpuMs = 0;

    // {"frame":N,"drawCalls":..,"triangles":..,"instances":..,"culled":..,"cameras":..,"cpuMs":..}
    std::string ToJsonLine(int frame) const {
        char buf[256];
        std::snprintf(buf, sizeof buf,
                      "{\"frame\":%d,\"drawCalls\":%d,\"triangles\":%lld,\"instances\":%d,\"culled\":%d,"
                      "\"cameras\":%d,\"cpuMs\":%.3f}",
                      frame, drawCalls, static_cast<long long>(triangles), instances, culled, cameras, cpuMs);
        return buf;
    }
};

}  // namespace engine
