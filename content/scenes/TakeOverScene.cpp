/*
 * Swaps the scene's own picture for the take-over screen held by the game state. The order
 * matters: OnCreate removes leftover screens before OnStart instantiates the new one, so the new
 * one is never among those removed.
 */
#include "content/scenes/TakeOverScene.h"

#include <set>

#include "content/scenes/TapButton.h"
#include "content/templates/TakeOverScreen.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/TextRenderer.h"
#include "game/state/GameManager.h"

namespace content {

namespace {

engine::Object& RootOf(engine::Object& o) {
    engine::Transform* t = &o.GetTransform();
    while (t->Parent()) t = t->Parent();
    return t->GetObject();
}

}  // namespace

void TakeOverScene::OnCreate() {
    _manager = game::GameManager::Instance();
    // Screens left in the scene while it was being laid out would stand in front of the one to show.
    for (TakeOverScreen* leftover : GetWorld().FindAll<TakeOverScreen>(true))
        GetWorld().Destroy(&leftover->GetObject());
}

void TakeOverScene::OnStart() {
    game::GameManager* manager = _manager.Get();
    // Returning here leaves the scene's own texts and controls on, so the player is not left with
    // an empty picture.
    if (!manager || !manager->takeOverScreenToShow) {
        engine::Log::Warning("TakeOverScene: there is no take-over screen to show.");
        return;
    }
    _shown = GetWorld().Instantiate(manager->takeOverScreenToShow, engine::Vec3(0.0f, 0.0f, -1.0f));
    if (_shown) PutAsideTheSceneOwnScreen();
}

void TakeOverScene::PutAsideTheSceneOwnScreen() {
    // A set, because a root with several texts or buttons is found once for each of them.
    std::set<engine::Object*> roots;
    for (TapButton* b : GetWorld().FindAll<TapButton>()) roots.insert(&RootOf(b->GetObject()));
    for (engine::TextRenderer* t : GetWorld().FindAll<engine::TextRenderer>())
        roots.insert(&RootOf(t->GetObject()));
    // Persistent roots are spared because they outlive this scene and would stay switched off in
    // the next.
    for (engine::Object* root : roots)
        if (root != _shown && root != &GetObject() && !root->IsPersistent()) root->SetActive(false);
}

void TakeOverScene::OnDestroy() {
    if (game::GameManager* manager = _manager.Get()) manager->Save();
}

}  // namespace content
