/*
 * Makes the UI's flying coins, counters and emitters through build functions that the library
 * holds by name. The flying coin and the counter's icon share one coin face, and both counters
 * come from one builder, to which the level's counter adds its own settings. An emitter fetches
 * the small coin's template from the library while it is being built, so that template must be
 * registered by then. The emitter builders keep a reference to the library, which has to outlive
 * them.
 */
#include "content/templates/CoinTemplates.h"

#include <string>

#include "content/templates/SpaceLooks.h"
#include "content/templates/TemplateLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/feedback/InvokeFeedback.h"
#include "engine/feedback/SoundFeedback.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/tween/Tweens.h"
#include "game/menu/CoinCounter.h"
#include "game/menu/CoinEmitter.h"
#include "game/menu/ScreenAnchor.h"
#include "game/menu/SmallCoin.h"
#include "game/menu/UICoinMagnet.h"

namespace content {

using engine::Object;
using engine::Vec3;
using engine::World;

namespace {

// Without a parent the object is created with a null parent transform. The layer is set on each
// object by itself, children included.
Object* UIObject(World& w, const char* name, Object* parent = nullptr) {
    Object* o = w.CreateObject(name, parent ? &parent->GetTransform() : nullptr);
    o->SetLayer(engine::Physics::kUILayer);
    return o;
}

// The minted coin of the satellites and bonus coins, turned to face the UI camera.
Object* CoinFace(World& w, Object* parent, float radius, float thickness) {
    Object* face = UIObject(w, "Face", parent);
    // The coin's axis runs along x; a quarter turn about y lays it along z, so the face shows and
    // not the edge.
    face->GetTransform().SetLocalRotation(engine::math::AngleAxis(90.0f, Vec3(0.0f, 1.0f, 0.0f)));
    face->AddComponent<engine::MeshRenderer>(SpaceLooks::Coin(radius, thickness), SpaceLooks::Gold());
    return face;
}

Object* BuildSmallCoin(World& w) {
    Object* o = UIObject(w, "SmallCoin");
    CoinFace(w, o, CoinTemplates::kCoinRadius, CoinTemplates::kCoinThickness);
    o->AddComponent<game::SmallCoin>();
    return o;
}

// The bounce of a counter as its number changes, with a clink. While coins keep landing the bounce
// runs to its end before it starts again, so a stream of coins makes the counter pulse.
engine::FeedbackPlayer* CounterFeedback(World& w, Object* counter) {
    Object* o = UIObject(w, "CoinCounterFeedback", counter);
    auto* player = o->AddComponent<engine::FeedbackPlayer>();
    engine::Ref<Object> target(counter);
    player->AddStep<engine::InvokeFeedback>()->callbacks.AddListener(
        [target] {
            // The counter is looked up again at each call, so one that has gone is passed over. A
            // counter whose transform is already tweening is left to finish.
            Object* c = target.Get();
            if (!c || engine::Tweens::IsTweening(c->GetTransform())) return;
            engine::Tweens::PunchScale(c->GetTransform(), Vec3(CoinTemplates::kBounce),
                                       CoinTemplates::kBounceSeconds, 6, 0.5f);
        },
        counter);
    // The clink is a step of its own: the early return above leaves only the bounce's callback, so
    // the sound does not depend on whether the bounce starts.
    auto* clink = player->AddStep<engine::SoundFeedback>();
    clink->clip = "coin";
    clink->volume = 0.55f;
    return player;
}

Object* BuildCounter(World& w, const char* name) {
    Object* root = UIObject(w, name);
    auto* anchor = root->AddComponent<game::ScreenAnchor>();
    anchor->top = CoinTemplates::kCounterTop;
    anchor->right = CoinTemplates::kCounterRight;

    Object* icon = UIObject(w, "CoinIcon", root);
    CoinFace(w, icon, CoinTemplates::kIconRadius, CoinTemplates::kIconThickness);
    icon->AddComponent<game::UICoinMagnet>()->priority = CoinTemplates::kMagnetPriority;

    Object* label = UIObject(w, "Count", root);
    // The label sits 0.38 + 0.2 = 0.58 left of the icon's centre, a gap of 0.2 from the coin's
    // edge. Its text is aligned right, so a longer number grows away from the coin.
    label->GetTransform().SetLocalPosition(Vec3(-CoinTemplates::kIconRadius - 0.2f, -0.04f, 0.0f));
    auto* text = label->AddComponent<engine::TextRenderer>();
    text->fontSize = 0.8f;
    text->alignment = engine::TextAlignment::Right;
    text->color = engine::Color(1.0f, 0.97f, 0.86f, 1.0f);

    auto* counter = root->AddComponent<game::CoinCounter>();
    counter->text = text;
    counter->uiCoinImage = icon;
    counter->coinCounterFeedback = CounterFeedback(w, root);
    return root;
}

Object* BuildTopCounter(World& w) {
    return BuildCounter(w, "CoinCounter");
}

Object* BuildLevelCounter(World& w) {
    Object* root = BuildCounter(w, "LevelCoinCounter");
    // BuildCounter puts a CoinCounter on each root it returns, so the result is used without a
    // null check.
    auto* counter = root->GetComponent<game::CoinCounter>();
    counter->autoShow = true;
    counter->autoHide = true;
    counter->inGameTutorialTopPosition = CoinTemplates::kLevelTutorialTop;
    return root;
}

}  // namespace

void CoinTemplates::AddEmitter(Object& object, TemplateLibrary& library, int count) {
    auto* emitter = object.AddComponent<game::CoinEmitter>();
    // The lookup happens each time an emitter is added, not when the emitter's template is
    // registered.
    emitter->smallCoinTemplate = library.Get(kSmallCoin);
    emitter->count = count;
    // A phone's UI is nine units wide: a tighter, gentler burst keeps the coins on screen.
    emitter->radius = kBurstRadius;
    emitter->minVelocity = kBurstMinVelocity;
    emitter->maxVelocity = kBurstMaxVelocity;
}

void CoinTemplates::Register(TemplateLibrary& library) {
    if (!library.Has(kSmallCoin)) library.Register(kSmallCoin, BuildSmallCoin);
    if (!library.Has(kCounter)) library.Register(kCounter, BuildTopCounter);
    if (!library.Has(kLevelCounter)) library.Register(kLevelCounter, BuildLevelCounter);
    if (!library.Has(kEmitter)) {
        library.Register(kEmitter, [&library](World& w) {
            Object* o = UIObject(w, "CoinEmitter");
            AddEmitter(*o, library, 0);
            return o;
        });
    }
}

engine::Template CoinTemplates::Burst(TemplateLibrary& library, int coins) {
    // The count is part of the name, so each amount has a template of its own: 25 coins give
    // "ui.coinBurst.25", and a second call with 25 finds it registered and reuses it.
    const std::string name = kBurstPrefix + std::to_string(coins);
    if (!library.Has(name)) {
        library.Register(name, [&library, coins](World& w) {
            Object* o = UIObject(w, "CoinBurst");
            AddEmitter(*o, library, coins);
            // The emitter is done once its coins show; the object goes with it.
            auto* emitter = o->GetComponent<game::CoinEmitter>();
            engine::Ref<Object> self(o);
            // The callback holds the object through a Ref, so it does nothing if the object has
            // already gone by the time emission completes.
            emitter->onEmissionComplete.AddListener(
                [self] {
                    if (Object* s = self.Get()) s->GetWorld().Destroy(s);
                },
                o);
            return o;
        });
    }
    return library.Get(name);
}

}  // namespace content
