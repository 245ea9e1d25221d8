/*
 * Provides a base class and a few colours for tests that build planet parts without the shipped
 * data. SetUp names the physics layers, opens the store and creates the world, then fills the
 * configuration and the registry, and creates the manager last because it takes the configuration
 * and lives in the world. A test then builds a single layer with MakeLayer or a level with
 * MakeLevel, and advances time with Frame. Much of this state is global, so TearDown destroys the
 * world first and then clears each global it set.
 */
#pragma once
// The planet tests' fixture: a world with the game state (an in-memory save, local services), a small
// world configuration, bubble templates of known meshes and colliders, and the planet's registry
// entries filled with small templates, so that layers, zones and levels build exactly as in the game.
#include <gtest/gtest.h>

#include "support/FreshServices.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/store/KeyValueStore.h"
#include "game/config/GameConfig.h"
#include "game/planet/AuthoredRotation.h"
#include "game/planet/BubbleRock.h"
#include "game/planet/ColorZone.h"
#include "game/planet/Core.h"
#include "game/planet/Level.h"
#include "game/planet/LevelRotationPattern.h"
#include "game/planet/SphereLayer.h"
#include "game/state/GameManager.h"
#include "game/state/Index.h"
#include "game/state/PlayerStore.h"

namespace planettest {

inline const engine::Color kRed{0.94f, 0.26f, 0.28f, 1.0f};
inline const engine::Color kBlue{0.24f, 0.44f, 0.96f, 1.0f};
inline const engine::Color kYellow{1.0f, 0.87f, 0.23f, 1.0f};
inline const engine::Color kGreen{0.34f, 0.8f, 0.35f, 1.0f};

// A bubble template: a sphere mesh of the given detail and a sphere collider of the given radius.
inline engine::Template BubbleTemplate(int subdivisions, float colliderRadius = 0.45f) {
    // The mesh is made once and captured by the lambda, so all bubbles from one template share it.
    // Its radius of 0.5 is slightly larger than the default collider's 0.45. The template name
    // holds only the subdivisions, so templates that differ just in collider radius have equal
    // names.
    auto mesh = engine::Primitives::Icosphere(subdivisions, 0.5f);
    return engine::Template("test.bubble" + std::to_string(subdivisions),
                            [mesh, colliderRadius](engine::World& w) {
                                engine::Object* o = w.CreateObject("Bubble");
                                o->AddComponent<engine::MeshRenderer>(mesh, nullptr);
                                o->AddComponent<engine::SphereCollider>()->SetRadius(colliderRadius);
                                return o;
                            });
}

// GoogleTest makes a new fixture object per test, so the members start from their initial values
// each time. The services base is constructed before these members and destroyed after them.
class PlanetTest : public ::testing::Test, protected testsupport::FreshServices {
  protected:
    void SetUp() override {
        engine::Dev::SetAuthoringEnvironment(false);
        engine::Log::SetEnabled(true);
        // Layer names are global, so old ones are dropped before new ones are given. Counting from
        // 8, SphereLayer1 gets 8 and Bubble3 gets 13.
        engine::Physics::ResetLayers();
        for (const char* name :
             {"SphereLayer1", "SphereLayer2", "SphereLayer3", "Bubble", "Bubble2", "Bubble3"})
            engine::Physics::SetLayerName(nextLayer++, name);
        store = std::make_unique<engine::KeyValueStore>();
        ASSERT_TRUE(store->Open(":memory:"));
        game::SetPlayerStore(store.get());
        world = std::make_unique<engine::World>();

        config = std::make_shared<game::GameConfig>();
        game::WorldConfig w;
        w.worldId = "w0";
        w.gemValues = {100, 200};
        auto palette = std::make_shared<game::ColorPalette>();
        palette->name = "four";
        palette->colors = {kRed, kBlue, kYellow, kGreen};
        w.colorPalettes = {palette};
        // The world configuration is copied into the list, so it has to be complete by now; later
        // changes must go through config->worlds.
        config->worlds.push_back(w);

        index = game::Index();
        index.coreTemplate = engine::Template("test.core", [](engine::World& wd) {
            engine::Object* o = wd.CreateObject("Core");
            o->AddComponent<game::Core>();
            return o;
        });
        index.bubbleRockTemplate = engine::Template("test.rock", [](engine::World& wd) {
            engine::Object* o = wd.CreateObject("Rock");
            o->AddComponent<game::BubbleRock>();
            return o;
        });
        index.propellerBallDecoration = engine::Template(
            "test.propeller", [](engine::World& wd) { return wd.CreateObject("Propeller"); });
        index.ballHitEffectTemplate =
            engine::Template("test.effect", [](engine::World& wd) { return wd.CreateObject("HitEffect"); });
        // A full turn about y in 10 seconds at linear speed is 36 degrees per second, an easy
        // figure to check against.
        index.defaultRotationPattern = RotationTemplate(engine::Vec3(0, 360, 0), 10.0f);
        // The registry receives a copy of index. A test that edits the member afterwards has to
        // call SetInstance again for the change to be seen.
        game::Index::SetInstance(std::make_shared<game::Index>(index));

        manager = CreateManager();
    }

    void TearDown() override {
        // Destroying the world first lets its objects go while the registry, manager instance and
        // player store are still set. The store is freed only after the global pointer to it is
        // cleared.
        world.reset();
        game::Index::SetInstance(nullptr);
        game::GameManager::ClearInstance();
        game::SetPlayerStore(nullptr);
        store.reset();
        engine::Physics::ResetLayers();
        engine::Dev::SetAuthoringEnvironment(false);
        engine::Log::SetEnabled(true);
    }

    game::GameManager* CreateManager() {
        engine::Object* object = world->CreateObject("GameManager");
        // The object stays inactive until the configuration and templates are assigned, so that
        // activation and the flushed starts find a filled manager.
        object->SetActive(false);
        auto* gm = object->AddComponent<game::GameManager>();
        gm->gameConfig = config;
        gm->bubbleTemplates = {BubbleTemplate(1)};
        object->SetActive(true);
        world->FlushStarts();
        return gm;
    }

    // A rotation pattern template turning by the angles (relative, linear, looping) over the seconds.
    static engine::Template RotationTemplate(const engine::Vec3& angles, float seconds) {
        // The angles and seconds are captured by value because the template builds its object
        // later, when the arguments of this call are gone.
        return engine::Template("test.rotation", [angles, seconds](engine::World& wd) {
            engine::Object* o = wd.CreateObject("Rotation");
            o->AddComponent<game::LevelRotationPattern>();
            game::RotationDescription& d = o->AddComponent<game::AuthoredRotation>()->description;
            d.endValue = angles;
            d.duration = seconds;
            d.rotateMode = engine::RotateMode::FastBeyond360;
            d.isRelative = true;
            d.easeType = engine::Ease::Linear;
            d.loops = -1;
            d.loopType = engine::LoopType::Incremental;
            return o;
        });
    }

    // A standalone layer under an object at the height, built with the shared generator seeded.
    game::SphereLayer* MakeLayer(float radius, std::vector<engine::Color> colors, int seeds,
                                 game::PatternType pattern = game::PatternType::Voronoi, float height = 0.0f,
                                 int seed = 1) {
        // The height is set on the parent, so the layer stays centred on its planet object and
        // moves or turns with it.
        engine::Object* holder = world->CreateObject("Planet");
        holder->GetTransform().SetPosition(engine::Vec3(0.0f, height, 0.0f));
        engine::Object* o = world->CreateObject("Layer", &holder->GetTransform());
        o->SetLayer(engine::Physics::LayerByName("SphereLayer1"));
        auto* layer = o->AddComponent<game::SphereLayer>();
        layer->radius = radius;
        layer->colors = std::move(colors);
        layer->numberOfSeeds = seeds;
        layer->patternType = pattern;
        // Seeding comes directly before Generate, so nothing in between uses up random numbers and
        // equal arguments give an equal layer. The fields above must be set first, since Generate
        // works from them.
        engine::Random::Seed(seed);
        layer->Generate(nullptr);
        return layer;
    }

    // A level object (not started yet): the level builds when the starts are flushed.
    game::Level* MakeLevel(bool start = true) {
        // By default the starts are flushed here and the level has been built on return. Pass
        // false to adjust the level first, then flush the starts in the test.
        engine::Object* o = world->CreateObject("Level");
        auto* level = o->AddComponent<game::Level>();
        if (start) world->FlushStarts();
        return level;
    }

    void Frame(float dt = 1.0f / 60.0f) { world->Frame(dt); }

    int nextLayer = 8;
    std::unique_ptr<engine::KeyValueStore> store;
    std::unique_ptr<engine::World> world;
    std::shared_ptr<game::GameConfig> config;
    // The fixture's working copy of the registry; the active instance is a separate object made
    // from it in SetUp.
    game::Index index;
    // Not owned: the manager is a component in the world, so this pointer is invalid once the
    // world is reset.
    game::GameManager* manager = nullptr;
    engine::LogCapture log;
};

}  // namespace planettest
