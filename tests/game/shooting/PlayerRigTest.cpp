/*
 * Checks where the player rig places itself for a planet of a given radius, and how its camera
 * returns to rest. MakeRig builds the rig in the inherited world and records the camera and
 * launcher in the fixture. The tests set the level's radius and readiness through the shared
 * fixture, step frames, and read back positions.
 */
#include <gtest/gtest.h>

#include "ShootingTestSupport.h"
#include "game/shooting/Player.h"

namespace shootingtest {
namespace {

class PlayerRig : public ShootingTest {
  protected:
    // A rig with its camera and a launcher under it, as the level scene holds them.
    game::Player* MakeRig() {
        // The rig stays inactive until its camera, launcher and Player are all attached, so
        // activation finds them in place. The launcher itself is left inactive.
        engine::Object* rig = world->CreateObject("Player");
        rig->SetActive(false);
        engine::Object* cam = world->CreateObject("RigCamera", &rig->GetTransform());
        rigCamera = cam->AddComponent<engine::Camera>();
        engine::Object* launcher = world->CreateObject("Launcher", &rig->GetTransform());
        launcher->SetActive(false);
        rigShooter = launcher->AddComponent<game::BallShooter>();
        auto* player = rig->AddComponent<game::Player>();
        rig->SetActive(true);
        return player;
    }

    engine::Camera* rigCamera = nullptr;
    game::BallShooter* rigShooter = nullptr;
};

// The rig fits the planet: 15 units away for small planets, 3.65 per unit of radius for big ones.
TEST_F(PlayerRig, BacksAwayToFitThePlanetAndTellsTheLauncher) {
    struct Case {
        int radius;
        float z, targetDistance;
    };
    // The two rules cross near radius 4.11. Radius 4 would give 14.6, so 15 applies; radius 6
    // gives 21.9. The launcher's distance is what remains to the surface, for example 21.9 - 6 =
    // 15.9.
    const Case cases[] = {{3, -15.0f, 12.0f}, {4, -15.0f, 11.0f}, {6, -21.9f, 15.9f}, {10, -36.5f, 26.5f}};
    MakeLevel();
    level->IsReady = true;
    for (const Case& c : cases) {
        levelConfig->startRadius = c.radius;
        EXPECT_NEAR(game::Player::RigZ(static_cast<float>(c.radius)), c.z, 1e-4f);
        game::Player* player = MakeRig();
        // No frame has run since MakeRig, so with a ready level the rig must be placed during
        // activation.
        EXPECT_NEAR(player->GetTransform().Position().z, c.z, 1e-4f) << "radius " << c.radius;
        EXPECT_NEAR(rigShooter->targetDistance, c.targetDistance, 1e-4f) << "radius " << c.radius;
        world->Destroy(&player->GetObject());
        Frames(1);
    }
}

TEST_F(PlayerRig, WaitsForTheLevelThenGlidesThere) {
    MakeLevel();
    levelConfig->startRadius = 6;
    game::Player* player = MakeRig();
    // Not ready yet: the rig stays where it was made.
    EXPECT_EQ(player->GetTransform().Position().z, 0.0f);
    level->IsReady = true;
    Frames(1);
    const float afterOneFrame = player->GetTransform().Position().z;
    EXPECT_LT(afterOneFrame, 0.0f);
    EXPECT_GT(afterOneFrame, -21.9f);
    Frames(600);
    EXPECT_NEAR(player->GetTransform().Position().z, -21.9f, 1e-3f);
}

TEST_F(PlayerRig, TheCameraSettlesBackAfterAShake) {
    MakeLevel();
    level->IsReady = true;
    MakeRig();
    rigCamera->GetTransform().SetLocalEulerAngles({4, -6, 2});
    Frames(240);
    EXPECT_LT(engine::math::Angle(rigCamera->GetTransform().LocalRotation(), engine::math::Identity()),
              0.05f);
}

}  // namespace
}  // namespace shootingtest
