// The colour bomb: which zones its lines go to, when they come, what a line does to its zone and to
// a shield in its way, when the bomb is finished, and what reaches it later.
#include <gtest/gtest.h>

#include "SpecialTestSupport.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace specialtest {
namespace {

using game::ColorBomb;
using game::ColorBombElectricLine;
using game::ColorZone;
using State = game::ColorBomb::ColorBombState;

// Sets up bombs and planets for the tests. The lines made here do not end by themselves within a
// test, so each test decides when a line is done by calling SetCompleted.
class ColorBombTest : public SpecialTest {
  protected:
    ColorBomb* MakeBomb() {
        ColorBomb* bomb = Make<ColorBomb>("ColorBomb", Vec3(-3.0f, 2.0f, -12.0f));
        // A bare line with just its component and an end point, set before the bomb's start runs.
        // The end point begins as a child of the line, and the bomb is expected to move it out
        // from under itself later.
        bomb->colorBombElectricLineTemplate = engine::Template("test.line", [](engine::World& w) {
            engine::Object* o = w.CreateObject("Line");
            auto* line = o->AddComponent<ColorBombElectricLine>();
            line->target = w.CreateObject("Target", &o->GetTransform());
            return o;
        });
        world->FlushStarts();
        return bomb;
    }
    // Planets of one zone each, side by side: n zones of each colour, in the scene's order.
    void OneZonePlanets(const std::vector<std::pair<Color, int>>& colours) {
        float x = 0.0f;
        for (const auto& [c, n] : colours)
            for (int i = 0; i < n; ++i) {
                game::SphereLayer* layer = MakeZoneLayer(2.0f, {c}, 1);
                layer->GetTransform().Parent()->SetPosition(Vec3(x, 0.0f, 0.0f));
                // Planets of radius 2 placed 6 apart leave a gap of about 2, so neighbours do not
                // overlap.
                x += 6.0f;
            }
    }
    // The zones of a colour among those not exploded, in the scene's order.
    std::vector<ColorZone*> ZonesOf(const Color& c) const {
        std::vector<ColorZone*> out;
        for (ColorZone* z : LiveZones())
            if (z->color == c) out.push_back(z);
        return out;
    }
    static std::vector<ColorZone*> TargetsOf(const ColorBomb& bomb) {
        std::vector<ColorZone*> out;
        // The targets come in the order in which the lines appeared; a zone that no longer exists
        // shows up as null.
        for (const auto& l : bomb.electricLines) out.push_back(l->colorZoneTarget.Get());
        return out;
    }
};

TEST_F(ColorBombTest, LinesGoOnlyToZonesOfTheBallsColourSixAtMostHalfASecondApart) {
    OneZonePlanets({{kBlue, 2}, {kRed, 4}, {kBlue, 1}, {kRed, 4}});
    const std::vector<ColorZone*> red = ZonesOf(kRed);
    // Two more than the limit of six, so the limit really has something to cut off.
    ASSERT_EQ(red.size(), 8u);
    ColorBomb* bomb = MakeBomb();
    bomb->Activate(kRed, false);
    EXPECT_EQ(bomb->CurrentState, State::Activated);
    EXPECT_TRUE(bomb->electricLines.empty());  // activated before any line exists
    // A line at 0, 0.5, ... 2.5 s: one more after each half second.
    Steps(1);
    EXPECT_EQ(bomb->electricLines.size(), 1u);
    for (std::size_t i = 1; i < 6; ++i) {
        // 0.46 s stops just short of the next half-second mark and the two steps after it go past,
        // so the count must be i before the mark and i + 1 after it.
        RunSeconds(0.46f);
        EXPECT_EQ(bomb->electricLines.size(), i) << "just before " << 0.5f * static_cast<float>(i) << " s";
        Steps(2);
        EXPECT_EQ(bomb->electricLines.size(), i + 1) << "just after " << 0.5f * static_cast<float>(i) << " s";
    }
    // Long enough for a seventh and an eighth line at the same pace; two red zones are still
    // without one.
    RunSeconds(1.0f);
    ASSERT_EQ(bomb->electricLines.size(), 6u);
    // The first six red zones in scene order; the blue planets standing between them are passed
    // over.
    EXPECT_EQ(TargetsOf(*bomb), std::vector<ColorZone*>(red.begin(), red.begin() + 6));
    // Each line's far end sits on its zone's centre bubble and turns with the planet.
    for (const auto& l : bomb->electricLines) {
        const game::Bubble* centre = l->colorZoneTarget->GetCenterBubble();
        EXPECT_LT(glm::length(l->target->GetTransform().Position() - centre->Position()), 1e-3f);
        EXPECT_TRUE(l->GetTransform().IsChildOf(&bomb->GetTransform()));
        EXPECT_FALSE(l->target->GetTransform().IsChildOf(&bomb->GetTransform()));
    }
}

TEST_F(ColorBombTest, AColourThePlanetLacksOrABodyThatIsNoBallTakesTheMostCommonColour) {
    MakeZoneLayer(6.0f, {kRed, kBlue, kYellow}, 12, 5);
    // The most zones; on a tie the colour met first in the scene.
    Color common = kRed;
    int best = -1;
    for (ColorZone* z : LiveZones()) {
        const int n = static_cast<int>(ZonesOf(z->color).size());
        // Strictly greater, so an equal count met later does not replace the first colour. For
        // zones counted 4, 4 and 3, the first colour with 4 stays.
        if (n > best) {
            best = n;
            common = z->color;
        }
    }
    ColorBomb* bomb = MakeBomb();
    const std::vector<ColorZone*> wanted = ZonesOf(common);
    // Green is not on the planet, so the request falls back to the most common colour. The next
    // call passes a colour that is present, but the flag for a body that is no ball makes the bomb
    // ignore it.
    EXPECT_EQ(bomb->Targets(kGreen, false), wanted);
    EXPECT_EQ(bomb->Targets(kRed, true), wanted);
    EXPECT_EQ(bomb->Targets(kBlue, false), ZonesOf(kBlue));
}

TEST_F(ColorBombTest, OnATieTheColourMetFirstWins) {
    game::SphereLayer* a = MakeZoneLayer(3.0f, {kBlue}, 1);
    game::SphereLayer* b = MakeZoneLayer(3.0f, {kRed}, 1);
    b->GetTransform().Parent()->SetPosition(Vec3(20.0f, 0.0f, 0.0f));
    ColorBomb* bomb = MakeBomb();
    // One zone each is a tie, and the blue layer was created first.
    EXPECT_EQ(bomb->Targets(kGreen, false), std::vector<ColorZone*>{a->colorZones[0]});
}

TEST_F(ColorBombTest, WithNoZoneLeftItStaysWaitingButStillTakesTheBody) {
    game::SphereLayer* layer = MakeZoneLayer(3.0f, {kRed}, 1);
    // The only zone counts as exploded, which leaves the bomb no target although the bubbles are
    // still there.
    layer->colorZones[0]->Exploded = true;
    ColorBomb* bomb = MakeBomb();
    int hits = 0;
    bomb->onHit.AddListener([&hits] { ++hits; });
    game::ShotBall* ball = MakeBall(bomb->GetTransform().Position(), kRed);
    engine::Ref<engine::Object> body(&ball->GetObject());
    // The contact is delivered by hand, so the outcome does not depend on the physics step.
    bomb->OnTriggerEnter(*ball->GetObject().GetComponent<engine::Collider>());
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(bomb->CurrentState, State::Waiting);
    // The body is checked after a step, through a Ref that reads as null once the object has been
    // destroyed.
    Steps(1);
    EXPECT_FALSE(body.Get());
}

TEST_F(ColorBombTest, ItGoesOffOnceAndLaterBodiesChangeNothing) {
    MakeZoneLayer(6.0f, {kRed, kBlue}, 10, 2);
    ColorBomb* bomb = MakeBomb();
    int hits = 0;
    bomb->onHit.AddListener([&hits] { ++hits; });
    // Far above the bomb, so that the only contact is the one the test delivers itself.
    game::ShotBall* first = MakeBall(Vec3(0.0f, 30.0f, 0.0f), kBlue);
    bomb->OnTriggerEnter(*first->GetObject().GetComponent<engine::Collider>());
    ASSERT_EQ(bomb->CurrentState, State::Activated);
    // Six lines at most, the last at 2.5 s, so after 3 s no more are due and the list of targets
    // is final.
    RunSeconds(3.0f);
    const std::vector<ColorZone*> targets = TargetsOf(*bomb);
    for (ColorZone* z : targets) EXPECT_EQ(z->color, kBlue);
    game::ShotBall* second = MakeBall(Vec3(0.0f, 30.0f, 0.0f), kRed);
    engine::Ref<engine::Object> late(&second->GetObject());
    bomb->OnTriggerEnter(*second->GetObject().GetComponent<engine::Collider>());
    RunSeconds(3.0f);
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(TargetsOf(*bomb), targets);
    // The second ball is taken like the first, yet it neither fires the hit event again nor adds
    // or changes a line.
    EXPECT_FALSE(late.Get());
}

TEST_F(ColorBombTest, FinishedOnlyWhenEveryScheduledLineHasComeAndIsDone) {
    OneZonePlanets({{kRed, 3}, {kBlue, 1}});
    ColorBomb* bomb = MakeBomb();
    int finished = 0;
    bomb->onAllLinesFinished.AddListener([&finished] { ++finished; });
    bomb->Activate(kRed, false);
    Steps(1);
    ASSERT_EQ(bomb->electricLines.size(), 1u);
    // The first line done, later lines still to come: not finished.
    bomb->electricLines[0]->SetCompleted();
    Steps(2);
    EXPECT_EQ(bomb->CurrentState, State::Activated);
    // The other two lines, due at 0.5 s and 1 s, have come by now but are not done, so the bomb
    // must still be active.
    RunSeconds(3.0f);
    EXPECT_EQ(bomb->CurrentState, State::Activated);
    for (auto& l : bomb->electricLines) l->SetCompleted();
    Steps(1);
    EXPECT_EQ(bomb->CurrentState, State::Finished);
    EXPECT_EQ(finished, 1);
    // A finished bomb no longer counts as active in the world, which AnyActivated looks through as
    // a whole.
    EXPECT_FALSE(ColorBomb::AnyActivated(*world));
}

TEST_F(ColorBombTest, ALineWhoseZoneHasNoBubbleLeftIsSkipped) {
    OneZonePlanets({{kRed, 3}, {kBlue, 1}});
    const std::vector<ColorZone*> red = ZonesOf(kRed);
    ColorBomb* bomb = MakeBomb();
    // The targets are chosen here, before the zone is emptied, so the loss has to be noticed when
    // the line is due.
    bomb->Activate(kRed, false);
    EXPECT_TRUE(ColorBomb::AnyActivated(*world));
    // Before the second line comes, its zone loses every bubble.
    red[1]->RemoveBubblesFromCombinedMesh(
        std::vector<game::Bubble*>(red[1]->Bubbles().begin(), red[1]->Bubbles().end()));
    // A line ends on its zone's centre bubble; without one it has nowhere to go.
    ASSERT_EQ(red[1]->GetCenterBubble(), nullptr);
    RunSeconds(3.0f);
    for (ColorZone* z : TargetsOf(*bomb)) EXPECT_NE(z, red[1]);
    // The skipped line must leave the count of lines still to come, otherwise the bomb would wait
    // for it forever and never finish.
    EXPECT_EQ(bomb->PendingLines(), 0);
    for (auto& l : bomb->electricLines) l->SetCompleted();
    Steps(1);
    EXPECT_EQ(bomb->CurrentState, State::Finished);
}

TEST_F(ColorBombTest, ALineElectrifiesItsZoneBreaksAShieldInItsWayAndDestroysTheZone) {
    game::SphereLayer* layer = MakeZoneLayer(4.0f, {kRed}, 1);
    ColorZone* zone = layer->colorZones[0];
    ColorBombElectricLine* line = Make<ColorBombElectricLine>("Line", Vec3(0.0f, 0.0f, -15.0f));
    engine::Object* end = world->CreateObject("Target");
    // The line runs along z from -15 to -4, and the plate at -9 stands across that path.
    end->GetTransform().SetPosition(Vec3(0.0f, 0.0f, -4.0f));
    line->target = end;
    line->colorZoneTarget = zone;
    // A plate of a shield halfway.
    game::ShieldPart* part = Make<game::ShieldPart>("Plate", Vec3(0.0f, 0.0f, -9.0f));
    part->GetObject().AddComponent<engine::BoxCollider>()->SetSize(Vec3(2.0f, 2.0f, 0.2f));
    engine::Ref<game::ShieldPart> plate(part);
    // Lets the new objects start before the line is used. The plate is only checked after the zone
    // has been electrified and another step has run.
    Steps(1);

    auto electrified = engine::Material::Create(engine::ShaderKind::Lit);
    line->SetMaterialOnColorZone(electrified);
    // The zone is drawn through its merged object, so the material has to reach every renderer
    // below it, inactive ones included.
    for (auto* r : zone->_merged->GetComponentsInChildren<engine::MeshRenderer>(true))
        EXPECT_EQ(r->SharedMaterial(), electrified);
    Steps(1);
    EXPECT_FALSE(plate.Get());

    auto special = engine::Material::Create(engine::ShaderKind::Lit);
    line->HitColorZone(special);
    EXPECT_TRUE(zone->Exploded);
    // Destroying the zone does not end the line; the bomb keeps waiting until SetCompleted is
    // called.
    EXPECT_FALSE(line->Done);
    line->SetCompleted();
    EXPECT_TRUE(line->Done);
}

TEST_F(ColorBombTest, ABallThatFliesIntoItSetsItOffAndIsTaken) {
    OneZonePlanets({{kBlue, 1}, {kRed, 2}});
    ColorBomb* bomb = MakeBomb();
    // MakeBomb adds no collider, so this test gives the bomb a trigger for real contact through
    // physics.
    auto* trigger = bomb->GetObject().AddComponent<engine::SphereCollider>();
    trigger->SetRadius(0.9f);
    trigger->SetTrigger(true);
    game::ShotBall* ball = MakeBall(bomb->GetTransform().Position() + Vec3(0.0f, 0.0f, -3.0f), kRed,
                                    game::BallType::Normal, Vec3(0.0f, 0.0f, 12.0f));
    engine::Ref<engine::Object> body(&ball->GetObject());
    // At speed 12 the ball covers 4.8 units in 0.4 s. It starts 3 away and the trigger reaches out
    // 0.9, so contact comes after 0.175 s at the latest.
    RunSeconds(0.4f);
    EXPECT_EQ(bomb->CurrentState, State::Activated);
    EXPECT_FALSE(body.Get());
    RunSeconds(1.0f);
    for (ColorZone* z : TargetsOf(*bomb)) EXPECT_EQ(z->color, kRed);
    // One line for each red zone, the second due half a second after the first. The count also
    // makes sure that the colour check above had lines to look at.
    EXPECT_EQ(bomb->electricLines.size(), 2u);
}

}  // namespace
}  // namespace specialtest
