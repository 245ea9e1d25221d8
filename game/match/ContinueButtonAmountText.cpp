/*
 * Writes the price of the next continue into a text element, at creation and again on each enable.
 * The base price comes from the current world and the number of continues from MainScene.
 */
#include "game/match/ContinueButtonAmountText.h"

#include <string>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/TextRenderer.h"
#include "game/match/MainScene.h"
#include "game/state/GameManager.h"

namespace game {

void ContinueButtonAmountText::OnCreate() {
    _main = GetWorld().FindFirst<MainScene>(true);
    FindTextElement();
    WritePrice();
}

void ContinueButtonAmountText::OnEnable() {
    if (!_text) FindTextElement();
    WritePrice();
}

void ContinueButtonAmountText::FindTextElement() {
    _text = GetObject().GetComponent<engine::TextRenderer>();
    if (!_text) _text = GetWorld().FindFirst<engine::TextRenderer>(true);
}

void ContinueButtonAmountText::WritePrice() {
    engine::TextRenderer* text = _text.Get();
    const GameManager* manager = GameManager::Instance();
    if (!text || !manager) return;
    // Looked up again here in case the controller was not there at creation; without one the price
    // counts no continues.
    if (!_main) _main = GetWorld().FindFirst<MainScene>(true);
    const int used = _main ? _main->continuesUsed : 0;
    // A base price of 100 shows 100 at first and 200 after one continue.
    text->SetText(std::to_string(MainScene::ContinuePrice(manager->GetWorld().continuePrice, used)));
}

}  // namespace game
