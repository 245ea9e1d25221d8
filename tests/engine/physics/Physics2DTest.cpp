// Point tests against flat colliders (presses on the UI).
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Physics2D.h"

namespace engine::test {
namespace {

class Physics2DTest : public ::testing::Test {
  protected:
    Physics2DTest() { Log::SetStderr(false); }
    // The raw pointer serves only as an identity to compare with query results; the object behind
    // it belongs to `world`, which lasts as long as the fixture.
    BoxCollider2D* Box(const char* name, const Vec3& position, const Vec2& size) {
        Object* o = world.CreateObject(name);
        o->GetTransform().SetPosition(position);
        auto* c = o->AddComponent<BoxCollider2D>();
        c->SetSize(size);
        return c;
    }
    World world;
};

TEST_F(Physics2DTest, TopmostIsNearestTheCameraThenLatest) {
    auto* back = Box("back", Vec3(0, 0, 5), Vec2(10, 10));
    auto* front = Box("front", Vec3(0, 0, 1), Vec2(2, 2));
    auto* sameDepthOlder = Box("older", Vec3(3, 0, 2), Vec2(2, 2));
    auto* sameDepthNewer = Box("newer", Vec3(3, 0, 2), Vec2(2, 2));
    // `front` covers x and y in [-1, 1] and `back` covers [-5, 5], so both hold the origin. Depth
    // 1 beats depth 5 although `back` was created first, so the smaller z wins.
    EXPECT_EQ(Physics2D::OverlapPoint(Vec2(0, 0)), front);
    EXPECT_EQ(Physics2D::OverlapPoint(Vec2(-4, 4)), back);
    // The two boxes share depth 2 and cover x in [2, 4], so only creation order can separate them.
    EXPECT_EQ(Physics2D::OverlapPoint(Vec2(3.5f, 0)), sameDepthNewer);
    EXPECT_EQ(Physics2D::OverlapPoint(Vec2(20, 0)), nullptr);
    // `front` ends at x = 1 and is missing here. The list runs from topmost to deepest, with the
    // same tie rule as the single lookup.
    const auto all = Physics2D::OverlapPointAll(Vec2(3, 0.5f));
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], sameDepthNewer);
    EXPECT_EQ(all[1], sameDepthOlder);
    EXPECT_EQ(all[2], back);
}

TEST_F(Physics2DTest, MaskAndActivityDecideWhatIsFound) {
    auto* ui = Box("ui", Vec3(0, 0, 0), Vec2(2, 2));
    ui->GetObject().SetLayer(Physics::kUILayer);
    auto* level = Box("level", Vec3(0, 0, 3), Vec2(2, 2));
    // `ui` lies in front of `level` at this point, so only the inverted mask lets the deeper box
    // come out on top.
    EXPECT_EQ(Physics2D::OverlapPoint(Vec2(0.5f, 0.5f), LayerMask::Of(Physics::kUILayer)), ui);
    EXPECT_EQ(Physics2D::OverlapPoint(Vec2(0.5f, 0.5f), ~LayerMask::Of(Physics::kUILayer)), level);
    // The two ways of switching off are tried in turn: the whole object for `ui`, then just the
    // component for `level`. Both take effect at once, with no frame run in between.
    ui->GetObject().SetActive(false);
    EXPECT_EQ(Physics2D::OverlapPoint(Vec2(0.5f, 0.5f)), level);
    level->SetEnabled(false);
    EXPECT_EQ(Physics2D::OverlapPoint(Vec2(0.5f, 0.5f)), nullptr);
}

struct PointCase {
    Vec2 point;
    bool inside;
};

TEST_F(Physics2DTest, BoxFollowsItsTransformAndOffset) {
    // A 2 x 1 box, offset by (1, 0), scaled by 2 and turned a quarter: it covers x in [-1, 1] and
    // y in [0, 4] (its local x runs along world y).
    auto* box = Box("button", Vec3(0.0f), Vec2(2, 1));
    box->SetOffset(Vec2(1, 0));
    Transform& t = box->GetTransform();
    t.SetLocalScale(Vec3(2, 2, 1));
    t.SetEulerAngles(Vec3(0, 0, 90));
    t.SetPosition(Vec3(0, 0, 0));
    // Local (x, y) lands at world (-2y, 2x), and the box spans local x in [0, 2] and y in [-0.5,
    // 0.5]. For example, (0.9, 0.1) goes back to local (0.05, -0.45), just inside a corner. The
    // other points step 0.1 to either side of an edge or sit in the middle.
    const PointCase cases[] = {{{0, 2}, true},     {{0.9f, 0.1f}, true}, {{0, 3.9f}, true},
                               {{0, 4.1f}, false}, {{1.1f, 2}, false},   {{0, -0.1f}, false}};
    for (const PointCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << ", " << c.point.y);
        EXPECT_EQ(box->OverlapPoint(c.point), c.inside);
    }
    const Bounds b = box->WorldBounds();
    EXPECT_NEAR(b.Min().y, 0.0f, 1e-5f);
    EXPECT_NEAR(b.Max().y, 4.0f, 1e-5f);
    EXPECT_NEAR(b.extents.x, 1.0f, 1e-5f);
}

TEST_F(Physics2DTest, CircleTakesTheLargerScale) {
    Object* o = world.CreateObject("dot");
    o->GetTransform().SetLocalScale(Vec3(1, 3, 1));
    auto* circle = o->AddComponent<CircleCollider2D>();
    circle->SetRadius(1);
    circle->SetOffset(Vec2(1, 0));
    // Radius 1 times the larger of the scales 1 and 3 gives 3. The offset is scaled per axis, so
    // the centre stays at x = 1 and the right edge falls at x = 4, between the two points below.
    EXPECT_FLOAT_EQ(circle->WorldRadius(), 3.0f);
    EXPECT_TRUE(circle->OverlapPoint(Vec2(3.9f, 0)));
    EXPECT_FALSE(circle->OverlapPoint(Vec2(4.1f, 0)));
    EXPECT_EQ(Physics2D::OverlapPoint(Vec2(1, 2.5f)), circle);
}

}  // namespace
}  // namespace engine::test
