#pragma once
// A propeller missile: a small ball with a propeller that picks a colour zone by itself, rises to a
// slot in front of the camera, hovers there for a moment, then dives around the planet onto the zone
// and destroys it. Propeller balls launch three where they strike; a released propeller bubble turns
// into one. Living missiles never chase the same zone: the zones they are after are listed, shared by
// every missile, and the list starts empty with every level.
#include <array>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/tween/Sequence.h"

namespace engine {
class Camera;
class FeedbackPlayer;
class Material;
class MeshRenderer;
class World;
}  // namespace engine

namespace game {

class ColorZone;
class Level;

class PropellerMissile : public engine::Component {
  public:
    // The hover point lies this far in front of the camera; the slots are offsets from it.
    static constexpr float kHoverDistance = 6.0f;
    // The flight: the rise, the hover and the dive, in seconds.
    static constexpr float kRiseSeconds = 0.7f;
    static constexpr float kHoverSeconds = 0.3f;
    static constexpr float kDiveSeconds = 0.85f;
    // While hovering the missile closes this share of the gap to its slot per second.
    static constexpr float kHoverFollow = 20.0f;
    // The dive's middle point starts 1.1 planet radii out and rises 0.3 radii at a time (five times
    // at most) until neither half of the dive passes through the planet; never nearer than 1.05 radii.
    static constexpr float kDiveStartReach = 1.1f;
    static constexpr float kDiveReachStep = 0.3f;
    static constexpr int kDiveRaises = 5;
    static constexpr float kDiveClearance = 1.05f;
    static constexpr std::array<engine::Vec3, 3> LeftSlots{
        engine::Vec3(-1.5f, 1.5f, 1.3f), engine::Vec3(-2.0f, 0.0f, 0.5f), engine::Vec3(-1.6f, -1.5f, 1.2f)};
    static constexpr std::array<engine::Vec3, 3> RightSlots{
        engine::Vec3(1.5f, 1.5f, 1.3f), engine::Vec3(2.0f, 0.0f, 0.5f), engine::Vec3(1.6f, -1.5f, 1.2f)};

    // ---- shared by every missile ----
    // Zones living missiles are after (a zone leaves the list when its missile hits it or goes).
    static inline std::vector<engine::Ref<ColorZone>> targetedColorZones;
    static inline int leftSideCount = 0;
    static inline int rightSideCount = 0;
    // Missiles sent off on this level (those that found no target included).
    static inline int launched = 0;
    // Forgets the shared state; it also forgets it by itself when missiles fly over a new level.
    static void ResetSharedState();
    static bool IsTargeted(const ColorZone* zone);

    // ---- fields, in declaration order ----
    engine::Ref<engine::FeedbackPlayer> hitFeedback;
    engine::Ref<engine::FeedbackPlayer> noTargetFeedback;
    engine::Ref<engine::FeedbackPlayer> flyToTargetFeedback;
    engine::Ref<engine::FeedbackPlayer> flyToCameraFeedback;
    engine::Ref<ColorZone> targetColorZone;
    std::shared_ptr<engine::Material> rainbowMaterial;
    std::shared_ptr<engine::Material> ballMaterial;
    engine::Ref<engine::MeshRenderer> ballRenderer;
    bool isPopped = false;
    bool IsFlying = false;
    bool waitingForTarget = false;
    bool isHovering = false;
    engine::Vec3 previousPosition{0.0f};
    engine::Vec3 hoverOffset{0.0f};
    engine::Sequence sequence;
    engine::Ref<engine::Camera> mainCamera;

    // ---- operations ----
    // The ball shows its own material in the colour (a copy of its own, so missiles keep theirs).
    void SetColor(const engine::Color& color);
    // Starts the flight; once per missile, after SetColor. Does nothing once popped.
    void Fly();
    // Ends the missile without a hit.
    void Pop();
    // The free zone the missile goes for: on the outermost layer that still has one, the nearest to
    // the camera of those in front of it, or any of that layer's when none is in front. None when
    // every zone is exploded or taken.
    ColorZone* GetRandomColorZoneTarget() const;
    // Whether the segment meets the sphere's surface (a segment wholly inside it does not).
    static bool DoesLineSegmentIntersectSphere(const engine::Vec3& start, const engine::Vec3& end,
                                               const engine::Vec3& centre, float radius);
    // The dive's middle point from the hover point H to the bubble B around a planet at O of radius R:
    // `offset` is the sideways throw the dive takes (drawn by the caller).
    static engine::Vec3 DiveMiddlePoint(const engine::Vec3& H, const engine::Vec3& B, const engine::Vec3& O,
                                        float R, const engine::Vec3& offset);
    // The sideways direction of the dive (perpendicular to the way from H to the planet's side).
    static engine::Vec3 DivePerpendicular(const engine::Vec3& H, const engine::Vec3& B, const engine::Vec3& O,
                                          float R);
    // Where the missile hovers now: in front of the camera, at its slot.
    engine::Vec3 HoverPoint() const;

    // How many missiles the world holds; the player is not out of balls while any does.
    static int CountInScene(const engine::World& world);
    // The planet launches missiles through PropellerMissiles; this connects it (the first missile made
    // does, before any exists none fly).
    static void ConnectPlanet();

    PropellerMissile();
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

  private:
    void Dive();
    void Arrive();
    void ForgetTarget();
    // A missile flying over another level than the shared state was kept for starts it afresh.
    void ResetSharedStateForNewLevel();
    engine::Camera* Cam();

    static inline engine::Ref<Level> _sharedLevel;
    static inline bool _sharedLevelSet = false;
};

}  // namespace game
