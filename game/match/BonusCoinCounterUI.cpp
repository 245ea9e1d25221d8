/*
 * Polls the static coin total every frame and places the icon and the counter from the number of
 * characters shown.
 */
#include "game/match/BonusCoinCounterUI.h"

#include <string>

#include "engine/core/Object.h"
#include "engine/render/TextRenderer.h"
#include "game/shooting/BonusLevelCoin.h"

namespace game {

void BonusCoinCounterUI::OnStart() {
    if (engine::TextRenderer* t = countText.Get()) t->SetText("0");
}

void BonusCoinCounterUI::OnUpdate() {
    engine::TextRenderer* t = countText.Get();
    if (!t) return;
    t->SetText(std::to_string(BonusLevelCoin::TotalBonusCoinsCollected));
    // Asked after SetText, so the length belongs to the new number. Two characters put the icon at
    // x -3.1 and the counter at 0.7.
    const int length = t->CharacterCount();
    if (engine::Object* icon = coin.Get()) {
        engine::Transform& it = icon->GetTransform();
        it.SetLocalPosition(engine::Vec3(CoinX(length), it.LocalPosition().y, 0.0f));
    }
    engine::Transform& own = GetTransform();
    const engine::Vec3 p = own.LocalPosition();
    own.SetLocalPosition(engine::Vec3(CounterX(length), p.y, p.z));
}

}  // namespace game
