/*
 * Checks how screen anchors place elements against the edges of an orthographic view, and how a
 * camera and a follower ease into place over time. The fixture sets up a 540 by 960 screen and a
 * UI camera first, because every expected position is derived from that view: 8 units up and down,
 * 4.5 to each side. The anchor tests call Apply themselves and read the position back at once,
 * while the easing test has to run world frames.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "game/menu/LerpToTarget.h"
#include "game/menu/MainCamera.h"
#include "game/menu/ScreenAnchor.h"

namespace game {
namespace {

class AnchorsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Log::SetStderr(false);
        engine::Screen::SetSize(540, 960);
        engine::Object* ui = world.CreateObject("UICamera");
        ui->tag = "UICamera";
        camera = ui->AddComponent<engine::Camera>();
        camera->orthographic = true;
        camera->orthographicSize = 8.0f;  // half the view's height in world units
    }
    void TearDown() override { engine::Log::SetStderr(true); }

    // A negative distance means that edge is not used. The element starts at (0.5, 0.25), away
    // from any edge position in the cases, so an axis that Apply leaves alone can be recognised by
    // its old value.
    ScreenAnchor* Anchor(float top, float bottom, float left, float right) {
        engine::Object* o = world.CreateObject("element");
        o->GetTransform().SetPosition({0.5f, 0.25f, 10.0f});
        auto* a = o->AddComponent<ScreenAnchor>();
        a->top = top;
        a->bottom = bottom;
        a->left = left;
        a->right = right;
        a->Apply();
        return a;
    }

    engine::World world;
    engine::Camera* camera = nullptr;
};

TEST_F(AnchorsTest, EdgesPlaceTheElementTopAndLeftWinning) {
    // Half the view's width: 8 * 540 / 960 = 4.5. A left distance of 1 thus gives x = -3.5, and a
    // right distance of 3 gives x = 1.5.
    const float halfW = 8.0f * 540.0f / 960.0f;
    struct Case {
        float top, bottom, left, right;
        float x, y;
    };
    const Case cases[] = {
        {1, 2, -1, -1, 0.5f, 8.0f - 1},     // top wins over bottom
        {-1, 2, -1, -1, 0.5f, -8.0f + 2},   // bottom alone
        {-1, -1, -1, -1, 0.5f, 0.25f},      // neither: y left alone
        {-1, -1, 1, 3, -halfW + 1, 0.25f},  // left wins over right
        {-1, -1, -1, 3, halfW - 3, 0.25f},  // right alone
    };
    for (const Case& c : cases) {
        ScreenAnchor* a = Anchor(c.top, c.bottom, c.left, c.right);
        const engine::Vec3 p = a->GetTransform().Position();
        EXPECT_NEAR(p.x, c.x, 1e-3f) << c.top << " " << c.bottom << " " << c.left << " " << c.right;
        EXPECT_NEAR(p.y, c.y, 1e-3f) << c.top << " " << c.bottom << " " << c.left << " " << c.right;
    }
}

TEST_F(AnchorsTest, VerticalCentreAndLocalPosition) {
    engine::Object* parent = world.CreateObject("panel");
    parent->GetTransform().SetPosition({0, 2, 0});
    engine::Object* o = world.CreateObject("element", &parent->GetTransform());
    auto* a = o->AddComponent<ScreenAnchor>();
    a->verticalCenter = 1.0f;
    a->useLocalPosition = true;
    a->Apply();
    // Half the top's height (8 / 2) minus 1, in the world; local to a parent two units up.
    EXPECT_NEAR(o->GetTransform().Position().y, 3.0f, 1e-3f);
    EXPECT_NEAR(o->GetTransform().LocalPosition().y, 1.0f, 1e-3f);
}

TEST_F(AnchorsTest, CameraSettlesAndFollowerCloses) {
    engine::Object* cam = world.CreateObject("cam");
    cam->GetTransform().SetEulerAngles({0, 20, 0});
    auto* settle = cam->AddComponent<MainCamera>();
    settle->lerpSpeed = 3.0f;
    // Four seconds of frames, in which the 20 degree turn must shrink to less than 0.1 degrees
    // from no rotation.
    for (int i = 0; i < 240; ++i) world.Frame(1.0f / 60.0f);
    EXPECT_LT(engine::math::Angle(cam->GetTransform().Rotation(), engine::math::Identity()), 0.1f);

    engine::Object* target = world.CreateObject("target");
    target->GetTransform().SetPosition({10, 0, 0});
    engine::Object* follower = world.CreateObject("follower");
    auto* follow = follower->AddComponent<LerpToTarget>();
    follow->target = target;
    follow->lerpSpeed = 6.0f;
    // After two frames the follower must have moved noticeably but not arrived, which tells easing
    // from a jump. The five seconds after that bring it within a thousandth of the target.
    world.Frame(1.0f / 60.0f);
    world.Frame(1.0f / 60.0f);
    const float x = follower->GetTransform().Position().x;
    EXPECT_GT(x, 0.5f);
    EXPECT_LT(x, 10.0f);
    for (int i = 0; i < 300; ++i) world.Frame(1.0f / 60.0f);
    EXPECT_NEAR(follower->GetTransform().Position().x, 10.0f, 1e-3f);
}

}  // namespace
}  // namespace game
