#pragma once
// The fixture of the tests of the things around the planet: a world with fresh local services and an
// empty registry, a level object that only carries its configuration (it is never built, so its
// radius is 0 and its start radius decides the sizes), a main camera, and helpers to run frames and to
// make the bodies that fly about: shot balls and falling bubbles.
#include <gtest/gtest.h>

#include "support/FreshIndex.h"
#include "support/FreshServices.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "game/config/LevelConfig.h"
#include "game/planet/Level.h"
#include "game/shooting/Ball.h"
#include "game/shooting/BonusLevelCoin.h"
#include "game/shooting/Satellite.h"

namespace spacetest {

inline constexpr float kFrame = 1.0f / 60.0f;

class SpaceTest : public ::testing::Test,
                  protected testsupport::FreshServices,
                  protected testsupport::FreshIndex {
  protected:
    void SetUp() override {
        engine::Dev::SetAuthoringEnvironment(false);
        engine::Log::SetEnabled(true);
        engine::Physics::ResetLayers();
        world = std::make_unique<engine::World>();
        levelConfig = std::make_shared<game::LevelConfig>();
    }
    void TearDown() override {
        world.reset();
        engine::Physics::ResetLayers();
        game::BonusLevelCoin::ResetCounters();
        game::Satellite::maxSatellitesForSearch = game::Satellite::kMaxSatellitesForSearch;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Frame(kFrame);
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }

    // The level carries the configuration; it stays inactive, so no planet is built.
    game::Level* MakeLevel(int startRadius) {
        levelConfig->startRadius = startRadius;
        engine::Object* o = world->CreateObject("Level");
        o->SetActive(false);
        level = o->AddComponent<game::Level>();
        level->LevelConfig = levelConfig;
        return level;
    }
    engine::Camera* MakeCamera(float z) {
        engine::Object* o = world->CreateObject("Main Camera");
        o->tag = engine::Camera::kMainCameraTag;
        o->GetTransform().SetPosition(engine::Vec3(0.0f, 0.0f, z));
        return o->AddComponent<engine::Camera>();
    }

    // A body the size of a falling bubble, without gravity unless asked: it flies where it is sent.
    engine::Object* MakeBody(const engine::Vec3& at, const engine::Vec3& velocity, bool gravity = false) {
        engine::Object* o = world->CreateObject("Body");
        o->GetTransform().SetPosition(at);
        o->AddComponent<engine::SphereCollider>()->SetRadius(0.4f);
        auto* rb = o->AddComponent<engine::RigidBody>();
        rb->SetUseGravity(gravity);
        rb->SetVelocity(velocity);
        return o;
    }
    // A shot ball of the launcher's kind.
    game::Ball* MakeBall(const engine::Vec3& at, const engine::Vec3& velocity,
                         game::BallType type = game::BallType::Normal) {
        engine::Object* o = world->CreateObject("Ball");
        o->SetActive(false);
        o->GetTransform().SetPosition(at);
        o->AddComponent<engine::SphereCollider>()->SetRadius(0.35f);
        auto* rb = o->AddComponent<engine::RigidBody>();
        rb->SetUseGravity(false);
        rb->SetMass(1.16f);
        rb->SetVelocity(velocity);
        auto* ball = o->AddComponent<game::Ball>();
        ball->ballType = type;
        o->SetActive(true);
        return ball;
    }

    std::unique_ptr<engine::World> world;
    std::shared_ptr<game::LevelConfig> levelConfig;
    game::Level* level = nullptr;
    engine::LogCapture log;
};

}  // namespace spacetest
