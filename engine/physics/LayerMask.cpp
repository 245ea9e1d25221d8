/*
 * Builds a mask by looking up each name in the physics layer table and joining the bits found.
 */
#include "engine/physics/LayerMask.h"

#include "engine/core/Log.h"
#include "engine/physics/Physics.h"

namespace engine {

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    LayerMask mask;
    for (std::string_view name : names) {
        const int layer = Physics::LayerByName(name);
        if (layer < 0) {
            Log::Warning(Log::Cat("LayerMask: no physics layer is named \"", name, "\""));
            // Only this name is dropped; the others still count.
            continue;
        }
        mask |= Of(layer);
    }
    return mask;
}

}  // namespace engine
