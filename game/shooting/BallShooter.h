#pragma once
// The launcher at the bottom of the level: how many balls the level gets, the aim from a drag, the
// arc that shows where the ball will go, the shot, and the queue of current and next ball with the
// special balls that may take the current ball's place.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EventChannel.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "game/config/PatternType.h"
#include "game/kettlewick/IntVariable.h"
#include "game/shooting/Ball.h"
#include "game/shooting/ShotColorChoice.h"

namespace engine {
class Camera;
class FeedbackPlayer;
class LineRenderer;
class Material;
class Object;
class Transform;
}  // namespace engine

namespace game {

class ColorSwitcher;
class Level;

class BallShooter : public engine::Component {
  public:
    // Levels whose configuration asks for no limit.
    static constexpr int kUnlimitedBalls = 99999999;
    // Releasing with the pointer this low (a share of the screen height) cancels the shot.
    static constexpr float kCancelStrip = 0.03f;
    // The force of a shot acts for one physics step at this factor.
    static constexpr float kShotForceFactor = 58.0f;

    // The extra balls a shield template brings. The shield belongs to a later part of the game, which
    // sets this; without it a shield adds none.
    static inline std::function<int(const engine::Template& shieldTemplate)> shieldExtraBalls;

    // The inputs of the level's ball count.
    struct BallCountInputs {
        int configuredBalls = -1;  // the level configuration's balls
        int minimumBalls = 0;      // balls needed to finish at least
        int levelIndex = 0;
        int worldBallAdjustment = 0;
        int shieldExtraBalls = 0;  // 0 without a shield
        PatternType pattern = PatternType::Voronoi;
        int propellerCount = 0;
        int rockZones = 0;
    };
    struct BallCount {
        int balls = 0;
        int rockBonus = 0;
        int baseBalls = 0;  // before the rock bonus
        bool hideCounter = false;
    };
    // The level's ball count; the draw of the computed count comes from random.
    static BallCount ComputeBallCount(const BallCountInputs& in, engine::RandomGenerator& random);

    // ---- fields, in declaration order ----
    engine::Template ballTemplate;
    engine::Ref<Ball> _ball;
    std::shared_ptr<Kettlewick::IntVariable> ballsLeft = std::make_shared<Kettlewick::IntVariable>();
    engine::Ref<engine::Object> shootPoint;
    engine::Ref<engine::LineRenderer> trajectoryLineRenderer;
    int trajectoryPointsCount = 30;
    float shootForce = 1000.0f;
    float additionalUpwardForce = 5.0f;
    engine::Ref<engine::Camera> mainCamera;
    engine::Ref<engine::Camera> _uiCamera;
    engine::Template tempRainbowBallTemplate;
    engine::Ref<engine::Object> ballsLeftText;
    engine::Ref<ColorSwitcher> colorSwitcher;
    engine::Ref<engine::Object> cancelUI;
    bool isPlaying = false;
    float aimOffset = 0.5f;
    float aimSensitivity = 2.0f;
    float targetDistance = 10.0f;
    engine::Ref<engine::FeedbackPlayer> shootFeedback;
    engine::Ref<engine::FeedbackPlayer> cancelShotFeedback;
    engine::Ref<engine::FeedbackPlayer> switchColorFeedback;
    engine::Ref<engine::FeedbackPlayer> lastShotFeedback;
    std::shared_ptr<engine::EventChannel<>> onShootEvent =
        std::make_shared<engine::EventChannel<>>("onShootEvent");
    engine::Vec3 _initialMousePos{0.0f};
    engine::Vec2 _initOffset{0.0f};
    bool isAiming = false;
    float aimAdjustmentFactor = 1.0f;
    std::shared_ptr<engine::Material> _trajectoryLineMaterial;
    bool isCanceling = false;
    bool switchedSinceLastShot = false;
    engine::Ref<Level> _level;
    bool _ballAnimating = false;
    engine::Ref<Ball> _replacedBall;
    bool _isSwitching = false;
    // A reproducible run (a bot's, a test's) plays from this seed instead of the wall clock.
    std::optional<int> playSeed;

    // ---- operations: aiming and the shot ----
    void StartPlaying() { isPlaying = true; }
    void StopPlaying() { isPlaying = false; }
    void ShootBall();
    void CancelShot();
    void Aim();
    engine::Vec3 GetAimDirection() const;
    // The aim a pointer at `pointer` gives when the press was at `pressedAt` (pixels from the bottom
    // left), as the launcher computes it on release: the point on the plane z = 0 it aims at, and the
    // direction toward it. The point's x follows the pointer's x only, its y the pointer's y only.
    engine::Vec3 AimTargetFor(const engine::Vec2& pointer, const engine::Vec2& pressedAt) const;
    engine::Vec3 AimDirectionFor(const engine::Vec2& pointer, const engine::Vec2& pressedAt) const;
    // Where the shot starts: the shoot point's world position.
    engine::Vec3 ShootPosition() const;
    void ShowTrajectory(const engine::Vec3& origin, const engine::Vec3& velocity);
    // The preview's points for a start and velocity (gravity and the stop rules included).
    std::vector<engine::Vec3> TrajectoryPoints(const engine::Vec3& origin,
                                               const engine::Vec3& velocity) const;
    // The velocity the preview starts from for an aim direction, and the force the shot applies.
    engine::Vec3 PreviewVelocity(const engine::Vec3& direction) const;
    engine::Vec3 ShotForce(const engine::Vec3& direction) const;

    // ---- operations: the queue ----
    engine::Color getBestColor(const std::optional<engine::Color>& skip) const;
    void AddBall();
    void SwitchColor();
    void ReplaceSecondaryBallIfColorNotExisting();
    void ReplaceBall(const engine::Template& ballTemplateObject);
    void UndoReplaceBall();

    Ball* CurrentBall() const { return _ball.Get(); }
    bool NoSwitch() const;

    void OnStart() override;
    void OnUpdate() override;

  private:
    void InitBallCount();
    void SetShootPointOffset(const engine::Vec2& pointer);
    float ShootPointScreenY() const;
    engine::Vec3 AimTarget(const engine::Vec2& pointer, const engine::Vec2& pressedAt,
                           const engine::Vec2& offset) const;
    engine::Vec3 DirectionTo(const engine::Vec3& target) const;
    engine::Transform* ShootTransform() const;
    engine::Object* PreviewBall() const;
    void SetLineVisible(bool visible);
    void SetSwitcherShown(bool shown);
    void SetBallCounterShown(bool shown);
    bool PressIsOnUI(const engine::Vec2& pointer) const;
    Ball* SpawnBall(const engine::Template& t);
    // Every colour zone of the scene, in its enumeration order (creation order).
    std::vector<ShotColorChoice::Zone> SceneZones() const;
};

}  // namespace game
