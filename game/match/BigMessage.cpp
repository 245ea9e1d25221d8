/*
 * Sets the text and queues both scale tweens on start, so nothing runs per frame here; the object
 * destroys itself when the shrink ends.
 */
#include "game/match/BigMessage.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/TextRenderer.h"
#include "engine/tween/Tweens.h"

namespace game {

void BigMessage::OnStart() {
    if (engine::TextRenderer* t = text.Get()) t->SetText(message);
    engine::Transform& transform = GetTransform();
    // Read before the scale is zeroed, because it is the size the message grows back to.
    const engine::Vec3 scale = transform.LocalScale();
    transform.SetLocalScale(engine::Vec3(0.0f));
    engine::Tweens::Scale(transform, scale, kInSeconds).SetEase(engine::Ease::OutExpo);
    engine::Ref<engine::Object> self(&GetObject());
    // With the default life the shrink begins at 2.2 s and ends about 2.7 s after the start.
    engine::Tweens::Scale(transform, engine::Vec3(0.0f), kOutSeconds)
        .SetDelay(maxLifeSeconds)
        .SetEase(engine::Ease::InBack)
        .OnComplete([self] {
            if (engine::Object* o = self.Get()) o->GetWorld().Destroy(o);
        });
}

}  // namespace game
