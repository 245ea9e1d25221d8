#pragma once
// A colour zone: a connected group of touching bubbles of one colour in one sphere layer, the unit of
// play (a shot pops a whole zone, a zone falls when nothing holds it, score and pearls count per zone).
//
// This side of the zone is its build: it is filled by its layer's zone search, linked to the zones
// that touch it in its layer and in the layer just inside, decorated with propellers and covered with
// rocks, and its bubbles are merged into as few meshes as possible: one per chunk of at most 65000
// vertices, written straight into the chunk's buffers. A planet of many thousand bubbles draws as a
// few dozen meshes; the waiting bubbles are hidden data until they are released.
#include <memory>
#include <span>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/physics/Bounds.h"
#include "game/planet/BubbleCellGrid.h"
#include "game/planet/ZoneSet.h"

namespace engine {
class Material;
class Mesh;
class MeshRenderer;
class Object;
}  // namespace engine

namespace game {

class ActiveBubbleManager;
class Bubble;
class SphereLayer;

class ColorZone : public engine::Component {
  public:
    // A merged mesh holds at most this many vertices.
    static constexpr int kMaxVerticesPerMesh = 65000;

    // ---- shared by every zone (reset when a level is created) ----
    inline static float LastColorZoneHit = 0.0f;  // game time of the last zone hit
    inline static int ComboCount = 0;

    // ---- fields, in declaration order ----
    engine::Color color;  // the colour of the bubble that started the zone
    // Local positions of the zone's bubbles, recorded once when the zone is first merged, in bubble
    // order. It never shrinks: its count is the zone's size at build time.
    std::vector<engine::Vec3> bubblePositions;
    // "bubbleDictionary": whether the bubble is one of the zone's current bubbles.
    bool InBubbleDictionary(const Bubble& bubble) const;
    // The zone's current bubbles, in the order they were added.
    const std::vector<Bubble*>& Bubbles() const { return _bubbles; }
    // Build-time scratch: bubbles of other colours found touching the zone; dropped once the
    // neighbour zones are known.
    std::vector<Bubble*> bubblesinNeighboringZones;
    bool hasDroppedrock = false;
    engine::Vec3 _size{0.0f};  // of the box around the bubble centres (world space)
    engine::Vec3 _center{0.0f};
    engine::Ref<engine::Object> _merged;                // parent of the merged meshes
    std::shared_ptr<engine::Material> _mergedMaterial;  // of the most recently built merged mesh
    bool Exploded = false;
    bool partiallyExploded = false;
    SphereLayer* sphereLayer = nullptr;
    engine::Bounds Bounds;  // declared for the hit side; never assigned
    ZoneSet NeighborZones;
    ZoneSet InnerLayerNeighborZones;
    engine::Vec3 DirectHitPosition{0.0f};
    ActiveBubbleManager* activeBubbleManager = nullptr;
    bool IsCombined() const { return _isCombined; }
    Bubble* lastHitBubble = nullptr;

    // ---- operations ----
    // Ignored once merged; otherwise takes the bubble into the zone.
    void AddBubble(Bubble& bubble);
    void ReserveBubbles(std::size_t count) { _bubbles.reserve(count); }
    // Builds the merged meshes the first time; ignored once merged.
    void CombineGroup();
    // Size and centre of the box around the current bubbles' world positions; nothing for an empty zone.
    void CalculateBounds();
    engine::Vec3 GetCenter() const { return _center; }
    // The box around every active renderer under the zone (the zone's own position always inside).
    engine::Bounds CalculateCombinedBounds() const;
    static glm::ivec3 GetGridCell(const engine::Vec3& position, float gridSize);
    // The bubbles of the 27 cells around and including the cell (x outermost, then y, then z).
    static std::vector<Bubble*> GetNeighbors(const BubbleCellGrid& grid, const glm::ivec3& cell);
    // Takes the bubbles out of the zone and rebuilds the merged meshes from the rest.
    void RemoveBubblesFromCombinedMesh(const std::vector<Bubble*>& bubbles);
    void RecombineBubbles();
    // Fills InnerLayerNeighborZones: the zones of the inner layer lying under this zone's bubbles.
    void FindInnerLayerNeighborZones(SphereLayer& innerLayer, float threshold);
    // Puts a propeller decoration on the zone's centre bubble; false on a non-Voronoi layer, without a
    // centre bubble or near the poles.
    bool AddPropeller();
    // The bubble whose local position is nearest to the mean of the zone's; none for an empty zone.
    Bubble* GetCenterBubble() const;
    // Puts a rock on every bubble of the zone that has none.
    void CoverWithRock();
    bool HasRockBubbles() const;
    // Every merged mesh draws with the material from now on.
    void SetMaterialOnAllMerged(const std::shared_ptr<engine::Material>& material);
    // A debugging aid: a label over the zone telling how many neighbour zones it has, in its layer
    // and in the layer inside, turned toward the camera.
    void AddDebugTexts();

    // The chunks the bubbles are merged in: consecutive runs whose vertex counts add up to at most
    // kMaxVerticesPerMesh (a single larger bubble gets a chunk of its own).
    static std::vector<std::span<Bubble* const>> SplitIntoChunks(std::span<Bubble* const> bubbles);
    // The default text form of a colour, as the merged objects' names carry it.
    static std::string ColorText(const engine::Color& c);

    // Merged meshes of a layer that starts hidden are built complete except for their vertices, which
    // are written when the layer is first shown. Whether that is still to do, and doing it.
    bool HasPendingMeshes() const { return !_pendingChunks.empty(); }
    void WritePendingMeshes();

    // ================================================================================================
    // ---- hit side (ColorZoneHits.cpp): collisions, direct and indirect hits, floating checks, the
    // bomb's partial release and rocks ----

    // A zone popped or fallen releases its bubbles in the air toward the funnel; what is left of its
    // Bubble components after this long is destroyed (their scene objects are left to the fall).
    static constexpr float kCleanUpSeconds = 25.0f;
    // An unsupported zone falls this long after the check that found it so.
    static constexpr float kFloatingFallDelay = 0.4f;
    // A piece that a bomb cut off falls when it has at most this many bubbles.
    static constexpr int kIslandMaxBubbles = 20;
    // A zone that a bomb left with at most this many bubbles counts as hit.
    static constexpr int kHitWhenBubblesLeft = 4;

    // True, with lastHitBubble set to the first such bubble, when a bubble of the zone lies closer
    // than radius (strictly) to the position; never for an exploded zone.
    bool CheckCollision(const engine::Vec3& position, float radius);
    // The zone pops: its bubbles drop toward the funnel, nearest the hit first, each a little later
    // than the one before (large zones let only some of them fall); the layers check what no longer
    // holds, onColorZoneHit is raised and the combo counted. The material, when given, is shown on
    // the bubbles until they drop. Ignored once exploded.
    void DirectHit(const engine::Vec3& hitPosition,
                   const std::shared_ptr<engine::Material>& material = nullptr);
    // The zone falls after the delay: all of its bubbles drop at once (every second or third one stays
    // behind while many are in the air). noCombo: no combo is counted; starHit: no floating checks
    // follow (the core-hit cascade). Ignored once exploded.
    void InDirectHit(float delay, bool noCombo, bool starHit);
    // Falls when neither an inner-layer zone under it nor, through a same-layer neighbour, one under
    // that neighbour is left.
    void CheckFloating();
    // Whether a neighbour in the layer (exploded ones skipped) still rests on an unexploded zone of
    // the inner layer.
    bool HasUnexplodedInnerLayerNeighborZone() const;
    // The bomb's partial release: every bubble within the radius drops and is pushed away, with the
    // small pieces the blast cut off; the rest is merged anew. At most four left: the zone counts as hit.
    void EnableBubblesWithinRadius(const engine::Vec3& position, float radius);
    // Drops every connected piece of at most kIslandMaxBubbles bubbles among those that stay (bubbles
    // within gridSize of each other connect) and returns its bubbles.
    std::vector<Bubble*> FindDropAndReturnIsolatedBubbles(float gridSize,
                                                          const std::vector<Bubble*>& bubblesToBeRemoved);
    // Breaks the rock of every bubble within the radius (distance <= radius).
    void RemoveRocksWithinRadius(const engine::Vec3& position, float radius);
    static void DestroyBubbleRockIfAny(Bubble& bubble);
    // A bubble of the zone drawn from the shared generator; only asked of zones that still have some.
    Bubble* getRandomBubble() const;

    // The direct hit's timing: the first delay step for a zone of n bubbles (0.03, 0.025 or 0.01 s),
    // and every how manyth bubble vanishes instead of falling (0: none).
    static float DropDelayStep(int n);
    static int ThinningStep(int n);

  private:
    struct PendingChunk {
        engine::Ref<engine::MeshRenderer> renderer;
        std::size_t first = 0, count = 0;  // the chunk's run of Bubbles
    };

    // Steps 2, 4 and 5 of a merge; recordPositions only for the first one.
    void BuildMergedMeshes(bool recordPositions, bool deferVertices);
    // While the level's build has a mesh batch open: hands the zone's merged meshes to the writer as
    // soon as the zone is complete, long before the zone merges (which then takes them as they are).
    friend class SphereLayer;
    void StartMergedMeshes();
    struct EarlyMesh {
        std::shared_ptr<engine::Mesh> mesh;
        const Bubble* first = nullptr;  // the chunk it was written for
        std::size_t count = 0;
    };
    std::vector<EarlyMesh> _earlyMeshes;

    // ---- hit side ----
    struct DropContext;
    DropContext MakeDropContext() const;
    // Shows the bubble and lets it drop at once, without effect (falling zones, bombs, islands).
    void DropNow(Bubble& bubble, const DropContext& context);
    void ReleaseFallingZone(const engine::Vec3& target, bool starHit);
    void ScheduleCleanUp();
    static void CountCombo(bool counts);

    std::vector<Bubble*> _bubbles;
    std::vector<PendingChunk> _pendingChunks;
    bool _isCombined = false;
};

}  // namespace game
