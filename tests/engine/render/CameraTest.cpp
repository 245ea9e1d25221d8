/*
 * Checks the camera's conversions between world, screen and viewport space, its picking rays and
 * the choice of the main camera. The fixture fixes the screen at 540 by 960 pixels, since the
 * expected numbers depend on that size, and builds cameras in a fresh world. Screen points count
 * from the bottom left and carry the distance along the view direction in z. The round trips go
 * through the conversions in both directions, and the other tests pin down absolute values that a
 * round trip alone would not catch.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"

using namespace engine;

namespace {

// The screen size is shared by the whole test program, so TearDown puts the default back.
class CameraFixture : public ::testing::Test {
  protected:
    void SetUp() override { Screen::SetSize(540, 960); }
    void TearDown() override { Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight); }

    // By default the camera stands 10 units behind the origin and looks along +z, so the origin is
    // in the middle of the view at distance 10. Both the orthographic size and the field of view
    // are set, whichever projection is used. The object gets no tag, so the camera does not become
    // the main one by itself.
    Camera* Make(bool ortho, const Vec3& pos = Vec3(0, 0, -10), const Vec3& euler = Vec3(0)) {
        Object* o = world.CreateObject("Camera");
        o->GetTransform().SetPosition(pos);
        o->GetTransform().SetEulerAngles(euler);
        auto* c = o->AddComponent<Camera>();
        c->orthographic = ortho;
        c->orthographicSize = 8;
        c->fieldOfView = 55;
        return c;
    }
    World world;
};

struct RoundTrip {
    bool ortho;
    Vec3 cameraEuler;
    Vec3 screen;  // pixels from the bottom left, z = distance
};

class CameraRoundTrip : public CameraFixture, public ::testing::WithParamInterface<RoundTrip> {};

// Two mistakes that cancel out would pass the there-and-back check, so the world point is also
// measured against the camera's own position and forward direction.
TEST_P(CameraRoundTrip, ScreenToWorldAndBack) {
    const RoundTrip& p = GetParam();
    Camera* cam = Make(p.ortho, Vec3(1, 2, -10), p.cameraEuler);
    const Vec3 world = cam->ScreenToWorldPoint(p.screen);
    const Vec3 back = cam->WorldToScreenPoint(world);
    EXPECT_NEAR(back.x, p.screen.x, 1e-2f);
    EXPECT_NEAR(back.y, p.screen.y, 1e-2f);
    EXPECT_NEAR(back.z, p.screen.z, 1e-3f);
    // The z of a screen point is the distance along the view direction.
    const Vec3 camPos = cam->GetTransform().Position();
    EXPECT_NEAR(glm::dot(world - camPos, cam->GetTransform().Forward()), p.screen.z, 1e-3f);
    // Viewport points agree with screen points.
    const Vec3 vp = cam->WorldToViewportPoint(world);
    // The camera covers the full screen here, so a viewport fraction times the screen size gives
    // the pixel.
    EXPECT_NEAR(vp.x * 540, p.screen.x, 1e-2f);
    EXPECT_NEAR(vp.y * 960, p.screen.y, 1e-2f);
    const Vec3 w2 = cam->ViewportToWorldPoint(vp);
    EXPECT_NEAR(glm::distance(w2, world), 0.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Cameras, CameraRoundTrip,
                         ::testing::Values(RoundTrip{false, Vec3(0), Vec3(270, 480, 10)},
                                           RoundTrip{false, Vec3(0), Vec3(10, 900, 3.5f)},
                                           RoundTrip{false, Vec3(20, -35, 5), Vec3(500, 40, 25)},
                                           RoundTrip{true, Vec3(0), Vec3(0, 0, 10)},
                                           RoundTrip{true, Vec3(0), Vec3(540, 960, 1)},
                                           RoundTrip{true, Vec3(-15, 60, 0), Vec3(123, 456, 7)}),
                         [](const auto& info) {
                             // gtest needs unique, alphanumeric names, so the index is added to
                             // tell apart cases with the same projection.
                             return std::string(info.param.ortho ? "Orthographic" : "Perspective") +
                                    std::to_string(info.index);
                         });

TEST_F(CameraFixture, ScreenPixelsCountFromTheBottomLeft) {
    Camera* cam = Make(false);
    // Only the direction matters for these two points: up in the world must raise y and right must
    // raise x. The origin lies on the view axis and lands on the centre pixel, (270, 480).
    const Vec3 above = cam->WorldToScreenPoint(Vec3(0, 3, 0));
    const Vec3 right = cam->WorldToScreenPoint(Vec3(3, 0, 0));
    EXPECT_NEAR(cam->WorldToScreenPoint(Vec3(0, 0, 0)).x, 270, 1e-3f);
    EXPECT_NEAR(cam->WorldToScreenPoint(Vec3(0, 0, 0)).y, 480, 1e-3f);
    EXPECT_GT(above.y, 480);
    EXPECT_GT(right.x, 270);
    // Orthographic: the bottom-left pixel is orthographicSize below and size x aspect to the left.
    Camera* ui = Make(true, Vec3(0, 0, -10));
    const Vec3 corner = ui->ScreenToWorldPoint(Vec3(0, 0, 10));
    // The half height is 8 and the aspect 540 / 960 = 0.5625, so the left edge lies at -4.5.
    EXPECT_NEAR(corner.x, -8.0f * 540 / 960, 1e-4f);
    EXPECT_NEAR(corner.y, -8.0f, 1e-4f);
}

TEST_F(CameraFixture, ViewportRectShiftsScreenPoints) {
    Camera* cam = Make(true);
    // The camera takes the right half of the screen, which starts at pixel 270 and is 270 wide.
    // Pixel 405 is then (405 - 270) / 270 = 0.5 of the way across its viewport.
    cam->rect = ViewportRect{0.5f, 0.0f, 0.5f, 1.0f};
    EXPECT_EQ(cam->PixelWidth(), 270);
    const Vec3 v = cam->ScreenToViewportPoint(Vec3(405, 480, 0));
    EXPECT_NEAR(v.x, 0.5f, 1e-5f);
    EXPECT_NEAR(v.y, 0.5f, 1e-5f);
}

TEST_F(CameraFixture, RaysStartOnTheNearPlaneAndLookThroughThePixel) {
    Camera* cam = Make(false, Vec3(0, 0, -10), Vec3(10, 20, 0));
    const Ray centre = cam->ScreenPointToRay(270, 480);
    EXPECT_NEAR(glm::dot(centre.direction, cam->GetTransform().Forward()), 1.0f, 1e-5f);
    const Ray corner = cam->ScreenPointToRay(0, 0);
    // A point at another depth under the same pixel must lie on the ray. The distance 20 is free
    // to choose as long as it is beyond the near plane.
    const Vec3 target = cam->ScreenToWorldPoint(Vec3(0, 0, 20));
    const Vec3 toTarget = glm::normalize(target - corner.origin);
    EXPECT_NEAR(glm::dot(toTarget, corner.direction), 1.0f, 1e-5f);
    // The near distance is measured along the forward direction. The straight line from the camera
    // to a corner of the near plane is longer, so comparing lengths would fail.
    EXPECT_NEAR(glm::dot(corner.origin - cam->GetTransform().Position(), cam->GetTransform().Forward()),
                cam->nearClipPlane, 1e-4f);
    Camera* ortho = Make(true);
    // Orthographic rays are parallel, so even a pixel far from the centre looks straight along the
    // camera's forward axis.
    EXPECT_NEAR(glm::dot(ortho->ScreenPointToRay(10, 10).direction, Vec3(0, 0, 1)), 1.0f, 1e-6f);
}

TEST_F(CameraFixture, MainIsTheEnabledCameraTaggedMainCamera) {
    Camera* other = Make(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera* main = Make(false);
    main->GetObject().tag = Camera::kMainCameraTag;
    EXPECT_EQ(Camera::Main(), main);
    // Disabling the component and deactivating its object are separate switches, and either one
    // takes the camera out of the choice. It is enabled again before the second check so that only
    // the inactive object can be the cause.
    main->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    main->SetEnabled(true);
    main->GetObject().SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    // The list leaves out the camera on the inactive object, so the untagged one is alone in it.
    EXPECT_EQ(Camera::AllCameras().size(), 1u);
    EXPECT_EQ(Camera::AllCameras()[0], other);
}

}  // namespace
