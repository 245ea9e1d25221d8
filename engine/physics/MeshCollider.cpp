/*
 * Gives a shared triangle mesh a Bullet shape and answers sphere, ray, bounds and nearest-point
 * queries on it. SetMesh decides whether the mesh is usable, and the other queries and CreateShape
 * depend on that verdict. Sphere and ray queries use Bullet's tree, when a shape exists, just to
 * pick candidate triangles. The hit itself is decided in world space by the functions in geometry,
 * so the path with a tree and the path without one apply the same test.
 */
#include "engine/physics/MeshCollider.h"

#include <btBulletCollisionCommon.h>

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Geometry.h"

namespace engine {

namespace {

// The Bullet side of a mesh: an index view onto the shared mesh and its tree, owned together with the
// scaled shape that the collision object uses.
struct MeshParts {
    // The order of these members matters: they are destroyed in reverse, so the tree goes before
    // the index view it reads, and the view before the mesh whose arrays it points into.
    std::shared_ptr<const CollisionMesh> mesh;
    std::unique_ptr<btTriangleIndexVertexArray> triangles;
    std::unique_ptr<btBvhTriangleMeshShape> tree;

    // Bullet keeps raw pointers to the index and position arrays instead of copying them, so the
    // mesh must stay alive and its arrays must not move while this exists.
    explicit MeshParts(std::shared_ptr<const CollisionMesh> m) : mesh(std::move(m)) {
        btIndexedMesh part;
        part.m_numTriangles = mesh->TriangleCount();
        part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(mesh->indices.data());
        // One step covers a whole triangle: three 4-byte indices, 12 bytes.
        part.m_triangleIndexStride = 3 * static_cast<int>(sizeof(uint32_t));
        part.m_numVertices = static_cast<int>(mesh->positions.size());
        part.m_vertexBase = reinterpret_cast<const unsigned char*>(mesh->positions.data());
        part.m_vertexStride = static_cast<int>(sizeof(Vec3));
        part.m_indexType = PHY_INTEGER;
        part.m_vertexType = PHY_FLOAT;
        triangles = std::make_unique<btTriangleIndexVertexArray>();
        triangles->addIndexedMesh(part, PHY_INTEGER);
        tree = std::make_unique<btBvhTriangleMeshShape>(triangles.get(), true);
    }
};

// MeshParts has to stay the first base: the tree must exist before the Bullet base is constructed
// from it, and must outlive that base on destruction.
class OwnedMeshShape final : private MeshParts, public btScaledBvhTriangleMeshShape {
  public:
    OwnedMeshShape(std::shared_ptr<const CollisionMesh> mesh, const Vec3& scale)
        : MeshParts(std::move(mesh)), btScaledBvhTriangleMeshShape(tree.get(), bullet::ToBt(scale)) {}
    btBvhTriangleMeshShape& Tree() const { return *tree; }
};

// Keeps the scale away from zero so that the queries can divide by it. The sign survives: 0
// becomes 1e-6, and -1e-7 becomes -1e-6.
Vec3 SafeScale(const Vec3& s) {
    auto fix = [](float v) { return std::fabs(v) < 1e-6f ? (v < 0 ? -1e-6f : 1e-6f) : v; };
    return Vec3(fix(s.x), fix(s.y), fix(s.z));
}

// Scales, then rotates, then moves. The queries go back to mesh space by undoing these steps in
// reverse order, so a change here must be matched there.
Vec3 ToWorld(const Collider::Pose& pose, const Vec3& local) {
    return pose.position + pose.rotation * (pose.scale * local);
}

}  // namespace

// Hands over each triangle in mesh space, unscaled, as Bullet's tree does, so the same callbacks
// serve both. The index passed is the triangle's number: indices 3 to 5 form triangle 1.
template <class F>
void MeshCollider::ForEachTriangle(F&& visit) const {
    const auto& idx = _mesh->indices;
    const auto& pos = _mesh->positions;
    btVector3 t[3];
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
        for (int k = 0; k < 3; ++k) t[k] = bullet::ToBt(pos[idx[i + static_cast<std::size_t>(k)]]);
        visit(t, static_cast<int>(i / 3));
    }
}

void MeshCollider::SetMesh(std::shared_ptr<const CollisionMesh> mesh) {
    _mesh = std::move(mesh);
    _usable = false;
    if (_mesh) {
        const std::string problem = _mesh->Problem();
        if (problem.empty())
            _usable = true;
        else
            Log::Warning(
                Log::Cat("MeshCollider on '", GetObject().name, "': the mesh cannot be used: ", problem));
    }
    // Also runs for a null or refused mesh, since that too changes what CreateShape returns.
    ShapeChanged();
}

bool MeshCollider::Usable() const {
    return _mesh && _usable;
}

std::unique_ptr<btCollisionShape> MeshCollider::CreateShape(const Vec3& scale) const {
    if (!Usable()) {
        // Warns only about an absent mesh, because SetMesh has already reported an unusable one.
        if (!_mesh)
            Log::Warning(
                Log::Cat("MeshCollider on '", GetObject().name, "' has no mesh; it collides with nothing"));
        return nullptr;
    }
    return std::make_unique<OwnedMeshShape>(_mesh, scale);
}

// Rescales the wrapper only. The tree beneath stays in unscaled mesh space, which the queries
// count on, and need not be rebuilt.
void MeshCollider::ApplyScale(btCollisionShape& shape, const Vec3& scale) const {
    shape.setLocalScaling(bullet::ToBt(scale));
}

namespace {

struct SphereTouch final : btTriangleCallback {
    const Collider::Pose& pose;
    Vec3 centre;
    float radius;
    bool touched = false;
    SphereTouch(const Collider::Pose& p, const Vec3& c, float r) : pose(p), centre(c), radius(r) {}
    // The tree offers triangles whose boxes meet the search box, so each still needs the exact
    // test. After the first touch the remaining calls return at once.
    void processTriangle(btVector3* t, int, int) override {
        if (touched) return;
        const Vec3 q = geometry::ClosestPointOnTriangle(centre, ToWorld(pose, bullet::FromBt(t[0])),
                                                        ToWorld(pose, bullet::FromBt(t[1])),
                                                        ToWorld(pose, bullet::FromBt(t[2])));
        const Vec3 d = q - centre;
        touched = glm::dot(d, d) <= radius * radius;
    }
};

struct RayTouch final : btTriangleCallback {
    const Collider::Pose& pose;
    Vec3 origin, dir;
    float maxDistance;
    bool hit = false;
    geometry::RayResult best;
    int triangle = -1;
    RayTouch(const Collider::Pose& p, const Vec3& o, const Vec3& d, float m)
        : pose(p), origin(o), dir(d), maxDistance(m) {}
    void processTriangle(btVector3* t, int, int triangleIndex) override {
        geometry::RayResult r;
        if (!geometry::RayTriangle(origin, dir, maxDistance, ToWorld(pose, bullet::FromBt(t[0])),
                                   ToWorld(pose, bullet::FromBt(t[1])), ToWorld(pose, bullet::FromBt(t[2])),
                                   r))
            return;
        // Triangles arrive in no useful order, so the nearest is kept and a tie goes to the lower
        // index. That keeps the answer independent of the order of visits.
        if (hit && (r.distance > best.distance || (r.distance == best.distance && triangleIndex > triangle)))
            return;
        hit = true;
        best = r;
        triangle = triangleIndex;
    }
};

}  // namespace

const btBvhTriangleMeshShape* MeshCollider::Tree() const {
    // The tree of the shape the world built; none while out of the world (then every triangle is tried).
    const auto* shape = dynamic_cast<const OwnedMeshShape*>(Shape());
    // The cast also gives null when there is no shape, which sends the queries to ForEachTriangle.
    return shape ? &shape->Tree() : nullptr;
}

bool MeshCollider::OverlapsSphereAt(const Pose& pose, const Vec3& centre, float radius) const {
    if (!Usable()) return false;
    SphereTouch touch(pose, centre, radius);
    if (const btBvhTriangleMeshShape* tree = Tree()) {
        // The sphere's box in the mesh's own space: a world sphere is an axis-aligned ellipsoid there.
        const Vec3 scale = SafeScale(pose.scale);
        const Vec3 local = (glm::inverse(pose.rotation) * (centre - pose.position)) / scale;
        // Uses the absolute scale because a mirrored mesh would otherwise give a negative reach.
        // Radius 2 with scale (1, 2, 4) reaches (2, 1, 0.5).
        const Vec3 reach = Vec3(radius) / glm::abs(scale);
        tree->processAllTriangles(&touch, bullet::ToBt(local - reach), bullet::ToBt(local + reach));
        return touch.touched;
    }
    ForEachTriangle([&](btVector3* t, int index) { touch.processTriangle(t, 0, index); });
    return touch.touched;
}

bool MeshCollider::RaycastAt(const Pose& pose, const Vec3& origin, const Vec3& dir, float maxDistance,
                             RaycastHit& hit) const {
    if (!Usable()) return false;
    RayTouch touch(pose, origin, dir, maxDistance);
    if (const btBvhTriangleMeshShape* tree = Tree()) {
        const Vec3 scale = SafeScale(pose.scale);
        const Quat inv = glm::inverse(pose.rotation);
        // The tree needs a finite end point: an infinite distance times a zero component of dir
        // would be NaN. With a tree, triangles beyond 1e6 units are therefore not found.
        const float reach = std::min(maxDistance, 1.0e6f);
        const Vec3 from = (inv * (origin - pose.position)) / scale;
        const Vec3 to = (inv * (origin + dir * reach - pose.position)) / scale;
        // Bullet does not declare performRaycast const, hence the cast.
        const_cast<btBvhTriangleMeshShape*>(tree)->performRaycast(&touch, bullet::ToBt(from),
                                                                  bullet::ToBt(to));
    } else {
        ForEachTriangle([&](btVector3* t, int index) { touch.processTriangle(t, 0, index); });
    }
    if (!touch.hit) return false;
    hit.distance = touch.best.distance;
    hit.point = origin + dir * touch.best.distance;
    hit.normal = touch.best.normal;
    hit.triangleIndex = touch.triangle;
    hit.barycentric = touch.best.barycentric;
    hit.textureCoord = _mesh->UvAt(touch.triangle, touch.best.barycentric);
    return true;
}

// Encloses the eight transformed corners of the local box, so under rotation the result can be
// larger than the mesh needs. Each bit of i picks low or high on one axis: i = 5 takes high x, low
// y, high z. An unusable mesh gives a box without extent at the pose's position.
Bounds MeshCollider::BoundsAt(const Pose& pose) const {
    if (!Usable()) return Bounds{pose.position, Vec3(0.0f)};
    const Bounds local = _mesh->LocalBounds();
    const Vec3 lo = local.Min(), hi = local.Max();
    Bounds out{ToWorld(pose, lo), Vec3(0.0f)};
    for (int i = 1; i < 8; ++i)
        out.Encapsulate(ToWorld(pose, Vec3(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z)));
    return out;
}

// Tries every triangle without the tree, so the cost grows with the mesh. The result lies on the
// surface even for a point inside a closed mesh. Among equal distances the first triangle wins.
Vec3 MeshCollider::ClosestPointAt(const Pose& pose, const Vec3& point) const {
    if (!Usable()) return pose.position;
    Vec3 best = point;
    float bestDistance = std::numeric_limits<float>::infinity();
    const auto& idx = _mesh->indices;
    const auto& pos = _mesh->positions;
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
        const Vec3 q =
            geometry::ClosestPointOnTriangle(point, ToWorld(pose, pos[idx[i]]),
                                             ToWorld(pose, pos[idx[i + 1]]), ToWorld(pose, pos[idx[i + 2]]));
        const float d = glm::dot(q - point, q - point);
        if (d < bestDistance) {
            bestDistance = d;
            best = q;
        }
    }
    return best;
}

}  // namespace engine
