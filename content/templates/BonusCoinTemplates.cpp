/*
 * Builds the bonus level's coin as a physics body and hands its template to the game's index.
 * Register puts the build function in the library under kCoin, and FillIndex looks that name up,
 * so Register has to come first. Coins share one mesh and one random generator.
 */
#include "content/templates/BonusCoinTemplates.h"

#include "content/templates/PhysicsLayers.h"
#include "content/templates/SpaceLooks.h"
#include "content/templates/TemplateLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "game/shooting/BonusLevelCoin.h"
#include "game/state/Index.h"

namespace content {

using engine::Object;
using engine::Vec3;
using engine::World;

namespace {

// Apply runs before the lookup because the layer is found by name. A negative result counts as not
// found, and the coin then falls back to the default layer with a warning.
int CoinLayer() {
    PhysicsLayers::Apply();
    const int layer = engine::Physics::LayerByName("Bubble");
    if (layer >= 0) return layer;
    engine::Log::Warning("BonusCoinTemplates: no physics layer named 'Bubble'; coins use the default layer");
    return engine::Physics::kDefaultLayer;
}

Object* BuildCoin(World& w) {
    static const auto mesh = SpaceLooks::Coin(BonusCoinTemplates::kRadius, BonusCoinTemplates::kThickness);
    // The coins' own generator: their tumble must not take draws from the level's.
    static engine::RandomGenerator spin(7919);
    Object* o = w.CreateObject("BonusCoin");
    o->SetLayer(CoinLayer());
    o->AddComponent<engine::MeshRenderer>(mesh, SpaceLooks::Gold());
    // The coin stands on its x axis; a thin box is as near to a disc as the colliders come.
    const float d = 2.0f * BonusCoinTemplates::kRadius * 0.9f;
    // The sides are 2 x 0.25 x 0.9 = 0.45: the flat edges lie just inside the rim, at 0.225, and
    // the corners stick out past it, at about 0.32.
    o->AddComponent<engine::BoxCollider>()->SetSize(Vec3(BonusCoinTemplates::kThickness, d, d));
    auto* body = o->AddComponent<engine::RigidBody>();
    body->SetMass(BonusCoinTemplates::kMass);
    body->SetAngularVelocity(spin.PointOnUnitSphere() * spin.Real(4.0f, 10.0f));
    o->AddComponent<game::BonusLevelCoin>();
    return o;
}

}  // namespace

void BonusCoinTemplates::Register(TemplateLibrary& library) {
    // The result is dropped; the call sets the layers up at registration, before a coin is built.
    CoinLayer();
    if (!library.Has(kCoin)) library.Register(kCoin, BuildCoin);
}

void BonusCoinTemplates::FillIndex(game::Index& index, const TemplateLibrary& library) {
    index.bonusCoinTemplate = library.Get(kCoin);
}

}  // namespace content
