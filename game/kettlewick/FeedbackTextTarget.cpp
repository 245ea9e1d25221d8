/*
 * Finds a step's text element through the player that owns the step; a step without an owner gets
 * null.
 */
#include "game/kettlewick/FeedbackTextTarget.h"

#include "engine/core/Object.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/render/TextRenderer.h"

namespace Kettlewick {

engine::TextRenderer* FeedbackTextTarget::FindOnOwner(const engine::FeedbackStep& step) {
    const engine::FeedbackPlayer* owner = step.Owner();
    if (!owner) return nullptr;
    return owner->GetObject().GetComponentInChildren<engine::TextRenderer>(true);
}

}  // namespace Kettlewick
