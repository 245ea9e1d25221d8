#pragma once
// One spherical shell of the planet: it covers its sphere evenly with bubbles along a golden-angle
// spiral, colours them by its pattern, groups touching bubbles of one colour into colour zones, links
// every zone to the zones that touch it in this layer and in the layer just inside, and asks the
// zones to merge their bubbles into meshes. The level creates the layers from the inside out.
//
// The layer's bubbles are plain data (see Bubble); while the planet is built, the layer's own spatial
// hash stands in for their sphere colliders and answers the zone searches exactly as the physics
// world's sphere overlap on the layer's physics layer would.
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "game/config/PatternType.h"
#include "game/planet/Bubble.h"
#include "game/planet/BubbleSpiral.h"
#include "game/planet/BuildWorker.h"

namespace engine {
class Collider;
class Object;
class SphereCollider;
class Transform;
}  // namespace engine

namespace game {

class ActiveBubbleManager;
class BubblePrototype;
class ColorZone;
class Level;

class SphereLayer : public engine::Component {
  public:
    // The bubble disc radius the bubble count is computed for.
    static constexpr float kBubbleRadius = 0.23f;
    // Same-layer zone search reach, and the inner-layer search threshold (scaled by 0.25 in the query).
    static constexpr float kZoneSearchThreshold = 1.1f;
    static constexpr float kInnerLayerThreshold = 1.0f;
    // The layer's trigger sphere reaches this far beyond the layer's radius.
    static constexpr float kTriggerMargin = 0.5f;

    // ---- fields, in declaration order ----
    game::PatternType patternType = game::PatternType::Voronoi;
    bool autoBuild = false;  // builds itself with no inner layer when first activated
    int _numberOfBubbles = 100;
    float radius = 5.0f;
    std::vector<engine::Color> colors;  // the colours the layer may use (the level's palette)
    int numberOfSeeds = 10;
    std::vector<engine::Vec3> seeds;  // on the sphere around the layer's own origin
    std::vector<engine::Color> seedColors;
    engine::Ref<engine::SphereCollider> collider;  // the trigger sphere hit detection uses
    std::vector<ColorZone*> colorZones;            // in creation order
    SphereLayer* outerSphereLayer = nullptr;
    bool coreLayer = false;
    bool Completed() const { return _completed; }
    int _colorZonesFromStart = 0;
    // Every bubble of the layer, in distribution order (from the top of the sphere to the bottom).
    std::vector<Bubble>& AllBubbles() { return _bubbles; }
    const std::vector<Bubble>& AllBubbles() const { return _bubbles; }
    bool introPlaying() const { return _introPlaying; }
    ActiveBubbleManager* activeBubbleManager = nullptr;
    Level* level = nullptr;

    // ---- operations ----
    // Builds the whole layer; innerLayer is the layer just inside, or none.
    void Generate(SphereLayer* innerLayer);
    // Every zone merges its bubbles (in zone order). The level calls it once the next outer layer has
    // used this layer's bubble colliders.
    void Combine();
    // True with no zones at the start, false once zones were lost, else true exactly when no zone is
    // exploded or partly exploded.
    bool IsIntact() const;
    // The zone search: every bubble of this layer reachable from the given one through bubbles of
    // exactly its colour, each step reaching colliders within threshold of the current bubble's
    // centre; all of them are marked as assigned. Second: the bubbles of other colours met (repeats
    // kept).
    std::pair<std::vector<Bubble*>, std::vector<Bubble*>> GetNeighborsPhysics(Bubble& bubble,
                                                                              float threshold);

    // "AllBubblesDictionary": whether a bubble belongs to this layer.
    bool OwnsBubble(const Bubble* bubble) const;
    // Every bubble of this layer whose collider touches the sphere, in collider creation order. Only
    // while the build's colliders exist (until the layer is merged); empty afterwards.
    // A caller that knows the centre's longitude around the planet's axis (as BubbleLongitude gives it
    // for a bubble of a layer of the same planet) may pass it along.
    void OverlapBubbles(const engine::Vec3& centre, float queryRadius, std::vector<Bubble*>& out,
                        const double* longitude = nullptr) const;
    // The longitude of a bubble's place around the planet's axis (radians, not reduced to one turn).
    static double BubbleLongitude(const Bubble& bubble);
    // The radius of the bubbles' colliders, in world units.
    float BubbleColliderRadius() const { return _spiral.ColliderRadius(); }
    // Where the bubble's collider is while the build's colliders exist; none afterwards.
    const engine::Vec3* ColliderCentre(const Bubble& bubble) const;

    // What the layer's bubble template builds (none before the first build).
    const BubblePrototype* Prototype() const { return _prototype.get(); }
    // The parent of the layer's bubbles ("Bubbles"); none before the first build.
    engine::Transform* BubblesRoot() const;
    // Hit detection marks the layer cleared when its last zone is gone.
    void MarkCompleted();

    // A layer that will start hidden behind intact shells merges its zones without writing the merged
    // vertices yet; they are written the first time the layer is shown again.
    void SetDefersMeshes(bool defer) { _defersMeshes = defer; }
    bool DefersMeshes() const { return _defersMeshes; }

    // The number of bubble discs of radius r that fit on a sphere of radius R at 85 % coverage,
    // computed in single precision as the game always has.
    static int CalculateNumberOfBubbles(float largeSphereRadius, float bubbleRadius);

    void OnStart() override;
    void OnEnable() override;

    // ================================================================================================
    // ---- hit side (SphereLayerHits.cpp) ----

    // The contact radius of a ball of the zone's colour, and of any other.
    static constexpr float kSameColorContactRadius = 0.7f;
    static constexpr float kOtherColorContactRadius = 0.6f;
    // How far around the struck bubble a ball breaks rocks: a rainbow ball, and the other kinds but the
    // bomb (which breaks none itself).
    static constexpr float kRainbowRockRadius = 3.0f;
    static constexpr float kRockRadius = 2.0f;

    // A ball in the layer's trigger sphere (every physics step while it overlaps): it pops the first
    // zone it touches, breaks its rocks, or bounces off it.
    void OnTriggerStay(engine::Collider& other) override;
    // The zone leaves the layer's list; the last one completes the layer ("Layer Completed!") and the
    // layer outside checks what no longer holds.
    void HitZone(ColorZone* zone);
    // Every zone that has lost its hold falls (nothing while the layer is intact; on the core layer
    // only zones of at most seven bubbles take part).
    void CheckAllZonesForFloating();
    // Three missiles of the colour from the position, 0.3 s apart.
    void Spawn3PropellerMissiles(const engine::Vec3& position, const engine::Color& color);
    // The layer's bubbles go with it: none of them stays in the falling-bubble manager's hands.
    void OnDestroy() override;

  private:
    void GenerateColorSeeds();
    void DistributeBubbles(SphereLayer* innerLayer);
    void AssignSpiralPatternColors();
    void AssignStripePatternColors();
    void AssignAndCombine(SphereLayer* innerLayer);
    engine::Color GetColorFromClosestSeed(const engine::Vec3& position) const;
    // The index of the nearest seed (the first of equally near ones).
    std::size_t ClosestSeed(const engine::Vec3& position) const;
    // The same for many points at once: out[i] for points[i].
    void ClosestSeeds(const engine::Vec3* points, std::size_t count, std::size_t* out) const;
    // The palette index standing for a colour equal to colors[i] (the first such entry).
    int ColorKey(std::size_t paletteIndex) const;
    // The palette's indices in a random order: one draw per colour as its key, stably sorted.
    std::vector<std::size_t> ShuffledColors();
    void SetBubbleColor(Bubble& bubble, const engine::Color& c, int key);
    void ReplaceTrigger();
    // What the inner-layer search asks for each bubble of this layer, answered for all of them in one
    // sweep (on the build's helper thread) before the zones look (see
    // ColorZone::FindInnerLayerNeighborZones). The answers count once the ticket has been waited for.
    BuildWorker::Ticket StartInnerLayerAnswers(const SphereLayer& innerLayer);

    friend class ColorZone;
    // The inner-layer search's answers while it runs, with the layer and projection they are for.
    struct InnerLayerAnswers {
        const SphereLayer* layer = nullptr;
        engine::Vec3 centre{0.0f};
        float scale = 0.0f;
        float reach = -1.0f;
        QueryAnswers answers;
    };

    std::vector<Bubble> _bubbles;
    std::shared_ptr<const BubblePrototype> _prototype;
    BubbleSpiral _spiral;  // the bubbles' colliders while the planet is being built
    mutable std::vector<int> _queryScratch;
    std::vector<int> _searchQueue;
    std::vector<int> _foreignScratch;
    std::vector<int16_t> _colorKeys;            // while the layer builds: every bubble's colour key, in order
    std::vector<int> _seedKeys;                 // per seed, the key of its colour
    std::vector<int> _paletteKeys;              // per palette entry, its key
    std::vector<float> _seedX, _seedY, _seedZ;  // the seeds, laid out for the nearest-seed scan
    std::vector<uint32_t> _visitStamp;          // per bubble: the zone search that last visited it
    InnerLayerAnswers _innerLayerAnswers;
    uint32_t _searchSerial = 0;
    engine::Ref<engine::Object> _bubblesRoot;
    bool _completed = false;
    bool _defersMeshes = false;
    bool _introPlaying = false;
};

}  // namespace game
