#pragma once
// The funnel under the planet that collects what falls. Its mouth (targetPos) is where released
// bubbles fly to and the height below which a shot ball counts as missed. It stays on the vertical
// axis below the planet, follows the planet's size and the camera's distance, and waits out of sight
// until the level's intro shows it.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Timers.h"

namespace engine {
class Camera;
class FeedbackPlayer;
class Object;
}  // namespace engine

namespace game {

class Level;

class Funnel : public engine::Component {
  public:
    // The funnel keeps at least this scale.
    static constexpr float kMinScale = 1.05f;
    // How far below its place the funnel waits until it is shown.
    static constexpr float kHiddenOffset = -50.0f;
    // The physics layer the colliders move to once the funnel has settled.
    static constexpr const char* kPhysicsLayer = "Funnel";

    // ---- fields, in declaration order ----
    engine::Ref<Level> level;
    engine::Ref<engine::Camera> mainCamera;
    engine::Ref<engine::Object> colObject;  // holds the colliders
    float onBubbleCollectedCooldown = 0.2f;
    engine::Ref<engine::Object> targetPos;  // the mouth
    engine::Ref<engine::FeedbackPlayer> onBubbleCollected;
    float lastPlayTime = 0.0f;
    float extraY = kHiddenOffset;
    bool introPlaying = false;

    // Brings the funnel into view (the level's intro).
    void Show();
    // Something was collected: the feedback plays, at most once per cooldown.
    void CollectBubble();
    // Closes the share t of the way to the funnel's size and place (1: at once).
    void UpdatePos(float t);
    // The scale the funnel grows or shrinks toward, for the larger of the planet's radius and start
    // radius.
    static float TargetScale(float radius) { return 0.24f * radius + 0.08f; }
    // The height the funnel's origin moves toward.
    static float TargetHeight(float extraY, float cameraZ, float radius) {
        return extraY + 0.18f * cameraZ - 0.6f * radius;
    }

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

  private:
    void MoveCollidersToFunnelLayer();
    engine::Ref<engine::Object> _announcedTarget;
    bool _warnedNoCamera = false;
};

}  // namespace game
