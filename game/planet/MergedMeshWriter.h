#pragma once
// Writes the meshes of many bubbles into one mesh: each bubble's template mesh carried through the
// bubble's local-to-world matrix, vertices written straight into the target's arrays.
//
// Waiting bubbles of one layer share their template and their parent and carry no rotation, so
// their matrices differ only in translation: the template's vertices are then transformed once per
// mesh and every bubble only adds its offset and shifts its indices.
//
// Writing is most of what merging a planet's zones costs, and it needs nothing of the game but the
// bubbles' places: while a batch is open (the level opens one for its build), a mesh of waiting
// bubbles is written on the build's helper thread (BuildWorker) while the build goes on, and closing
// the batch waits until every such mesh is complete. It is exactly what Write gives, value for value.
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

    // Write, except that inside an open batch the mesh of waiting bubbles comes back with only its
    // bounds set and is filled in before the batch closes. Nothing may read its arrays until then.
    static std::shared_ptr<engine::Mesh> WriteInBatch(std::span<Bubble* const> bubbles);

    // Opens a batch for its lifetime (batches nest; the outermost one waits when it closes). On the
    // main thread only.
    class Batch {
      public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };
    // Waits until every mesh handed out so far is complete (the caller writes those no worker has
    // started yet). Closing the outermost batch does this.
    static void Finish();
    static bool InBatch();
};

}  // namespace game
