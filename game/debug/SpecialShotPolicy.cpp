/*
 * Chooses when the autoplay bot spends a special ball and presses the matching button on its
 * behalf. Step gathers the stock and the situation, lets Choose pick a kind, then finds the button
 * and its screen point and injects a press there. The kind pressed stays in _loaded until the
 * launcher's next shot, when the listener set up by Attach counts it and restarts the spacing
 * count. Without Attach neither count moves, so it has to be called before the shots that should
 * be counted.
 */
#include "game/debug/SpecialShotPolicy.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/PointerDispatcher.h"
#include "engine/render/Camera.h"
#include "game/planet/ColorZone.h"
#include "game/shooting/BallShooter.h"
#include "game/shooting/SpecialBallButton.h"
#include "game/state/GameManager.h"

namespace game {

// The order of the tests is the priority. A colour without a shot gets its rainbow ball before the
// spacing is looked at, so that rescue may follow a special shot directly. A locked kind has stock
// -1 and fails the same "> 0" tests as an empty one.
std::optional<BallType> SpecialShotPolicy::Choose(const Stock& stock, const Situation& situation) const {
    if (situation.specialLoaded || situation.zonesLeft < kMinZones) return std::nullopt;
    if (!situation.hasShotForColor && stock.rainbow > 0) return BallType::Rainbow;
    // With spacing 1, the count is 0 right after a special shot and nothing is chosen; one normal
    // shot makes it 1 and a special ball is allowed again.
    if (situation.shotsSinceSpecial < spacing) return std::nullopt;
    if (stock.bomb > 0 || stock.propeller > 0) {
        if (stock.bomb > stock.propeller) return BallType::Bomb;
        if (stock.propeller > stock.bomb) return BallType::Propeller;
        // Equal stocks, say 2 and 2: four zones left give a bomb, three give a propeller ball.
        return situation.zonesLeft >= kBombMinZones ? BallType::Bomb : BallType::Propeller;
    }
    if (stock.rainbow > 0) return BallType::Rainbow;
    return std::nullopt;
}

SpecialShotPolicy::Stock SpecialShotPolicy::CurrentStock() {
    Stock stock;
    if (const GameManager* gm = GameManager::Instance()) {
        stock.rainbow = gm->GetSpecialBallCount(BallType::Rainbow);
        stock.bomb = gm->GetSpecialBallCount(BallType::Bomb);
        stock.propeller = gm->GetSpecialBallCount(BallType::Propeller);
    }
    return stock;
}

SpecialBallButton* SpecialShotPolicy::ButtonFor(const engine::World& world, BallType type) {
    for (SpecialBallButton* button : world.FindAll<SpecialBallButton>())
        if (button->specialBallType == type && !button->IsLocked() && button->StockCount() > 0) return button;
    return nullptr;
}

std::optional<engine::Vec2> SpecialShotPolicy::PressPoint(const SpecialBallButton& button,
                                                          const engine::Camera& uiCamera) {
    const engine::Vec3 p = uiCamera.WorldToScreenPoint(button.GetTransform().Position());
    if (p.x < 0.0f || p.y < 0.0f || p.x > static_cast<float>(uiCamera.PixelWidth()) ||
        p.y > static_cast<float>(uiCamera.PixelHeight()))
        return std::nullopt;
    return engine::Vec2(p.x, p.y);
}

void SpecialShotPolicy::Attach(BallShooter& launcher, engine::Referable* owner) {
    // The listener keeps a pointer to this policy, so the policy must neither move nor die while
    // the event can still call it.
    launcher.onShootEvent->AddListener(
        [this] {
            // The special ball is counted when it is fired, not when its button is pressed.
            if (_loaded) {
                ++specialShots[*_loaded];
                _loaded.reset();
                shotsSinceSpecial = 0;
            } else {
                ++shotsSinceSpecial;
            }
        },
        owner);
}

int SpecialShotPolicy::ZonesLeft(const engine::World& world) {
    int zones = 0;
    for (const ColorZone* zone : world.FindAll<ColorZone>())
        if (!zone->Exploded) ++zones;
    return zones;
}

bool SpecialShotPolicy::Step(engine::World& world, const BallShooter& launcher, bool hasShotForColor) {
    const Ball* ball = launcher.CurrentBall();
    if (!ball) return false;
    Situation situation;
    situation.zonesLeft = ZonesLeft(world);
    situation.specialLoaded = ball->IsSpecial();
    situation.hasShotForColor = hasShotForColor;
    situation.shotsSinceSpecial = shotsSinceSpecial;
    const std::optional<BallType> kind = Choose(CurrentStock(), situation);
    if (!kind) return false;
    SpecialBallButton* button = ButtonFor(world, *kind);
    engine::Object* cameraObject = world.FindByTag(engine::PointerDispatcher::kUICameraTag);
    const engine::Camera* ui = cameraObject ? cameraObject->GetComponent<engine::Camera>() : nullptr;
    // A missing button, a missing UI camera and a point off the screen all end here as no point,
    // before any input is sent or state changed.
    const std::optional<engine::Vec2> at = button && ui ? PressPoint(*button, *ui) : std::nullopt;
    if (!at) return false;
    // Down and Up at the same point make one complete press.
    engine::Input::Inject(engine::PointerEvent{engine::PointerPhase::Down, at->x, at->y, 0, true});
    engine::Input::Inject(engine::PointerEvent{engine::PointerPhase::Up, at->x, at->y, 0, true});
    _loaded = kind;
    return true;
}

}  // namespace game
