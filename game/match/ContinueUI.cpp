/*
 * Shows one of two buttons, depending on whether MainScene says the coins cover the price.
 */
#include "game/match/ContinueUI.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "game/match/MainScene.h"

namespace game {

void ContinueUI::initState() {
    if (!_main) _main = GetWorld().FindFirst<MainScene>(true);
    const MainScene* main = _main.Get();
    // Without a MainScene the continue counts as too dear, so the greyed button shows.
    const bool affordable = main && main->CanAffordContinue();
    if (engine::Object* button = continueButton.Get()) button->SetActive(affordable);
    if (engine::Object* greyed = continueNotEnoughButton.Get()) greyed->SetActive(!affordable);
}

}  // namespace game
