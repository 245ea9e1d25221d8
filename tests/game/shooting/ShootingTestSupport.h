/*
 * Gives each test a fresh world and save, and drives them with fixed time steps. SetUp builds the
 * game manager, the cameras and the level configuration; a test then calls MakeLevel or
 * MakeLauncher for the parts it needs. The pointer helpers queue events and run a frame so that
 * the world handles them. TearDown destroys the world before the store and then restores the
 * global engine settings.
 */
#pragma once
// The launcher tests' fixture: a small level scene with the game state (an in-memory save), a
// perspective main camera looking along +z at the planet's place, an orthographic UI camera tagged
// "UICamera", the real launcher and special-ball bar from content, and a level object that only
// carries the level's configuration. Input goes through engine::Input::Inject, as a finger would.
#include <gtest/gtest.h>

#include "support/FreshIndex.h"
#include "support/FreshServices.h"

#include <memory>

#include "content/templates/BallTemplates.h"
#include "content/templates/LauncherTemplates.h"
#include "content/templates/TemplateLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/Keyboard.h"
#include "engine/input/PointerDispatcher.h"
#include "engine/input/PointerEvent.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/store/KeyValueStore.h"
#include "game/config/GameConfig.h"
#include "game/config/LevelConfig.h"
#include "game/planet/Level.h"
#include "game/shooting/Ball.h"
#include "game/shooting/BallShooter.h"
#include "game/shooting/ColorSwitcher.h"
#include "game/shooting/SpecialBallButton.h"
#include "game/state/GameManager.h"
#include "game/state/PlayerStore.h"

namespace shootingtest {

inline constexpr float kFrame = 1.0f / 60.0f;

class ShootingTest : public ::testing::Test,
                     protected testsupport::FreshServices,
                     protected testsupport::FreshIndex {
  protected:
    // An override must call this first, since it creates the world and registers the launcher
    // templates that the Make helpers use.
    void SetUp() override {
        engine::Dev::SetAuthoringEnvironment(false);
        engine::Log::SetEnabled(true);
        engine::Physics::ResetLayers();
        engine::Screen::SetSize(540, 960);
        engine::Input::RestoreDefaults();
        engine::Keyboard::Reset();
        store = std::make_unique<engine::KeyValueStore>();
        // A failed assertion here leaves SetUp early with no world. GoogleTest then skips the test
        // body but still runs TearDown, which copes with the null pointers.
        ASSERT_TRUE(store->Open(":memory:"));
        // The game gets a plain pointer while the fixture keeps ownership, so TearDown must clear
        // it before the store is freed.
        game::SetPlayerStore(store.get());
        world = std::make_unique<engine::World>();

        config = std::make_shared<game::GameConfig>();
        game::WorldConfig w;
        w.worldId = "w0";
        w.gemValues = {100};
        config->worlds.push_back(w);
        engine::Object* gmObject = world->CreateObject("GameManager");
        // Inactive while gameConfig is assigned, so the manager already has its configuration when
        // it is switched on.
        gmObject->SetActive(false);
        manager = gmObject->AddComponent<game::GameManager>();
        manager->gameConfig = config;
        gmObject->SetActive(true);
        world->FlushStarts();

        engine::Object* cam = world->CreateObject("Main Camera");
        cam->tag = engine::Camera::kMainCameraTag;
        cam->GetTransform().SetPosition(engine::Vec3(0, 0, -16));
        mainCamera = cam->AddComponent<engine::Camera>();
        mainCamera->fieldOfView = 40.0f;
        // Every layer except UI. The UI camera below takes that layer alone, so no object falls
        // under both cameras.
        mainCamera->cullingMask = (~engine::LayerMask::Of(engine::Physics::kUILayer)).bits;
        engine::Object* ui = world->CreateObject("UI Camera");
        ui->tag = engine::PointerDispatcher::kUICameraTag;
        // The UI stands 100 units to the side of the level. Anything meant for this camera needs
        // an x near 100, as the bar has in MakeLauncher.
        ui->GetTransform().SetPosition(engine::Vec3(100, 0, -10));
        uiCamera = ui->AddComponent<engine::Camera>();
        uiCamera->orthographic = true;
        uiCamera->orthographicSize = 8.0f;
        uiCamera->depth = 1.0f;
        // Clearing depth alone keeps the main camera's picture underneath.
        uiCamera->clearFlags = engine::CameraClear::DepthOnly;
        uiCamera->cullingMask = engine::LayerMask::Of(engine::Physics::kUILayer).bits;

        levelConfig = std::make_shared<game::LevelConfig>();
        levelConfig->balls = 10;
        content::LauncherTemplates::Register(library);
    }

    void TearDown() override {
        // The world goes first, while the manager instance and the store its objects may use still
        // exist. The global pointer to the store is cleared next, and then the store is freed.
        world.reset();
        game::GameManager::ClearInstance();
        game::SetPlayerStore(nullptr);
        store.reset();
        // These settings are shared by the whole process, so they are put back for whichever test
        // runs next.
        engine::Physics::ResetLayers();
        engine::Input::RestoreDefaults();
        engine::Keyboard::Reset();
        engine::Screen::SetSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
        engine::Dev::SetAuthoringEnvironment(false);
    }

    // The level carries the configuration; it stays inactive, so no planet is built around it.
    void MakeLevel() {
        engine::Object* o = world->CreateObject("Level");
        o->SetActive(false);
        level = o->AddComponent<game::Level>();
        // The level shares this object with the fixture, so a test can change levelConfig after
        // this call and the level sees it.
        level->LevelConfig = levelConfig;
    }

    // The launcher and the bar as the level scene places them; the first ball comes 0.5 s after the
    // launcher starts, as the scene's wiring does it.
    void MakeLauncher(bool withBar = true) {
        // A test that needs special level settings calls MakeLevel itself first; otherwise a plain
        // level is made here.
        if (!level) MakeLevel();
        engine::Object* o = world->Instantiate(library.Get(content::LauncherTemplates::kLauncher),
                                               engine::Vec3(0.0f, -2.0f, -8.0f));
        shooter = o->GetComponent<game::BallShooter>();
        shooter->mainCamera = mainCamera;
        if (withBar) {
            // Four units left of the UI camera's x of 100, and 6 below its centre.
            bar = world->Instantiate(library.Get(content::LauncherTemplates::kSpecialBallsBar),
                                     engine::Vec3(100.0f - 4.0f, -6.0f, 0.0f));
        }
        // 30 frames at 1/60 s make the 0.5 s delay. The 40 after AddBall give the new ball about
        // 0.67 s more before the test acts.
        Frames(30);
        shooter->AddBall();
        Frames(40);
    }

    // Returns null when no button has this type, which is the case before a bar is made.
    game::SpecialBallButton* Button(game::BallType type) const {
        for (auto* b : world->FindAll<game::SpecialBallButton>(true))
            if (b->specialBallType == type) return b;
        return nullptr;
    }
    // Projects through the UI camera and drops the depth, giving the screen position that the
    // pointer helpers take.
    engine::Vec2 OnUI(const engine::Object& o) const {
        return engine::Vec2(uiCamera->WorldToScreenPoint(o.GetTransform().Position()));
    }

    // Time moves in fixed steps of kFrame, so 60 frames are one second whatever the speed of the
    // machine.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Frame(kFrame);
    }
    // Only queues the event; nothing reacts until a frame runs, which is why the helpers below end
    // with Frames(1).
    void Pointer(engine::PointerPhase phase, engine::Vec2 at) {
        engine::Input::Inject(engine::PointerEvent{phase, at.x, at.y, 0, true});
    }
    void Press(engine::Vec2 at) {
        Pointer(engine::PointerPhase::Down, at);
        Frames(1);
    }
    void DragTo(engine::Vec2 at) {
        Pointer(engine::PointerPhase::Move, at);
        Frames(1);
    }
    void Release(engine::Vec2 at) {
        // The move comes before the up in the same frame, so the pointer is already at the release
        // point when it lifts.
        Pointer(engine::PointerPhase::Move, at);
        Pointer(engine::PointerPhase::Up, at);
        Frames(1);
    }

    // Members are destroyed in reverse order, so the world still goes before the store if TearDown
    // has not released them.
    std::unique_ptr<engine::KeyValueStore> store;
    std::unique_ptr<engine::World> world;
    std::shared_ptr<game::GameConfig> config;
    std::shared_ptr<game::LevelConfig> levelConfig;
    content::TemplateLibrary library;
    // These plain pointers refer to things the world owns and are invalid once it is reset. The
    // level, shooter and bar stay null until the Make helpers set them, and the bar also stays
    // null when MakeLauncher is called without one.
    game::GameManager* manager = nullptr;
    engine::Camera* mainCamera = nullptr;
    engine::Camera* uiCamera = nullptr;
    game::Level* level = nullptr;
    game::BallShooter* shooter = nullptr;
    engine::Object* bar = nullptr;
    engine::LogCapture log;
};

}  // namespace shootingtest
