// Colour zones: merged meshes (chunking, placement, the deferred vertices of hidden layers, meshes
// written on the side in a batch), adding after the merge, recombining an emptied zone, bounds, the
// cell grid, the centre bubble, propellers and rocks.
#include <gtest/gtest.h>

#include <glm/gtx/quaternion.hpp>

#include "PlanetTestSupport.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextRenderer.h"
#include "game/planet/BubbleCellGrid.h"
#include "game/planet/MergedMeshWriter.h"

namespace planettest {
namespace {

using engine::Vec3;
using game::Bubble;
using game::ColorZone;
using game::SphereLayer;

// Builds planet layers, merges each colour zone's bubbles into as few meshes as the vertex limit
// allows, and checks the result against the bubbles it came from. MakeLayer creates the bubbles
// and their zones, and Combine does the merging. MergedRenderers then finds the renderers under
// the zone's merged object, or an empty list when there is none. The batch tests work on chunks
// directly and compare meshes with ExpectSameMesh. The later tests change a zone, before or after
// its merge, and check that bubbles, stored positions, meshes and attached objects still agree.
std::vector<engine::MeshRenderer*> MergedRenderers(const ColorZone& zone) {
    engine::Object* merged = zone._merged.Get();
    return merged ? merged->GetComponentsInChildren<engine::MeshRenderer>(true)
                  : std::vector<engine::MeshRenderer*>{};
}

using ColorZoneTest = PlanetTest;

TEST_F(ColorZoneTest, AZoneAbove65000VerticesDrawsAsSeveralChunks) {
    // 642 vertices a bubble: one zone of the whole layer needs several chunks.
    manager->bubbleTemplates = {BubbleTemplate(3)};
    // An icosphere split n times has 10 * 4^n + 2 vertices, so 3 splits give 642. The other
    // merging tests count on 42, which is one split. The template has to be in place before the
    // layer is made.
    SphereLayer* layer = MakeLayer(5.0f, {kRed}, 1);
    layer->Combine();
    ASSERT_EQ(layer->colorZones.size(), 1u);
    ColorZone& zone = *layer->colorZones[0];
    const auto renderers = MergedRenderers(zone);
    const int bubbles = static_cast<int>(zone.Bubbles().size());
    ASSERT_EQ(bubbles, 401);
    // 101 bubbles make 64842 vertices; a 102nd would pass 65000 and starts the next chunk.
    const std::vector<int> expected = {101, 101, 101, 98};
    // 3 * 101 + 98 is 401, so these sizes account for every bubble exactly once. The last chunk is
    // simply what is left over, at 98 * 642 = 62916 vertices.
    const auto chunks = ColorZone::SplitIntoChunks(zone.Bubbles());
    ASSERT_EQ(chunks.size(), expected.size());
    for (std::size_t i = 0; i < chunks.size(); ++i)
        EXPECT_EQ(static_cast<int>(chunks[i].size()), expected[i]);
    // Renderers have to come back in chunk order, because the loop checks the number at the end of
    // each object's name against i.
    ASSERT_EQ(renderers.size(), expected.size());
    int vertices = 0;
    for (std::size_t i = 0; i < renderers.size(); ++i) {
        const auto& mesh = renderers[i]->GetMesh();
        ASSERT_TRUE(mesh);
        EXPECT_LE(mesh->VertexCount(), ColorZone::kMaxVerticesPerMesh);
        EXPECT_EQ(mesh->Validate(), "");
        vertices += mesh->VertexCount();
        EXPECT_EQ(renderers[i]->GetObject().name,
                  "Merged_" + ColorZone::ColorText(zone.color) + "_" + std::to_string(i));
        EXPECT_EQ(renderers[i]->GetObject().Layer(), layer->GetObject().Layer());
        EXPECT_TRUE(renderers[i]->HasOwnMaterial());
        EXPECT_EQ(renderers[i]->SharedMaterial()->GetColor(), zone.color);
    }
    // A bubble dropped or written twice at a chunk border would show here: the total must be 401 *
    // 642 = 257442.
    EXPECT_EQ(vertices, bubbles * 642);
    // The chunks each have a material of their own but the zone remembers just one, and with
    // several chunks that is the last one's.
    EXPECT_EQ(zone._mergedMaterial, renderers.back()->SharedMaterial());
}

TEST_F(ColorZoneTest, MergedMeshesLieOverTheirBubblesAndHideThem) {
    SphereLayer* layer = MakeLayer(4.0f, {kRed, kBlue, kYellow}, 6, game::PatternType::Voronoi, 3.5f);
    layer->Combine();
    const int hidden = engine::Physics::LayerByName("Bubble");
    for (const ColorZone* zone : layer->colorZones) {
        ASSERT_TRUE(zone->IsCombined());
        ASSERT_TRUE(zone->_merged);
        // The merged object was made at the world origin and kept its place under the zone.
        EXPECT_NEAR(glm::length(zone->_merged->GetTransform().Position()), 0.0f, 1e-5f);
        const auto renderers = MergedRenderers(*zone);
        // At 42 vertices a bubble one mesh holds up to 1547 bubbles (64974 vertices), so a zone of
        // this layer fits in one chunk and k * 42 below needs no chunk offset.
        ASSERT_EQ(renderers.size(), 1u);
        const auto& mesh = *renderers[0]->GetMesh();
        ASSERT_EQ(mesh.VertexCount(), 42 * static_cast<int>(zone->Bubbles().size()));
        // Vertex 0 of bubble k sits at the bubble's centre plus the template's vertex 0.
        const auto tmpl = engine::Primitives::Icosphere(1, 0.5f);
        for (std::size_t k = 0; k < zone->Bubbles().size(); ++k) {
            // Mesh vertices can be compared with world positions directly only because the merged
            // object sits at the world origin. The check also fixes the order: bubble k's vertices
            // come k-th, as in Bubbles().
            const Vec3 expected = zone->Bubbles()[k]->Position() + tmpl->positions[0];
            EXPECT_NEAR(glm::length(mesh.positions[k * 42] - expected), 0.0f, 1e-4f);
        }
        EXPECT_EQ(zone->bubblePositions.size(), zone->Bubbles().size());
        for (std::size_t k = 0; k < zone->Bubbles().size(); ++k) {
            const Bubble* b = zone->Bubbles()[k];
            EXPECT_FALSE(b->ActiveSelf());
            EXPECT_EQ(b->PhysicsLayer(), hidden);
            // The stored places are local ones and share the index of the bubble list, so entry k
            // belongs to bubble k for as long as nothing is removed.
            EXPECT_EQ(zone->bubblePositions[k], b->LocalPosition());
        }
        // The world box of the mesh holds every bubble.
        const engine::Bounds box = renderers[0]->WorldBounds();
        for (const Bubble* b : zone->Bubbles()) EXPECT_TRUE(box.Contains(b->Position()));
    }
}

// Positions, normals, indices and bounds must match exactly, with no tolerance, so both ways of
// writing have to do the same arithmetic in the same order. Texture coordinates and colours are
// compared by count only.
void ExpectSameMesh(const engine::Mesh& a, const engine::Mesh& b) {
    EXPECT_EQ(a.positions, b.positions);
    EXPECT_EQ(a.normals, b.normals);
    EXPECT_EQ(a.indices, b.indices);
    EXPECT_EQ(a.uvs.size(), b.uvs.size());
    EXPECT_EQ(a.colors.size(), b.colors.size());
    EXPECT_EQ(a.GetBounds().center, b.GetBounds().center);
    EXPECT_EQ(a.GetBounds().extents, b.GetBounds().extents);
}

// Inside a batch the writer hands back meshes with their bounds and fills them on the side; by the
// time the batch closes they are exactly what writing at once gives. Outside a batch, and for bubbles
// with scene objects of their own, it writes at once.
TEST_F(ColorZoneTest, ABatchFillsItsMeshesBeforeItCloses) {
    SphereLayer* layer =
        MakeLayer(8.0f, {kRed, kBlue, kYellow, kGreen}, 14, game::PatternType::Voronoi, 2.5f);
    std::vector<std::span<Bubble* const>> chunks;
    // The spans own nothing: they look into the zones' bubble lists, so no zone may gain or lose
    // bubbles while chunks is in use.
    for (const ColorZone* zone : layer->colorZones)
        for (const auto chunk : ColorZone::SplitIntoChunks(zone->Bubbles())) chunks.push_back(chunk);
    ASSERT_GT(chunks.size(), 2u);
    EXPECT_FALSE(game::MergedMeshWriter::InBatch());

    // Declared outside the block so that the meshes outlive the batch and can be read after it has
    // closed.
    std::vector<std::shared_ptr<engine::Mesh>> written;
    {
        game::MergedMeshWriter::Batch batch;
        EXPECT_TRUE(game::MergedMeshWriter::InBatch());
        for (const auto chunk : chunks) {
            written.push_back(game::MergedMeshWriter::WriteInBatch(chunk));
            const engine::Bounds box = game::MergedMeshWriter::BoundsOf(chunk);
            // Bounds are the one thing that may be read while the batch is open. The vertices may
            // still be in the making on the side, so they are left alone until the block ends.
            EXPECT_EQ(written.back()->GetBounds().center, box.center);
            EXPECT_EQ(written.back()->GetBounds().extents, box.extents);
        }
    }
    EXPECT_FALSE(game::MergedMeshWriter::InBatch());
    for (std::size_t i = 0; i < chunks.size(); ++i)
        ExpectSameMesh(*written[i], *game::MergedMeshWriter::Write(chunks[i]));

    // Outside a batch, and with a bubble that has become a scene object: complete on return.
    ExpectSameMesh(*game::MergedMeshWriter::WriteInBatch(chunks[0]),
                   *game::MergedMeshWriter::Write(chunks[0]));
    // One bubble with a scene object is enough to make its whole chunk a mixed one, which has to
    // be written on the calling thread.
    ASSERT_TRUE(chunks[1].front()->Realize());
    game::MergedMeshWriter::Batch batch;
    const auto mixed = game::MergedMeshWriter::WriteInBatch(chunks[1]);
    // This comparison runs with the batch still open, so the mesh has to be whole without the help
    // of the batch's close.
    ExpectSameMesh(*mixed, *game::MergedMeshWriter::Write(chunks[1]));
}

TEST_F(ColorZoneTest, AddingAfterTheMergeChangesNothing) {
    SphereLayer* layer = MakeLayer(3.0f, {kRed, kBlue}, 4);
    layer->Combine();
    ColorZone& zone = *layer->colorZones[0];
    // Starts as one of the zone's own bubbles and ends as the last bubble found in another zone,
    // so the add below is tried with a bubble the zone does not hold.
    Bubble* other = zone.Bubbles()[0];
    for (Bubble& b : layer->AllBubbles())
        if (b.colorZone != &zone) other = &b;
    const std::size_t before = zone.Bubbles().size(), positions = zone.bubblePositions.size();
    const auto renderers = MergedRenderers(zone).size();
    zone.AddBubble(*other);
    // Combining a second time must not stack a second set of renderers on the first, which the
    // renderer count below would reveal.
    zone.CombineGroup();
    EXPECT_EQ(zone.Bubbles().size(), before);
    EXPECT_EQ(zone.bubblePositions.size(), positions);
    EXPECT_EQ(MergedRenderers(zone).size(), renderers);
}

TEST_F(ColorZoneTest, RecombiningAnEmptiedZoneLeavesAnEmptyMergedObject) {
    SphereLayer* layer = MakeLayer(3.0f, {kRed, kBlue}, 4);
    layer->Combine();
    ColorZone& zone = *layer->colorZones[0];
    const std::size_t built = zone.bubblePositions.size();
    // A copy is needed: the removal empties the zone's own list, while the dictionary check
    // afterwards still needs the pointers.
    std::vector<Bubble*> all = zone.Bubbles();
    engine::Object* oldMerged = zone._merged.Get();
    zone.RemoveBubblesFromCombinedMesh(all);
    EXPECT_TRUE(zone.Bubbles().empty());
    for (const Bubble* b : all) EXPECT_FALSE(zone.InBubbleDictionary(*b));
    ASSERT_TRUE(zone._merged);
    // A removal replaces the merged object instead of editing it, so a pointer taken before the
    // call must not be used afterwards. Here the old one is only compared, never followed.
    EXPECT_NE(zone._merged.Get(), oldMerged);
    EXPECT_TRUE(MergedRenderers(zone).empty());
    // The stored positions describe the zone as first merged and do not shrink with the bubble
    // list. After a removal the two no longer share indices.
    EXPECT_EQ(zone.bubblePositions.size(), built);
    EXPECT_TRUE(zone.IsCombined());
    // The handle must still find the new object after a frame has run, and not just right after
    // the rebuild.
    Frame();
    EXPECT_FALSE(zone._merged.Get() == nullptr);
}

TEST_F(ColorZoneTest, RemovingSomeBubblesRebuildsTheMeshesFromTheRest) {
    SphereLayer* layer = MakeLayer(4.0f, {kRed}, 1);
    layer->Combine();
    ColorZone& zone = *layer->colorZones[0];
    // The first 50 pointers are copied out because the removal changes the list they come from.
    // That leaves 207 of 257 bubbles, or 8694 vertices.
    const std::vector<Bubble*> gone(zone.Bubbles().begin(), zone.Bubbles().begin() + 50);
    zone.RemoveBubblesFromCombinedMesh(gone);
    EXPECT_EQ(zone.Bubbles().size(), 257u - 50u);
    int vertices = 0;
    for (auto* r : MergedRenderers(zone)) vertices += r->GetMesh()->VertexCount();
    EXPECT_EQ(vertices, 42 * (257 - 50));
    EXPECT_EQ(zone.bubblePositions.size(), 257u);
}

TEST_F(ColorZoneTest, BoundsOfAnEmptyZoneStayAsTheyWere) {
    engine::Object* o = world->CreateObject("ColorZone");
    auto* zone = o->AddComponent<ColorZone>();
    // Six different marker values show that neither size nor centre is touched. With no bubbles
    // there is no centre bubble either, and so nothing to carry a propeller.
    zone->_size = Vec3(1, 2, 3);
    zone->_center = Vec3(4, 5, 6);
    zone->CalculateBounds();
    EXPECT_EQ(zone->_size, Vec3(1, 2, 3));
    EXPECT_EQ(zone->GetCenter(), Vec3(4, 5, 6));
    EXPECT_EQ(zone->GetCenterBubble(), nullptr);
    EXPECT_FALSE(zone->AddPropeller());
}

TEST_F(ColorZoneTest, BoundsSpanTheBubbleCentres) {
    SphereLayer* layer = MakeLayer(4.0f, {kRed}, 1, game::PatternType::Voronoi, 2.0f);
    ColorZone& zone = *layer->colorZones[0];
    zone.CalculateBounds();
    // The size is 2 * 4 = 8 because only the centres are spanned; counting the bubbles' own radius
    // of 0.5 would give 9. The x check is looser, since the points need not lie evenly to both
    // sides.
    EXPECT_NEAR(zone._size.y, 8.0f, 1e-4f);
    EXPECT_NEAR(zone.GetCenter().y, 2.0f, 1e-4f);
    EXPECT_NEAR(zone.GetCenter().x, 0.0f, 0.05f);
}

TEST_F(ColorZoneTest, CombinedBoundsHoldTheZoneAndItsActiveRenderers) {
    SphereLayer* layer = MakeLayer(4.0f, {kRed, kBlue}, 3, game::PatternType::Voronoi, 2.0f);
    layer->Combine();
    for (const ColorZone* zone : layer->colorZones) {
        const engine::Bounds box = zone->CalculateCombinedBounds();
        // The box has to take in the zone's own position too, whether or not a bubble lies there.
        EXPECT_TRUE(box.Contains(zone->GetTransform().Position()));
        for (const Bubble* b : zone->Bubbles()) EXPECT_TRUE(box.Contains(b->Position()));
    }
}

TEST(ColorZoneGrid, NeighboursComeFromTheCellsThatExist) {
    // Bubbles stand in for themselves by address; the grid only stores them.
    std::vector<char> storage(8);
    auto at = [&](int i) { return reinterpret_cast<Bubble*>(&storage[static_cast<std::size_t>(i)]); };
    game::BubbleCellGrid grid;
    grid[{0, 0, 0}] = {at(0)};
    grid[{1, 0, 0}] = {at(1), at(2)};
    grid[{0, 0, 1}] = {at(3)};
    // None of the lookups below reaches this far cell, so at(4) must not turn up in an answer.
    grid[{5, 5, 5}] = {at(4)};
    // Cells round down, not towards zero: -0.1 / 2 is -0.05 and lands in cell -1. Cutting off the
    // fraction would give 0 and make the cells around the origin twice as wide.
    EXPECT_EQ(ColorZone::GetGridCell(Vec3(1.9f, -0.1f, 0.0f), 2.0f), glm::ivec3(0, -1, 0));
    // A cell owns its lower edge: -2 / 2 is exactly -1 and 4 / 2 exactly 2, while 3.99 / 2 = 1.995
    // still belongs to cell 1.
    EXPECT_EQ(ColorZone::GetGridCell(Vec3(-2.0f, 4.0f, 3.99f), 2.0f), glm::ivec3(-1, 2, 1));
    // x outermost, then y, then z: (0,0,0), (0,0,1), (1,0,0).
    EXPECT_EQ(ColorZone::GetNeighbors(grid, {0, 0, 0}), std::vector<Bubble*>({at(0), at(3), at(1), at(2)}));
    // At the edge of the occupied space only the existing cells answer.
    EXPECT_EQ(ColorZone::GetNeighbors(grid, {2, 1, 1}), std::vector<Bubble*>({at(1), at(2)}));
    EXPECT_TRUE(ColorZone::GetNeighbors(grid, {9, 9, 9}).empty());
}

TEST_F(ColorZoneTest, TheCentreBubbleIsTheOneNearestTheMean) {
    SphereLayer* layer = MakeLayer(6.0f, {kRed, kBlue, kYellow}, 6);
    for (const ColorZone* zone : layer->colorZones) {
        Vec3 mean(0.0f);
        for (const Bubble* b : zone->Bubbles()) mean += b->LocalPosition();
        mean /= static_cast<float>(zone->Bubbles().size());
        const Bubble* centre = zone->GetCenterBubble();
        ASSERT_NE(centre, nullptr);
        // Only distances are compared, so when two bubbles are equally near the mean either one is
        // accepted, and the small margin allows for rounding.
        for (const Bubble* b : zone->Bubbles())
            EXPECT_GE(glm::length(b->LocalPosition() - mean),
                      glm::length(centre->LocalPosition() - mean) - 1e-6f);
    }
}

TEST_F(ColorZoneTest, PropellersOnlyOnVoronoiZonesAwayFromThePoles) {
    // The layer stands at height 0 here, so normalising a bubble's world position gives its
    // direction from the planet's centre, and the y of that direction tells how near a pole it is.
    SphereLayer* layer = MakeLayer(5.0f, {kRed, kBlue, kYellow}, 10, game::PatternType::Voronoi, 0.0f, 4);
    layer->Combine();
    std::vector<ColorZone*> equatorial;
    for (ColorZone* zone : layer->colorZones)
        if (std::abs(glm::normalize(zone->GetCenterBubble()->Position()).y) < 0.5f)
            equatorial.push_back(zone);
    ASSERT_GE(equatorial.size(), 2u);

    ColorZone* other = equatorial[0];
    EXPECT_TRUE(other->AddPropeller());
    Bubble* centre = other->GetCenterBubble();
    EXPECT_TRUE(centre->IsPropeller());
    ASSERT_TRUE(centre->bubbleDecoration);
    engine::Transform& deco = centre->bubbleDecoration->GetTransform();
    // The propeller hangs under the zone and not under the bubble, so it moves with the zone while
    // sharing the bubble's local position.
    EXPECT_EQ(deco.Parent(), &other->GetTransform());
    EXPECT_EQ(deco.LocalPosition(), centre->LocalPosition());
    // Turned to face outward, then by (0, 90, 90).
    const engine::Quat expected =
        engine::math::LookRotation(centre->Position()) * engine::math::FromEuler(Vec3(0.0f, 90.0f, 90.0f));
    EXPECT_LT(engine::math::Angle(deco.Rotation(), expected), 0.01f);

    // Turn the planet until the second zone's centre bubble stands at the pole: no propeller there.
    ColorZone* polar = equatorial[1];
    const Vec3 d = glm::normalize(polar->GetCenterBubble()->Position());
    layer->GetTransform().Parent()->SetRotation(glm::rotation(d, Vec3(0, 1, 0)));
    ASSERT_GT(glm::normalize(polar->GetCenterBubble()->Position()).y, 0.99f);
    // Counted before the refused call, to show that it leaves no half-made decoration behind.
    const int children = polar->GetTransform().ChildCount();
    EXPECT_FALSE(polar->AddPropeller());
    EXPECT_EQ(polar->GetTransform().ChildCount(), children);
    EXPECT_FALSE(polar->GetCenterBubble()->IsPropeller());

    // Any other pattern: no propellers at all.
    SphereLayer* spiral = MakeLayer(5.0f, {kRed, kBlue}, 8, game::PatternType::Spiral);
    for (ColorZone* zone : spiral->colorZones) EXPECT_FALSE(zone->AddPropeller());
}

TEST_F(ColorZoneTest, RocksCoverEveryBubbleAndSitOnItEvenUnderAShrunkZone) {
    SphereLayer* layer = MakeLayer(4.0f, {kRed, kBlue}, 4, game::PatternType::Voronoi, 2.0f);
    layer->Combine();
    ColorZone& zone = *layer->colorZones[0];
    EXPECT_FALSE(zone.HasRockBubbles());
    // The intro shrinks the zones to nothing before the rocks go on.
    zone.GetTransform().SetLocalScale(Vec3(0.0f));
    // A parent scaled to zero cannot be inverted, so a world position cannot be turned into a
    // local one here. The rocks must be placed by local values, which is checked once the scale is
    // back at 1.
    zone.CoverWithRock();
    EXPECT_TRUE(zone.HasRockBubbles());
    zone.GetTransform().SetLocalScale(Vec3(1.0f));
    for (const Bubble* b : zone.Bubbles()) {
        ASSERT_TRUE(b->bubbleRock);
        engine::Transform& t = b->bubbleRock->GetTransform();
        EXPECT_EQ(t.Parent(), &zone.GetTransform());
        EXPECT_NEAR(glm::length(t.Position() - b->Position()), 0.0f, 1e-4f);
        EXPECT_NEAR(t.LocalScale().x, 1.0f, 1e-6f);
    }
    // A second cover adds nothing to bubbles that have their rock.
    const engine::Object* firstRock = &zone.Bubbles()[0]->bubbleRock->GetObject();
    zone.CoverWithRock();
    EXPECT_EQ(&zone.Bubbles()[0]->bubbleRock->GetObject(), firstRock);
}

TEST_F(ColorZoneTest, AHiddenLayersVerticesAreWrittenWhenItIsShown) {
    SphereLayer* layer = MakeLayer(4.0f, {kRed, kBlue, kYellow}, 5, game::PatternType::Voronoi, 1.0f);
    // Has to be set before Combine, which is where the meshes are either filled or left pending.
    layer->SetDefersMeshes(true);
    layer->Combine();
    std::vector<engine::Bounds> boxes;
    for (ColorZone* zone : layer->colorZones) {
        EXPECT_TRUE(zone->HasPendingMeshes());
        EXPECT_EQ(zone->bubblePositions.size(), zone->Bubbles().size());
        for (auto* r : MergedRenderers(*zone)) {
            EXPECT_EQ(r->GetMesh()->VertexCount(), 0);
            boxes.push_back(r->GetMesh()->GetBounds());
        }
    }
    // Switching the layer off and on again is what triggers the pending write; no call to the
    // zones is needed.
    layer->GetObject().SetActive(false);
    layer->GetObject().SetActive(true);
    std::size_t k = 0;
    for (ColorZone* zone : layer->colorZones) {
        EXPECT_FALSE(zone->HasPendingMeshes());
        for (auto* r : MergedRenderers(*zone)) {
            const auto& mesh = *r->GetMesh();
            EXPECT_EQ(mesh.VertexCount(), 42 * static_cast<int>(zone->Bubbles().size()));
            // The bounds it had while empty are the bounds of the written mesh.
            EXPECT_EQ(mesh.GetBounds().center, boxes[k].center);
            EXPECT_EQ(mesh.GetBounds().extents, boxes[k].extents);
            // k runs through zones and renderers in the same order as the loop that filled boxes,
            // so each mesh meets its own earlier bounds.
            ++k;
        }
    }
}

TEST_F(ColorZoneTest, ARealizedBubbleBecomesItsTemplatesObjectInPlace) {
    SphereLayer* layer = MakeLayer(3.0f, {kRed, kBlue}, 3, game::PatternType::Voronoi, 2.0f);
    layer->Combine();
    Bubble& b = *layer->colorZones[0]->Bubbles()[3];
    const Vec3 before = b.Position();
    engine::Object* o = b.Realize();
    ASSERT_NE(o, nullptr);
    // Realizing is done once: a second call hands back the same object instead of making another.
    EXPECT_EQ(b.Realize(), o);
    EXPECT_EQ(b.SceneObject(), o);
    EXPECT_FALSE(o->ActiveSelf()) << "merged bubbles are hidden";
    EXPECT_EQ(o->Layer(), engine::Physics::LayerByName("Bubble"));
    EXPECT_NEAR(glm::length(o->GetTransform().Position() - before), 0.0f, 1e-5f);
    EXPECT_EQ(o->GetTransform().Parent(), layer->BubblesRoot());
    auto* renderer = o->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->SharedMaterial()->GetColor(), b.color);
    // Its build collider was removed: the object's goes too.
    auto* collider = o->GetComponent<engine::SphereCollider>();
    EXPECT_TRUE(collider == nullptr || !collider->Enabled());
    // Once realized, the bubble passes its active state on to the scene object, so the two cannot
    // drift apart.
    b.SetActive(true);
    EXPECT_TRUE(o->ActiveSelf());
}

TEST_F(ColorZoneTest, TheDebugLabelSitsOverTheZoneAndCountsItsNeighbours) {
    SphereLayer* layer = MakeLayer(4.0f, {kRed, kBlue, kYellow}, 6);
    layer->Combine();
    ColorZone& zone = *layer->colorZones[0];
    zone.AddDebugTexts();
    engine::Object* label = nullptr;
    for (engine::Transform* child : zone.GetTransform().Children())
        if (child->GetObject().name == "DebugText") label = &child->GetObject();
    ASSERT_NE(label, nullptr);
    // The label takes the middle entry of the stored positions (with 7 entries, index 3) and goes
    // a quarter further out from the centre, clear of the bubbles.
    EXPECT_EQ(label->GetTransform().LocalPosition(),
              zone.bubblePositions[zone.bubblePositions.size() / 2] * 1.25f);
    auto* text = label->GetComponent<engine::TextRenderer>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "Neighbors: " + std::to_string(zone.NeighborZones.Size()) + "\nInner Neighbors: 0");
    EXPECT_TRUE(text->billboard);
}

}  // namespace
}  // namespace planettest
