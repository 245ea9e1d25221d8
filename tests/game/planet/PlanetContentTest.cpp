// The planet's content with the shipped data: its templates and meshes, the planet part of the level
// scene, the headless build the command line reports from, and what the largest planet costs to draw.
#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <memory>
#include <set>

#include "content/GameContent.h"
#include "content/data/GameDataLoader.h"
#include "content/scenes/MainPlanetScene.h"
#include "content/templates/PlanetIntro.h"
#include "content/templates/PlanetMeshes.h"
#include "content/templates/PlanetTemplates.h"
#include "content/templates/TemplateLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/KeyValueStore.h"
#include "game/planet/ColorZone.h"
#include "game/planet/Level.h"
#include "game/planet/LevelConfigChoice.h"
#include "game/planet/SphereLayer.h"
#include "game/state/GameManager.h"
#include "game/state/Index.h"
#include "game/state/PlayerStore.h"

namespace {

using content::MainPlanetScene;
using content::PlanetTemplates;
using content::TemplateLibrary;

// Every test gets its own store, world and manager, while the loaded game data is shared by the
// whole suite. Tests should only read the data, since a change to it would reach the tests that
// run later.
class PlanetContent : public ::testing::Test {
  protected:
    // GoogleTest calls this once before the suite's first test, so the shipped data is loaded a
    // single time. The raw pointer is owned by the suite and freed in TearDownTestSuite.
    static void SetUpTestSuite() {
        engine::Log::SetStderr(false);
        data =
            new content::GameContent(content::GameContent::Load(content::GameDataLoader::DefaultDataDir()));
    }
    static void TearDownTestSuite() {
        delete data;
        data = nullptr;
    }

    void SetUp() override {
        // A failed assertion here ends SetUp, and GoogleTest then skips the test body but still
        // runs TearDown. That is harmless, as resetting empty pointers does nothing.
        ASSERT_TRUE(data->usable);
        store = std::make_unique<engine::KeyValueStore>();
        ASSERT_TRUE(store->Open(":memory:"));
        // The global player store is a plain pointer into the fixture's unique_ptr. It is set
        // before the manager is created, and TearDown must clear it before the store goes away.
        game::SetPlayerStore(store.get());
        world = std::make_unique<engine::World>();
        PlanetTemplates::Register(TemplateLibrary::Shared());
        manager = content::CreateGameManager(*world, *data);
        // The bubble templates are assigned between creating the manager and flushing the starts,
        // so anything that starts in the flush already finds them.
        manager->bubbleTemplates = PlanetTemplates::BubbleTemplates(TemplateLibrary::Shared());
        world->FlushStarts();
    }
    void TearDown() override {
        // Teardown runs against the order of SetUp: the world goes first, while the manager
        // instance and the player store can still be reached by objects being destroyed. The
        // global pointers are cleared next, and the store they referred to is freed last.
        world.reset();
        game::GameManager::ClearInstance();
        game::SetPlayerStore(nullptr);
        store.reset();
    }

    // The first generated level (worlds and levels in order) with that size.
    std::pair<int, int> FindLevel(int layers, int startRadius) const {
        // Tries levels 0 to 399 of each world and skips hand-made ones, so the result depends on
        // the shipped worlds. The pair is {world, level}, whereas ChooseLevelConfig takes the
        // level first.
        const auto& worlds = data->gameConfig->worlds;
        for (int w = 0; w < static_cast<int>(worlds.size()); ++w)
            for (int l = 0; l < 400; ++l) {
                const auto c = game::ChooseLevelConfig(l, w, worlds[static_cast<std::size_t>(w)],
                                                       game::LevelConfig::LevelType::Normal);
                if (!c.handMade && c.config->layers == layers && c.config->startRadius == startRadius)
                    return {w, l};
            }
        // No match gives {-1, -1}, so a caller has to check the world before using it as an index.
        return {-1, -1};
    }

    static content::GameContent* data;
    std::unique_ptr<engine::KeyValueStore> store;
    std::unique_ptr<engine::World> world;
    game::GameManager* manager = nullptr;
    engine::LogCapture log;
};

content::GameContent* PlanetContent::data = nullptr;

TEST(PlanetMeshes, AreClosedAndAsDetailedAsPromised) {
    struct Row {
        std::shared_ptr<engine::Mesh> mesh;
        int vertices, triangles;
    };
    // The counts fit Euler's formula for a closed triangle mesh of sphere shape, vertices = 2 +
    // triangles / 2: 2 + 160 = 162, 2 + 40 = 42 and 2 + 30 = 32. They hold only if neighbouring
    // triangles share vertices instead of duplicating them.
    const Row rows[] = {{content::PlanetMeshes::FineBubble(), 162, 320},
                        {content::PlanetMeshes::MediumBubble(), 42, 80},
                        {content::PlanetMeshes::CoarseBubble(), 32, 60}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.mesh->name);
        EXPECT_EQ(r.mesh->Validate(), "");
        EXPECT_EQ(r.mesh->VertexCount(), r.vertices);
        EXPECT_EQ(r.mesh->TriangleCount(), r.triangles);
        for (std::size_t i = 0; i < r.mesh->positions.size(); ++i) {
            // Lengths are measured from the origin, so this also pins the mesh's centre there,
            // which the winding test below relies on.
            EXPECT_NEAR(glm::length(r.mesh->positions[i]), content::PlanetMeshes::kBubbleRadius, 1e-5f);
            EXPECT_NEAR(glm::length(r.mesh->normals[i]), 1.0f, 1e-5f);
        }
        // Wound outwards, and every edge shared by exactly two triangles (closed).
        std::map<std::pair<uint32_t, uint32_t>, int> edges;
        for (std::size_t t = 0; t + 2 < r.mesh->indices.size(); t += 3) {
            const auto a = r.mesh->indices[t], b = r.mesh->indices[t + 1], c = r.mesh->indices[t + 2];
            const auto& p = r.mesh->positions;
            // The cross product is the face normal by winding order, and the sum of the corners is
            // three times the centroid, which points away from the origin. A positive dot product
            // therefore means outward winding; a flipped triangle gives a negative value and a
            // degenerate one gives zero, so both fail.
            EXPECT_GT(glm::dot(glm::cross(p[b] - p[a], p[c] - p[a]), p[a] + p[b] + p[c]), 0.0f);
            // std::minmax puts the smaller index first, so the edge 5-2 of one triangle and 2-5 of
            // its neighbour land on the same key. A count of 1 would mean a hole or an unshared
            // vertex, and 3 or more a surface that branches.
            for (auto [x, y] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, a}})
                ++edges[std::minmax(x, y)];
        }
        for (const auto& [edge, count] : edges) EXPECT_EQ(count, 2);
    }
    for (int v = 0; v < 4; ++v) EXPECT_EQ(content::PlanetMeshes::Rock(v)->Validate(), "");
    EXPECT_EQ(content::PlanetMeshes::Propeller()->Validate(), "");
}

TEST_F(PlanetContent, RegistersEveryTemplateTheDataAndTheRegistryName) {
    const TemplateLibrary& library = TemplateLibrary::Shared();
    for (const char* name : {PlanetTemplates::kBubbleFine, PlanetTemplates::kBubbleMedium,
                             PlanetTemplates::kBubbleCoarse, PlanetTemplates::kCore, PlanetTemplates::kRock,
                             PlanetTemplates::kPropeller, PlanetTemplates::kHitEffect})
        EXPECT_TRUE(library.Has(name)) << name;
    // Every rotation pattern a world names exists.
    for (const auto& w : data->gameConfig->worlds) {
        for (const auto& t : w.rotationPatterns) EXPECT_TRUE(library.Has(t.Name())) << t.Name();
        for (const auto& level : w.overrideLevels) {
            // An override entry may be null, and one that exists may name no rotation pattern, so
            // both are checked before the name is looked up.
            if (level && level->rotationPattern) {
                EXPECT_TRUE(library.Has(level->rotationPattern.Name()));
            }
        }
    }
    const game::Index& index = game::Index::instance();
    EXPECT_EQ(index.coreTemplate.Name(), PlanetTemplates::kCore);
    EXPECT_EQ(index.defaultRotationPattern.Name(), PlanetTemplates::kDefaultRotation);
    for (const char* name : {"SphereLayer1", "SphereLayer2", "SphereLayer3", "Bubble", "Bubble2", "Bubble3"})
        EXPECT_GE(engine::Physics::LayerByName(name), 0) << name;
    // Fewer triangles where bubbles are small on screen; the weak-chip list is as long.
    const auto list = PlanetTemplates::BubbleTemplates(library);
    const auto low = PlanetTemplates::BubbleTemplatesLowQuality(library);
    ASSERT_EQ(list.size(), low.size());
    EXPECT_EQ(list.back().Name(), PlanetTemplates::kBubbleCoarse);
}

TEST_F(PlanetContent, BubbleTemplatesCarryTheAuthoredCollider) {
    engine::Object* o = world->Instantiate(TemplateLibrary::Shared().Get(PlanetTemplates::kBubbleCoarse));
    ASSERT_NE(o, nullptr);
    auto* collider = o->GetComponent<engine::SphereCollider>();
    ASSERT_NE(collider, nullptr);
    EXPECT_FLOAT_EQ(collider->Radius(), PlanetTemplates::kBubbleColliderRadius);
    // Bounds the constant itself. The comparison above would still pass if constant and collider
    // grew together; this one would not.
    EXPECT_LT(PlanetTemplates::kBubbleColliderRadius, 0.55f);
    EXPECT_EQ(o->GetTransform().LocalScale(), engine::Vec3(1.0f));
}

TEST_F(PlanetContent, TheSceneFramesThePlanetAndStartsItsIntro) {
    // The level index is chosen before the scene is built and its starts are flushed, because the
    // level reads its configuration on the way to IsReady.
    manager->LevelIndex = 3;
    MainPlanetScene scene = MainPlanetScene::Build(*world);
    ASSERT_NE(scene.camera, nullptr);
    EXPECT_EQ(engine::Camera::Main(), scene.camera);
    EXPECT_EQ(scene.level->bubbleContainer.Get(), scene.fallingBubbles);
    EXPECT_EQ(world->FindByName(content::PlanetIntro::kObjectName), &scene.intro->GetObject());
    world->FlushStarts();
    ASSERT_TRUE(scene.level->IsReady);
    // Twelve frames at 1/60 s are 0.2 s of game time, within which the intro must have written its
    // log line.
    for (int f = 0; f < 12; ++f) world->Frame(1.0f / 60.0f);
    EXPECT_TRUE(log.Contains("SHOW!"));
    const float r =
        std::max(scene.level->Radius(), static_cast<float>(scene.level->LevelConfig->startRadius));
    // The distance grows with the planet but never falls below 15. A radius of 4 gives -14.6, so
    // -15 is used; a radius of 5 gives -18.25. The switch lies near radius 4.1.
    EXPECT_FLOAT_EQ(scene.rig->GetTransform().Position().z, std::min(-3.65f * r, -15.0f));
    // The planet is in view.
    const engine::Vec3 p = scene.camera->WorldToViewportPoint(scene.level->GetTransform().Position());
    // Viewport coordinates run from 0 to 1 across the screen, and a positive z lies in front of
    // the camera. The z check matters because a point behind the camera can still project to x and
    // y values within range.
    EXPECT_GT(p.x, 0.2f);
    EXPECT_LT(p.x, 0.8f);
    EXPECT_GT(p.y, 0.3f);
    EXPECT_LT(p.y, 0.95f);
    EXPECT_GT(p.z, 0.0f);
}

TEST_F(PlanetContent, TheHeadlessBuildReportsThePlanet) {
    // The same world and level are built twice in one world object, so the fingerprint comparison
    // below fails if a build depends on leftover state or an unseeded random number. Here the
    // world comes first, then the level; ChooseLevelConfig takes them the other way round.
    const game::LevelBuildReport a = MainPlanetScene::BuildHeadless(*world, *manager, 1, 3);
    const game::LevelBuildReport b = MainPlanetScene::BuildHeadless(*world, *manager, 1, 3);
    const auto choice =
        game::ChooseLevelConfig(3, 1, data->gameConfig->worlds[1], game::LevelConfig::LevelType::Normal);
    ASSERT_EQ(static_cast<int>(a.layers.size()), choice.config->layers);
    int bubbles = 0, zones = 0;
    for (std::size_t i = 0; i < a.layers.size(); ++i) {
        // Each layer lies one unit further out than the one before: with a start radius of 10, the
        // layer at index 2 has radius 12.
        EXPECT_EQ(a.layers[i].radius, static_cast<float>(choice.config->startRadius + static_cast<int>(i)));
        EXPECT_EQ(a.layers[i].bubbles,
                  game::SphereLayer::CalculateNumberOfBubbles(a.layers[i].radius, 0.23f));
        EXPECT_GE(a.layers[i].zones, 1);
        EXPECT_LE(a.layers[i].rockZones, a.layers[i].zones);
        bubbles += a.layers[i].bubbles;
        zones += a.layers[i].zones;
    }
    EXPECT_EQ(a.totalBubbles, bubbles);
    EXPECT_EQ(a.totalZones, zones);
    EXPECT_GT(a.buildMs, 0.0);
    EXPECT_EQ(a.fingerprint, b.fingerprint);
    EXPECT_EQ(a.coreActivateHits, b.coreActivateHits);
    // Nothing of the level is left behind.
    EXPECT_EQ(world->FindFirst<game::Level>(true), nullptr);
    EXPECT_EQ(world->FindFirst<game::ColorZone>(true), nullptr);
}

TEST_F(PlanetContent, TheLargestPlanetDrawsUnder600000TrianglesWithItsOuterShells) {
    // Six layers from start radius 10 give shells of radius 10 to 15. The check on w stops the
    // test if no such level is found.
    const auto [w, l] = FindLevel(6, 10);
    ASSERT_GE(w, 0);
    manager->WorldIndex = w;
    manager->LevelIndex = l;
    MainPlanetScene scene = MainPlanetScene::Build(*world);
    world->FlushStarts();
    // At 60 triangles each, the count of the coarse mesh, this many bubbles would come to 920,520
    // triangles. The budget below can therefore only be met if some layers are not drawn.
    ASSERT_EQ(scene.level->NumberOfBubbles(), 15342);
    // Past the intro: every zone at full size, the hidden layers switched off.
    for (int f = 0; f < 60 * 6; ++f) world->Frame(1.0f / 60.0f);
    auto& render = world->GetSystem<engine::RenderSystem>();
    const engine::RenderStats& stats = render.LastFrameStats();
    long long visible = 0;
    int merged = 0;
    // Only layers active in the hierarchy are counted, so shells that are switched off add nothing
    // to the sum.
    for (const game::SphereLayer* layer : scene.level->GetSphereLayers())
        if (layer->GetObject().ActiveInHierarchy())
            for (const game::ColorZone* zone : layer->colorZones)
                for (auto* r : zone->_merged->GetComponentsInChildren<engine::MeshRenderer>()) {
                    visible += r->GetMesh()->TriangleCount();
                    ++merged;
                }
    EXPECT_LT(visible, 600000);
    // The lower bound keeps the test from passing because too little is shown, for example when no
    // layer is active and the sum is 0.
    EXPECT_GT(visible, 400000);
    // The whole frame may use 50,000 triangles more than the planet's own budget, 650,000 in all.
    EXPECT_LE(stats.triangles, 600000 + 50000) << "everything drawn, sky and effects included";
    std::cout << "largest planet: " << visible << " planet triangles in " << merged
              << " merged meshes; frame " << stats.triangles << " triangles, " << stats.drawCalls
              << " draw calls\n";
}

}  // namespace
