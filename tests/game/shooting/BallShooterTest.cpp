// The launcher in a small scene, driven through the real input path: aiming, the preview, the shot,
// the cancel strip, presses on the UI, the ball queue and the testing shortcut.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "ShootingTestSupport.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/TrailRenderer.h"
#include "game/planet/ColorZone.h"
#include "game/planet/FunnelTarget.h"
#include "game/shooting/BallGem.h"
#include "game/shooting/ShotColorChoice.h"
#include "game/state/Index.h"

namespace shootingtest {
namespace {

using engine::Vec2;
using engine::Vec3;

// The preview's points up to where it stops (a run of repeats).
std::vector<Vec3> Arc(const std::vector<Vec3>& points) {
    // Each point is compared with the last one kept, so a run of equal points adds a single entry
    // and the result ends where the preview stopped.
    std::vector<Vec3> out;
    for (const Vec3& p : points)
        if (out.empty() || glm::length(p - out.back()) > 1e-6f) out.push_back(p);
    return out;
}

class Launcher : public ShootingTest {};

TEST_F(Launcher, DragAndReleaseShootsAlongThePreview) {
    MakeLauncher();
    game::Ball* ball = shooter->CurrentBall();
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(shooter->ballsLeft->Value, 10);
    int shots = 0;
    // Counts the shoot event itself, so that a shot announced twice would be noticed even if the
    // ball count were right.
    shooter->onShootEvent->AddListener([&] { ++shots; });

    Press(Vec2(270, 500));
    EXPECT_TRUE(shooter->isAiming);
    DragTo(Vec2(272, 503));
    EXPECT_TRUE(shooter->trajectoryLineRenderer->Enabled()) << "the arc shows while aiming";
    Release(Vec2(273, 504));
    EXPECT_FALSE(shooter->isAiming);
    EXPECT_EQ(shots, 1);
    EXPECT_EQ(shooter->CurrentBall(), nullptr) << "the launcher is empty until the next ball";
    EXPECT_EQ(shooter->ballsLeft->Value, 9);

    // The preview is the flight of a body starting at the arc's first point with the arc's velocity:
    // where it should be t seconds after the shot.
    const std::vector<Vec3> arc = Arc(shooter->trajectoryLineRenderer->positions);
    ASSERT_GE(arc.size(), 3u);
    const Vec3 g = engine::Physics::Gravity();
    // Solves p1 = p0 + v * t + g * t * t / 2 for v, with the preview's step t = 0.1 s; the 0.01 is
    // t squared. Should the spacing of the preview points change, both constants have to change
    // with it.
    const Vec3 v0 = (arc[1] - arc[0] - 0.5f * g * 0.01f) / 0.1f;
    auto preview = [&](float t) { return arc[0] + v0 * t + 0.5f * g * t * t; };

    // Time is taken from the physics clock because the ball moves in fixed steps; frame time would
    // add an error of up to a step.
    const double shotTime = world->GetClock().fixedTime;
    float worstMiss = 0.0f, fastestStep = 0.0f;
    int checked = 0;
    Vec3 last = ball->GetTransform().Position();
    while (world->GetClock().fixedTime - shotTime < 0.3) {
        Frames(1);
        const float t = static_cast<float>(world->GetClock().fixedTime - shotTime);
        const Vec3 p = ball->GetTransform().Position();
        fastestStep = std::max(fastestStep, glm::length(p - last));
        last = p;
        // Frames before the first physics step have t = 0 and say nothing, and past the end of the
        // arc there is no preview left to compare with.
        if (t > 0.0f && p.z < arc.back().z) {
            worstMiss = std::max(worstMiss, glm::length(p - preview(t)));
            ++checked;
        }
    }
    // Guards against a loop that compared almost nothing and so left worstMiss at zero.
    EXPECT_GT(checked, 5);
    // A cosine above 0.99 allows about 8 degrees between the flown direction and the initial one,
    // which leaves room for the bend caused by gravity.
    EXPECT_GT(glm::dot(glm::normalize(last - arc[0]), glm::normalize(v0)), 0.99f)
        << "the ball flies where the arc pointed";
    EXPECT_LT(worstMiss, 0.3f) << "the flight keeps pace with the preview";
    // One physics step lasts 0.02 s, so this limits the speed to 50 units per second.
    EXPECT_LT(glm::length(ball->rb->Velocity()) * 0.02f, 1.0f) << "under one unit per physics step";
    EXPECT_LT(fastestStep, 2.0f) << "a frame holds at most two steps";

    // At 60 frames a second this adds 0.2 s to the 0.3 s already flown, well past the 0.25 s that
    // loading takes.
    Frames(12);
    ASSERT_NE(shooter->CurrentBall(), nullptr) << "0.25 s later the next ball is loaded";
    EXPECT_NE(shooter->CurrentBall(), ball);
}

TEST_F(Launcher, ReleaseInTheBottomStripCancelsAndCountsNoBall) {
    MakeLauncher();
    game::Ball* ball = shooter->CurrentBall();
    ASSERT_NE(ball, nullptr);
    int shots = 0;
    shooter->onShootEvent->AddListener([&] { ++shots; });
    // The strip is 3 % of the 960 pixel high screen, measured from the bottom edge. The two
    // releases below, at 26.8 and 29.8, lie on either side of its border.
    const float strip = 0.03f * 960.0f;  // 28.8 px

    Press(Vec2(270, 400));
    DragTo(Vec2(270, strip - 2.0f));
    EXPECT_TRUE(shooter->isCanceling);
    EXPECT_TRUE(shooter->cancelUI->ActiveSelf()) << "the cancel strip shows";
    EXPECT_FALSE(shooter->trajectoryLineRenderer->Enabled());
    Release(Vec2(270, strip - 2.0f));
    EXPECT_FALSE(shooter->isAiming);
    EXPECT_FALSE(shooter->cancelUI->ActiveSelf());
    EXPECT_EQ(shots, 0);
    EXPECT_EQ(shooter->ballsLeft->Value, 10);
    EXPECT_EQ(shooter->CurrentBall(), ball) << "the ball stays at the shoot point";
    // A ball that had been launched would be moved by physics; staying kinematic shows that the
    // cancelled release did not set it free.
    EXPECT_TRUE(ball->rb->IsKinematic());

    // Just above the strip the release is a shot.
    Press(Vec2(270, 400));
    Release(Vec2(270, strip + 1.0f));
    EXPECT_EQ(shots, 1);
    EXPECT_EQ(shooter->ballsLeft->Value, 9);
}

TEST_F(Launcher, APressOnTheUIDoesNotAim) {
    // Adding 0 unlocks the type without giving any stock, so the button is there to press but a
    // tap cannot load a ball.
    manager->AddToSpecialBallCount(game::BallType::Rainbow, 0);  // unlocked, none in stock
    MakeLauncher();
    game::SpecialBallButton* button = Button(game::BallType::Rainbow);
    ASSERT_NE(button, nullptr);
    Press(OnUI(button->GetObject()));
    EXPECT_FALSE(shooter->isAiming);
    Release(OnUI(button->GetObject()));
    EXPECT_EQ(shooter->ballsLeft->Value, 10) << "no shot either";
    ASSERT_NE(shooter->CurrentBall(), nullptr);
}

TEST_F(Launcher, TheColourSwitcherTapSwapsWithoutAiming) {
    MakeLauncher();
    game::Ball* ball = shooter->CurrentBall();
    ASSERT_NE(ball, nullptr);
    game::ColorSwitcher* switcher = shooter->colorSwitcher.Get();
    // Both colours are set by hand, so the swap can be checked exactly, whatever the launcher
    // picked at its start.
    const engine::Color next(0.2f, 0.9f, 0.3f, 1.0f);
    const engine::Color current(0.9f, 0.1f, 0.2f, 1.0f);
    switcher->SetColor(next);
    ball->SetColor(current);
    Frames(1);  // the tap area follows the preview ball on screen
    const Vec2 at = OnUI(*switcher->tapArea);
    Press(at);
    EXPECT_FALSE(shooter->isAiming) << "the switcher is UI";
    Release(at);
    EXPECT_TRUE(game::ShotColorChoice::SameColor(ball->color, next));
    EXPECT_TRUE(game::ShotColorChoice::SameColor(switcher->color, current));
    // This flag later keeps the next colour from being replaced until a shot is made.
    EXPECT_TRUE(shooter->switchedSinceLastShot);
    EXPECT_TRUE(log.Contains("Switch Color bALL"));
}

TEST_F(Launcher, SpecialBallsCannotBeSwappedAndUndoBringsBackTheNormalBall) {
    MakeLauncher();
    game::Ball* normal = shooter->CurrentBall();
    ASSERT_NE(normal, nullptr);
    shooter->ReplaceBall(library.Get(content::BallTemplates::kRainbow));
    game::Ball* rainbow = shooter->CurrentBall();
    ASSERT_NE(rainbow, nullptr);
    EXPECT_EQ(rainbow->ballType, game::BallType::Rainbow);
    EXPECT_FALSE(normal->GetObject().ActiveSelf()) << "the normal ball is set aside";
    EXPECT_FALSE(shooter->colorSwitcher->GetObject().ActiveSelf());
    const engine::Color before = rainbow->color;
    // Called directly, since the switcher is hidden and cannot be tapped while a special ball is
    // loaded.
    shooter->SwitchColor();
    EXPECT_TRUE(game::ShotColorChoice::SameColor(rainbow->color, before)) << "a special ball is not swapped";

    // The bomb replaces the rainbow ball (destroyed); undo brings back the normal ball from before.
    shooter->ReplaceBall(library.Get(content::BallTemplates::kBomb));
    // The raw pointer cannot show whether the ball still exists; the Ref turns false once the
    // object is destroyed, which the next frame brings about.
    engine::Ref<game::Ball> rainbowRef = rainbow;
    Frames(1);
    EXPECT_FALSE(rainbowRef) << "the rainbow ball is gone";
    EXPECT_EQ(shooter->CurrentBall()->ballType, game::BallType::Bomb);
    // Undo goes back to the normal ball that was set aside, not to the rainbow ball loaded just
    // before the bomb.
    shooter->UndoReplaceBall();
    EXPECT_EQ(shooter->CurrentBall(), normal);
    EXPECT_TRUE(normal->GetObject().ActiveSelf());
    EXPECT_TRUE(shooter->colorSwitcher->GetObject().ActiveSelf());
}

TEST_F(Launcher, ASpecialShotTakesFromTheStockAndSwitchesItsButtonOff) {
    manager->AddToSpecialBallCount(game::BallType::Bomb, 2);
    MakeLauncher();
    game::SpecialBallButton* bomb = Button(game::BallType::Bomb);
    ASSERT_NE(bomb, nullptr);
    ASSERT_FALSE(bomb->IsLocked());
    // The match controller turns the bar's choice into ReplaceBall.
    game::Index::instance().selectSpecialBallEvent->AddListener(
        [this](engine::Template t) { shooter->ReplaceBall(t); }, shooter);
    Press(OnUI(bomb->GetObject()));
    Release(OnUI(bomb->GetObject()));
    ASSERT_TRUE(bomb->isOn());
    ASSERT_EQ(shooter->CurrentBall()->ballType, game::BallType::Bomb);

    Press(Vec2(270, 500));
    Release(Vec2(271, 502));
    // One of the two bombs is used up by the shot, not by choosing it.
    EXPECT_EQ(manager->GetSpecialBallCount(game::BallType::Bomb), 1);
    EXPECT_EQ(shooter->ballsLeft->Value, 10) << "special balls do not count against the level";
    EXPECT_FALSE(bomb->isOn());
    game::Index::instance().selectSpecialBallEvent->RemoveListenersOf(shooter);
}

TEST_F(Launcher, ForcedBallsAreFree) {
    manager->AddToSpecialBallCount(game::BallType::Rainbow, 4);
    // Has to be set before the launcher is made, because its first ball is already taken from this
    // template.
    levelConfig->forceBallTemplate = library.Get(content::BallTemplates::kRainbow);
    MakeLauncher();
    ASSERT_EQ(shooter->CurrentBall()->ballType, game::BallType::Rainbow);
    Press(Vec2(270, 500));
    Release(Vec2(271, 502));
    EXPECT_EQ(manager->GetSpecialBallCount(game::BallType::Rainbow), 4);
}

TEST_F(Launcher, TheRainbowShortcutOnlyInDevMode) {
    // The order matters: both rounds share one launcher, and a rainbow ball loaded in dev mode
    // would still be there if the other round came second.
    for (bool dev : {false, true}) {
        engine::Dev::SetAuthoringEnvironment(dev);
        if (!shooter) MakeLauncher();
        // The key is held for a whole frame so that the launcher's update sees it, then released
        // so that the next round starts with a new press.
        engine::Keyboard::Inject(engine::Key::R, true);
        Frames(1);
        engine::Keyboard::Inject(engine::Key::R, false);
        Frames(1);
        ASSERT_NE(shooter->CurrentBall(), nullptr);
        EXPECT_EQ(shooter->CurrentBall()->ballType, dev ? game::BallType::Rainbow : game::BallType::Normal)
            << (dev ? "dev mode" : "device build");
    }
}

TEST_F(Launcher, UnlimitedLevelsHideTheCounter) {
    levelConfig->balls = 0;
    MakeLevel();
    engine::Object* counter = world->CreateObject("BallsLeftText");
    engine::Object* o =
        world->Instantiate(library.Get(content::LauncherTemplates::kLauncher), Vec3(0, -2, -8));
    // Switched off straight after creation so that the counter text can be assigned before the
    // launcher starts; starting it first would leave no counter to hide.
    o->SetActive(false);
    shooter = o->GetComponent<game::BallShooter>();
    shooter->ballsLeftText = counter;
    o->SetActive(true);
    Frames(2);
    EXPECT_EQ(shooter->ballsLeft->Value, game::BallShooter::kUnlimitedBalls);
    EXPECT_FALSE(counter->ActiveSelf());
    EXPECT_TRUE(log.Contains("Ball adjustment for rocks: +0 balls (0 rock zones, baseBalls: 99999999)"));
}

TEST_F(Launcher, NoBallIsAddedOnceTheLevelIsOutOfBalls) {
    levelConfig->balls = 1;
    MakeLauncher();
    Press(Vec2(270, 500));
    Release(Vec2(271, 502));
    EXPECT_EQ(shooter->ballsLeft->Value, 0);
    // 20 frames are about 0.33 s, longer than the 0.25 s after which a next ball would have been
    // loaded.
    Frames(20);
    EXPECT_EQ(shooter->CurrentBall(), nullptr);
    EXPECT_FALSE(shooter->colorSwitcher->GetObject().ActiveSelf());
}

TEST_F(Launcher, APreviewThatLeavesThePictureEndsInRepeatedPoints) {
    MakeLauncher();
    // Straight down at 40 units per second, a step of 0.1 s covers 4 units even without gravity:
    // -4, -8, then beyond -10. The arc therefore stops after a few of its 30 points.
    const std::vector<Vec3> points = shooter->TrajectoryPoints(Vec3(0, 0, -20), Vec3(0, -40, 0.0f));
    ASSERT_EQ(points.size(), 30u);
    std::size_t firstRepeat = 0;
    // 0 stands for "none found yet", which is possible because the search begins at 1; the first
    // hit ends the loop.
    for (std::size_t i = 1; i < points.size() && !firstRepeat; ++i)
        if (points[i] == points[i - 1]) firstRepeat = i;
    ASSERT_GT(firstRepeat, 0u);
    // The list keeps its full length, with the last point inside the picture filling the rest.
    for (std::size_t i = firstRepeat; i < points.size(); ++i) EXPECT_EQ(points[i], points[firstRepeat - 1]);
    EXPECT_GE(points.back().y, -10.0f);
}

}  // namespace
}  // namespace shootingtest

namespace shootingtest {
namespace {

class LauncherWithZones : public ShootingTest {
  protected:
    // Makes a zone without any layer or bubbles. Its size is given by the number of positions,
    // which all lie at the origin, and an exploded zone stays in the world but no longer offers
    // its colour.
    game::ColorZone* Zone(const engine::Color& c, int size, bool exploded = false) {
        engine::Object* o = world->CreateObject("Zone");
        auto* z = o->AddComponent<game::ColorZone>();
        z->color = c;
        z->bubblePositions.assign(static_cast<std::size_t>(size), Vec3(0.0f));
        z->Exploded = exploded;
        return z;
    }
    const engine::Color red{0.9f, 0.1f, 0.1f, 1.0f};
    const engine::Color blue{0.1f, 0.2f, 0.9f, 1.0f};
    const engine::Color green{0.1f, 0.8f, 0.2f, 1.0f};
};

TEST_F(LauncherWithZones, TheFirstNextColourIsPickedAShortWhileAfterTheStart) {
    // With one zone on the planet, red is the only colour that can be picked, so the test needs no
    // fixed seed.
    Zone(red, 12);
    MakeLevel();
    engine::Object* o =
        world->Instantiate(library.Get(content::LauncherTemplates::kLauncher), Vec3(0, -2, -8));
    shooter = o->GetComponent<game::BallShooter>();
    Frames(15);  // 0.25 s
    EXPECT_FALSE(game::ShotColorChoice::SameColor(shooter->colorSwitcher->color, red));
    // 15 frames reach 0.25 s and 20 reach 0.33 s, so the pick at 0.3 s falls between the two
    // checks.
    Frames(5);
    EXPECT_TRUE(game::ShotColorChoice::SameColor(shooter->colorSwitcher->color, red));
    EXPECT_NEAR(shooter->colorSwitcher->lastColorSwitchTime, 0.3f, 0.02f);
    shooter->AddBall();
    Frames(10);
    EXPECT_TRUE(game::ShotColorChoice::SameColor(shooter->CurrentBall()->color, red))
        << "the first ball takes the switcher's colour";
    EXPECT_TRUE(log.Contains("ADD BALL"));
}

TEST_F(LauncherWithZones, ANextColourThatLeftThePlanetIsReplacedUnlessThePlayerSwapped) {
    Zone(red, 12);
    Zone(blue, 5);
    MakeLauncher();
    ASSERT_NE(shooter->CurrentBall(), nullptr);
    shooter->CurrentBall()->SetColor(blue);

    // The player swaps; then the switcher's colour disappears from the planet.
    shooter->colorSwitcher->SetColor(green);
    shooter->SwitchColor();  // ball green, switcher blue
    // Puts the switcher back on green, which no zone has at this point, while the flag from the
    // swap stays set.
    shooter->colorSwitcher->SetColor(green);
    Zone(green, 1, true);
    // 2.5 s leave plenty of time for a replacement, so a colour that is unchanged has really been
    // held back by the swap.
    Frames(150);
    EXPECT_TRUE(game::ShotColorChoice::SameColor(shooter->colorSwitcher->color, green))
        << "after a swap the next colour stays until the next shot";

    // Stands in for the shot that would clear the flag; ten frames later the colour must be gone.
    shooter->switchedSinceLastShot = false;
    Frames(10);
    EXPECT_FALSE(game::ShotColorChoice::SameColor(shooter->colorSwitcher->color, green));
}

}  // namespace
}  // namespace shootingtest

namespace shootingtest {
namespace {

class Balls : public ShootingTest {
  protected:
    game::Ball* Make(const char* name, Vec3 at) {
        return world->Instantiate(library.Get(name), at)->GetComponent<game::Ball>();
    }
};

TEST_F(Balls, ANormalTrailTakesTheBallColourASpecialTrailKeepsItsOwn) {
    game::Ball* normal = Make(content::BallTemplates::kNormal, Vec3(0));
    game::Ball* rainbow = Make(content::BallTemplates::kRainbow, Vec3(2, 0, 0));
    const engine::Color see(0.2f, 0.6f, 0.9f, 0.4f);
    // Read before SetColor, as there would be nothing to compare with afterwards.
    const engine::Color rainbowTrail = rainbow->trail->OwnMaterial()->GetColor();
    normal->SetColor(see);
    rainbow->SetColor(see);
    EXPECT_TRUE(game::ShotColorChoice::SameColor(normal->color, see));
    // The expected trail colour has an alpha of 1, although the ball was given 0.4.
    EXPECT_TRUE(game::ShotColorChoice::SameColor(normal->trail->OwnMaterial()->GetColor(),
                                                 engine::Color(0.2f, 0.6f, 0.9f, 1.0f)));
    EXPECT_TRUE(game::ShotColorChoice::SameColor(rainbow->trail->OwnMaterial()->GetColor(), rainbowTrail));
}

TEST_F(Balls, AFallingBallIsOneMissPastTheFunnelAndGoesAwayFarBelow) {
    int misses = 0;
    // The id is kept because the event belongs to the shared Index: the listener captures a local
    // variable and must be removed before the test returns.
    const auto id = game::Index::instance().onMissEvent->AddListener([&] { ++misses; });
    engine::Object* mouth = world->CreateObject("Funnel target");
    mouth->GetTransform().SetPosition(Vec3(0, -12, 0));
    game::FunnelTarget::Set(mouth);
    game::Ball* ball = Make(content::BallTemplates::kNormal, Vec3(0, -5, 0));
    engine::Ref<game::Ball> ref = ball;
    // Only a body that is not kinematic falls; half a second from -5 must not yet bring it down to
    // the mouth at -12.
    ball->rb->SetKinematic(false);
    Frames(30);
    EXPECT_EQ(misses, 0) << "above the funnel's mouth";
    // Just below the mouth the miss is reported and the ball can no longer hit, but it still
    // exists. It is removed only much further down, as the move to -51 shows.
    ball->rb->SetPosition(Vec3(0, -13, 0));
    Frames(2);
    EXPECT_EQ(misses, 1);
    EXPECT_FALSE(ball->isActiveAndReadyToHit);
    ball->rb->SetPosition(Vec3(0, -51, 0));
    Frames(2);
    EXPECT_EQ(misses, 1) << "counted once";
    EXPECT_FALSE(ref) << "gone below the picture";

    // Without a funnel the miss is counted where the ball goes away.
    world->Destroy(mouth);
    // Gives the destruction of the funnel a frame to take effect before the next ball looks for
    // it.
    Frames(1);
    game::Ball* lone = Make(content::BallTemplates::kNormal, Vec3(0, -51, 0));
    ASSERT_TRUE(lone);
    Frames(2);
    // This ball starts below the removal height, so its miss is counted as it goes, which makes
    // two in all.
    EXPECT_EQ(misses, 2);
    game::Index::instance().onMissEvent->RemoveListener(id);
}

TEST_F(Balls, AGemBallThatMissesSaysSoAndGoesAway) {
    engine::Object* o = world->CreateObject("GemBall");
    auto* gem = o->AddComponent<game::BallGem>();
    // The object is put together by hand without a template, so the test has to supply the event
    // channel itself.
    gem->gemMissEvent = std::make_shared<engine::EventChannel<>>();
    int missed = 0;
    gem->gemMissEvent->AddListener([&] { ++missed; });
    game::UnlockedGem g;
    g.id = "ruby";
    gem->SetGem(g);
    ASSERT_NE(gem->Gem(), nullptr);
    EXPECT_EQ(gem->Gem()->id, "ruby");
    // The two heights lie on either side of the gem ball's limit: nothing is reported at -39, and
    // the miss comes at -41.
    o->GetTransform().SetPosition(Vec3(0, -39, 0));
    Frames(1);
    EXPECT_EQ(missed, 0);
    o->GetTransform().SetPosition(Vec3(0, -41, 0));
    Frames(1);
    EXPECT_EQ(missed, 1);
    EXPECT_TRUE(log.Contains("Gem missed"));
}

}  // namespace
}  // namespace shootingtest
