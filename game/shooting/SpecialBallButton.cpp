/*
 * Keeps a button's look in step with the stock held by GameManager and turns presses into select
 * and undo events. UpdateState derives the lock and the counter afresh on each call, so it has to
 * be called again whenever the stock or the number of balls in flight changes.
 */
#include "game/shooting/SpecialBallButton.h"

#include <string>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/render/TextRenderer.h"
#include "game/shooting/SmallSpecialBall.h"
#include "game/state/GameManager.h"
#include "game/state/Index.h"

namespace game {

void SpecialBallButton::OnCreate() {
    UpdateState();
}

int SpecialBallButton::StockCount() const {
    GameManager* gm = GameManager::Instance();
    // -1 means locked, and a missing game manager gives the same answer.
    return gm ? gm->GetSpecialBallCount(specialBallType) : -1;
}

void SpecialBallButton::UpdateState() {
    const int count = StockCount();
    if (specialBall && count >= 0) {
        _isLocked = false;
        if (lockedState) lockedState->SetActive(false);
        if (unlockedState) unlockedState->SetActive(true);
        // Balls granted but still flying to the button are already in the stock; the counter shows
        // them as they arrive.
        const int shown = std::max(0, count - SmallSpecialBall::InFlight(specialBallType));
        // A stock of 12 with 5 in flight shows 7; if the stock falls to 3 meanwhile, it shows 0.
        if (countText) countText->SetText(std::to_string(shown));
    } else {
        _isLocked = true;
        if (lockedState) lockedState->SetActive(true);
        if (unlockedState) unlockedState->SetActive(false);
    }
}

void SpecialBallButton::OnPointerDown() {
    // The full stock counts here, so a ball still flying to the button can already be used.
    if (_isLocked || StockCount() == 0) return;
    auto& index = Index::instance();
    if (on) {
        on = false;
        if (onFeedback) onFeedback->Stop();
        if (offFeedback) offFeedback->Play();
        index.undoSpecialBallEvent->Raise();
    } else {
        // The others go off without an undo event, so a switch between buttons raises just the
        // select event.
        for (SpecialBallButton* other : GetWorld().FindAll<SpecialBallButton>(true))
            if (other != this) other->ToggleOffWithoutDispatchingEvents();
        index.selectSpecialBallEvent->Raise(specialBall);
        on = true;
        if (offFeedback) offFeedback->Stop();
        if (onFeedback) onFeedback->Play();
    }
    UpdateState();
    OnClick.Invoke();
}

void SpecialBallButton::ToggleOffWithoutDispatchingEvents() {
    if (!on) return;
    on = false;
    if (onFeedback) onFeedback->Stop();
    if (offFeedback) offFeedback->Play();
    UpdateState();
}

}  // namespace game
