#pragma once
// A floating colour bomb that hangs beside the camera. The first body that flies into it sets it
// off: one electric line after another (at most six) reaches out to a colour zone of the ball's
// colour and destroys it. A ball of a colour the planet no longer has, or any other body, sends the
// lines to the zones of the most common colour instead. The bomb goes off once; whatever reaches it
// afterwards is only taken away.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EventChannel.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"

namespace engine {
class Camera;
class Collider;
class World;
}  // namespace engine

namespace game {

class ColorBombElectricLine;
class ColorZone;

class ColorBomb : public engine::Component {
  public:
    enum class ColorBombState { Waiting = 0, Activated = 1, Finished = 2 };

    // Lines go to this many zones at most.
    static constexpr int kMaxLines = 6;

    // ---- fields, in declaration order ----
    float lerpSpeed = 1.0f;                          // share of the way to its place it moves per second
    float delayBetweenLines = 0.5f;                  // seconds
    engine::Vec3 positionOffset{-2.0f, 1.0f, 2.0f};  // from the camera, in world axes
    engine::Template colorBombElectricLineTemplate;
    engine::CallbackList onHit;
    engine::CallbackList onAllLinesFinished;
    engine::Vec3 targetPosition{0.0f};
    engine::Ref<engine::Camera> mainCam;
    std::vector<engine::Ref<ColorBombElectricLine>> electricLines;  // spawned so far, in spawn order
    ColorBombState CurrentState = ColorBombState::Waiting;

    // ---- operations ----
    // Sets the bomb off toward the zones of the colour (the most common colour with useMostCommon, or
    // when no zone has the colour). With no zone left at all it stays Waiting.
    void Activate(const engine::Color& color, bool useMostCommon);
    // The zones lines would go to now, in order (all of them; the bomb takes the first kMaxLines).
    std::vector<ColorZone*> Targets(const engine::Color& color, bool useMostCommon) const;
    // Lines that were scheduled and have not yet been spawned or skipped.
    int PendingLines() const { return _scheduledLines - _resolvedLines; }

    // While any colour bomb of the world is going off, the player is not out of balls.
    static bool AnyActivated(const engine::World& world);

    void OnStart() override;
    void OnUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;

  private:
    void SpawnLine(const engine::Ref<ColorZone>& zone);
    void CheckFinished();

    int _scheduledLines = 0;
    int _resolvedLines = 0;  // spawned, or skipped because the zone had no bubble left to aim at
};

}  // namespace game
