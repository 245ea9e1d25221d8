#pragma once
// Writes the meshes of many bubbles into one mesh: each bubble's template mesh carried through the
// bubble's local-to-world matrix, vertices written straight into the target's arrays.
//
// Waiting bubbles of one layer share their template and their parent and carry no rotation, so
// their matrices differ only in translation: the template's vertices are then transformed once per
// mesh and every bubble only adds its offset and shifts its indices.
#include <memory>
#include <span>

#include "engine/physics/Bounds.h"

namespace engine {
class Mesh;
}

namespace game {

class Bubble;

struct MergedMeshWriter {
    // A new mesh holding the bubbles in order (with positions, normals and indices; bounds set).
    static std::shared_ptr<engine::Mesh> Write(std::span<Bubble* const> bubbles);
    // The bounds Write would give that mesh, without writing it.
    static engine::Bounds BoundsOf(std::span<Bubble* const> bubbles);
};

}  // namespace game
