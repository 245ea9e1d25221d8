// Sphere overlaps and ray casts.
#include <random>

#include "PhysicsTestSupport.h"

namespace engine::test {
namespace {

class QueryTest : public PhysicsTest {
  protected:
    // Works out the expected answer the slow way, by asking each collider in turn, so that it
    // shares none of the search structure of `SphereOverlap`. Order matters too: the results are
    // compared as whole vectors.
    std::vector<Collider*> BruteForce(const Vec3& centre, float radius, LayerMask mask,
                                      QueryTriggers triggers) {
        std::vector<Collider*> out;
        for (Collider* c : all)
            if (c->IsInWorld() && mask.Contains(c->GetObject().Layer()) &&
                !(triggers == QueryTriggers::Ignore && c->IsTrigger()) && c->OverlapsSphere(centre, radius))
                out.push_back(c);
        return out;  // `all` is in creation order
    }

    // A mixed cloud: many small static spheres (the hash), large ones, boxes, bodies and triggers.
    void BuildCloud(std::mt19937& rng) {
        std::uniform_real_distribution<float> coord(-8, 8), unit(0, 1);
        // Layers 0 to 4 match the five bits of the random mask 0x1F in `ExpectMatchesBruteForce`,
        // so a random mask usually lets some layers through and blocks others.
        std::uniform_int_distribution<int> layer(0, 4);
        auto place = [&](const char* name) {
            // C++ leaves the order of evaluating these arguments open, so the same seed may give a
            // different cloud with another compiler. That is fine, since the expected answers are
            // worked out from whatever cloud was built.
            Object* o = Make(name, Vec3(coord(rng), coord(rng), coord(rng)));
            o->SetLayer(layer(rng));
            return o;
        };
        for (int i = 0; i < 600; ++i) {
            Object* o = place("small");
            // Radii run from 0.05 to 0.4, and about one in ten is a trigger.
            all.push_back(AddSphere(o, 0.05f + 0.35f * unit(rng), unit(rng) < 0.1f));
        }
        for (int i = 0; i < 20; ++i) all.push_back(AddSphere(place("large"), 1.2f + 2 * unit(rng)));
        for (int i = 0; i < 40; ++i) {
            Object* o = place("box");
            // A turn plus a different scale on each axis makes these boxes differ from their
            // axis-aligned bounds, so a search that stopped at the bounds would report too many.
            o->GetTransform().SetEulerAngles(Vec3(360 * unit(rng), 360 * unit(rng), 360 * unit(rng)));
            o->GetTransform().SetLocalScale(Vec3(0.5f + unit(rng), 0.5f + unit(rng), 0.5f + unit(rng)));
            all.push_back(
                AddBox(o, Vec3(0.5f + unit(rng), 0.5f + unit(rng), 0.5f + unit(rng)), unit(rng) < 0.2f));
        }
        for (int i = 0; i < 30; ++i) {
            Object* o = place("body");
            all.push_back(AddSphere(o, 0.2f + 0.5f * unit(rng)));
            // Every third body is kinematic and every fifth has collision detection off; bodies 0
            // and 15 are both. `BruteForce` has no separate check for that flag.
            AddBody(o, /*kinematic=*/i % 3 == 0, /*gravity=*/false)->SetDetectCollisions(i % 5 != 0);
        }
    }

    void ExpectMatchesBruteForce(std::mt19937& rng, int queries) {
        std::uniform_real_distribution<float> coord(-9, 9), unit(0, 1);
        // Kept across queries on purpose: it still holds the previous answer when it is passed in,
        // so the overload has to replace the contents and not append to them.
        std::vector<Collider*> reused;
        for (int q = 0; q < queries; ++q) {
            const Vec3 centre(coord(rng), coord(rng), coord(rng));
            // Every seventh query has radius zero, which asks for the colliders that contain a
            // single point.
            const float radius = q % 7 == 0 ? 0.0f : 2.5f * unit(rng);
            // Even queries draw a random mask, which can be 0 and then match nothing; odd ones
            // accept every layer.
            const LayerMask mask =
                q % 2 ? LayerMask::Everything() : LayerMask(static_cast<uint32_t>(rng() & 0x1F));
            // Multiples of three leave triggers out. The cycles 7, 2 and 3 share no factor, so
            // every combination turns up within 42 queries; query 21, for instance, has radius
            // zero, all layers and no triggers.
            const QueryTriggers triggers = q % 3 ? QueryTriggers::Include : QueryTriggers::Ignore;
            const auto expected = BruteForce(centre, radius, mask, triggers);
            const auto found = Phys().SphereOverlap(centre, radius, mask, triggers);
            // A failed ASSERT leaves only this helper, so the calling test carries on with its
            // next stage. The helper must return void for ASSERT to compile.
            ASSERT_EQ(found, expected) << "query " << q;
            Phys().SphereOverlap(centre, radius, reused, mask, triggers);
            ASSERT_EQ(reused, expected);
        }
    }

    // Filled in creation order, which `BruteForce` relies on. The pointers do not own anything, so
    // a test may deactivate these objects but must not destroy them while it still compares.
    std::vector<Collider*> all;
};

TEST_F(QueryTest, SphereOverlapMatchesBruteForceInCreationOrder) {
    std::mt19937 rng(1234);
    BuildCloud(rng);
    // The frame the colliders were made in: nothing has stepped yet.
    ExpectMatchesBruteForce(rng, 400);
    Step(3);
    ExpectMatchesBruteForce(rng, 400);
    // Move, rescale and deactivate some, then sync without stepping.
    std::uniform_real_distribution<float> coord(-8, 8);
    // Colliders with a body are passed over, so these moves concern static colliders alone.
    for (std::size_t i = 0; i < all.size(); i += 7) {
        Transform& t = all[i]->GetTransform();
        if (all[i]->AttachedRigidBody()) continue;
        t.SetPosition(Vec3(coord(rng), coord(rng), coord(rng)));
        t.SetLocalScale(Vec3(1.5f));
    }
    // The steps 7 and 11 overlap now and then: collider 14 is first moved and then deactivated, so
    // its new place must not bring it back.
    for (std::size_t i = 3; i < all.size(); i += 11) all[i]->GetObject().SetActive(false);
    Physics::SyncTransforms();
    ExpectMatchesBruteForce(rng, 400);
    Step(1);
    ExpectMatchesBruteForce(rng, 200);
}

TEST_F(QueryTest, OverlapSeesNewCollidersAtOnceAndDeactivatedOnesNever) {
    Object* a = Make("a", Vec3(0.0f));
    Object* b = Make("b", Vec3(0.5f, 0, 0));
    Object* c = Make("c", Vec3(0, 0.5f, 0));
    auto* ca = AddSphere(a, 0.2f);
    auto* cb = AddBox(b, Vec3(0.4f));
    auto* cc = AddSphere(c, 3.0f);
    using V = std::vector<Collider*>;
    // All three reach the query sphere: `ca` sits at its centre, the near face of `cb` is at x =
    // 0.3, and `cc` with radius 3 encloses it whole.
    EXPECT_EQ(Phys().SphereOverlap(Vec3(0.0f), 0.5f), (V{ca, cb, cc}))
        << "in creation order, before any step";
    b->SetActive(false);
    EXPECT_EQ(Phys().SphereOverlap(Vec3(0.0f), 0.5f), (V{ca, cc}));
    world.Destroy(c);
    EXPECT_EQ(Phys().SphereOverlap(Vec3(0.0f), 0.5f), (V{ca, cc})) << "until the end of the frame";
    Step(1);
    EXPECT_EQ(Phys().SphereOverlap(Vec3(0.0f), 0.5f), (V{ca}));
    b->SetActive(true);
    // The box returns without a step, and in its old place in creation order.
    EXPECT_EQ(Phys().SphereOverlap(Vec3(0.0f), 0.5f), (V{ca, cb}));
    cb->SetEnabled(false);
    EXPECT_EQ(Phys().SphereOverlap(Vec3(0.0f), 0.5f), (V{ca}));
    // `a` would still be found here, but it was never put on layer 3, so the mask alone empties
    // the result.
    EXPECT_TRUE(Phys().SphereOverlap(Vec3(0.0f), 0.5f, LayerMask::Of(3)).empty());
}

TEST_F(QueryTest, OverlapRefusesBadInput) {
    AddSphere(Make("a", Vec3(0.0f)), 0.5f);
    LogCapture log;
    EXPECT_TRUE(Phys().SphereOverlap(Vec3(0.0f), -1).empty());
    EXPECT_TRUE(Phys().SphereOverlap(Vec3(std::nanf(""), 0, 0), 1).empty());
    // Each refused query gives an empty result and one log entry, so a mistake by the caller can
    // be told from a real miss.
    EXPECT_EQ(log.Count("sphere overlap"), 2);
}

// A square from -1 to 1 in the plane z = 0, cut along the diagonal from (-1, -1) to (1, 1).
// Triangle 0 is the half where x is larger than y, triangle 1 the other half. Texture coordinates
// are (x + 1) / 2 and (y + 1) / 2, so (0.5, -0.5) gives (0.75, 0.25) on triangle 0.
std::shared_ptr<CollisionMesh> Quad() {
    auto mesh = std::make_shared<CollisionMesh>();
    mesh->positions = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    mesh->uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    mesh->indices = {0, 1, 2, 0, 2, 3};
    return mesh;
}

struct UvCase {
    Vec2 at;  // where the ray crosses the quad, in its own units
    Vec2 uv;
    int triangle;
};

TEST_F(QueryTest, RayOnAMeshReportsTextureCoordinatesAndTriangle) {
    Object* quad = Make("quad", Vec3(0, 0, 5));
    quad->GetTransform().SetLocalScale(Vec3(2.0f));
    quad->GetTransform().SetEulerAngles(Vec3(0, 0, 90));  // local x now points up
    auto* mesh = quad->AddComponent<MeshCollider>();
    mesh->SetMesh(Quad());
    const UvCase cases[] = {
        {{0.5f, -0.5f}, {0.75f, 0.25f}, 0},
        {{-0.5f, 0.5f}, {0.25f, 0.75f}, 1},
        {{0, 0}, {0.5f, 0.5f}, 0},
        {{0.9f, 0.1f}, {0.95f, 0.55f}, 0},
    };
    for (const UvCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << ", " << c.at.y);
        // Local (x, y) lands at world (-2y, 2x) after the turn and the scale.
        const Vec3 origin(-2 * c.at.y, 2 * c.at.x, -3);
        // The direction has length 2 on purpose. The quad is 8 units away, from z = -3 to z = 5,
        // and the reported distance must be those 8 world units and not the 4 direction lengths.
        const auto hit = Physics::Raycast(origin, Vec3(0, 0, 2));
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->collider, mesh);
        EXPECT_NEAR(hit->distance, 8.0f, 1e-4f);
        EXPECT_NEAR(hit->textureCoord.x, c.uv.x, 1e-4f);
        EXPECT_NEAR(hit->textureCoord.y, c.uv.y, 1e-4f);
        EXPECT_EQ(hit->triangleIndex, c.triangle);
        EXPECT_NEAR(hit->normal.z, -1.0f, 1e-5f) << "facing back along the ray";
        EXPECT_NEAR(hit->point.z, 5.0f, 1e-4f);
    }
    // The same answer from behind, and from the collider alone.
    const auto back = Physics::Raycast(Vec3(0, 0, 9), Vec3(0, 0, -1));
    ASSERT_TRUE(back.has_value());
    EXPECT_NEAR(back->normal.z, 1.0f, 1e-5f);
    // World (0, 1) goes back to local (0.5, 0), halfway up the texture, hence 0.5.
    const auto own = mesh->Raycast(Vec3(0, 1, 0), Vec3(0, 0, 1), 10);
    ASSERT_TRUE(own.has_value());
    EXPECT_NEAR(own->textureCoord.y, 0.5f, 1e-4f);
    // Scale 2 stretches the quad to x in [-2, 2], so a ray at x = 3 passes it.
    EXPECT_FALSE(Physics::Raycast(Vec3(3, 0, 0), Vec3(0, 0, 1)).has_value()) << "beside the quad";
    EXPECT_FALSE(Physics::Raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), 4.9f).has_value()) << "short of it";
    // The centre is 0.5 from the plane of the quad, so the two radii lie just below and just above
    // first contact.
    EXPECT_EQ(Phys().SphereOverlap(Vec3(0, 0, 5.5f), 0.49f).size(), 0u);
    EXPECT_EQ(Phys().SphereOverlap(Vec3(0, 0, 5.5f), 0.51f).size(), 1u);
}

TEST_F(QueryTest, RayFindsTheNearestAndHonoursMaskAndTriggers) {
    Object* inside = Make("inside", Vec3(0.0f));
    AddSphere(inside, 1.0f);
    Object* trigger = Make("trigger", Vec3(0, 0, 3));
    AddSphere(trigger, 0.5f, true);
    Object* hidden = Make("hidden", Vec3(0, 0, 5));
    AddBox(hidden, Vec3(1.0f));
    hidden->SetLayer(Physics::kIgnoreRaycastLayer);
    Object* wall = Make("wall", Vec3(0, 0, 8));
    auto* wallBox = AddBox(wall, Vec3(4, 4, 1));

    // The ray starts at the centre of `inside`, which is not reported. The trigger is the first
    // hit, at 3 - 0.5 = 2.5, so triggers count unless the caller leaves them out.
    const auto first = Physics::Raycast(Vec3(0.0f), Vec3(0, 0, 1));
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->collider, trigger->GetComponent<Collider>()) << "a ray leaves the sphere it starts in";
    EXPECT_NEAR(first->distance, 2.5f, 1e-4f);
    EXPECT_NEAR(first->normal.z, -1.0f, 1e-4f);

    const auto solid = Physics::Raycast(Vec3(0.0f), Vec3(0, 0, 1), Physics::kInfinity,
                                        Physics::DefaultRaycastLayers(), QueryTriggers::Ignore);
    ASSERT_TRUE(solid.has_value());
    EXPECT_EQ(solid->collider, wallBox) << "Ignore Raycast is left out by default";
    EXPECT_NEAR(solid->distance, 7.5f, 1e-4f);

    // With every layer allowed, `hidden` appears as well. Hits come sorted by distance, 2.5, 4.5
    // and 7.5, and the sphere around the origin is still absent, which makes three and not four.
    const auto everything = Physics::RaycastAll(Vec3(0.0f), Vec3(0, 0, 1), 100, LayerMask::Everything());
    ASSERT_EQ(everything.size(), 3u);
    EXPECT_EQ(everything[0].collider, trigger->GetComponent<Collider>());
    EXPECT_EQ(everything[1].collider, hidden->GetComponent<Collider>());
    EXPECT_EQ(everything[2].collider, wallBox);

    LogCapture log;
    // A zero direction points nowhere, so the cast is refused with a log entry and no hit.
    EXPECT_FALSE(Physics::Raycast(Vec3(0.0f), Vec3(0.0f)).has_value());
    EXPECT_EQ(log.Count("ray cast"), 1);
}

TEST_F(QueryTest, RayHitsBodiesAndReportsThem) {
    Object* ball = Ball("ball", Vec3(0, 0, 10), 1.0f, false);
    Step(1);
    const auto hit = Physics::Raycast(Vec3(0.0f), Vec3(0, 0, 1));
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->rigidbody, ball->GetComponent<RigidBody>());
    // Only mesh hits carry surface data; on a sphere these fields hold zero and -1.
    EXPECT_EQ(hit->textureCoord, Vec2(0.0f));
    EXPECT_EQ(hit->triangleIndex, -1);
}

TEST_F(QueryTest, UnusableMeshSaysWhyAndCollidesWithNothing) {
    // Must exist before `SetMesh`, since both messages are already expected before the first step.
    LogCapture log;
    auto mesh = std::make_shared<CollisionMesh>();
    mesh->positions = {{0, 0, 0}, {1, 0, 0}};
    mesh->indices = {0, 1, 5};
    Object* o = Make("broken", Vec3(0.0f));
    o->AddComponent<MeshCollider>()->SetMesh(mesh);
    EXPECT_EQ(log.Count("MeshCollider on 'broken'"), 2) << "once for the mesh, once for the missing shape";
    EXPECT_TRUE(log.Contains("index 5 is past its 2 vertices"));
    Step(2);
    EXPECT_TRUE(Phys().SphereOverlap(Vec3(0.0f), 2).empty());
    EXPECT_FALSE(Physics::Raycast(Vec3(0, 0, -1), Vec3(0, 0, 1)).has_value());
}

TEST_F(QueryTest, KinematicMeshFollowsItsBodyAndATriangleMeshIsNeverDynamic) {
    LogCapture log;
    Object* cover = Make("cover", Vec3(0, 0, 5));
    cover->AddComponent<MeshCollider>()->SetMesh(Quad());
    auto* body = AddBody(cover, /*kinematic=*/true, false);
    // At speed 5 for 30 steps of 0.02 s the ball would travel 3 units, from z = 3 to z = 6, and so
    // pass the quad at z = 5.
    Ball("ball", Vec3(0, 0, 3), 0.5f, false)->GetComponent<RigidBody>()->SetVelocity(Vec3(0, 0, 5));
    Step(30);
    // The ray meets whichever is nearer. A ball held in front of the quad shows its near side
    // below 4.6; had it gone through, the first hit would be the quad itself at 5.
    EXPECT_LT(Physics::Raycast(Vec3(0.0f), Vec3(0, 0, 1), 100, LayerMask::Everything())->point.z, 4.6f)
        << "the ball was stopped by the mesh";
    cover->GetTransform().SetPosition(Vec3(10, 0, 5));
    Step(1);
    const auto moved = Physics::Raycast(Vec3(10, 0, 0), Vec3(0, 0, 1));
    ASSERT_TRUE(moved.has_value());
    EXPECT_NEAR(moved->distance, 5.0f, 1e-4f);
    // Once its body is dynamic the triangle mesh stops colliding and says so in the log, yet rays
    // still find it.
    body->SetKinematic(false);
    Step(1);
    EXPECT_EQ(log.Count("triangle mesh collides only while"), 1);
    EXPECT_TRUE(Physics::Raycast(Vec3(10, 0, 0), Vec3(0, 0, 1)).has_value()) << "still found by queries";
}

}  // namespace
}  // namespace engine::test
